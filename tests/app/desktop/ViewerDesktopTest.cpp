// `twl a.png` on a desktop (Xvfb with openbox and the desktop presenter),
// from a program folder as the build makes it, the picture held: the
// viewer window is a mapped real window docked to the main window, showing
// what the program's own snapshot of it shows; a drag of the main window
// by its caption with the real mouse moves the viewer with it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "DesktopPlayer.h"
#include "ProgramFolder.h"
#include "WindowReviewer.h"
#include "support/DesktopPeers.h"
#include "support/TestPaths.h"

namespace viewerdesktop {

using desktoptest::FindRealWindow;
using desktoptest::RealRect;
using programtest::ReadText;

// The built-in skin's caption grip, from the main window's corner.
constexpr POINT kCaptionGrip{48, 8};

void StoreNoQuestions() {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, programtest::kSettingsPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const DWORD off = 0;
  for (const char* name : {"UpdateNotification", "MainWindow_ShowIntro"})
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
  RegCloseKey(key);
}

TEST(TwlViewerDesktop, TheViewerIsARealWindowDockedToTheMainWindowAndFollowsItsDrag) {
  ASSERT_TRUE(qttest::HaveProgram("Xvfb")) << "Xvfb is needed (scripts/deps.sh test)";
  qttest::Desktop desktop;
  ASSERT_TRUE(desktop.Start());
  ASSERT_TRUE(desktop.StartWindowManager());

  const std::string folder = twltest::MakeTempDir("viewerdesktop");
  programtest::InstallProgram(folder, programtest::BuiltTwl());
  programtest::InstallBuiltPlugIns(folder);
  std::filesystem::copy_file(twltest::ProgramPath("libtwlqt.so"), folder + "/libtwlqt.so");
  const std::string picture = folder + "/a.png";
  ASSERT_EQ(twltest::RunCommand("convert -size 320x100 -seed 11 plasma: -depth 8 '" + picture + "'"), 0);
  // A first start asks on a desktop which file types to take; one without
  // a desktop settles that.
  ASSERT_EQ(programtest::Stop(programtest::StartUntilDone(folder, 0, {}, {"TWL_SOUND_SINK=null"})), 0);
  StoreNoQuestions();
  programtest::StoreDisplayTime(0);

  const std::string shots = twltest::MakeTempDir("viewerdesktopshots");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Start() makes runs headless; a name without '=' takes that away.
  const pid_t pid = programtest::Start(folder, {picture},
                                       {"TWL_HEADLESS", "TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo,
                                        "TWL_SOUND_SINK=null", "TWL_DISPLAY=1024x768x32", "QT_QPA_PLATFORM=xcb"});
  programtest::WindowReviewer reviewer(fifo, shots, "Viewer");
  ASSERT_TRUE(programtest::WaitForText(programtest::LogName(folder, 0), "playing 'file://" + picture + "'"))
      << ReadText(folder + "/stderr.txt");

  // The model's viewer and main window, and the real windows at their places.
  std::optional<RECT> viewer, main;
  std::string realViewer, realMain;
  reviewer.SnapUntil([](const std::string& text) { return text; },
                     [&](const std::string& text) {
                       viewer = programtest::SnapshotWindowRect(text);
                       main = programtest::SnapshotWindowRect(reviewer.TextOf("MainWindow"));
                       realViewer = viewer ? FindRealWindow(desktop, *viewer) : "";
                       realMain = main ? FindRealWindow(desktop, *main) : "";
                       return !realViewer.empty() && !realMain.empty() &&
                              desktop.PixelsUnlike(realViewer, reviewer.PicturePath()) == 0;
                     });
  ASSERT_TRUE(viewer && main) << ReadText(folder + "/stderr.txt");
  ASSERT_NE(realViewer, "") << "the viewer is a mapped real window";
  ASSERT_NE(realMain, "");
  EXPECT_EQ(viewer->left, main->left) << "docked to the main window";
  EXPECT_EQ(viewer->top, main->bottom);
  EXPECT_EQ(desktop.PixelsUnlike(realViewer, reviewer.PicturePath()), 0) << "showing the picture";

  const POINT grip{main->left + kCaptionGrip.x, main->top + kCaptionGrip.y};
  desktop.Run("xdotool mousemove --sync " + std::to_string(grip.x) + " " + std::to_string(grip.y) + " mousedown 1");
  for (int step = 1; step <= 10; ++step)
    desktop.Run("xdotool mousemove --sync " + std::to_string(grip.x + 8 * step) + " " +
                std::to_string(grip.y + 5 * step) + " sleep 0.05");
  desktop.Run("xdotool mouseup 1");
  std::optional<RECT> moved;
  EXPECT_TRUE(qttest::WaitFor([&] {
    moved = RealRect(desktop, realViewer);
    return moved && moved->left == viewer->left + 80 && moved->top == viewer->top + 50;
  })) << "the viewer moved with the main window";
  const std::optional<RECT> movedMain = RealRect(desktop, realMain);
  ASSERT_TRUE(movedMain);
  EXPECT_EQ(movedMain->left - main->left, 80);
  EXPECT_EQ(movedMain->top - main->top, 50);

  EXPECT_EQ(programtest::Stop(pid), 0);
  programtest::ForgetDisplayTime();
  const std::string errors = ReadText(folder + "/stderr.txt");
  EXPECT_FALSE(programtest::Contains(errors, "Sanitizer")) << errors;
}

}  // namespace viewerdesktop
