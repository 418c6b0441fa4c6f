// A system of the test's own, handed to the program's user interface as the
// program object hands its own while the object lives; at the end the parts
// handed before are back. TWLTEST_USER_INTERFACE_SYSTEM_FOR_THE_RUN, written
// once in a test program, hands one for the whole run, for the tests that
// drive the user interface's windows, lists and modal loops by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>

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

// Made before the first test and ended after the last.
class UserInterfaceSystemForTheRun : public ::testing::Environment {
 public:
  void SetUp() override { m_System = std::make_unique<UserInterfaceSystem>(); }
  void TearDown() override { m_System.reset(); }

 private:
  std::unique_ptr<UserInterfaceSystem> m_System;
};

}  // namespace twltest

#define TWLTEST_USER_INTERFACE_SYSTEM_FOR_THE_RUN()                                   \
  [[maybe_unused]] static ::testing::Environment* const twltestUserInterfaceSystem = \
      ::testing::AddGlobalTestEnvironment(new ::twltest::UserInterfaceSystemForTheRun)
