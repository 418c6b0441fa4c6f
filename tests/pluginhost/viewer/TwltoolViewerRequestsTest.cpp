// twltool viewer's requests through the host slots against the fixture
// provider that makes real windows and completes from a thread of its own:
// the window with the bar under the user's drawing, a request made stale
// by a mode change, drawing while a create is out, handle access, a
// player's takeover and its refusal, a skin change while a create is out,
// and the bar's own window.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/BuildFolders.h"
#include "support/PngPixels.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

const std::string kRequestViewers = TWL_TEST_VIEWER_DIR;

// From the visualizers' mode, whatever an earlier run stored.
twltest::ToolRun RunRequests(const std::string& commands) {
  // The mode command stands before the caller's commands, so each run starts them with the
  // visualizer's slot 2 current. The commands are appended as they are, so a path among them has
  // to bring its own quotes.
  return twltest::RunTool("twltool", "viewer --plugins '" + kRequestViewers + "' mode 2 " + commands);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The number after "id " on the first such line.
std::string FirstId(const std::string& out) {
  // Without a match the result is "?", which no printed number equals, so a later search for the
  // id fails its expectation instead of passing by chance.
  std::smatch match;
  return std::regex_search(out, match, std::regex("id ([0-9]+)")) ? match[1].str() : "?";
}

// The pixels of a PNG as 0xRRGGBB.
using Picture = twltest::PngPixels;

Picture ReadPicture(const std::string& png) { return twltest::ReadPngPixels(png); }

TEST(TwltoolViewerRequests, TheUsersDrawingFillsTheWindowAndTheBarStandsBelowIt) {
  const std::string png = twltest::MakeTempDir("viewerpng") + "/v.png";
  // The wait after create matters: a draw while the create is still out is refused as busy, as a
  // case further down shows. 100 is the height of the content alone.
  const twltest::ToolRun run = RunRequests("create 2 100 wait draw 2 00ff00 wait png '" + png + "'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string id = FirstId(run.out);
  // The event line gives the user, the event, 1 for success or 0 for failure, and the request's
  // id. The newline in the search keeps id 1 from matching id 12.
  EXPECT_TRUE(Has(run.out, "event 2 1 1 " + id + "\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "draw ok")) << run.out;
  std::smatch created;
  ASSERT_TRUE(std::regex_search(run.out, created, std::regex("TestViewer: create ([0-9]+) 0"))) << run.out;
  const int windowHeight = std::stoi(created[1].str());
  EXPECT_GT(windowHeight, 100) << "the bar and the frame add to the content";

  const Picture picture = ReadPicture(png);
  ASSERT_EQ(picture.height, windowHeight) << "as high as the window for 100 rows of content";
  // Picture.At is called for all rows and columns below, so the pixel count has to agree with the
  // size first.
  ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  // The bar: every pixel that is not the user's green.
  int left = picture.width, right = -1, top = picture.height, bottom = -1;
  // The box around the bar starts inside out, with left at the width and right at -1. If no pixel
  // differs from green it stays so, and the check that right is at least left fails.
  std::set<uint32_t> barColours;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t pixel = picture.At(x, y);
      if (pixel == 0x00FF00) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      barColours.insert(pixel);
    }
  }
  ASSERT_GE(right, left) << "the bar is drawn over the user's fill";
  EXPECT_LE(right - left + 1, 320) << "at most 320 pixels wide";
  // Rows count from 0, so 100 rows of content are rows 0 to 99 and the bar may begin at row 100 at
  // the earliest.
  EXPECT_GE(top, 100) << "below the content";
  EXPECT_GT(barColours.size(), 1u) << "the bar's controls, not a plain rectangle";
  // No green inside the box means that the bar covers its whole rectangle and the user's fill does
  // not show through.
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) EXPECT_NE(picture.At(x, y), 0x00FF00u) << x << "," << y;
}

const char kAccessDenied[] = "the access to the requested resource has been denied";
const char kBusy[] = "the system is busy and cannot execute the command at the moment";

TEST(TwltoolViewerRequests, StaleBusyAndHandleRefusalsSayWhy) {
  // In expected, ID stands for the request number that is known only after the run. A null absent
  // means that there is no text to rule out.
  struct Case {
    const char* commands;
    std::string expected;
    const char* absent;
  };
  const Case cases[] = {
      {"create 2 100 mode 0 wait", std::string(" 1 0 ID ") + kAccessDenied, "TestViewer: create"},
      {"create 2 100 out draw 2 00ff00 wait", std::string("draw failed ") + kBusy, nullptr},
      {"create 2 100 wait handle 2",
       "handle failed Viewer window handle not available - handle access has not been requested when the viewer "
       "window was created.",
       nullptr},
      {"create 2 100 1 wait handle 2", "handle ok", nullptr},
      {"handle 1", std::string("handle failed ") + kAccessDenied, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    const twltest::ToolRun run = RunRequests(c.commands);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string expected = c.expected;
    // Only the stale create has the placeholder. With id 7, " 1 0 ID the access..." becomes "event
    // 2 1 0 7 the access...". The other rows are searched for as written.
    if (const size_t at = expected.find("ID"); at != std::string::npos)
      expected = "event 2" + expected.replace(at, 2, FirstId(run.out));
    EXPECT_TRUE(Has(run.out, expected)) << run.out;
    // For the stale create this shows that the request was dropped before it reached the provider,
    // not refused by it.
    if (c.absent) {
      EXPECT_FALSE(Has(run.out, c.absent)) << run.out;
    }
  }
}

TEST(TwltoolViewerRequests, APlayerTakesTheViewerOverAndARefusedCreateGivesItBack) {
  // The player takes the viewer from the visualizer, gives it back with close, then asks again
  // with a create that the provider refuses. The waits let each step finish before the next
  // begins.
  const twltest::ToolRun run = RunRequests("create 1 100 2 wait close 1 wait create 1 999 2 wait");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string& out = run.out;
  std::vector<std::string> ids;
  // The regex needs a name because the iterators keep a pointer to it, so it has to live as long
  // as the loop.
  const std::regex idLine("id ([0-9]+)");
  for (auto at = std::sregex_iterator(out.begin(), out.end(), idLine); at != std::sregex_iterator(); ++at)
    ids.push_back((*at)[1].str());
  // Both ids are used as indexes below, so a different count has to end the test here.
  ASSERT_EQ(ids.size(), 2u) << out;
  const size_t taken = out.find("event 2 0 0 0");
  const size_t created = out.find("event 1 1 1 " + ids[0] + "\n");
  ASSERT_NE(taken, std::string::npos) << out;
  ASSERT_NE(created, std::string::npos) << out;
  EXPECT_LT(taken, created) << "the visualizer loses the viewer first";
  EXPECT_FALSE(Has(out.substr(0, created), "event 1 0 1 0")) << "the player hears no event 0 for a takeover";

  // The searches start at the second request's id, since the close before it also gives the viewer
  // back and its events would match otherwise.
  const size_t second = out.find("id " + ids[1]);
  const size_t back = out.find("event 2 0 1 0", second);
  const size_t refused = out.find("event 1 1 0 " + ids[1] + " test refusal", second);
  ASSERT_NE(back, std::string::npos) << out;
  ASSERT_NE(refused, std::string::npos) << out;
  EXPECT_LT(back, refused) << "the mode is back before the player hears of the refusal";
  EXPECT_TRUE(Has(out.substr(second), "TestViewer: create")) << "the provider was asked and refused";
}

TEST(TwltoolViewerRequests, ASkinChangeWhileACreateIsOutIssuesItAgain) {
  // The skin changes while the provider still has the create. The user is told of the change with
  // event 5, and the create then completes under its first id, so the caller need not learn a new
  // one.
  const twltest::ToolRun run = RunRequests("create 2 100 out skinchange wait");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string id = FirstId(run.out);
  const size_t rebuilt = run.out.find("event 2 5 1 0");
  const size_t done = run.out.find("event 2 1 1 " + id);
  ASSERT_NE(rebuilt, std::string::npos) << run.out;
  ASSERT_NE(done, std::string::npos) << run.out;
  EXPECT_LT(rebuilt, done);
}

// A window the provider completes after its user has gone (the mode
// changed, the user was disabled, the program exits) is closed, and never
// outlives the provider whose procedure it runs.
TEST(TwltoolViewerRequests, AWindowCompletedForAUserThatHasGoneIsClosed) {
  struct Case {
    const char* commands;
    bool closedOnCompletion;  // before the provider is unprepared, not only at the end
  };
  // The first row has no wait, so the program ends with the create still out. In the last row the
  // visualizer is current again after mode 2, yet the window asked for before the change is closed
  // all the same.
  const Case cases[] = {
      {"create 2 100 out draw 2 00ff00", false},
      {"create 2 100 out mode 0 wait", true},
      {"create 2 100 out disable 2 wait", true},
      {"create 2 100 out mode 1 wait mode 2 wait", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    const twltest::ToolRun run = RunRequests(c.commands);
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_FALSE(Has(run.out, "unloaded with its window open")) << run.out;
    const size_t created = run.out.find("TestViewer: create");
    // The search begins at the create, so the close found is one that follows it.
    const size_t closed = run.out.find("TestViewer: close", created);
    const size_t unprepared = run.out.find("TestViewer: unprepare");
    ASSERT_NE(created, std::string::npos) << run.out;
    ASSERT_NE(closed, std::string::npos) << run.out;
    if (c.closedOnCompletion) {
      // A completion that was never printed gives npos, which is not less than the position of the
      // close, so the row fails then too.
      EXPECT_LT(run.out.find("TestViewer: complete 1"), closed) << run.out;
      EXPECT_LT(closed, unprepared) << run.out;
    }
  }
}

TEST(TwltoolViewerRequests, AUserWithoutAWindowGetsTheBarsOwnWindowAfterHalfASecond) {
  // No create command is given, so the create in the output comes from the viewer itself. The
  // sleep of 600 leaves a tenth of a second beyond the half second.
  const twltest::ToolRun run = RunRequests("enable 2 sleep 600");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::regex_search(run.out, std::regex("TestViewer: create [0-9]+ 0\n"))) << run.out;
}

}  // namespace
