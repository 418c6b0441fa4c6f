// A finished off-screen picture handed to a window as its pixels
// (TwlHandSurfaceToWindow): taken only where a copy through the window's
// clipper would show the same, the window's listeners told, and a reader
// on another thread sees one whole picture or the other.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DirectDrawFixture.h"
#include "MessageLog.h"
#include "support/Polls.h"
#include "twlwin/presenter.h"
#include "twlwin/testing_gdi.h"

namespace {

using ddtest::DirectDrawTest;
using ddtest::MessageLog;

constexpr RECT kPlace{20, 30, 80, 70};  // 60 x 40 on a 320 x 240 screen
constexpr COLORREF kOld = RGB(1, 2, 3);
constexpr DWORD kNewWord = 0x00A0B0C0;
constexpr COLORREF kNew = RGB(0xA0, 0xB0, 0xC0);

class WindowHandOver : public DirectDrawTest {
 public:
  void TearDown() override {
    DestroyWindows();
    DirectDrawTest::TearDown();
  }

  void DestroyWindows() {
    for (HWND window : windows_) DestroyWindow(window);
    windows_.clear();
  }

  HWND Window(const RECT& rect, COLORREF colour) {
    HWND window = MessageLog::MakeWindow(rect);
    EXPECT_NE(window, nullptr);
    windows_.push_back(window);
    ddtest::PaintWindow(window, colour);
    return window;
  }

  // A surface of the size filled with one colour.
  IDirectDrawSurface2* Picture(int width, int height, DWORD pixel) {
    IDirectDrawSurface2* surface = MakeSurface(width, height);
    EXPECT_EQ(FillColour(surface, nullptr, pixel), DD_OK);
    return surface;
  }

  // How many of the window's pixels show `colour`.
  static int Showing(HWND window, COLORREF colour) {
    RECT r{};
    GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    std::vector<COLORREF> pixels(static_cast<size_t>(width) * height);
    EXPECT_TRUE(TwlTestGetWindowPixels(window, pixels.data(), width, height));
    int count = 0;
    for (COLORREF pixel : pixels) count += pixel == colour;
    return count;
  }

