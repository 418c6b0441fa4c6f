/*
 * Computes the rectangles of the viewer window and of the full-screen picture, and the texts for
 * byte sizes and loading progress. ImageAreaHeight yields a height that can be handed to
 * ComputeWindowLayout, and LoadingText builds its size part with FormatByteSize. The functions
 * work from their arguments alone and keep no state between calls.
 */
#include "plugins/pictolan/ViewerLayout.h"

#include <algorithm>
#include <cstdio>

namespace pictolan {

int ImageAreaHeight(DWORD width, DWORD height) {
  if (width == static_cast<DWORD>(kViewerContentWidth)) return static_cast<int>(height);
  // The product is taken in 64 bits because height * 320 can pass 2^32. A 640 x 481 picture gives
  // 240, the fraction dropped.
  return static_cast<int>(uint64_t{height} * kViewerContentWidth / width);
}

WindowLayout ComputeWindowLayout(const BarMeasures& bar, int imageAreaHeight) {
  WindowLayout layout;
  layout.twoRows = bar.labelWidth + bar.buttonWidth > kViewerContentWidth;
  // Two rows are 5 pixels apart: a button 24 high and a label 16 high make a bar of 45, with the
  // label from 29 to 45.
  layout.barHeight = layout.twoRows ? bar.buttonHeight + bar.labelHeight + 5
                                    : std::max(bar.buttonHeight, bar.labelHeight);
  const int areaHeight = imageAreaHeight < 0 ? kLoadingAreaHeight : imageAreaHeight;
  const int contentHeight = layout.barHeight + areaHeight;
  layout.content = RECT{0, 0, kViewerContentWidth, contentHeight};
  layout.imageArea = RECT{0, layout.barHeight, kViewerContentWidth, contentHeight};

  RECT& button = layout.button;
  // A button wider than the content starts at 0 instead of at a negative position.
  button.left = std::max(0, kViewerContentWidth - bar.buttonWidth);
  button.right = kViewerContentWidth;
  button.top = layout.twoRows ? 0 : (layout.barHeight - bar.buttonHeight) >> 1;
  button.bottom = button.top + bar.buttonHeight;

  RECT& label = layout.label;
  label.left = 0;
  if (layout.twoRows) {
    label.top = bar.buttonHeight + 5;
    label.right = kViewerContentWidth;
  } else {
    label.top = (layout.barHeight - bar.labelHeight) >> 1;
    label.right = button.left - 2;
  }
  label.bottom = label.top + bar.labelHeight;
  return layout;
}

RECT FitIntoScreen(int screenWidth, int screenHeight, DWORD pictureWidth, DWORD pictureHeight) {
  const double screenAspect = static_cast<double>(screenWidth) / screenHeight;
  const double pictureAspect = static_cast<double>(pictureWidth) / pictureHeight;
  if (screenAspect > pictureAspect) {
    // On a 1920 x 1080 screen a 1000 x 1000 picture becomes 1080 wide and runs from 420 to 1500.
    const int width = static_cast<int>(static_cast<double>(screenHeight) * pictureWidth / pictureHeight);
    const int left = (screenWidth - width) / 2;
    return RECT{left, 0, left + width, screenHeight};
  }
  const int height = static_cast<int>(screenWidth / pictureAspect);
  const int top = (screenHeight - height) / 2;
  return RECT{0, top, screenWidth, top + height};
}

std::string FormatByteSize(ULONGLONG count, bool oneDecimal) {
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
  // The integer division drops any part of a kilobyte, so 1536 bytes count as 1 KB even when a
  // decimal is shown.
  double value = static_cast<double>(count / 1024);
  size_t unit = 0;
  // TB is the last unit, so larger counts stay in TB with a value of 1024 or more.
  while (value >= 1024 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  char text[64];
  std::snprintf(text, sizeof text, oneDecimal ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
  return text;
}

std::string LoadingText(ULONGLONG transferred, ULONGLONG length) {
  char text[128];
  const std::string size = FormatByteSize(transferred, true);
  // The test also keeps a length of 0 out of the division. 1048576 of 4194304 bytes reads
  // "loading... 25.0 % [1.0 MB]".
  if (static_cast<LONGLONG>(length) > 0)
    std::snprintf(text, sizeof text, "loading... %.1f %% [%s]",
                  static_cast<double>(transferred) / static_cast<double>(length) * 100, size.c_str());
  else
    std::snprintf(text, sizeof text, "loading... %s", size.c_str());
  return text;
}

}  // namespace pictolan
