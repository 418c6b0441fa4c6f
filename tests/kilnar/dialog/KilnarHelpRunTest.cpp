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
#include "support/Polls.h"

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
  // exec puts kilnar in the inner shell's place, so the SIGTERM sent at the end reaches the
  // program and not a shell waiting for it.
  ASSERT_EQ(twltest::RunCommand(
                place.Environment("TWL_SNAPSHOT_DIR=" + Quoted(snapshots) + " TWL_INPUT=" + Quoted(input)) +
                "sh -c 'exec \"$0\" -p \"$1\"' " + Quoted(twltest::ProgramPath("kilnar")) + " " +
                Quoted(place.playlist) + " >/dev/null 2>" + Quoted(errors) + " & echo $! > " + Quoted(pidFile)),
            0);
  const pid_t pid = std::stoi(twltest::ReadFile(pidFile));
  // Opening a FIFO for writing blocks until it has a reader, so the first line sent waits until
  // kilnar opens its input.
  auto send = [&](const std::string& line) { twltest::RunCommand("echo " + Quoted(line) + " > " + Quoted(input)); };

  // The dialog's snapshot gives the button's place.
  std::map<int, ShownControl> shown;
  int snaps = 0;
  // Each round asks for one snapshot and waits up to 5 s for the file of that number. An empty
  // text parses to no controls, so the next round asks again; the inner wait does the pacing,
  // hence the outer pause of 0.
  twltest::PollUntil(
      [&] {
        send("snap");
        const std::string path = snapshots + "/dialog-" + std::to_string(++snaps) + ".txt";
        twltest::PollUntil([&] { return !twltest::ReadFile(path).empty(); }, std::chrono::seconds(5),
                           std::chrono::milliseconds(100));
        shown = ParseShownDialog(twltest::ReadFile(path));
        return shown.count(kHelpButton) != 0;
      },
      twltest::kPatience, std::chrono::milliseconds(0));
  // Indexing the map with an absent id would insert a control of zeros and send the click to 0 0.
  ASSERT_TRUE(shown.count(kHelpButton)) << twltest::ReadFile(errors);
  const ShownControl& help = shown[kHelpButton];
  // The click goes to the button's centre: x 10 and width 75 would give 47.
  send("click " + std::to_string(help.x + help.width / 2) + " " + std::to_string(help.y + help.height / 2));

  const std::string page =
      std::filesystem::canonical(std::filesystem::path(twltest::ProgramPath("kilnar")).parent_path()).string() +
      "/Help/Kilnar/index.htm";
  std::string told;
  twltest::PollUntil(
      [&] {
        told = twltest::ReadFile(errors);
        return told.find("[shell] HtmlHelp") != std::string::npos;
      },
      std::chrono::seconds(30), std::chrono::milliseconds(100));
  // The closing line feed makes the whole path match: index.html would fail.
  EXPECT_NE(told.find("[shell] HtmlHelp 0 " + page + "\n"), std::string::npos) << told;
  EXPECT_TRUE(std::filesystem::is_regular_file(page));

  kill(pid, SIGTERM);
  // Signal 0 delivers nothing and only asks whether the pid exists. The launching shell has ended,
  // so kilnar is no child that waitpid could collect here.
  twltest::PollUntil([&] { return kill(pid, 0) != 0; }, std::chrono::seconds(30), std::chrono::milliseconds(100));
  EXPECT_NE(kill(pid, 0), 0) << "kilnar ended at SIGTERM";
}

}  // namespace
}  // namespace kilnartest
