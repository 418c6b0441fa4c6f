// The user interface's display at 1024x768x32 with the built-in skin (from
// the program's resources, under the checkout) made into surfaces and the
// surface-drawn controls ready, as the windows' benchmarks start it; and
// its end.
#pragma once

#include <windows.h>

#include <string>

#include "app/ui/UserInterface.h"
#include "display/controls/DDControlServices.h"
#include "foundation/filesystem/FileSystem.h"
#include "pluginhost/hostapi/HostApi.h"
#include "skins/skin/Skin.h"
#include "support/BenchFolders.h"
#include "twlwin/testing_display.h"

inline void StartBuiltInSkinDisplay(CUserInterface& ui) {
  TwlTestSetDisplayMode(1024, 768, 32);
  CUserInterfaceDisplay& display = ui.Display();
  display.InitDisplay();
  CSkin skin;
  CFileSystem disk;
  skin.LoadFromFolder(disk, (std::string(benchfolders::kSourceDir) + "/resources/skins/builtin/").c_str());
  display.GetDDSkin().Create(display.FindDisplayState(), display.FindDisplaySurfaces(), skin);
  InitDDControls(GetHostApiTable(), GetModuleHandleA(nullptr));
}

inline void StopBuiltInSkinDisplay(CUserInterface& ui) {
  ui.Display().GetDDSkin().Release();
  ui.Display().ExitDisplay();
}
