// Viewpane alone in a plug-ins folder, driven by twltool viewer's stand-in
// users as the viewer window system drives a provider: its window holds the
// user's drawing with the bar under it and is shaped by the viewer skin's
// masks; a resize, a skin change and a display change that lost every
// surface each leave a window the user draws into again; a window too
// tall is refused with its reason, and a window whose user went before it
// was ready is closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/BuildFolders.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

Shot ReadShot(const std::string& png) {
  Shot shot;
  std::string size;
  if (twltest::RunCommand("identify -format '%w %h' '" + png + "'", &size) != 0 ||
      std::sscanf(size.c_str(), "%d %d", &shot.width, &shot.height) != 2)
    return {};
  if (twltest::RunCommand("convert '" + png + "' -depth 8 'rgb:" + png + ".rgb'") != 0) return {};
  const std::string bytes = twltest::ReadFile(png + ".rgb");
  for (size_t at = 0; at + 2 < bytes.size(); at += 3)
    shot.pixels.push_back(uint32_t{static_cast<unsigned char>(bytes[at])} << 16 |
                          uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 8 |
                          static_cast<unsigned char>(bytes[at + 2]));
  if (shot.pixels.size() != static_cast<size_t>(shot.width) * shot.height) return {};
  return shot;
}

// twltool viewer with Viewpane as the only provider, from the visualizers'
// mode; `png` in the commands stands for a picture file of its own.
struct ViewpaneRun {
  twltest::ToolRun tool;
  std::string png;
};

ViewpaneRun RunViewpane(std::string commands) {
  const std::string folder = twltest::MakeTempDir("viewpane");
  std::filesystem::copy_file(TWL_VIEWPANE_PATH, folder + "/Viewpane.dll");
  ViewpaneRun run;
  run.png = folder + "/window.png";
  if (const size_t at = commands.find("png"); at != std::string::npos) commands.insert(at + 3, " '" + run.png + "'");
  run.tool = twltest::RunTool("twltool", "viewer --plugins '" + folder + "' mode 2 " + commands, "TWL_HEADLESS=1 ");
  return run;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string FirstId(const std::string& out) {
  std::smatch match;
  return std::regex_search(out, match, std::regex("id ([0-9]+)")) ? match[1].str() : "?";
}

int Count(const Shot& shot, uint32_t colour) {
  int count = 0;
  for (uint32_t pixel : shot.pixels) count += pixel == colour;
  return count;
}

// The user's fill covers the window; the bar's controls stand over it
// below the content; the frame's corners lie outside the window's shape
// (black in its picture), and no colour-key pixel is left.
void ExpectDrawnWindow(const Shot& shot, uint32_t fill) {
  ASSERT_GT(shot.width, 40) << "no picture of the window";
  EXPECT_GT(Count(shot, fill), 300 * 90) << "the user's drawing";
  int top = shot.height;
  std::set<uint32_t> bar;
  for (int y = 20; y < shot.height - 20; ++y)
    for (int x = 20; x < shot.width - 20; ++x)
      if (shot.At(x, y) != fill) {
        top = std::min(top, y);
        bar.insert(shot.At(x, y));
      }
  EXPECT_GT(bar.size(), 2u) << "the bar's controls over the drawing";
  EXPECT_GE(top, 100) << "below the content";
  EXPECT_EQ(shot.At(0, 0), 0u) << "outside the shape";
  EXPECT_EQ(shot.At(shot.width - 1, shot.height - 1), 0u) << "outside the shape";
  EXPECT_EQ(Count(shot, 0xFF00FF), 0) << "no colour key";
}

TEST(TwltoolViewpane, TheWindowHoldsTheUsersDrawingUnderItsBarAndTakesTheSkinsShape) {
  const ViewpaneRun run = RunViewpane("create 2 100 wait draw 2 00ff00 wait png");
  ASSERT_EQ(run.tool.exitCode, 0) << run.tool.err;
  EXPECT_TRUE(Has(run.tool.out, "initializing 'Viewpane viewer window'...done")) << run.tool.out;
  EXPECT_TRUE(Has(run.tool.out, "event 2 1 1 " + FirstId(run.tool.out) + "\n")) << run.tool.out;
  EXPECT_TRUE(Has(run.tool.out, "draw ok")) << run.tool.out;
  const Shot shot = ReadShot(run.png);
  EXPECT_GT(shot.height, 100) << "the frame and the bar add to the content";
  ExpectDrawnWindow(shot, 0x00FF00);
}

// After each, the user draws again and its drawing shows.
TEST(TwltoolViewpane, AResizeASkinChangeAndLostSurfacesLeaveAWindowToDrawIn) {
  struct Case {
    const char* commands;
    const char* expected;
  };
  const Case cases[] = {
      {"create 2 100 wait resize 2 150 wait draw 2 0000ff wait png", "event 2 2 1 "},
      {"create 2 100 wait skinchange wait draw 2 0000ff wait png", "event 2 5 1 0\n"},
      {"create 2 100 wait draw 2 00ff00 wait restore wait draw 2 0000ff wait png", "restore ok\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    const ViewpaneRun run = RunViewpane(c.commands);
    ASSERT_EQ(run.tool.exitCode, 0) << run.tool.err;
    EXPECT_TRUE(Has(run.tool.out, c.expected)) << run.tool.out;
    EXPECT_FALSE(Has(run.tool.out, "draw failed")) << run.tool.out;
    ExpectDrawnWindow(ReadShot(run.png), 0x0000FF);
  }
}

TEST(TwltoolViewpane, RefusalsSayWhyAndAWindowWhoseUserWentIsClosed) {
  struct Case {
    const char* commands;
    const char* expected;  // ID stands for the first request's id
    bool windowLeft;
  };
  const Case cases[] = {
      // Taller than any screen: refused before anything is made.
      {"create 2 9000 wait png", "event 2 1 0 ID invalid parameter", false},
      {"create 2 100 wait handle 2", "handle failed Viewer window handle not available", true},
      {"create 2 100 1 wait handle 2 png", "handle ok", true},
      // The user's mode ends while the create is out.
      {"create 2 100 out mode 0 wait png", "state 0 0 1", false},
      {"create 2 100 wait close 2 wait png", "event 2 1 1 ID", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    const ViewpaneRun run = RunViewpane(c.commands);
    ASSERT_EQ(run.tool.exitCode, 0) << run.tool.err;
    std::string expected = c.expected;
    if (const size_t at = expected.find("ID"); at != std::string::npos) expected.replace(at, 2, FirstId(run.tool.out));
    EXPECT_TRUE(Has(run.tool.out, expected)) << run.tool.out;
    if (Has(c.commands, "png")) {
      EXPECT_EQ(Has(run.tool.out, "png failed"), !c.windowLeft) << run.tool.out;
    }
  }
}

}  // namespace
