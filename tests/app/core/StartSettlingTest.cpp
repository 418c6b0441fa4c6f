// The end of starting: the pump ends the start once the thread has waited
// a moment, also when only a modal window's loop pumps (a dialog open at
// the first start).
#include <gtest/gtest.h>

#include <chrono>

#include "app/core/MessageLoop.h"
#include "app/core/System.h"
#include "support/OwnedSystem.h"

namespace {

// PumpMessage alone, as a modal dialog's loop calls it before the program's
// own loop ever runs: it still ends the start once the thread has waited a
// moment.
TEST(StartSettling, AModalPumpAloneEndsTheStartOnceTheThreadHasWaited) {
  twltest::OwnedSystem ownedSystem;
  CSystem& system = ownedSystem.Get();
  EXPECT_FALSE(system.GetStartSettling().IsSettled());
  // The thread's timer wakes the pump as the main window's tick would.
  const UINT_PTR tick = SetTimer(nullptr, 0, 20, nullptr);
  ASSERT_NE(tick, 0u);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!system.GetStartSettling().IsSettled() && std::chrono::steady_clock::now() < deadline)
    ASSERT_EQ(PumpMessage(nullptr, &system), 1);
  KillTimer(nullptr, tick);
  EXPECT_TRUE(system.GetStartSettling().IsSettled());
}

}  // namespace
