// The kilnar program started headless as the player starts it: its Hilfe
// button opens the help page the build ships beside the program, which the
// help's record on stderr names.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "kilnar/dialog/DialogOnRecorder.h"

namespace kilnartest {
namespace {

constexpr int kHelpButton = 1020;

TEST(KilnarHelpRun, TheHelpButtonOpensTheShippedPage) {
  BurnFolder place;
  place.WritePlaylist({place.AddMedia("a.mp3", 1000000, 1)});
  const std::string snapshots = place.folder + "/snap";
  const std::string input = place.folder + "/input";
  const std::string errors = place.folder + "/stderr.txt";
  const std::string pidFile = place.folder + "/pid";
  ASSERT_EQ(twltest::RunCommand("mkdir -p " + Quoted(snapshots) + " && mkfifo " + Quoted(input)), 0);
  ASSERT_EQ(twltest::RunCommand(
                place.Environment("TWL_SNAPSHOT_DIR=" + Quoted(snapshots) + " TWL_INPUT=" + Quoted(input)) +
                "sh -c 'exec \"$0\" -p \"$1\"' " + Quoted(twltest::ProgramPath("kilnar")) + " " +
                Quoted(place.playlist) + " >/dev/null 2>" + Quoted(errors) + " & echo $! > " + Quoted(pidFile)),
            0);
  const pid_t pid = std::stoi(twltest::ReadFile(pidFile));
  auto send = [&](const std::string& line) { twltest::RunCommand("echo " + Quoted(line) + " > " + Quoted(input)); };

  // The dialog's snapshot gives the button's place.
  std::map<int, ShownControl> shown;
  for (int n = 1; n <= 60 && !shown.count(kHelpButton); ++n) {
    send("snap");
    const std::string path = snapshots + "/dialog-" + std::to_string(n) + ".txt";
    for (int round = 0; round < 50 && twltest::ReadFile(path).empty(); ++round)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    shown = ParseShownDialog(twltest::ReadFile(path));
  }
  ASSERT_TRUE(shown.count(kHelpButton)) << twltest::ReadFile(errors);
  const ShownControl& help = shown[kHelpButton];
  send("click " + std::to_string(help.x + help.width / 2) + " " + std::to_string(help.y + help.height / 2));

  const std::string page =
      std::filesystem::canonical(std::filesystem::path(twltest::ProgramPath("kilnar")).parent_path()).string() +
      "/Help/Kilnar/index.htm";
  std::string told;
  for (int round = 0; round < 300 && told.find("[shell] HtmlHelp") == std::string::npos; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    told = twltest::ReadFile(errors);
  }
  EXPECT_NE(told.find("[shell] HtmlHelp 0 " + page + "\n"), std::string::npos) << told;
  EXPECT_TRUE(std::filesystem::is_regular_file(page));

  kill(pid, SIGTERM);
  for (int round = 0; round < 300 && kill(pid, 0) == 0; ++round)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(kill(pid, 0), 0) << "kilnar ended at SIGTERM";
}

}  // namespace
}  // namespace kilnartest
