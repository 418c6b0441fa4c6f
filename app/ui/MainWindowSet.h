// The main windows of the user interface in their fixed order (0 main
// window, 1 playlist, 2 file browser, 3 skin browser, 4 options): their
// creation through the application windows' makers and their destruction
// in the reverse order, and what is asked of them one by one or together.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

class CApplicationWindows;
class CWindow;
struct MainWindowParts;

class CMainWindowSet {
 public:
  static constexpr int kWindowCount = 5;
  static constexpr int kFileBrowserWindowIndex = 2;
  using Windows = std::array<CWindow*, kWindowCount>;

  CMainWindowSet() = default;
  CMainWindowSet(const CMainWindowSet&) = delete;
  CMainWindowSet& operator=(const CMainWindowSet&) = delete;

  // Null where none exists; DestroyWindows deletes whatever the slots hold.
  CWindow* GetMainWindow(int index) const;
  void SetMainWindow(int index, CWindow* window);
  const Windows& GetWindows() const { return m_Windows; }
  // The names of the main windows that exist.
  std::vector<std::string> GetMainWindowNames() const;

  // Each window its maker makes, in index order, owned by `owner` (the
  // main owner window) and made with what it uses of `parts`.
  void CreateWindows(CApplicationWindows& makers, const MainWindowParts& parts, HWND owner);
  // From the last to the first.
  void DestroyWindows() noexcept;
  void PrepareExit();
  // Offers the main window's quick introduction on its first use.
  void AskForMainWindowIntro();
  bool ShowWindowByIndex(int index, bool bringToTop);
  void RefreshFileBrowserFilters();
  void SetMainWindowZOrder(HWND insertAfter);
  void UpdateHoverStates();

 private:
  Windows m_Windows{};
};
