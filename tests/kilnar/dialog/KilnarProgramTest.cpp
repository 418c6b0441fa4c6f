// The kilnar program started headless as the player starts it: its
// dialog observed through snapshots, driven by input lines and closed by
// SIGTERM.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "kilnar/dialog/DialogOnRecorder.h"
#include "support/Polls.h"

namespace kilnartest {
namespace {

struct HeadlessKilnar : BurnFolder {
  std::string snapshots = folder + "/snap";
  std::string input = folder + "/input";
  std::string pidFile = folder + "/pid";
  std::string exitFile = folder + "/exit";

  HeadlessKilnar() {
    std::filesystem::create_directories(snapshots);
    mkfifo(input.c_str(), 0600);
  }
  // A case that stopped early leaves no burner running behind it.
  ~HeadlessKilnar() {
    if (!twltest::ReadFile(pidFile).empty() && twltest::ReadFile(exitFile).empty()) Signal("KILL");
  }
  // The playlist is the copy the player writes for the burner.
  void AsPlayersCopy() { playlist = std::string(std::getenv("TMPDIR")) + "/TWLTmp0001.p4u"; }
  // Starts kilnar in the background with the command line's -n and -p
  // (from the place's folder).
  void Start(const std::string& name = "Rock") {
    const std::string command = Environment("TWL_SNAPSHOT_DIR=" + Quoted(snapshots) + " TWL_INPUT=" + Quoted(input)) +
                                "sh -c '\"$0\" -n \"$3\" -p \"$1\"; echo $? > \"$2\"' " +
                                Quoted(twltest::ProgramPath("kilnar")) + " " + Quoted(playlist) + " " +
                                Quoted(exitFile) + " " + Quoted(name) + " >/dev/null 2>&1 & echo $! > " +
                                Quoted(pidFile);
    ASSERT_EQ(twltest::RunCommand(command), 0);
  }
  std::string Pid() const { return twltest::ReadFile(pidFile).substr(0, twltest::ReadFile(pidFile).find('\n')); }
  // The program under the shell that waits for it.
  void Signal(const char* name) const {
    twltest::RunCommand("pkill -" + std::string(name) + " -P " + Pid() + " -x kilnar");
  }
  void Send(const std::string& line) const {
    twltest::RunCommand("echo " + Quoted(line) + " > " + Quoted(input));
  }
  // Asks for snapshots until the dialog text of one satisfies the check
  // (at most about 60 s); the text of the last. Each request is answered
  // by a new dialog text once the dialog is shown; a request that brings
  // none within half a second is asked again. Requests come at most ten a
  // second: each snapshot costs the program a picture of every window.
  template <class Check>
  std::string SnapUntil(Check check, int& number) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
      const auto asked = Clock::now();
      Send("snap");
      const int before = number;
      while (number == before && Clock::now() < asked + std::chrono::milliseconds(500)) {
        for (int n = number + 1;; ++n) {
          const std::string text = twltest::ReadFile(snapshots + "/dialog-" + std::to_string(n) + ".txt");
          if (text.empty()) break;
          number = n;
          if (check(text)) return text;
        }
        if (number == before) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      std::this_thread::sleep_until(asked + std::chrono::milliseconds(100));
    }
    return {};
  }
  bool Ended() const {
    return twltest::PollUntil([&] { return !twltest::ReadFile(exitFile).empty(); }, twltest::kPatience,
                              std::chrono::milliseconds(50));
  }
};

TEST(KilnarProgramTest, HeadlessDialogShowsAPollAndEndsOnSigterm) {
  HeadlessKilnar place;
  place.AsPlayersCopy();
  place.WritePlaylist({place.AddMedia("a.mp3", 1000000, 1), place.AddMedia("b.mp3", 2000000, 2)});
  place.Start();
  int number = 0;
  const std::string text = place.SnapUntil(
      [](const std::string& shown) { return shown.find(" Freier Platz: ") != std::string::npos &&
                                            shown.find("Freier Platz: 700 MB") == std::string::npos; },
      number);
  ASSERT_FALSE(text.empty()) << "no poll seen";
  EXPECT_EQ(text.rfind("dialog ", 0), 0u);
  auto shown = ParseShownDialog(text);
  ExpectFirstPoll(shown);
  EXPECT_GT(FileSize(place.snapshots + "/Velbrook_Kilnar__Add-On-" + std::to_string(number) + ".png"), 0);
  // Clicks at the boxes' centres clear them.
  for (int id : {1002, 1018})
    place.Send("click " + std::to_string(shown[id].x + shown[id].width / 2) + " " +
               std::to_string(shown[id].y + shown[id].height / 2));
  const std::string cleared = place.SnapUntil(
      [](const std::string& after) { return ParseShownDialog(after)[1014].text == "2 MB"; }, number);
  ASSERT_FALSE(cleared.empty());
  shown = ParseShownDialog(cleared);
  EXPECT_EQ(shown[1002].flags, "e");
  EXPECT_EQ(shown[1018].flags, "e");
  // The pointer resting on the Kilnar button brings its tip, a window of
  // its own in the snapshot's pictures.
  place.Send("move " + std::to_string(shown[1015].x + shown[1015].width / 2) + " " +
             std::to_string(shown[1015].y + shown[1015].height / 2));
  const std::string tipped = place.SnapUntil(
      [&](const std::string&) {
        return FileSize(place.snapshots + "/Click_to_start_recording_-" + std::to_string(number) + ".png") > 0;
      },
      number);
  EXPECT_FALSE(tipped.empty()) << "no tip in the snapshots";
  place.Signal("TERM");
  ASSERT_TRUE(place.Ended());
  EXPECT_EQ(twltest::ReadFile(place.exitFile), "0\n");
  EXPECT_EQ(FileSize(place.playlist), -1);
}

// A playlist named by hand is the user's own: closing leaves it. Named
// relative to the folder kilnar starts in, as typed in a terminal there,
// it is that folder's list, though the program works in its own folder.
TEST(KilnarProgramTest, AUsersPlaylistOutlivesTheDialog) {
  HeadlessKilnar place;
  const std::string mine = place.folder + "/mine.m3u";
  place.AddMedia("a.mp3", 2200000, 3);
  twltest::WriteFile(mine, "media/a.mp3\n");
  place.playlist = "mine.m3u";
  place.Start("Mine");
  int number = 0;
  const std::string shown = place.SnapUntil(
      [](const std::string& text) {
        return text.find(" Freier Platz: ") != std::string::npos && ParseShownDialog(text)[1013].text == "1";
      },
      number);
  EXPECT_FALSE(shown.empty()) << "the list's one track never showed";
  place.Signal("TERM");
  ASSERT_TRUE(place.Ended());
  EXPECT_EQ(twltest::ReadFile(place.exitFile), "0\n");
  EXPECT_EQ(twltest::ReadFile(mine), "media/a.mp3\n");
}

}  // namespace
}  // namespace kilnartest
