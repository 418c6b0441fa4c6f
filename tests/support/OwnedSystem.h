// A test's own system: the one a user interface of its own was made over
// (support/OwnedUserInterface.h), with the subsystems it starts, never
// started unless the test starts it.
#pragma once

#include "app/core/System.h"
#include "app/ui/UserInterface.h"

namespace twltest {

class OwnedSystem {
 public:
  OwnedSystem() = default;
  // Its owner window made by `windows` (app/ui/ApplicationWindows.h);
  // without, the plain one.
  explicit OwnedSystem(CApplicationWindows& windows) : m_UserInterface(windows) {}
  OwnedSystem(const OwnedSystem&) = delete;
  OwnedSystem& operator=(const OwnedSystem&) = delete;

  CSystem& Get() { return m_UserInterface.System(); }

 private:
  CUserInterface m_UserInterface;
};

}  // namespace twltest
