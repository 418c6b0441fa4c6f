// `twl a.jpg` headless from a program folder as the build makes it, the
// picture held (display time 0): the viewer's "Full Screen" button shows
// the picture full screen without a Next; Escape brings back the windowed viewer,
// Alt+Enter enters again and Space leaves, a click on the full-screen
// window leaves too, and Alt+Tab leaves full screen and minimises the
// player, which its taskbar button brings back in full screen, where
// Escape leaves again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HeldPicture.h"
#include "ProgramFolder.h"
#include "WindowReviewer.h"
#include "support/PngPixels.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace viewerfullscreen {

constexpr const char* kFullScreenWindow = "Velbrook_Tunewell_fullscreen_window";

struct Picture {
  int width = 0;
  int height = 0;
  std::string rgb;  // 3 bytes a pixel
  int Channel(int x, int y, int c) const {
    return static_cast<unsigned char>(rgb[(static_cast<size_t>(y) * width + x) * 3 + c]);
  }
};

// A PNG picture (the reference and the snapshots), read in the test's
// process.
Picture ReadPicture(const std::string& path) {
  const twltest::PngPixels read = twltest::ReadPngPixels(path);
  if (!read.problem.empty()) return {};
  Picture picture;
  picture.width = read.width;
  picture.height = read.height;
  picture.rgb = twltest::RgbBytes(read);
  return picture;
}

// PSNR of the snapshot's area at (left, top) against the reference.
double Psnr(const Picture& shot, int left, int top, const Picture& reference) {
  if (left + reference.width > shot.width || top + reference.height > shot.height) return 0;
  double squares = 0;
  for (int y = 0; y < reference.height; ++y)
    for (int x = 0; x < reference.width; ++x)
      for (int c = 0; c < 3; ++c) {
        const double d = shot.Channel(left + x, top + y, c) - reference.Channel(x, y, c);
        squares += d * d;
      }
  if (squares == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * reference.width * reference.height * 3 / squares);
}

