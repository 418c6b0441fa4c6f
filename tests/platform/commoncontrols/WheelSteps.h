// Turning the wheel over a scrolling control with forty rows: the rows a
// list or tree moves by, shared by their tests. Three rows a notch, parts
// of a notch add up, and the ends hold.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <functional>

namespace wheeltest {

// `times` turns of `delta`; then the first row on show. kLast: as far
// down as the page stays full.
constexpr int kLast = -1;
struct WheelStep {
  const char* what;
  int delta;
  int times;
  int top;
};

inline constexpr WheelStep kWheelSteps[] = {
    {"SixNotchesDown", -WHEEL_DELTA, 6, 18},
    {"OneNotchUp", WHEEL_DELTA, 1, 15},
    {"AThirdOfANotchIsARow", -WHEEL_DELTA / 3, 1, 16},
    {"ASixthOfANotchIsHalfARow", -WHEEL_DELTA / 6, 1, 16},
    {"TheOtherHalf", -WHEEL_DELTA / 6, 1, 17},
    {"NotPastTheTop", WHEEL_DELTA, 20, 0},
    {"NotPastTheLastPage", -WHEEL_DELTA, 40, kLast},
};

// Turns the wheel at a screen point of the control (whose window need not
// have the focus) and checks the top row after each step.
inline void TurnWheel(POINT at, const std::function<void()>& pump, const std::function<int()>& top, int last) {
  for (const WheelStep& step : kWheelSteps) {
    for (int turn = 0; turn < step.times; ++turn) ASSERT_TRUE(TwlTestMouseWheel(at.x, at.y, step.delta)) << step.what;
    pump();
    EXPECT_EQ(top(), step.top == kLast ? last : step.top) << step.what;
  }
}

}  // namespace wheeltest
