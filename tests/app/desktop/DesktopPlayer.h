// Players on a test's own desktop: a program folder whose `twl` finds the
// desktop presenter beside the platform library, the settings a user left
// behind, and a run with its snapshots and input pipe in its folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "support/DesktopPeers.h"

namespace desktoptest {

// Settings as a user left them: no questions at the start.
void StoreNoQuestions();
// A window's place (left, top, width, height) as the program keeps it.
void StoreWindowPlace(const char* window, int left, int top, int width, int height);

// A program folder with the built twl, the tests' WAV player and the
// desktop presenter.
std::string NewDesktopProgramFolder(const std::string& hint);

// A first start asks on a desktop which file types to take; one without a
// desktop settles that for the players' plug-ins.
void SettleFirstStart();

// A player on the desktop: not headless, its snapshots and input pipe in
// its own folder.
struct Player {
  std::string folder, shots, fifo;
  pid_t pid = -1;
};

Player StartPlayer(const std::string& folder, int instance, const std::vector<std::string>& args);

// A real window's place and size on the desktop; none when it is gone.
std::optional<RECT> RealRect(qttest::Desktop& desktop, const std::string& id);
// The program's real window the desktop shows (mapped) at exactly that
// place; "" when none does.
std::string FindRealWindow(qttest::Desktop& desktop, const RECT& wanted);
// The same, waited for: a snapshot can show a window a moment before the
// desktop has mapped it, and input sent then lands on whatever the
// desktop still shows there. "" when it never shows.
std::string WaitUntilMapped(qttest::Desktop& desktop, const RECT& wanted);

// A desktop of the test's own with a window manager, on which players start
// as a user left them: file types settled, no questions.
class PlayerDesktop : public ::testing::Test {
 protected:
  void SetUp() override;
  qttest::Desktop desktop_;
};

}  // namespace desktoptest
