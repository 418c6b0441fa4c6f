// `twl` headless: the main menu's Viewer submenu shows the viewer settings
// of each main window kind, and a choice from it is what the registry
// holds after the program ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "ProgramFolder.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

using programtest::Contains;
using programtest::ReadText;

// Waits up to 30 seconds for a file of the snapshot folder, which the
// program writes whole.
std::string AwaitViewerShot(const std::string& path) {
  twltest::PollUntil([&] { return std::filesystem::exists(path); }, std::chrono::seconds(30),
                     std::chrono::milliseconds(50));
  return ReadText(path);
}

void SendViewerLine(int fd, const std::string& line) {
  const std::string text = line + "\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(TwlViewerMenu, TheViewerSubmenuMarksTheDefaultAndAChoiceIsStoredAtExit) {
  // No first-start box holds the clicks back.
  programtest::PresetNoUpdateQuestion();
  const std::string folder = twltest::MakeTempDir("viewermenu");
  programtest::InstallProgram(folder, programtest::BuiltTwl());
  const std::string shots = twltest::MakeTempDir("viewershots");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string log = folder + "/Log.txt";
  const pid_t pid = programtest::Start(folder, {}, {"TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo});
  ASSERT_TRUE(programtest::WaitForText(log, "START INITIALIZATIONS DONE")) << ReadText(folder + "/stderr.txt");
  EXPECT_TRUE(Contains(ReadText(log), "-------- initializing viewer window provider --------"));
  const int fd = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // The main window's top-left corner is its caption area: a right click
  // there opens the main menu.
  // Snapshots until the main window shows: the click goes to it. A
  // snapshot's files are all there once its screen picture is.
  int snaps = 0;
  std::string controls;
  ASSERT_TRUE(twltest::PollUntil(
      [&] {
        SendViewerLine(fd, "snap");
        const std::string shot = "-" + std::to_string(++snaps);
        AwaitViewerShot(shots + "/screen" + shot + ".png");
        controls = ReadText(shots + "/controls" + shot + ".txt");
        return std::filesystem::exists(shots + "/MainWindow" + shot + ".txt");
      },
      twltest::kPatience, std::chrono::milliseconds(0)))
      << "no main window: " << controls;
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(controls.c_str(), "window %d %d", &x, &y), 2) << controls;
  auto rightClickWith = [&](const std::string& answer) {
    SendViewerLine(fd, "menu " + answer);
    SendViewerLine(fd, "rclick " + std::to_string(x + 4) + " " + std::to_string(y + 4));
  };
  int menus = 0;
  // A right click answered with `answer`; the menu it showed.
  auto menuWith = [&](const std::string& answer) {
    rightClickWith(answer);
    return AwaitViewerShot(shots + "/menu-" + std::to_string(++menus) + ".txt");
  };
  // Menus, each dismissed, until one shows `part`, for at most 30 s; the
  // last menu shown.
  auto menuShowing = [&](const std::string& part) {
    std::string menu;
    twltest::PollUntil([&] { return Contains(menu = menuWith("none"), part); }, std::chrono::seconds(30),
                       std::chrono::milliseconds(0));
    return menu;
  };
  // The submenu marks the main window's kind and its default mode once the
  // start has read the viewer's settings.
  const std::string defaults =
      "1030 p Viewer\n  1031 p Normal / small Main Window (ACTIVE)\n"
      "    1035 rc Players and visualizers (default)\n";
  const std::string menu = menuShowing(defaults);
  EXPECT_TRUE(Contains(menu, defaults)) << menu;
  menuWith("1033");
  // The choice reaches the viewer's settings after the menu has gone:
  // menus until one shows it; then Exit from the last.
  const std::string second = menuShowing("    1033 rc Players\n");
  EXPECT_TRUE(Contains(second, "    1033 rc Players\n")) << second;
  menuWith("1101");
  close(fd);
  // A menu that never came leaves the program waiting for it: bounded, so
  // the failure shows instead of a hang.
  EXPECT_EQ(programtest::WaitAtMost(pid, 60), 0);
  std::string stored;
  twltest::RunCommand("sqlite3 '" + std::string(std::getenv("TWL_REGISTRY")) +
                          "' \"select hex(data) from registry where name = 'ControlWindowMode'\"",
                      &stored);
  EXPECT_EQ(stored, "01000000\n") << "the players' mode, as a DWORD";
}

}  // namespace
