// Two players on one desktop (Xvfb with openbox, each with the desktop
// presenter): rows dragged by the mouse out of the first one's PlayList
// Manager, across the bare desktop, onto the second one's arrive there as
// copies with their volumes; the first one's playlist stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "DesktopPlayer.h"
#include "PlayListManagerView.h"
#include "ProgramFolder.h"
#include "support/DesktopPeers.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

using programtest::Contains;
using programtest::ManagerFileNames;
using programtest::ManagerReviewer;
using programtest::ManagerView;
using programtest::ReadText;
using desktoptest::NewDesktopProgramFolder;
using desktoptest::Player;
using desktoptest::StartPlayer;

// Settings as a user left them: no questions at the start, and the PlayList
// Manager at a place of the screen (read when a player opens it).
void StoreSettings(int managerLeft, int managerTop) {
  desktoptest::StoreNoQuestions();
  desktoptest::StoreWindowPlace("PlayListEditor", managerLeft, managerTop, 420, 280);
}

std::string ListedPlayList(const std::string& path) {
  std::string listed;
  twltest::RunCommand("TWL_HEADLESS=1 '" + twltest::ProgramPath("twltool") + "' playlist read '" + path + "'", &listed);
  return listed;
}

// A native playlist of the files, the one named last at volume 40.
void WritePlayList(const std::string& path, const std::vector<std::string>& files) {
  std::string command = "TWL_HEADLESS=1 '" + twltest::ProgramPath("twltool") + "' playlist write '" + path + "'";
  for (const std::string& file : files) command += " 'file://" + file + "'";
  ASSERT_EQ(twltest::RunCommand(command), 0) << command;
  // The volume is the field after the entry's URL.
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::string url = files.back() + std::string(1, '\0');
  const size_t at = bytes.rfind(url);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(bytes.compare(at + url.size(), 4, std::string("\x64\0\0\0", 4)), 0);
  bytes[at + url.size()] = 40;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Inside a row's first cell (a row may run on past the list's right edge).
POINT InRow(const ManagerView& view, int row) {
  return {view.rows[row].x + 20, view.rows[row].y + view.rows[row].height / 2};
}

// Just below the last row, inside the list.
POINT BelowLastRow(const ManagerView& view) {
  POINT point = InRow(view, static_cast<int>(view.rows.size()) - 1);
  point.y += view.rows.back().height;
  return point;
}

// xdotool's commands for a move and the rest after it; several go in one
// command line, one xdotool for a whole stretch of the drag.
std::string MoveTo(int x, int y, const char* rest = "0.05") {
  return " mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " sleep " + rest;
}

// The mouse pressed at one point, moved to the other in steps as a hand
// drags, and released there after a rest; it lingers as a hand does where
// the drag starts, over the bare desktop between the two managers (three
// quarters of the way) and over the target. The release waits until the
// target shows its insertion line at `mark` (its pixel there inverted):
// a drop before the target has answered the drag is refused, and a loaded
// machine takes a while to answer. Meanwhile the pointer keeps moving, each
// move to another place (a synchronised move to where the pointer already
// is waits for a motion that never comes).
void DragWithMouse(qttest::Desktop& desktop, POINT from, POINT to, POINT mark) {
  const std::string unmarked = desktop.X().Pixel("root", mark.x, mark.y);
  desktop.Run("xdotool mousemove --sync " + std::to_string(from.x) + " " + std::to_string(from.y) + " mousedown 1");
  std::string moves = MoveTo(from.x + 12, from.y, "0.3");
  constexpr int kSteps = 24;
  for (int step = 1; step <= kSteps; ++step) {
    const int x = from.x + 12 + (to.x - from.x - 12) * step / kSteps;
    moves += MoveTo(x, from.y + (to.y - from.y) * step / kSteps, step == kSteps * 3 / 4 ? "0.5" : "0.05");
  }
  desktop.Run("xdotool" + moves);
  int wiggle = 0;
  const auto wiggleOnce = [&] {
    ++wiggle;
    desktop.Run("xdotool" + MoveTo(to.x + 2 * (wiggle % 2), to.y, "0.2"));
  };
  EXPECT_TRUE(qttest::WaitFor([&] {
    wiggleOnce();
    const std::string shown = desktop.X().Pixel("root", mark.x, mark.y);
    return !shown.empty() && shown != unmarked;
  })) << "the target shows no insertion line at " << mark.x << "," << mark.y << ": " << unmarked;
  for (int rest = 0; rest < 4; ++rest) wiggleOnce();
  desktop.Run("xdotool mouseup 1");
}

