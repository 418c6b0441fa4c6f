// A test's own user interface, installed for its lifetime for the windows
// that find theirs through GetUserInterface; at the end the one installed
// before is back. A fixture that drives the user interface owns one and
// hands it to what it tests.
#pragma once

#include "app/ui/UserInterface.h"

namespace twltest {

class OwnedUserInterface {
 public:
  OwnedUserInterface() : m_Before(InstallUserInterface(&m_UserInterface)) {}
  ~OwnedUserInterface() { InstallUserInterface(m_Before); }
  OwnedUserInterface(const OwnedUserInterface&) = delete;
  OwnedUserInterface& operator=(const OwnedUserInterface&) = delete;

  CUserInterface& Get() { return m_UserInterface; }

 private:
  CUserInterface m_UserInterface;
  CUserInterface* m_Before;
};

}  // namespace twltest
