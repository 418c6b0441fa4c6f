// The user interface's display at 1024x768x32 with the built-in skin made
// into surfaces and the surface-drawn controls ready, as the windows'
// tests start them. Header only: each test program links the layers.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "app/ui/UserInterface.h"
#include "display/controls/DDControlServices.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/runtime/Error.h"
#include "pluginhost/hostapi/HostApi.h"
#include "skins/skin/Skin.h"
#include "support/TestPaths.h"
#include "twlwin/testing_display.h"

namespace twltest {

inline ::testing::AssertionResult StartDisplayWithBuiltInSkin(CUserInterface& ui) {
  CFileSystem disk;
  if (!TwlTestSetDisplayMode(1024, 768, 32)) return ::testing::AssertionFailure() << "no 1024x768x32 display mode";
  ui.Display().InitDisplay();
  CSkin skin;
  try {
    skin.LoadFromFolder(disk, (SourceDir() + "/resources/skins/builtin/").c_str());
  } catch (CError* error) {
    auto failure = ::testing::AssertionFailure() << error->GetCaption().c_str() << ": " << error->GetText().c_str();
    DisposeError(error);
    return failure;
  }
  CUserInterfaceDisplay& display = ui.Display();
  if (display.GetDDSkin().Create(display.FindDisplayState(), display.FindDisplaySurfaces(), skin) != DD_OK)
    return ::testing::AssertionFailure() << "the built-in skin made no surfaces";
  // The controls draw their text through the host's writer table.
  if (InitDDControls(GetHostApiTable(), GetModuleHandleA(nullptr)) != 1)
    return ::testing::AssertionFailure() << "the surface-drawn controls did not start";
  return ::testing::AssertionSuccess();
}

}  // namespace twltest
