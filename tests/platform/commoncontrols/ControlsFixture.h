// A visible top-level window at a known screen place that records what its
// controls tell it (WM_COMMAND, WM_NOTIFY and the scroll bars' requests), for tests that drive
// controls with injected input.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "twlwin/testing_gdi.h"
#include "twlwin/testing_user.h"

struct Heard;
void ControlsTest_Record(const Heard& h);

struct Heard {
  UINT message;  // WM_COMMAND, WM_NOTIFY, WM_VSCROLL or WM_HSCROLL
  UINT code;     // notification code
  int id;
  int item = -1;
  UINT oldState = 0;
  UINT newState = 0;
};

class ControlsTest : public ::testing::Test {
 protected:
  static constexpr int kLeft = 100;
  static constexpr int kTop = 80;

  void SetUp() override;
  void TearDown() override { DestroyWindow(host); }

  HWND Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id, DWORD exStyle = 0);
  // Dispatches whatever is queued, painting included.
  static void Pump();
  void ClickAt(HWND control, int x, int y);
  // The host window as composed now, rows top first, window coordinates;
  // empty when it could not be read. Composed once for all its pixels,
  // where a pixel at a time would compose the window again each time.
  struct Pixels {
    int width = 0;
    std::vector<COLORREF> colours;
    COLORREF At(int x, int y) const { return colours[static_cast<size_t>(y) * width + x]; }
  };
  Pixels HostPixels() const;

public:
  static std::vector<Heard> heard;

 protected:
  // The text colour the host gives items with lParam 1 in custom drawing.
  static constexpr COLORREF kItemColour = RGB(0xE2, 0x85, 0x07);
  HWND host = nullptr;
};
