// Where the image player's parts go: the picture scaled to the viewer's
// width of 320 under a bar with the "Change Display Time" button and the
// info label (one row when both fit side by side, else two), and the
// picture fitted into the full screen with its aspect kept. Plain
// arithmetic on measured sizes; no host calls, any thread.
#pragma once

#include <windows.h>

#include <string>

namespace pictolan {

inline constexpr int kViewerContentWidth = 320;
// The image area's height while the picture still loads.
inline constexpr int kLoadingAreaHeight = 100;

// The picture's height at the viewer's width (integer division); the
// width must not be 0.
int ImageAreaHeight(DWORD width, DWORD height);

struct BarMeasures {
  int buttonWidth = 0;  // caption width + 10
  int buttonHeight = 0; // font height + 8
  int labelWidth = 0;   // 0 without the label's font
  int labelHeight = 0;
};

struct WindowLayout {
  bool twoRows = false;
  int barHeight = 0;
  RECT content{};    // {0, 0, 320, content height}
  RECT imageArea{};  // below the bar
  RECT button{};
  RECT label{};
};

// `imageAreaHeight` < 0: no picture yet (the loading area's height).
WindowLayout ComputeWindowLayout(const BarMeasures& bar, int imageAreaHeight);

// The picture's place on a screen of W x H: the full height when the
// screen is wider in aspect than the picture, else the full width; centred.
// Picture sizes must not be 0.
RECT FitIntoScreen(int screenWidth, int screenHeight, DWORD pictureWidth, DWORD pictureHeight);

// A byte count as kilobytes and up ("KB", "MB", "GB", "TB"): whole
// numbers ("%.0f %s") or with one decimal ("%.1f %s").
std::string FormatByteSize(ULONGLONG count, bool oneDecimal);

// The text shown in the image area while the picture loads: percentage
// and size when the length is known (greater than 0 as a signed number),
// else the size alone.
std::string LoadingText(ULONGLONG transferred, ULONGLONG length);

}  // namespace pictolan