 private:
  std::vector<HWND> windows_;
};

TEST_F(WindowHandOver, OnlyAWindowThatShowsWholeTakesAPictureOfItsSize) {
  struct Case {
    const char* name;
    int depth;
    RECT place;
    int width, height;
    // Done after the window is made: another window over it, a shape.
    std::function<void(WindowHandOver&, HWND)> arrange;
    HRESULT expected;
  };
  const auto nothing = [](WindowHandOver&, HWND) {};
  const std::vector<Case> cases = {
      {"shows whole", 32, kPlace, 60, 40, nothing, DD_OK},
      {"shaped, all its shape shows", 32, kPlace, 60, 40,
       [](WindowHandOver&, HWND window) {
         // Its top left corner cut away.
         HRGN shape = CreateRectRgn(0, 0, 60, 40);
         HRGN corner = CreateRectRgn(0, 0, 10, 10);
         CombineRgn(shape, shape, corner, RGN_DIFF);
         DeleteObject(corner);
         ASSERT_NE(SetWindowRgn(window, shape, TRUE), 0);
       },
       DD_OK},
      {"another window over a corner", 32, kPlace, 60, 40,
       [](WindowHandOver& test, HWND) { test.Window(RECT{70, 60, 120, 100}, RGB(9, 9, 9)); }, DD_FALSE},
      {"partly off the screen", 32, RECT{290, 30, 350, 70}, 60, 40, nothing, DD_FALSE},
      {"a picture one column wider", 32, kPlace, 61, 40, nothing, DD_FALSE},
      {"a picture one row shorter", 32, kPlace, 60, 39, nothing, DD_FALSE},
      {"24-bit display", 24, kPlace, 60, 40, nothing, DD_FALSE},
      {"16-bit display", 16, kPlace, 60, 40, nothing, DD_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseDisplay(c.depth, 320, 240);
    HWND window = Window(c.place, kOld);
    c.arrange(*this, window);
    const int before = Showing(window, kOld);
    ASSERT_GT(before, 0);
    IDirectDrawSurface2* picture = Picture(c.width, c.height, kNewWord & Mask());
    EXPECT_EQ(TwlHandSurfaceToWindow(picture, window), c.expected);
    if (c.expected == DD_OK) {
      EXPECT_EQ(Showing(window, kNew), before) << "every pixel of the window shows the picture";
    } else {
      EXPECT_EQ(Showing(window, kOld), before) << "the window is as it was";
    }
    DestroyWindows();
  }
}

TEST_F(WindowHandOver, WhatIsNoPictureOrNoWindowIsRefusedAndChangesNothing) {
  UseDisplay(32, 320, 240);
  HWND window = Window(kPlace, kOld);
  IDirectDrawSurface2* picture = Picture(60, 40, kNewWord);
  EXPECT_EQ(TwlHandSurfaceToWindow(nullptr, window), DDERR_INVALIDPARAMS);
  EXPECT_EQ(TwlHandSurfaceToWindow(picture, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(TwlHandSurfaceToWindow(picture, reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF1234))),
            DDERR_INVALIDPARAMS);
  // The screen itself is no picture to hand over.
  EXPECT_EQ(TwlHandSurfaceToWindow(MakePrimary(), window), DD_FALSE);
  // Busy while locked, as a blit would be.
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(picture->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(TwlHandSurfaceToWindow(picture, window), DDERR_SURFACEBUSY);
  ASSERT_EQ(picture->Unlock(nullptr), DD_OK);
  TwlTestLoseSurfaces();
  EXPECT_EQ(TwlHandSurfaceToWindow(picture, window), DDERR_SURFACELOST);
  EXPECT_EQ(Showing(window, kOld), 60 * 40);
}

// The window's listeners hear of the new pixels as they do of a blit's.
struct PixelEvents {
  std::mutex lock;
  std::vector<TWLSCREENEVENT> seen;
  static void CALLBACK Note(const TWLSCREENEVENT* event, void* context) {
    auto* self = static_cast<PixelEvents*>(context);
    std::lock_guard hold(self->lock);
    if (event->kind == TWL_SCREEN_PIXELS) self->seen.push_back(*event);
  }
};

TEST_F(WindowHandOver, TheWindowsListenersAreToldOfTheNewPixels) {
  UseDisplay(32, 320, 240);
  HWND window = Window(kPlace, kOld);
  IDirectDrawSurface2* picture = Picture(60, 40, kNewWord);
  PixelEvents events;
  const DWORD cookie = TwlAddScreenListener(&PixelEvents::Note, &events);
  ASSERT_NE(cookie, 0u);
  ASSERT_EQ(TwlHandSurfaceToWindow(picture, window), DD_OK);
  TwlRemoveScreenListener(cookie);
  std::lock_guard hold(events.lock);
  ASSERT_EQ(events.seen.size(), 1u);
  EXPECT_EQ(events.seen[0].window, window);
  const RECT whole{0, 0, 60, 40};
  EXPECT_TRUE(EqualRect(&events.seen[0].rect, &whole));
}

TEST_F(WindowHandOver, AReaderOnAnotherThreadSeesOnePictureWholeNeverAMixture) {
  UseDisplay(32, 320, 240);
  HWND window = Window(kPlace, kOld);
  const DWORD words[2] = {0x00102030, 0x00F0E0D0};
  IDirectDrawSurface2* pictures[2] = {Picture(60, 40, words[0]), Picture(60, 40, words[1])};
  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, mixtures{0};
  std::thread reader([&] {
    std::vector<DWORD> rows(60 * 40);
    const RECT whole{0, 0, 60, 40};
    while (!done) {
      if (!TwlReadWindowPixels(window, &whole, rows.data(), 60 * 4)) continue;
      for (DWORD pixel : rows)
        if (pixel != rows[0]) {
          ++mixtures;
          break;
        }
      ++reads;
    }
  });
  // Hands the pictures over in turn until the reader has looked often
  // enough (bounded: a reader that never gets to look fails the test).
  // Each surface takes the window's former pixels, so it is filled anew.
  int round = 0;
  HRESULT filled = DD_OK, handed = DD_OK;
  twltest::PollUntil(
      [&] {
        IDirectDrawSurface2* picture = pictures[round % 2];
        filled = FillColour(picture, nullptr, words[round % 2]);
        handed = filled == DD_OK ? TwlHandSurfaceToWindow(picture, window) : DD_OK;
        ++round;
        return filled != DD_OK || handed != DD_OK || reads >= 200;
      },
      twltest::kPatience, std::chrono::milliseconds(0));
  done = true;
  reader.join();
  EXPECT_EQ(filled, DD_OK);
  EXPECT_EQ(handed, DD_OK);
  EXPECT_GE(reads.load(), 200);
  EXPECT_EQ(mixtures.load(), 0);
}

}  // namespace
