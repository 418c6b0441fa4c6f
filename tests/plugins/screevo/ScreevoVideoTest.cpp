// Screevo's picture: the negotiation with the host's viewer (the test
// answers as the host does, through PLAYER_Command 1 and 3), where the
// video window lands in the viewer or full screen, the refit after a
// display change, the fall-backs when the host refuses, and a paused
// picture that stays.
#include <gtest/gtest.h>
#include <twlwin/testing_display.h>
#include <twlwin/testing_gdi.h>
#include <twlwin/testing_sound.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "ScreevoHost.h"
#include "support/Polls.h"

namespace {

using screevotest::Record;
using screevotest::ScreevoHost;

class ScreevoVideo : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = twltest::MakeTempDir("screevo video");
    ASSERT_TRUE(TwlTestSetSoundSink("null"));
    player_ = host_.Player();
    ASSERT_NE(player_, nullptr);
    ASSERT_TRUE(player_->head.OBJECT_Init());
    Record().calls.clear();
  }
  void TearDown() override {
    if (player_) player_->head.OBJECT_Exit();
  }

  bool Recorded(const std::string& call) const {
    const auto& calls = Record().calls;
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  bool Play(const std::string& path) { return player_->PLAYER_Play(("file://" + path).c_str()) != FALSE; }
  void Answer(DWORD command, bool ok) { player_->PLAYER_Command(command, ok ? 1 : 0, Record().viewer.lastRequestId); }

  screevotest::EmptyRecord emptyRecord_;  // before the host: it reports from its start
  ScreevoHost host_;
  const PlayerInterface* player_ = nullptr;
  std::string folder_;
};

struct Placement {
  HWND window = nullptr;
  RECT rect{};  // in the owner's client coordinates
  bool visible = false;
};

// The video window inside `owner`, if there is one.
Placement VideoIn(HWND owner) {
  Placement placement;
  placement.window = GetWindow(owner, GW_CHILD);
  if (!placement.window) return placement;
  GetWindowRect(placement.window, &placement.rect);
  MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&placement.rect), 2);
  placement.visible = IsWindowVisible(placement.window) != FALSE;
  return placement;
}

void ExpectPlacedAt(HWND owner, RECT expected) {
  const Placement placement = VideoIn(owner);
  ASSERT_NE(placement.window, nullptr);
  EXPECT_EQ(placement.rect.left, expected.left);
  EXPECT_EQ(placement.rect.top, expected.top);
  EXPECT_EQ(placement.rect.right, expected.right);
  EXPECT_EQ(placement.rect.bottom, expected.bottom);
  EXPECT_TRUE(placement.visible);
  EXPECT_EQ(GetWindowLongA(placement.window, GWL_STYLE) & WS_CHILD, WS_CHILD);
}

std::vector<COLORREF> Pixels(HWND window, int width, int height) {
  std::vector<COLORREF> pixels(static_cast<size_t>(width) * height);
  EXPECT_TRUE(TwlTestGetWindowPixels(window, pixels.data(), width, height));
  return pixels;
}

// The start waits for the viewer's answer; the picture then stands at the
// content origin, 320 wide and as high as the host says, and the full
// screen (the other view) is left.
TEST_F(ScreevoVideo, AVideoIsPlacedInTheViewerOnceTheHostAnswers) {
  const std::string clip = screevotest::VideoClip(folder_, "a.webm", 640, 480, 30, true);
  Record().viewer.viewerWindow = screevotest::MakeHostWindow(400, 300);
  Record().viewer.margins[0] = 7;
  Record().viewer.margins[1] = 20;
  Record().viewer.contentHeight = 250;
  ASSERT_TRUE(Play(clip)) << screevotest::ErrorText();
  EXPECT_TRUE(Recorded("viewer create 240 3"));
  EXPECT_FALSE(Recorded("will play")) << "the start waits for a place for the picture";
  Record().calls.clear();
  EXPECT_EQ(player_->PLAYER_Command(0, 1, 0), 1);  // the host hands the viewer over meanwhile
  EXPECT_FALSE(Recorded("viewer create 240 3")) << "one request at a time";
  player_->PLAYER_Command(1, 1, Record().viewer.lastRequestId + 5);
  EXPECT_FALSE(Recorded("will play")) << "an answer to another request changes nothing";

  Answer(1, true);
  EXPECT_TRUE(Recorded("will play"));
  EXPECT_TRUE(Recorded("viewer handle released"));
  EXPECT_TRUE(Recorded("leave full screen 0"));
  ExpectPlacedAt(Record().viewer.viewerWindow, {7, 20, 327, 270});
  // A decoded frame is painted while the clip plays.
  bool painted = false;
  twltest::PollUntil(
      [&] {
        host_.Pump(20);
        painted = TwlTestGetWindowPixel(Record().viewer.viewerWindow, 7 + 40, 20 + 30) != RGB(0, 0, 0);
        return painted || host_.Finished();
      },
      std::chrono::seconds(20), std::chrono::milliseconds(0));
  EXPECT_TRUE(painted) << "a decoded frame is painted";
  ASSERT_TRUE(host_.PumpUntilFinished());
  EXPECT_TRUE(Recorded("finished 0"));
}

