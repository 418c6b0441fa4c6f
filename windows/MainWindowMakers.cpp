#include <memory>

#include "app/core/System.h"
#include "app/ui/ApplicationWindows.h"
#include "app/ui/MainWindowSet.h"
#include "playback/playersystem/PlayerSystem.h"
#include "windows/ApplicationWindowMakers.h"
#include "windows/filebrowser/FileBrowserWindow.h"
#include "windows/main/MainWindow.h"
#include "windows/options/OptionsWindow.h"
#include "windows/owner/MainOwnerWindow.h"
#include "windows/playlist/PlayListWindow.h"
#include "windows/skinbrowser/SkinBrowserWindow.h"

namespace {

CWindow* MakeMainWindow(const MainWindowParts& parts, HWND owner, CWindow*) {
  const UserInterfaceSystems& systems = parts.systems;
  auto window = std::make_unique<CMainWindow>(MainWindowUsesOf(parts), &systems.data, systems.system, systems.players,
                                              &systems.controlWindows);
  window->Create(owner, nullptr);
  window->Show(true);
  return window.release();
}

// Made hidden: Alt+P, the menu and the main window's button show it.
CWindow* MakePlayListWindow(const MainWindowParts& parts, HWND owner, CWindow*) {
  auto window =
      std::make_unique<CPlayListWindow>(parts.host, parts.windows, parts.systems.system, parts.systems.players);
  window->Create(owner);
  return window.release();
}

// Made hidden: Alt+O, the menu and the main window's button show it.
CWindow* MakeOptionsWindow(const MainWindowParts& parts, HWND owner, CWindow*) {
  const UserInterfaceSystems& systems = parts.systems;
  auto window = std::make_unique<COptionsWindow>(
      parts.host, parts.settings, parts.fullscreenModes, parts.windows,
      OptionsPageSystems{systems.system, systems.players, systems.data, systems.visualizers, systems.controlWindows,
                         systems.identifiers, systems.filters, systems.enumeration});
  window->Create(owner, nullptr);
  return window.release();
}

// Made hidden: shown when the user asks for it.
CWindow* MakeFileBrowserWindow(const MainWindowParts& parts, HWND owner, CWindow*) {
  const UserInterfaceSystems& systems = parts.systems;
  auto window = std::make_unique<CFileBrowserWindow>(
      parts.host, parts.help, systems.players, systems.system.GetIconManager(), systems.filters, systems.enumeration);
  window->Create(owner);
  return window.release();
}

// Made hidden: Alt+S, the menu, the main window's button and the general
// options page's Change Skin show it.
CWindow* MakeSkinBrowserWindow(const MainWindowParts& parts, HWND owner, CWindow*) {
  auto window =
      std::make_unique<CSkinBrowserWindow>(parts.host, parts.skins, parts.systems.files, parts.systems.system);
  window->Create(owner);
  return window.release();
}

// Each window's maker goes into its entry; the order is the windows' index.
constexpr MainWindowMaker kMakers[CMainWindowSet::kWindowCount] = {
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