// Whether the X focus comes to a window of the process within two seconds;
// true too when the focused window does not say whose it is.
bool FocusComesTo(qttest::Desktop& desktop, pid_t pid) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    const long focused = desktop.X().FocusedClientPid();
    if (focused == 0 || focused == pid) return true;
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(TwlPlayListDesktopDrag, RowsDraggedToAnotherPlayersManagerArriveThereAsCopies) {
  ASSERT_TRUE(qttest::HaveProgram("Xvfb")) << "Xvfb is needed (scripts/deps.sh test)";
  qttest::Desktop desktop;
  ASSERT_TRUE(desktop.Start());
  ASSERT_TRUE(desktop.StartWindowManager());
  const std::string media = twltest::MakeTempDir("media");
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) programtest::WriteTone(media + "/" + name, std::chrono::seconds(2));

  const std::string first = NewDesktopProgramFolder("first");
  WritePlayList(first + "/LastPlayList.p4u", {media + "/a.wav", media + "/b.wav"});
  const std::string before = ListedPlayList(first + "/LastPlayList.p4u");
  ASSERT_TRUE(Contains(before, "file 100 file://" + media + "/a.wav\nfile 40 file://" + media + "/b.wav\n")) << before;
  const std::string second = NewDesktopProgramFolder("second");

  desktoptest::SettleFirstStart();

  // The first player's manager at the left, the second's at the right,
  // the bare desktop between them.
  StoreSettings(10, 10);
  Player one = StartPlayer(first, 0, {});
  ManagerReviewer reviewerOne(one.fifo, one.shots);
  ASSERT_FALSE(programtest::ShowManager(reviewerOne).empty()) << ReadText(first + "/stderr.txt");
  ManagerView viewOne = reviewerOne.SnapUntil([](const ManagerView& list) { return list.rows.size() == 2; });
  ASSERT_EQ(ManagerFileNames(viewOne), (std::vector<std::string>{"a.wav", "b.wav"}));
  StoreSettings(590, 10);
  Player two = StartPlayer(second, 1, {"-n", "-a", media + "/c.wav"});
  ManagerReviewer reviewerTwo(two.fifo, two.shots);
  ASSERT_FALSE(programtest::ShowManager(reviewerTwo).empty()) << ReadText(second + "/stderr.txt");
  ManagerView viewTwo = reviewerTwo.SnapUntil([](const ManagerView& list) { return list.rows.size() == 1; });
  ASSERT_EQ(ManagerFileNames(viewTwo), (std::vector<std::string>{"c.wav"}));

  // Both rows selected (a click, then Ctrl+A) and dragged by the second
  // below the second list's last row.
  const POINT firstRow = InRow(viewOne, 0);
  // Ctrl+A selects both rows once the click has given the list the
  // keyboard; on a loaded machine a press may come before that, so the
  // click and the press are made again until both rows show selected.
  const auto bothSelected = [](const ManagerView& list) {
    return list.rows.size() == 2 && list.rows[1].flags.find('s') != std::string::npos;
  };
  twltest::PollUntil(
      [&] {
        if (bothSelected(viewOne)) return true;
        // Not synchronised: from the second attempt on the pointer is
        // already there. The press follows the move on the same connection
        // either way.
        desktop.Run("xdotool mousemove " + std::to_string(firstRow.x) + " " + std::to_string(firstRow.y) + " click 1");
        reviewerOne.SnapUntil([](const ManagerView& list) {
          return list.rows.size() == 2 && list.rows[0].flags.find('s') != std::string::npos;
        });
        // The keys go to the window with the X focus. Under load the window
        // manager has been seen to leave the focus with the other player
        // after the click, for good; the click is then made again rather
        // than the keys sent there.
        if (!FocusComesTo(desktop, one.pid)) return false;
        desktop.Run("xdotool key ctrl+a");
        viewOne = reviewerOne.SnapUntil(bothSelected);
        return bothSelected(viewOne);
      },
      twltest::kPatience, std::chrono::milliseconds(0));
  ASSERT_NE(viewOne.rows[1].flags.find('s'), std::string::npos) << "Ctrl+A selected no second row";
  // The insertion line below the last row, on its bottom edge.
  const POINT mark{InRow(viewTwo, 0).x, viewTwo.rows.back().y + viewTwo.rows.back().height};
  DragWithMouse(desktop, InRow(viewOne, 1), BelowLastRow(viewTwo), mark);
  viewTwo = reviewerTwo.SnapUntil([](const ManagerView& list) { return list.rows.size() == 3; });
  EXPECT_EQ(ManagerFileNames(viewTwo), (std::vector<std::string>{"c.wav", "a.wav", "b.wav"}));
  viewOne = reviewerOne.SnapUntil([](const ManagerView& list) { return list.rows.size() == 2; });
  EXPECT_EQ(ManagerFileNames(viewOne), (std::vector<std::string>{"a.wav", "b.wav"}));

  EXPECT_EQ(programtest::Stop(two.pid), 0) << ReadText(second + "/stderr.txt");
  EXPECT_EQ(programtest::Stop(one.pid), 0) << ReadText(first + "/stderr.txt");
  for (const std::string& folder : {first, second}) {
    const std::string errors = ReadText(folder + "/stderr.txt");
    EXPECT_FALSE(Contains(errors, "Sanitizer")) << errors;
  }
  EXPECT_EQ(ListedPlayList(first + "/LastPlayList.p4u"), before);
  const std::string arrived = ListedPlayList(second + "/LastPlayList.p4u");
  EXPECT_TRUE(Contains(arrived, "file 100 file://" + media + "/c.wav\nfile 100 file://" + media +
                                     "/a.wav\nfile 40 file://" + media + "/b.wav\n"))
      << arrived;
}

}  // namespace
