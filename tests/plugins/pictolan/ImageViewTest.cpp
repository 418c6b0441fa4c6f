// Pictolan's picture in the viewer and full screen, through the plug-in
// interface on a host whose viewer the test answers: the picture's exact
// pixels under the bar, the loading text, dithering on an 8-bit display,
// 5-6-5 at 16 bits, partial repaints, lost surfaces and the full-screen
// fit on black.
#include <gtest/gtest.h>
#include <twlwin/testing_display.h>
#include <twlwin/testing_gdi.h>
#include <twlwin/testing_user.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "PictolanHost.h"
#include "ViewerHost.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/loading/PlugInRegistry.h"
#include "support/OwnedUserInterface.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

using namespace pictolantest;

PLUGIN_HANDLE const kImageViewCaller = reinterpret_cast<PLUGIN_HANDLE>(0x7180);
constexpr DWORD kWindowAnswer = 1;
constexpr DWORD kFullScreenAnswer = 3;
constexpr DWORD kDrawWindow = 100;
constexpr DWORD kMarker = 0x00123456;

// Runs the thread's messages until the condition holds; false after 30 s.
bool PumpUntil(const std::function<bool()>& done) {
  return twltest::PollUntil(
      [&] {
        TwlTestPumpMessages();
        return done();
      },
      std::chrono::seconds(30));
}

// ImageMagick's picture from the recipe, written in the given format
// ("PNG24:", "BMP3:"; empty: by the name's extension).
std::string MakeImage(const std::string& name, const std::string& recipe, const std::string& format = "") {
  const std::string path = twltest::MakeTempDir("image view") + "/" + name;
  EXPECT_EQ(twltest::RunCommand("convert " + recipe + " " + format + "'" + path + "'"), 0) << recipe;
  return path;
}

void Fill(IDirectDrawSurface2* surface, DWORD value) {
  DDBLTFX effects{};
  effects.dwSize = sizeof effects;
  effects.dwFillColor = value;
  ASSERT_TRUE(SUCCEEDED(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects)));
}

// The mean colour of each size x size block.
RgbPicture BlockAverages(const RgbPicture& picture, int size) {
  RgbPicture averages;
  averages.width = picture.width / size;
  averages.height = picture.height / size;
  for (int by = 0; by < averages.height; ++by)
    for (int bx = 0; bx < averages.width; ++bx) {
      DWORD sums[3] = {};
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          for (int k = 0; k < 3; ++k) sums[k] += picture.At(bx * size + x, by * size + y) >> (8 * k) & 0xFF;
      const DWORD count = static_cast<DWORD>(size * size);
      averages.pixels.push_back((sums[2] + count / 2) / count << 16 | (sums[1] + count / 2) / count << 8 |
                                (sums[0] + count / 2) / count);
    }
  return averages;
}

