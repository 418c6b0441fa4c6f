// The user interface's display with the built-in skin, and a main window
// made on it in the mode the test chooses. The log is kept.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "display/controls/DDControlServices.h"
#include "foundation/filesystem/FileSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/hostapi/HostApi.h"
#include "foundation/runtime/Error.h"
#include "playback/data/DataSystem.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "skins/skin/Skin.h"
#include "support/OwnedUserInterface.h"
#include "support/BuiltInSkinDisplay.h"
#include "support/RecordingLogFront.h"
#include "support/TestPaths.h"
#include "twlwin/testing_display.h"
#include "twlwin/testing_user.h"
#include "windows/main/MainWindow.h"

namespace maintest {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(twltest::StartDisplayWithBuiltInSkin(owned.Get())); }
  void TearDown() override {
    window.Destroy();
    ui().Display().GetDDSkin().Release();
    ui().Display().ExitDisplay();
  }

  CUserInterface& ui() { return owned.Get(); }

  // Makes the window in mode 0 and shows it.
  void Make() {
    window.Create(nullptr, nullptr);
    ASSERT_NE(window.GetWindowHandle(), nullptr);
    window.Show(true);
  }
  // A mode change as the user interface brackets it.
  void ChangeMode(int mode) {
    window.OnSkinChange(2);
    window.ApplyMode(mode);
  }
  SIZE SkinSize(int mode) { return ui().Display().GetDDSkin().GetMainWindowSkin(mode).GetSize(); }

  twltest::RecordingLogFront log;
  // Whose player session the caption counts: the test's own.
  CFileSystem disk;
  CDataSystem data{disk};
  // Installed for the window under test, which finds it by itself.
  twltest::OwnedUserInterface owned;
  // Whose owner window carries the caption: the user interface's own,
  // never created, which its minimise and restore reach.
  CSystem& system = owned.System();
  // What its menus show of the viewer and what they set: the test's own.
  CControlWindowSystem viewer;
  // What it plays and shows of the playlist: the test's own.
  InfoDataBases infos;
  CPlayerSystem players{disk, infos.files, infos.folders};
  CMainWindow window{MainWindowUsesOf(ui().WindowParts()), &data, system, players, &viewer};
};

}  // namespace maintest