TEST_F(ScreevoVideo, FullScreenKeepsTheAspectAndRefitsAfterADisplayChange) {
  // Long enough to be still playing at the refit on a slow machine.
  const std::string clip = screevotest::VideoClip(folder_, "a.webm", 640, 480, 150, false);
  ASSERT_TRUE(TwlTestSetDisplayMode(1280, 1024, 32));
  Record().viewer.playerMode = 1;
  Record().viewer.fullScreenWindow = screevotest::MakeHostWindow(1280, 1024);
  ASSERT_TRUE(Play(clip)) << screevotest::ErrorText();
  EXPECT_TRUE(Recorded("full screen 0 0 0 2"));
  Answer(3, true);
  EXPECT_TRUE(Recorded("will play"));
  EXPECT_TRUE(Recorded("viewer close")) << "the window view is closed";
  ExpectPlacedAt(Record().viewer.fullScreenWindow, {0, 32, 1280, 992});

  // Wider than the picture: full height, centred across.
  ASSERT_TRUE(TwlTestSetDisplayMode(1280, 800, 32));
  host_.Pump(50);
  ExpectPlacedAt(Record().viewer.fullScreenWindow, {107, 0, 107 + 1066, 800});
  player_->PLAYER_Stop();
}

TEST_F(ScreevoVideo, APictureOfTheScreensSizeFillsIt) {
  const std::string clip = screevotest::VideoClip(folder_, "big.webm", 1280, 1024, 5, false);
  ASSERT_TRUE(TwlTestSetDisplayMode(1280, 1024, 32));
  Record().viewer.playerMode = 1;
  Record().viewer.fullScreenWindow = screevotest::MakeHostWindow(1280, 1024);
  ASSERT_TRUE(Play(clip)) << screevotest::ErrorText();
  Answer(3, true);
  ExpectPlacedAt(Record().viewer.fullScreenWindow, {0, 0, 1280, 1024});
  player_->PLAYER_Stop();
}

// Full screen refused: the window is asked for instead; that refused too,
// the file plays without a picture.
TEST_F(ScreevoVideo, RefusedViewsFallBackToTheWindowAndThenToNoPicture) {
  const std::string clip = screevotest::VideoClip(folder_, "a.webm", 640, 480, 15, true);
  Record().viewer.playerMode = 1;
  ASSERT_TRUE(Play(clip)) << screevotest::ErrorText();
  Answer(3, false);
  EXPECT_TRUE(Recorded("log Error entering fullscreen mode|768"));
  EXPECT_TRUE(Recorded("viewer create 240 3"));
  EXPECT_FALSE(Recorded("will play")) << "the window's answer runs the start";
  Answer(1, false);
  EXPECT_TRUE(Recorded("log Error showing ControlWindow|768"));
  EXPECT_TRUE(Recorded("will play"));
  // The host hands the viewer back: the refused file does not ask again
  // (a host without a viewer would refuse and hand back without end).
  Record().calls.clear();
  EXPECT_EQ(player_->PLAYER_Command(0, 1, 0), 1);
  EXPECT_FALSE(Recorded("viewer create 240 3"));
  ASSERT_TRUE(host_.PumpUntilFinished());
  EXPECT_TRUE(Recorded("finished 0"));
}

// The host takes the viewer away: both views close, the video window
// leaves it, and the file plays on to its end.
TEST_F(ScreevoVideo, CommandZeroWithZeroClosesBothViewsAndTheGraphRunsOn) {
  const std::string clip = screevotest::VideoClip(folder_, "a.webm", 640, 480, 30, true);
  Record().viewer.viewerWindow = screevotest::MakeHostWindow(400, 300);
  Record().viewer.contentHeight = 240;
  ASSERT_TRUE(Play(clip));
  Answer(1, true);
  ASSERT_NE(VideoIn(Record().viewer.viewerWindow).window, nullptr);
  Record().calls.clear();
  EXPECT_EQ(player_->PLAYER_Command(0, 0, 0), 1);
  EXPECT_TRUE(Recorded("viewer close"));
  EXPECT_TRUE(Recorded("leave full screen 0"));
  EXPECT_EQ(VideoIn(Record().viewer.viewerWindow).window, nullptr);
  ASSERT_TRUE(host_.PumpUntilFinished());
  EXPECT_TRUE(Recorded("finished 0"));
}

TEST_F(ScreevoVideo, APausedVideoKeepsItsPicture) {
  const std::string clip = screevotest::VideoClip(folder_, "a.webm", 320, 240, 60, true);
  HWND viewer = screevotest::MakeHostWindow(320, 240);
  Record().viewer.viewerWindow = viewer;
  Record().viewer.contentHeight = 240;
  ASSERT_TRUE(Play(clip));
  Answer(1, true);
  host_.Pump(300);
  ASSERT_TRUE(player_->PLAYER_Pause());
  host_.Pump(100);
  const std::vector<COLORREF> first = Pixels(viewer, 320, 240);
  host_.Pump(500);
  EXPECT_TRUE(first == Pixels(viewer, 320, 240)) << "the paused picture changed";
  EXPECT_NE(std::count(first.begin(), first.end(), RGB(0, 0, 0)), static_cast<ptrdiff_t>(first.size()));
  player_->PLAYER_Stop();
}

// PLAYER_Command 100 paints the viewer's background only; without the
// viewer's drawing access it answers 0.
TEST_F(ScreevoVideo, PaintViewerAnswersWhetherTheBackgroundWasPainted) {
  EXPECT_EQ(player_->PLAYER_Command(100, 0, 0), 0);
}

}  // namespace
