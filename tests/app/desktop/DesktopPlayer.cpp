/*
 * Prepares what the desktop tests share: a display with a window manager, stored settings, a
 * program folder and a started player, plus the lookup of the player's real windows. The fixture's
 * set-up runs first. A test then makes a folder, stores a window place if it needs one, and starts
 * the player. Snapshots give the rectangle the program believes in, and WaitUntilMapped waits for
 * a real X window at exactly that place.
 */
#include "DesktopPlayer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "ProgramFolder.h"
#include "support/TestPaths.h"

namespace desktoptest {

namespace {

// Appends the low byte first whatever the host's byte order: 420 (0x1A4) becomes A4 01 00 00.
void PutInt32(std::vector<BYTE>& bytes, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(static_cast<uint32_t>(value) >> (8 * i)));
}

// Creates the key if it is missing, otherwise opens it; the caller must close it.
HKEY SettingsKey() {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, programtest::kSettingsPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  return key;
}

}  // namespace

void StoreNoQuestions() {
  HKEY key = SettingsKey();
  const DWORD off = 0;
  for (const char* name :
       {"UpdateNotification", "MainWindow_ShowIntro", "PlayListEditor_ShowIntro", "FileBrowser_ShowIntro"})
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
  RegCloseKey(key);
}

void StoreWindowPlace(const char* window, int left, int top, int width, int height) {
  HKEY key = SettingsKey();
  std::vector<BYTE> place;
  for (int32_t field : {left, top, width, height}) PutInt32(place, field);
  // Sixteen bytes: left, top, width and height, not right and bottom.
  RegSetValueExA(key, (std::string(window) + "_WindowRect").c_str(), 0, REG_BINARY, place.data(),
                 static_cast<DWORD>(place.size()));
  RegCloseKey(key);
}

std::string NewDesktopProgramFolder(const std::string& hint) {
  const std::string folder = twltest::MakeTempDir(hint);
  programtest::InstallProgram(folder, programtest::BuiltTwl());
  programtest::InstallWavPlayer(folder);
  std::filesystem::copy_file(twltest::ProgramPath("libtwlqt.so"), folder + "/libtwlqt.so",
                             std::filesystem::copy_options::overwrite_existing);
  return folder;
}

void SettleFirstStart() {
  const std::string settle = NewDesktopProgramFolder("settle");
  ASSERT_EQ(programtest::Stop(programtest::StartUntilDone(settle, 0, {}, {"TWL_SOUND_SINK=null"})), 0);
}

void PlayerDesktop::SetUp() {
  ASSERT_TRUE(qttest::HaveProgram("Xvfb")) << "Xvfb is needed (scripts/deps.sh test)";
  ASSERT_TRUE(desktop_.Start());
  ASSERT_TRUE(desktop_.StartWindowManager());
  // Settling comes before storing, so nothing this run writes can replace the stored answers.
  SettleFirstStart();
  StoreNoQuestions();
}

Player StartPlayer(const std::string& folder, int instance, const std::vector<std::string>& args) {
  Player player{folder, twltest::MakeTempDir("shots"), folder + "/input"};
  // The pipe must exist before the player is told its path; a second start in the same folder
  // fails here, as the name is taken.
  EXPECT_EQ(mkfifo(player.fifo.c_str(), 0600), 0);
  // Start() makes runs headless; a name without '=' takes that away.
  player.pid = programtest::StartUntilDone(folder, instance, args,
                                           {"TWL_HEADLESS", "TWL_SNAPSHOT_DIR=" + player.shots, "TWL_INPUT=" + player.fifo,
                                            "TWL_SOUND_SINK=null", "TWL_DISPLAY=1024x768x32", "QT_QPA_PLATFORM=xcb"});
  return player;
}

// Turns "100,100 420x280" into the edges 100, 100, 520, 380; text without all four numbers gives
// nullopt.
std::optional<RECT> RealRect(qttest::Desktop& desktop, const std::string& id) {
  int x = 0, y = 0, width = 0, height = 0;
  if (std::sscanf(desktop.X().Geometry(id).c_str(), "%d,%d %dx%d", &x, &y, &width, &height) != 4) return std::nullopt;
  return RECT{x, y, x + width, y + height};
}

std::string FindRealWindow(qttest::Desktop& desktop, const RECT& wanted) {
  for (const std::string& id : desktop.X().OfClass("twl", qttest::Shown::kOnlyVisible)) {
    // All four edges must match, so a window one pixel off is passed over.
    const std::optional<RECT> rect = RealRect(desktop, id);
    if (rect && EqualRect(&*rect, &wanted)) return id;
  }
  return "";
}

std::string WaitUntilMapped(qttest::Desktop& desktop, const RECT& wanted) {
  std::string found;
  qttest::WaitFor([&] { return !(found = FindRealWindow(desktop, wanted)).empty(); });
  // Still empty if the wait ran out, which is how callers learn of it.
  return found;
}

}  // namespace desktoptest
