// The player's minimise button on a desktop (Xvfb with openbox): without a
// tray to hold its icon the player's real window is iconified, and the
// desktop's task list (here xdotool's activation) brings it back with its
// picture; with a tray (trayer) it goes into the tray as before.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "DesktopPlayer.h"
#include "ProgramFolder.h"
#include "WindowReviewer.h"
#include "support/DesktopPeers.h"
#include "support/TestPaths.h"

namespace {

using desktoptest::Player;
using programtest::Contains;
using programtest::ReadText;

struct Shown {
  int x = 0, y = 0, width = 0, height = 0;
};

class TwlDesktopMinimise : public desktoptest::PlayerDesktop {
 protected:
  // Starts a player, finds its real main window and clicks its minimise
  // button (control 10); the real window's id, empty when it did not show.
  std::string StartAndMinimise() {
    player_ = desktoptest::StartPlayer(desktoptest::NewDesktopProgramFolder("minimise"), 0, {});
    ending_ = std::make_unique<programtest::KillAtExit>(player_.pid);
    reviewer_ = std::make_unique<programtest::WindowReviewer>(player_.fifo, player_.shots, "MainWindow");
    reviewer_->SnapUntil([](const std::string& text) { return text; },
                         [](const std::string& text) { return !text.empty(); });
    Shown button;
    std::istringstream lines(reviewer_->TextOf("controls"));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string first;
      Shown place;
      words >> first >> place.x >> place.y >> place.width >> place.height;
      if (first == "window") window_ = place;
      if (first == "10") button = place;
    }
    EXPECT_GT(button.width, 0) << "no minimise button";
    const std::string main = RealMain();
    if (main.empty() || button.width == 0) return "";
    desktop_.Run("xdotool mousemove --sync " + std::to_string(button.x + button.width / 2) + " " +
                 std::to_string(button.y + button.height / 2) + " click 1");
    return main;
  }

  // The real window of the main window's size named after the player (a
  // tray icon's window may carry the name too), once the desktop shows it:
  // a click before then lands on whatever the desktop still shows there.
  std::string RealMain() {
    std::string found;
    const std::string size = " " + std::to_string(window_.width) + "x" + std::to_string(window_.height);
    qttest::WaitFor([&] {
      for (const std::string& id : desktop_.X().NamedFrom("Velbrook Tunewell"))
        if (desktop_.X().Geometry(id).ends_with(size) && desktop_.X().MapState(id) == "IsViewable") found = id;
      return !found.empty();
    });
    return found;
  }

  std::string WindowState(const std::string& id) { return desktop_.X().WmState(id); }

  Player player_;
  Shown window_;
  std::unique_ptr<programtest::KillAtExit> ending_;
  std::unique_ptr<programtest::WindowReviewer> reviewer_;
};

TEST_F(TwlDesktopMinimise, WithoutATrayThePlayerIsIconifiedAndTheTaskListBringsItBack) {
  const std::string main = StartAndMinimise();
  ASSERT_FALSE(main.empty());
  EXPECT_TRUE(qttest::WaitFor([&] { return Contains(WindowState(main), "Iconic"); })) << WindowState(main);

  desktop_.Run("xdotool windowactivate --sync " + main);
  EXPECT_TRUE(qttest::WaitFor([&] { return Contains(WindowState(main), "Normal"); })) << WindowState(main);
  // Its picture: the real window shows what the model's shows.
  std::string real, model;
  EXPECT_TRUE(qttest::WaitFor([&] {
    reviewer_->Snap();
    real = desktop_.X().Pixel(main, window_.width / 2, 20);
    model = qttest::PngColour(reviewer_->PicturePath(), window_.width / 2, 20);
    return !real.empty() && real == model;
  })) << real << " model " << model;
  EXPECT_EQ(programtest::Stop(player_.pid), 0) << ReadText(player_.folder + "/stderr.txt");
}

TEST_F(TwlDesktopMinimise, WithATrayThePlayerGoesIntoIt) {
  if (!qttest::HaveProgram("trayer")) FAIL() << "trayer is needed (scripts/deps.sh test)";
  ASSERT_TRUE(desktop_.StartTray());
  const std::string main = StartAndMinimise();
  ASSERT_FALSE(main.empty());
  EXPECT_TRUE(qttest::WaitFor([&] { return desktop_.X().MapState(main) == "IsUnMapped"; })) << desktop_.X().MapState(main);
  EXPECT_FALSE(Contains(WindowState(main), "Iconic"));
  EXPECT_TRUE(qttest::WaitFor([&] {
    reviewer_->Snap();
    return Contains(reviewer_->TextOf("tray"), "Velbrook Tunewell");
  })) << reviewer_->TextOf("tray");
  EXPECT_EQ(programtest::Stop(player_.pid), 0) << ReadText(player_.folder + "/stderr.txt");
}

}  // namespace
