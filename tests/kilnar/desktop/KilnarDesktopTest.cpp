// The kilnar program on a desktop (Xvfb with openbox and the Qt
// presenter), started as the player starts it: its dialog is a real
// window with its caption, a pointer resting on a control shows the
// control's tip as a real window, a real click on the Kilnar button
// starts the burn onto the emulated recorder's disc and real clicks on
// Cancel stop it and close the program.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "kilnar/burn/BurnFolder.h"
#include "kilnar/dialog/DialogOnRecorder.h"
#include "support/DesktopPeers.h"

namespace kilnartest {
namespace {

using qttest::Desktop;
using qttest::WaitFor;

constexpr char kCaption[] = "Velbrook Kilnar! Add-On";

std::string FirstLine(std::string text) {
  const auto end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

struct DesktopKilnar : BurnFolder {
  std::string snapshots = folder + "/snap";
  std::string pidFile = folder + "/pid";
  std::string exitFile = folder + "/exit";
  int snapshot = 0;

  DesktopKilnar() { std::filesystem::create_directories(snapshots); }
  // kilnar in the background on the test's desktop (DISPLAY as the
  // desktop set it), its registry, recorder and snapshots in the folder.
  void Start() {
    const std::string command =
        "cd " + Quoted(folder) + " && QT_QPA_PLATFORM=xcb TWL_REGISTRY=" + Quoted(folder + "/registry.sqlite") +
        " TWL_RECORDER=emulated:" + Quoted(disc) + " TWL_RECORDER_LOG=" + Quoted(log) +
        " TWL_SNAPSHOT_DIR=" + Quoted(snapshots) + " sh -c '\"$0\" -n Rock -p \"$1\"; echo $? > \"$2\"' " +
        Quoted(twltest::ProgramPath("kilnar")) + " " + Quoted(playlist) + " " + Quoted(exitFile) +
        " >/dev/null 2>&1 & echo $! > " + Quoted(pidFile);
    ASSERT_EQ(twltest::RunCommand(command), 0);
  }
  std::string Pid() const { return FirstLine(twltest::ReadFile(pidFile)); }
  void Signal(const char* name) const {
    twltest::RunCommand("pkill -" + std::string(name) + " -P " + Pid() + " -x kilnar");
  }
  // Asks for snapshots until the dialog's text satisfies the check; the
  // controls of that text, empty after `rounds` waits of the desktop's.
  // A snapshot is asked for every 0.3 s and read as soon as it is there
  // (each comes whole, renamed into place).
  template <class Check>
  std::map<int, ShownControl> SnapUntil(Check check, int rounds = 1) {
    std::map<int, ShownControl> found;
    constexpr auto kAskEvery = std::chrono::milliseconds(300);
    auto asked = std::chrono::steady_clock::now() - kAskEvery;
    for (int round = 0; round < rounds && found.empty(); ++round) WaitFor([&] {
      if (std::chrono::steady_clock::now() - asked >= kAskEvery) {
        Signal("USR1");
        asked = std::chrono::steady_clock::now();
      }
      for (;;) {
        const std::string text = twltest::ReadFile(snapshots + "/dialog-" + std::to_string(snapshot + 1) + ".txt");
        if (text.empty()) return false;
        ++snapshot;
        auto shown = ParseShownDialog(text);
        if (check(shown)) {
          found = shown;
          return true;
        }
      }
    });
    return found;
  }
  bool Ended() const {
    return WaitFor([&] { return !twltest::ReadFile(exitFile).empty(); });
  }
};

std::string Centre(const ShownControl& control) {
  return std::to_string(control.x + control.width / 2) + " " + std::to_string(control.y + control.height / 2);
}

TEST(KilnarDesktopTest, RealClicksBurnCancelAndClose) {
  // A missing peer fails the test, as the other desktop tests do: a run
  // without them has not shown that kilnar works on a desktop.
  for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop"})
    ASSERT_TRUE(qttest::HaveProgram(tool)) << tool << " is needed (scripts/deps.sh test)";
  Desktop desktop;
  ASSERT_TRUE(desktop.Start()) << "Xvfb did not start";
  ASSERT_TRUE(desktop.StartWindowManager());
  DesktopKilnar place;
  // The copy the player writes for the burner, which goes with the dialog.
  place.playlist = std::string(std::getenv("TMPDIR")) + "/TWLTmp0001.p4u";
  place.WritePlaylist({place.AddMedia("a.mp3", 8000000, 1), place.AddMedia("b.mp3", 16000000, 2)});
  place.Start();

  std::string id;
  ASSERT_TRUE(WaitFor([&] { return !(id = desktop.X().VisibleNamed(kCaption)).empty(); }))
      << "no window captioned " << kCaption;
  const std::string name = desktop.Run("xprop -id " + id + " _NET_WM_NAME WM_NAME");
  EXPECT_NE(name.find(std::string("\"") + kCaption + "\""), std::string::npos) << name;

  // After the first poll of the drive the Kilnar button is on; a real
  // click clears Simulation first, so that the burn writes the disc.
  auto shown = place.SnapUntil([](auto& controls) { return controls[1015].flags == "e"; });
  ASSERT_FALSE(shown.empty()) << "the Kilnar button never came on";
  desktop.Run("xdotool mousemove " + Centre(shown[1002]) + " click 1");
  shown = place.SnapUntil([](auto& controls) { return controls[1002].flags == "e"; });
  ASSERT_FALSE(shown.empty()) << "the click on Simulation did not reach the dialog";
  // The pointer resting on the button shows its tip as a window of its
  // own; the click hides it and starts the burn.
  desktop.Run("xdotool mousemove " + Centre(shown[1015]));
  std::string tip;
  EXPECT_TRUE(WaitFor([&] { return !(tip = desktop.X().VisibleNamed("Click to start recording.")).empty(); }))
      << "no tip shown";
  desktop.Run("xdotool click 1");

  // The burn runs: the recorder is written. Cancel is clicked as soon as
  // it is, since an optimised build writes the files within a snapshot's
  // time and the session's closing takes minutes without a progress.
  ASSERT_TRUE(WaitFor([&] { return place.CountLogged(kWrite12) > 0; })) << "no burn seen";
  desktop.Run("xdotool mousemove " + Centre(shown[IDCANCEL]) + " click 1");

  // Cancel, clicked during the burn, fails it with nothing fixated; once
  // idle, a second click closes the dialog and the program.
  shown = place.SnapUntil([](auto& controls) {
    return controls[1016].text == "Cancel request registered." && controls[1002].flags[0] == 'e';
  });
  ASSERT_FALSE(shown.empty()) << "the cancel did not end the burn";
  EXPECT_EQ(place.CountLogged(kCloseTrackSession), 0);
  desktop.Run("xdotool mousemove " + Centre(shown[IDCANCEL]) + " click 1");
  ASSERT_TRUE(place.Ended());
  EXPECT_EQ(twltest::ReadFile(place.exitFile), "0\n");
  EXPECT_EQ(FileSize(place.playlist), -1);
}

}  // namespace
}  // namespace kilnartest
