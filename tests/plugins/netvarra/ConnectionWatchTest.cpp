// The worker's watch of a connection: the time-out from the last sign of
// life, and the pace's periods, on ticks given by the test (across the
// tick counter's wrap too).
#include <gtest/gtest.h>

#include "plugins/netvarra/streams/ConnectionWatch.h"

namespace {

TEST(ConnectionWatch, TheTimeOutCountsFromTheLastSignOfLife) {
  for (const DWORD start : {DWORD{0}, DWORD{0xFFFFFF00}}) {
    ConnectionWatch watch;
    watch.Reset(1000, start);
    EXPECT_EQ(1000u, watch.WaitTime(start)) << start;
    EXPECT_FALSE(watch.IsTimedOut(start + 999)) << start;
    EXPECT_TRUE(watch.IsTimedOut(start + 1000)) << start;
    watch.Alive(start + 500);
    EXPECT_EQ(900u, watch.WaitTime(start + 600)) << start;
    EXPECT_FALSE(watch.IsTimedOut(start + 1499)) << start;
    EXPECT_EQ(1u, watch.WaitTime(start + 1500)) << "never a wait of 0: " << start;
  }
  ConnectionWatch none;
  none.Reset(0, 0);
  EXPECT_TRUE(none.IsTimedOut(1)) << "a time-out of 0 acts as 1 ms";
}

TEST(ConnectionWatch, APeriodWithFewerBytesThanTheFloorFailsUnlessExcused) {
  constexpr DWORD kPeriod = ConnectionWatch::kPacePeriodMs;
  constexpr uint64_t kFloor = ConnectionWatch::kPaceFloorBytes;
  ConnectionWatch watch;
  watch.Reset(600000, 0);
  EXPECT_TRUE(watch.KeepsPace(5 * kPeriod, 0, false)) << "not watched before StartPace";
  watch.StartPace(100, 500);
  watch.StartPace(200, 0);  // only the first start counts
  EXPECT_EQ(kPeriod, watch.WaitTime(100)) << "the wait ends with the period";
  struct Step {
    DWORD now;
    uint64_t delivered;
    bool excused;
    bool kept;
  } steps[] = {
      {kPeriod + 99, 500, false, true},                        // the period runs
      {kPeriod + 100, 500 + kFloor - 1, false, false},         // one byte short
      {2 * kPeriod + 100, 500 + 2 * kFloor - 1, false, true},  // the next period from there
      {3 * kPeriod + 100, 500 + 2 * kFloor - 1, true, true},   // nothing came, but the reader owes
      {4 * kPeriod + 100, 500 + 3 * kFloor - 1, false, true},
  };
  for (const Step& step : steps)
    EXPECT_EQ(step.kept, watch.KeepsPace(step.now, step.delivered, step.excused)) << step.now;
}

}  // namespace
