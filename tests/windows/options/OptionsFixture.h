// The user interface's display with the built-in skin and the options
// window made on it, hidden until a test opens it; clicks reach its
// controls as a user's, and the settings key is read back.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "display/controls/DDButtons.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/icons/IconManager.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/visualizer/VisualizerSystem.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/identifiers/FileIdentifierSystem.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "support/SolidIcons.h"
#include "twlwin/testing_user.h"
#include "windows/main/MainWindowFixture.h"
#include "windows/options/OptionsWindow.h"

namespace optionstest {

// The host's image list, where the pages put their icons.
class OptionsHostEnvironment : public CHostEnvironment {
 public:
  // One icon is there before the pages add theirs, so that no page's
  // icon is the list's first.
  OptionsHostEnvironment() {
    m_Icons.Init();
    m_Icons.AddIcon(twltest::SolidIcon(RGB(200, 60, 60)));
    HostContext().Install<CHostEnvironment>(*this);
  }
  ~OptionsHostEnvironment() override { HostContext().Remove<CHostEnvironment>(*this); }
  CIconManager* GetIconManager() override { return &m_Icons; }

 private:
  CIconManager m_Icons;
};

// The main window's display and skin, with the options window made on
// them (hidden until a test opens it).
class OptionsTest : public maintest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The settings key exists, as the program's start makes it.
    HKEY key = nullptr;
    ASSERT_TRUE(CSystem::CreateRegistryKey(::GetSettingsRoot(), ::GetSettingsPath(), KEY_SET_VALUE, &key, nullptr));
    RegCloseKey(key);
    ui().InitFullscreenModes();
    TwlTestResetMessageBoxes();
    options.Create(nullptr, nullptr);
  }
  void TearDown() override {
    options.Destroy();
    ui().ClearFullscreenModes();
    TwlTestResetMessageBoxes();
    MainWindowTest::TearDown();
  }

  static void Pump() { TwlTestPumpMessages(); }

  void Open() {
    options.Show(true);
    SetForegroundWindow(options.GetWindowHandle());
    Pump();
  }
  CDDControl* Control(int id) { return options.GetControls().FindById(id); }
  CDDButtonBase* Button(int id) { return static_cast<CDDButtonBase*>(Control(id)); }
  bool IsChecked(int id) {
    auto* box = static_cast<CDDToggleButton*>(Control(id));
    return box && box->IsChecked();
  }
  bool IsApplyEnabled() {
    CDDButtonBase* apply = Button(COptionsWindow::kApplyButton);
    return apply && !apply->IsDisabled();
  }
  // A left click at the middle of the control, as the user makes it.
  void Click(int id) {
    CDDControl* control = Control(id);
    ASSERT_NE(control, nullptr) << "no control " << id;
    RECT place{};
    GetWindowRect(options.GetWindowHandle(), &place);
    const RECT& r = control->GetRect();
    TwlTestClick(place.left + (r.left + r.right) / 2, place.top + (r.top + r.bottom) / 2);
    Pump();
  }
  int PageBase(int index) { return options.GetPage(index)->GetIdBase(); }

  // A value of the settings key; none when missing.
  static std::optional<DWORD> Setting(const char* name) {
    HKEY key = nullptr;
    if (!CSystem::OpenRegistryKey(::GetSettingsRoot(), ::GetSettingsPath(), KEY_QUERY_VALUE, &key)) return std::nullopt;
    DWORD value = 0;
    const bool read = CSystem::GetRegistryDWord(key, name, &value);
    RegCloseKey(key);
    return read ? std::optional<DWORD>(value) : std::nullopt;
  }
  static void DeleteSettings(const std::vector<const char*>& names) {
    HKEY key = nullptr;
    if (!CSystem::OpenRegistryKey(::GetSettingsRoot(), ::GetSettingsPath(), KEY_SET_VALUE, &key)) return;
    for (const char* name : names) RegDeleteValueA(key, name);
    RegCloseKey(key);
  }
  static void WriteSetting(const char* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_TRUE(CSystem::CreateRegistryKey(::GetSettingsRoot(), ::GetSettingsPath(), KEY_SET_VALUE, &key, nullptr));
    CSystem::SetRegistryDWord(key, name, value);
    RegCloseKey(key);
  }

  OptionsHostEnvironment host;
  // What the pages show and change: systems of the test's own (the data
  // system and the system are the main window's).
  CVisualizerSystem visualizers;
  CControlWindowSystem controlWindows;
  InfoDataBases infos;
  CFileSystem disk;
  CPlayerSystem players{disk, infos.files, infos.folders};
  CFileIdentifierSystem identifiers;
  CFileFilterSystem filters;
  CFileObjectEnumerationSystem enumeration;
  COptionsWindow options{
      ui().WindowHost(), ui(), ui().Display(), ui().WindowParts().windows,
      OptionsPageSystems{system, players, data, visualizers, controlWindows, identifiers, filters, enumeration}};
};

}  // namespace optionstest
