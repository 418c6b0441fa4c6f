// A player on a desktop of its own (Xvfb with openbox) ends through its
// ordered shut-down whatever holds it: a stop signal while its main menu or
// a file dialog is open on the desktop (both wait on the user there), and
// the desktop itself going away under it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopPlayer.h"
#include "ProgramFolder.h"
#include "WindowReviewer.h"
#include "support/DesktopPeers.h"
#include "support/TestPaths.h"

namespace {

using desktoptest::Player;
using programtest::Contains;
using programtest::ReadText;

class TwlDesktopEnd : public desktoptest::PlayerDesktop {
 protected:
  // The player, once its main window shows on the desktop; the middle of
  // that window.
  Player StartShown(const std::vector<std::string>& args, POINT* middle) {
    Player player = desktoptest::StartPlayer(desktoptest::NewDesktopProgramFolder("ending"), 0, args);
    programtest::WindowReviewer main(player.fifo, player.shots, "MainWindow");
    const std::string text = main.SnapUntil([](const std::string& shot) { return shot; },
                                            [](const std::string& shot) { return !shot.empty(); });
    std::istringstream words(text);
    std::string kind;
    int x = 0, y = 0, w = 0, h = 0;
    words >> kind >> x >> y >> w >> h;
    EXPECT_EQ(kind, "window") << text;
    *middle = POINT{x + w / 2, y + h / 2};
    EXPECT_NE(desktoptest::WaitUntilMapped(desktop_, RECT{x, y, x + w, y + h}), "") << "not shown on the desktop";
    return player;
  }
};

TEST_F(TwlDesktopEnd, AStopSignalEndsItWhileItsMainMenuIsOpen) {
  POINT middle{};
  Player player = StartShown({}, &middle);
  programtest::KillAtExit ending(player.pid);
  // Not synchronised: the window's middle may be where the pointer already
  // is, and a synchronised move there waits for a motion that never comes.
  // The press follows the move on the same connection either way.
  desktop_.Run("xdotool mousemove " + std::to_string(middle.x) + " " + std::to_string(middle.y) + " click 3");
  ASSERT_TRUE(qttest::WaitFor([&] { return !desktop_.PopupWindows().empty(); })) << "no menu shown";
  kill(player.pid, SIGTERM);
  EXPECT_EQ(programtest::WaitAtMost(player.pid, 30), 0) << ReadText(player.folder + "/stderr.txt");
  EXPECT_TRUE(Contains(ReadText(player.folder + "/Log.txt"), "saving last playlist...done"));
}

TEST_F(TwlDesktopEnd, AStopSignalEndsItWhileAQuickPlayDialogIsOpen) {
  POINT middle{};
  Player player = StartShown({}, &middle);
  programtest::KillAtExit ending(player.pid);
  // Alt+Q again now and then: keys reach no window until the start has
  // brought the main window forward.
  auto pressed = std::chrono::steady_clock::time_point();
  ASSERT_TRUE(qttest::WaitFor([&] {
    if (std::chrono::steady_clock::now() - pressed >= std::chrono::milliseconds(100)) {
      desktop_.Try("xdotool key alt+q");
      pressed = std::chrono::steady_clock::now();
    }
    return !desktop_.X().VisibleNamed("QuickPlay").empty();
  })) << "no QuickPlay dialog";
  kill(player.pid, SIGTERM);
  EXPECT_EQ(programtest::WaitAtMost(player.pid, 30), 0) << ReadText(player.folder + "/stderr.txt");
  EXPECT_TRUE(Contains(ReadText(player.folder + "/Log.txt"), "saving last playlist...done"));
}

// The X server ends under a player of three files: it ends in order with a
// failure code, its playlist kept, one line on stderr and no crash log.
TEST_F(TwlDesktopEnd, LosingTheDisplayEndsItInOrderWithAFailureCode) {
  const std::string media = twltest::MakeTempDir("media");
  std::vector<std::string> args;
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
    programtest::WriteTone(media + "/" + name, std::chrono::seconds(1));
    args.insert(args.end(), {"-a", media + "/" + name});
  }
  POINT middle{};
  Player player = StartShown(args, &middle);
  programtest::KillAtExit ending(player.pid);
  desktop_.StopServer();
  const int code = programtest::WaitAtMost(player.pid, 30);
  EXPECT_NE(code, 0);
  EXPECT_NE(code, -1) << "it did not end";
  EXPECT_LT(code, 128) << "it ended by a signal";
  std::string listed;
  twltest::RunCommand("TWL_HEADLESS=1 '" + twltest::ProgramPath("twltool") + "' playlist read '" + player.folder +
                          "/LastPlayList.p4u'",
                      &listed);
  for (const char* name : {"a.wav", "b.wav", "c.wav"})
    EXPECT_TRUE(Contains(listed, "file://" + media + "/" + name + "\n")) << listed;
  for (const auto& entry : std::filesystem::directory_iterator(player.folder))
    EXPECT_FALSE(Contains(entry.path().filename().string(), "CrashLog")) << entry.path();
  const std::string errors = ReadText(player.folder + "/stderr.txt");
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_TRUE(Contains(errors, "display")) << errors;
}

}  // namespace