class ImageView : public testing::Test {
 protected:
  // Installed for the views the player makes.
  twltest::OwnedUserInterface ui_;
  void Start(int width, int height, int bitsPerPixel) {
    ASSERT_TRUE(StartDisplay(ui_.Get(), width, height, bitsPerPixel));
    displayStarted_ = true;
    TwlTestUseManualClock(TRUE);
    Reports().Take();
    ResetViewer();
    ASSERT_TRUE(viewed_.Start());
    player_ = viewed_.Get();
    context_ = viewed_.Context();
  }
  void TearDown() override {
    viewed_.Stop();
    if (displayStarted_) StopDisplay(ui_.Get());
    TwlTestUseManualClock(FALSE);
    Recording() = {};
  }
  // Plays the picture and shows it in the window view once the player
  // asks; the image area's top in the target.
  int ShowInWindow(const std::string& path, int pictureHeight) {
    EXPECT_EQ(player_->PLAYER_Play(context_, path.c_str()), 1);
    EXPECT_TRUE(Reports().WaitFor(1));
    Reports().Take();
    EXPECT_TRUE(PumpUntil([] { return Viewer().creates > 0; })) << "the player never asked for the viewer";
    player_->PLAYER_Command(context_, kWindowAnswer, 1, Viewer().requestId);
    TwlTestPumpMessages();
    return Viewer().origin[1] + Viewer().contentHeight - pictureHeight;
  }
  bool Redraw(const RECT* rect) {
    return player_->PLAYER_Command(context_, kDrawWindow, reinterpret_cast<uintptr_t>(rect), 0) != 0;
  }
  // The image area's pixels against the picture's, as 0xRRGGBB.
  void ExpectPicture(const RgbPicture& picture, int top, DWORD mask = 0xFFFFFF) {
    const SurfacePixels pixels = ReadSurface(Viewer().target);
    ASSERT_GE(pixels.height, top + picture.height);
    int wrong = 0;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        if ((PixelToRgb(pixels.format, pixels.At(Viewer().origin[0] + x, top + y)) & mask) !=
            (picture.At(x, y) & mask)) {
          if (wrong < 5)
            ADD_FAILURE() << x << "," << y << ": " << std::hex
                          << PixelToRgb(pixels.format, pixels.At(Viewer().origin[0] + x, top + y)) << " "
                          << picture.At(x, y) << " raw " << pixels.At(Viewer().origin[0] + x, top + y);
          ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "pixels differing from the picture";
  }

  ViewedPlayer viewed_{kImageViewCaller};
  const PlayerInterface2* player_ = nullptr;
  PLUGIN_CONTEXT context_ = 0;
  bool displayStarted_ = false;
};

TEST_F(ImageView, APictureOfTheViewersWidthShowsExactlyUnderTheBarWithItsSize) {
  ASSERT_NO_FATAL_FAILURE(Start(1024, 768, 32));
  const std::string path = MakeImage("a.png", "-size 320x80 -seed 7 plasma: -depth 8");
  const RgbPicture picture = ReadPicture(path);
  ASSERT_EQ(picture.width, 320);
  const int top = ShowInWindow(path, 80);
  EXPECT_GT(Viewer().contentHeight, 80) << "a bar above the picture";
  ExpectPicture(picture, top);

  bool sized = false, button = false;
  for (const std::string& text : Viewer().texts) {
    sized |= text.rfind("320 x 80 - ", 0) == 0 && text.ends_with(" KB");
    button |= text == "Change Display Time";
  }
  EXPECT_TRUE(sized) << "the label shows the picture's size and file size";
  EXPECT_TRUE(button);
}

TEST_F(ImageView, WhileThePictureLoadsItsAreaShowsTheLoadingText) {
  ASSERT_NO_FATAL_FAILURE(Start(1024, 768, 32));
  const std::string path = MakeImage("slow.png", "-size 320x80 -seed 3 plasma: -depth 8");
  Reads().Close();
  ASSERT_EQ(player_->PLAYER_Play(context_, path.c_str()), 1);
  ASSERT_TRUE(Reads().WaitUntilHolding());
  TwlTestAdvanceClock(400);  // the loading timer's tick, past the 350 ms before a loading frame
  ASSERT_TRUE(PumpUntil([] { return Viewer().creates > 0; }));
  player_->PLAYER_Command(context_, kWindowAnswer, 1, Viewer().requestId);
  TwlTestPumpMessages();
  ASSERT_FALSE(Viewer().texts.empty());
  bool loading = false;
  for (const std::string& text : Viewer().texts) loading |= text.rfind("loading... ", 0) == 0;
  EXPECT_TRUE(loading);
  Reads().Open();
}

TEST_F(ImageView, OnAnEightBitDisplayATrueColourPictureIsDitheredIntoThePalette) {
  ASSERT_NO_FATAL_FAILURE(Start(640, 480, 8));
  const std::string path = MakeImage("colours.png", "-size 320x60 -seed 5 plasma: -depth 8", "PNG24:");
  const RgbPicture picture = ReadPicture(path);
  const int top = ShowInWindow(path, 60);
  const SurfacePixels pixels = ReadSurface(Viewer().target);
  ASSERT_EQ(pixels.bitsPerPixel, 8);
  DWORD palette[256] = {};
  int32_t copied = 0;
  ASSERT_TRUE(GetHostApiTable()->HOST_GetPaletteEntries(palette, 0, 256, &copied));
  RgbPicture shown;
  shown.width = 320;
  shown.height = 60;
  std::set<DWORD> indices;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 320; ++x) {
      const DWORD index = pixels.At(Viewer().origin[0] + x, top + y);
      indices.insert(index);
      ASSERT_LT(index, static_cast<DWORD>(copied));
      const DWORD entry = palette[index];  // 0x00BBGGRR
      shown.pixels.push_back((entry & 0xFF) << 16 | (entry & 0xFF00) | (entry >> 16 & 0xFF));
    }
  // Dithering trades each pixel's error for the right colour over a small
  // neighbourhood: the colours are compared as averages of 4 x 4 blocks.
  EXPECT_GE(Psnr(BlockAverages(shown, 4), BlockAverages(picture, 4)), 25.0);
  EXPECT_GT(indices.size(), 16u) << "the error spread mixes neighbouring entries";
}

TEST_F(ImageView, AtSixteenBitsAFourBitPictureKeepsItsColoursToFiveSixFive) {
  ASSERT_NO_FATAL_FAILURE(Start(1024, 768, 16));
  const std::string path = MakeImage("sixteen.bmp", "-size 320x40 -seed 9 plasma: -colors 16 -type Palette", "BMP3:");
  std::string header = twltest::ReadFile(path);
  ASSERT_GT(header.size(), 30u);
  ASSERT_EQ(header[28], 4) << "ImageMagick wrote a 4-bit picture";
  const RgbPicture picture = ReadPicture(path);
  const int top = ShowInWindow(path, 40);
  ExpectPicture(picture, top, 0xF8FCF8);
}

