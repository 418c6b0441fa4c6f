// A test's own user interface: a fixture that drives the user interface
// owns one and hands it to what it tests, as the program object hands its
// own.
#pragma once

#include "app/ui/UserInterface.h"

namespace twltest {

class OwnedUserInterface {
 public:
  OwnedUserInterface() = default;
  OwnedUserInterface(const OwnedUserInterface&) = delete;
  OwnedUserInterface& operator=(const OwnedUserInterface&) = delete;

  CUserInterface& Get() { return m_UserInterface; }

 private:
  CUserInterface m_UserInterface;
};

}  // namespace twltest