// Where the bar's "Full Screen" text stands in the viewer window's picture:
// the first of the bar's two runs of text, in its lowest rows.
std::optional<POINT> FullScreenButton(const Picture& viewer) {
  std::vector<int> columns;
  int top = viewer.height, bottom = -1;
  for (int y = std::max(0, viewer.height - 40); y < viewer.height; ++y)
    for (int x = 0; x < viewer.width; ++x)
      if (viewer.Channel(x, y, 0) > 190 && viewer.Channel(x, y, 1) > 190 && viewer.Channel(x, y, 2) > 190) {
        columns.push_back(x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (columns.empty()) return std::nullopt;
  std::sort(columns.begin(), columns.end());
  int end = columns.front();
  for (int column : columns) {
    if (column > end + 8) break;
    end = column;
  }
  return POINT{(columns.front() + end) / 2, (top + bottom) / 2};
}

// One snapshot: the viewer window, whether the full-screen window shows,
// the main window, and the screen's picture.
struct Screen {
  std::optional<RECT> viewer;
  bool fullScreen = false;
  std::optional<RECT> main;
  std::string screenPath;
};

Screen Snap(programtest::WindowReviewer& reviewer, const std::string& shots) {
  Screen screen;
  screen.viewer = programtest::SnapshotWindowRect(reviewer.Snap());
  screen.fullScreen = programtest::SnapshotWindowRect(reviewer.TextOf(kFullScreenWindow)).has_value();
  screen.main = programtest::SnapshotWindowRect(reviewer.TextOf("MainWindow"));
  screen.screenPath = shots + "/screen-" + std::to_string(reviewer.Snaps()) + ".png";
  return screen;
}

template <class Condition>
Screen SnapUntil(programtest::WindowReviewer& reviewer, const std::string& shots, Condition condition) {
  Screen screen = Snap(reviewer, shots);
  twltest::PollUntil([&] { return condition(screen) || condition(screen = Snap(reviewer, shots)); },
                     programtest::kSnapPatience, std::chrono::milliseconds(0));
  return screen;
}

bool Windowed(const Screen& screen) { return screen.viewer && !screen.fullScreen; }
bool FullScreen(const Screen& screen) { return screen.fullScreen && !screen.viewer; }

TEST(TwlViewerFullScreen, TheButtonAndTheKeysEnterAndLeaveFullScreenWithAHeldPicture) {
  // Smooth, so that any good scaling to the screen looks alike.
  programtest::HeldPicture run("viewerfullscreen", "a.jpg",
                               "convert -size 320x200 -seed 9 plasma: -blur 0x6 -depth 8 -quality 95 a.jpg"
                               " && convert a.jpg -resize '1024x640!' reference.png",
                               "Viewer");
  ASSERT_TRUE(run.IsPlaying()) << programtest::ReadText(run.Log());
  const Picture reference = ReadPicture(run.Folder() + "/reference.png");
  const std::string& shots = run.Shots();
  programtest::WindowReviewer& reviewer = run.Reviewer();
  // The picture fills the screen's width, its aspect kept, centred (it is
  // drawn a moment after the full-screen window shows).
  const auto showsPicture = [&](const Screen& screen) {
    return FullScreen(screen) && Psnr(ReadPicture(screen.screenPath), 0, (768 - 640) / 2, reference) >= 28;
  };

  // The window comes first, its bar's controls a moment later.
  std::optional<POINT> button;
  const Screen windowed = SnapUntil(reviewer, shots, [&](const Screen& screen) {
    button = Windowed(screen) ? FullScreenButton(ReadPicture(reviewer.PicturePath())) : std::nullopt;
    return button.has_value();
  });
  ASSERT_TRUE(Windowed(windowed)) << programtest::ReadText(run.Log());
  ASSERT_TRUE(button) << "the viewer's bar has its buttons";
  reviewer.Click(POINT{windowed.viewer->left + button->x, windowed.viewer->top + button->y});
  // No Next is needed: the held picture goes full screen as soon as the
  // request the click made is done.
  const Screen entered = SnapUntil(reviewer, shots, showsPicture);
  EXPECT_TRUE(FullScreen(entered));
  EXPECT_TRUE(showsPicture(entered)) << "with the held picture";

  struct Step {
    const char* key;
    bool fullScreen;  // what the key leads to
  };
  const Step steps[] = {{"Escape", false}, {"Alt+Enter", true}, {"Space", false}, {"Alt+Enter", true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    reviewer.Send(std::string("key ") + step.key);
    const Screen after =
        step.fullScreen ? SnapUntil(reviewer, shots, showsPicture) : SnapUntil(reviewer, shots, Windowed);
    EXPECT_EQ(FullScreen(after), step.fullScreen);
    EXPECT_EQ(Windowed(after), !step.fullScreen);
    if (step.fullScreen) {
      EXPECT_TRUE(showsPicture(after));
    }
  }

  reviewer.Send("click 500 380");
  EXPECT_TRUE(Windowed(SnapUntil(reviewer, shots, Windowed))) << "a click leaves full screen";
  reviewer.Send("key Alt+Enter");
  EXPECT_TRUE(FullScreen(SnapUntil(reviewer, shots, FullScreen)));
  reviewer.Send("key Alt+Tab");
  const Screen away = SnapUntil(reviewer, shots, [](const Screen& screen) {
    return !screen.fullScreen && (!screen.main || screen.main->left <= -32000);
  });
  EXPECT_FALSE(away.fullScreen) << "Alt+Tab leaves full screen";
  EXPECT_FALSE(away.viewer);
  EXPECT_TRUE(!away.main || away.main->left <= -32000) << "and minimises the player";

  // Its taskbar button brings the player back in full screen, the picture
  // alone on the screen: no viewer window comes up beside it.
  reviewer.Send("activate");
  const auto restored = [&](const Screen& screen) {
    return screen.main && screen.main->left > -32000 && showsPicture(screen);
  };
  const Screen back = SnapUntil(reviewer, shots, restored);
  EXPECT_TRUE(restored(back));
  EXPECT_FALSE(back.viewer);
  reviewer.Send("key Escape");
  const Screen left = SnapUntil(reviewer, shots, Windowed);
  EXPECT_TRUE(Windowed(left)) << "Escape leaves full screen again";
  EXPECT_TRUE(left.main && left.main->left > -32000) << "and the player stays on the screen";

  EXPECT_EQ(run.Stop(), 0);
}

}  // namespace viewerfullscreen