TEST_F(ImageView, APartialRepaintChangesOnlyItsRectangleAndALostPictureIsPreparedAgain) {
  ASSERT_NO_FATAL_FAILURE(Start(1024, 768, 32));
  const std::string path = MakeImage("part.png", "-size 320x80 -seed 11 plasma: -depth 8");
  const RgbPicture picture = ReadPicture(path);
  const int top = ShowInWindow(path, 80);
  ExpectPicture(picture, top);

  IDirectDrawSurface2* target = Viewer().target;
  Fill(target, kMarker);
  const RECT part{Viewer().origin[0] + 50, top + 20, Viewer().origin[0] + 150, top + 70};
  ASSERT_TRUE(Redraw(&part));
  const SurfacePixels pixels = ReadSurface(target);
  int outsideChanged = 0, insideWrong = 0;
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) {
      const bool inside = x >= part.left && x < part.right && y >= part.top && y < part.bottom;
      const DWORD rgb = PixelToRgb(pixels.format, pixels.At(x, y));
      if (!inside && pixels.At(x, y) != kMarker) ++outsideChanged;
      if (inside && rgb != picture.At(x - Viewer().origin[0], y - top)) ++insideWrong;
    }
  EXPECT_EQ(outsideChanged, 0);
  EXPECT_EQ(insideWrong, 0);

  // The display loses every surface: the host's restoration call drops
  // the prepared picture, and the next paint makes it again.
  TwlTestLoseSurfaces();
  ASSERT_TRUE(SUCCEEDED(target->Restore()));
  Fill(target, kMarker);
  EXPECT_TRUE(player_->head.OBJECT_RestoreSurfaces(context_));
  const RECT area{Viewer().origin[0], top, Viewer().origin[0] + 320, top + 80};
  ASSERT_TRUE(Redraw(&area)) << GetHostApiTable()->HOST_GetErrorText();
  ExpectPicture(picture, top);

  // Without that call, the paint that meets the lost picture fails and
  // the next one makes it again.
  TwlTestLoseSurfaces();
  ASSERT_TRUE(SUCCEEDED(target->Restore()));
  Fill(target, kMarker);
  Redraw(&area);
  ASSERT_TRUE(Redraw(&area)) << GetHostApiTable()->HOST_GetErrorText();
  ExpectPicture(picture, top);
}

TEST_F(ImageView, AViewerThatRefusedTheViewIsNotAskedAgainUntilTheNextPicture) {
  ASSERT_NO_FATAL_FAILURE(Start(1024, 768, 32));
  const std::string path = MakeImage("refused.png", "-size 320x20 xc:gray");
  ASSERT_EQ(player_->PLAYER_Play(context_, path.c_str()), 1);
  ASSERT_TRUE(Reports().WaitFor(1));
  Reports().Take();
  ASSERT_TRUE(PumpUntil([] { return Viewer().creates > 0; }));
  // Without a provider the host refuses the window and, falling back to
  // its mode, asks the player to show its view again.
  player_->PLAYER_Command(context_, kWindowAnswer, 0, Viewer().requestId);
  player_->PLAYER_Command(context_, 200, 0, 0);
  TwlTestPumpMessages();
  EXPECT_EQ(Viewer().creates, 1) << "asking again would be refused again, for ever";

  ASSERT_EQ(player_->PLAYER_Play(context_, path.c_str()), 1);
  ASSERT_TRUE(PumpUntil([] { return Viewer().creates > 1; })) << "the next picture asks anew";
}

LRESULT CALLBACK ScreenWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcA(window, message, w, l);
}

TEST_F(ImageView, FullScreenATallPictureFillsTheHeightCentredOnBlack) {
  ASSERT_NO_FATAL_FAILURE(Start(1024, 768, 32));
  // The screen's pixels land in the windows covering it: one window over
  // all of it stands for the host's full-screen window.
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = ScreenWindowProc;
  windowClass.lpszClassName = "Pictolan test screen";
  RegisterClassA(&windowClass);
  HWND screen = CreateWindowExA(0, "Pictolan test screen", "screen", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(screen, nullptr);
  Viewer().playerMode = 1;
  const std::string path = MakeImage("tall.png", "-size 400x1000 xc:'#C03020'");
  ASSERT_EQ(player_->PLAYER_Play(context_, path.c_str()), 1);
  ASSERT_TRUE(Reports().WaitFor(1));
  ASSERT_TRUE(PumpUntil([] { return Viewer().fullScreenRequests > 0; }));
  player_->PLAYER_Command(context_, kFullScreenAnswer, 1, Viewer().fullScreenRequestId);
  TwlTestPumpMessages();
  const std::string shot = twltest::MakeTempDir("full screen") + "/screen.png";
  ASSERT_TRUE(TwlTestSaveWindowPng(screen, shot.c_str()));
  const RgbPicture shown = ReadPicture(shot);
  ASSERT_EQ(shown.width, 1024);
  ASSERT_EQ(shown.height, 768);
  int wrong = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      const DWORD expected = x >= 358 && x < 665 ? 0xC03020 : 0;
      if (shown.At(x, y) != expected) ++wrong;
    }
  EXPECT_EQ(wrong, 0) << "307 x 768 at x 358, black around";
  player_->PLAYER_Stop(context_);
  DestroyWindow(screen);
}

}  // namespace
