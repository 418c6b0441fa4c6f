// A system of the test's own, handed to the program's user interface as the
// program object hands its own while the object lives; at the end the parts
// handed before are back.
#pragma once

#include "app/core/ProgramParts.h"
#include "app/core/System.h"
#include "app/ui/UserInterface.h"

namespace twltest {

class UserInterfaceSystem {
 public:
  UserInterfaceSystem() : m_Before(GetUserInterface().GetParts()) {
    ProgramParts parts = m_Before;
    parts.system = &m_System;
    GetUserInterface().SetParts(parts);
  }
  ~UserInterfaceSystem() { GetUserInterface().SetParts(m_Before); }
  UserInterfaceSystem(const UserInterfaceSystem&) = delete;
  UserInterfaceSystem& operator=(const UserInterfaceSystem&) = delete;

  CSystem& Get() { return m_System; }

 private:
  CSystem m_System;
  ProgramParts m_Before;
};

}  // namespace twltest
