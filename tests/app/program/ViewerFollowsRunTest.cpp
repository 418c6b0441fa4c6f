// `twl a.png` headless from a program folder as the build makes it, the
// picture held: the viewer window hangs at the main window's viewer hook
// and follows it. A drag of the main window by its caption moves the viewer
// by as much; minimised to the tray the viewer goes with the main window,
// and it comes back at the hook when the tray icon brings the player back.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "HeldPicture.h"
#include "ProgramFolder.h"
#include "WindowReviewer.h"
#include "support/Polls.h"

namespace viewerfollows {

// The built-in skin's caption grip, from the main window's corner.
constexpr POINT kCaptionGrip{48, 8};
constexpr int kMinimizeButton = 10;

// The viewer's and the main window's places in one snapshot.
struct Places {
  std::optional<RECT> viewer;
  std::optional<RECT> main;
  std::string mainText;
};

Places Snap(programtest::WindowReviewer& reviewer) {
  Places places;
  places.viewer = programtest::SnapshotWindowRect(reviewer.Snap());
  places.mainText = reviewer.TextOf("MainWindow");
  places.main = programtest::SnapshotWindowRect(places.mainText);
  return places;
}

template <class Condition>
Places SnapUntil(programtest::WindowReviewer& reviewer, Condition condition) {
  Places places = Snap(reviewer);
  twltest::PollUntil([&] { return condition(places) || condition(places = Snap(reviewer)); },
                     programtest::kSnapPatience, std::chrono::milliseconds(0));
  return places;
}

TEST(TwlViewerFollows, TheViewerFollowsTheMainWindowsDragAndItsTripToTheTray) {
  programtest::HeldPicture run("viewerfollows", "a.png", "convert -size 320x100 -seed 7 plasma: -depth 8 a.png",
                               "Viewer");
  ASSERT_TRUE(run.IsPlaying()) << programtest::ReadText(run.Log());
  programtest::WindowReviewer& reviewer = run.Reviewer();

  const Places start = SnapUntil(reviewer, [](const Places& places) { return places.viewer && places.main; });
  ASSERT_TRUE(start.viewer && start.main) << programtest::ReadText(run.Log());
  EXPECT_EQ(start.viewer->left, start.main->left) << "hung at the hook";

  const POINT grip{start.main->left + kCaptionGrip.x, start.main->top + kCaptionGrip.y};
  reviewer.Send("drag " + std::to_string(grip.x) + " " + std::to_string(grip.y) + " " + std::to_string(grip.x + 60) +
                " " + std::to_string(grip.y + 40));
  const Places dragged = SnapUntil(reviewer, [&](const Places& places) {
    return places.main && places.viewer && places.main->left == start.main->left + 60 &&
           places.viewer->left == start.viewer->left + 60;
  });
  ASSERT_TRUE(dragged.main && dragged.viewer);
  EXPECT_EQ(dragged.main->left - start.main->left, 60) << "the drag moved the main window";
  EXPECT_EQ(dragged.viewer->left - start.viewer->left, 60) << "and the viewer as far";
  EXPECT_EQ(dragged.viewer->top - start.viewer->top, dragged.main->top - start.main->top);

  const std::optional<POINT> minimize = programtest::SnapshotControlCentre(dragged.mainText, kMinimizeButton);
  ASSERT_TRUE(minimize) << dragged.mainText;
  reviewer.Click(*minimize);
  const Places minimized = SnapUntil(reviewer, [](const Places& places) { return !places.main; });
  EXPECT_FALSE(minimized.main) << "minimised to the tray";
  EXPECT_FALSE(minimized.viewer) << "the viewer went with the main window";

  reviewer.Send("menu none");
  for (const char* message : {"lbuttondown", "lbuttonup", "lbuttondblclk", "lbuttonup"})
    reviewer.Send(std::string("tray ") + message);
  const Places restored = SnapUntil(reviewer, [](const Places& places) { return places.main && places.viewer; });
  ASSERT_TRUE(restored.main) << "the tray brought the player back";
  ASSERT_TRUE(restored.viewer) << "and the viewer with it";
  EXPECT_EQ(restored.viewer->left, dragged.viewer->left);
  EXPECT_EQ(restored.viewer->top, dragged.viewer->top);

  EXPECT_EQ(run.Stop(), 0);
}

}  // namespace viewerfollows
