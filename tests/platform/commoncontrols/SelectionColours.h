// The colours lists and trees are given (the system's, a dark skin's) and
// how well a selected row's text reads on its background: the contrast
// ratio of their relative luminances, 1 (none) to 21 (black on white).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace selectiontest {

struct ListColours {
  const char* what;
  COLORREF background;
  COLORREF text;
};

// CLR_DEFAULT: the system's colours.
inline constexpr ListColours kListColours[] = {
    {"TheSystemsColours", CLR_DEFAULT, CLR_DEFAULT},
    {"ADarkSkin", RGB(0x10, 0x13, 0x1a), RGB(0xec, 0xef, 0xf6)},
    {"ALightSkin", RGB(0xf0, 0xe8, 0xd0), RGB(0x30, 0x20, 0x10)},
};

inline double Luminance(COLORREF colour) {
  auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(GetRValue(colour)) + 0.7152 * channel(GetGValue(colour)) + 0.0722 * channel(GetBValue(colour));
}

inline double Contrast(COLORREF a, COLORREF b) {
  const double x = Luminance(a), y = Luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// For each set of colours: `paint` gives them to the control (which has
// not the focus) and paints it, `probe` reads a pixel of the selected row
// beside its text; the selection must show and its text read well on it.
inline void CheckInactiveSelection(const std::function<void(const ListColours&)>& paint,
                                   const std::function<COLORREF()>& probe) {
  for (const ListColours& colours : kListColours) {
    SCOPED_TRACE(colours.what);
    paint(colours);
    const COLORREF text = colours.text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : colours.text;
    const COLORREF background = colours.background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : colours.background;
    const COLORREF selected = probe();
    EXPECT_NE(selected, background) << "the selection shows";
    EXPECT_GE(Contrast(selected, text), 4.5) << std::hex << selected;
  }
}

}  // namespace selectiontest
