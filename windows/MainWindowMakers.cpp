#include "windows/ApplicationWindowMakers.h"

#include "app/ui/ApplicationWindows.h"
#include "playback/playersystem/PlayerSystem.h"

#include <memory>

#include "app/core/System.h"
#include "windows/filebrowser/FileBrowserWindow.h"
#include "windows/main/MainWindow.h"
#include "windows/options/OptionsWindow.h"
#include "windows/owner/MainOwnerWindow.h"
#include "windows/playlist/PlayListWindow.h"
#include "windows/skinbrowser/SkinBrowserWindow.h"

namespace {

CWindow* MakeMainWindow(CUserInterface& ui, HWND owner, CWindow*) {
  auto window = std::make_unique<CMainWindow>(ui, &ui.Data(), ui.System(), ui.Players(), &ui.ControlWindows());
  window->Create(owner, nullptr);
  window->Show(true);
  return window.release();
}

// Made hidden: Alt+P, the menu and the main window's button show it.
CWindow* MakePlayListWindow(CUserInterface& ui, HWND owner, CWindow*) {
  auto window = std::make_unique<CPlayListWindow>(ui, ui.System(), ui.Players());
  window->Create(owner);
  return window.release();
}

// Made hidden: Alt+O, the menu and the main window's button show it.
CWindow* MakeOptionsWindow(CUserInterface& ui, HWND owner, CWindow*) {
  auto window = std::make_unique<COptionsWindow>(
      ui, OptionsPageSystems{ui.System(), ui.Players(), ui.Data(), ui.Visualizers(), ui.ControlWindows(),
                             ui.Identifiers(), ui.Filters(), ui.Enumeration()});
  window->Create(owner, nullptr);
  return window.release();
}

// Made hidden: shown when the user asks for it.
CWindow* MakeFileBrowserWindow(CUserInterface& ui, HWND owner, CWindow*) {
  auto window = std::make_unique<CFileBrowserWindow>(ui, ui.Players(), ui.System().GetIconManager(), ui.Filters(),
                                                     ui.Enumeration());
  window->Create(owner);
  return window.release();
}

// Made hidden: Alt+S, the menu, the main window's button and the general
// options page's Change Skin show it.
CWindow* MakeSkinBrowserWindow(CUserInterface& ui, HWND owner, CWindow*) {
  auto window = std::make_unique<CSkinBrowserWindow>(ui, ui.System());
  window->Create(owner);
  return window.release();
}

// Each window's maker goes into its entry; the order is the windows' index.
constexpr MainWindowMaker kMakers[CUserInterface::kMainWindowCount] = {
    {"create main window", &MakeMainWindow},
    {"create playlist window", &MakePlayListWindow},
    {"create file browser window", &MakeFileBrowserWindow},
    {"create skin browser window", &MakeSkinBrowserWindow},
    {"create options window", &MakeOptionsWindow},
};

class CApplicationWindowMakers final : public CApplicationWindows {
 public:
  const MainWindowMaker& GetMainWindowMaker(int index) override { return kMakers[static_cast<size_t>(index)]; }
  std::unique_ptr<COwnerWindow> MakeOwnerWindow(CSystem& system) override {
    return std::make_unique<CMainOwnerWindow>(system);
  }
};

}  // namespace

CApplicationWindows& ApplicationWindowMakers() {
  static CApplicationWindowMakers makers;
  return makers;
}
