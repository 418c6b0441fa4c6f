// The main windows of the user interface in their fixed order (0 main
// window, 1 playlist, 2 file browser, 3 skin browser, 4 options): their
// creation through the installed makers and their destruction in the
// reverse order, and what is asked of them one by one or together.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

class CUserInterface;
class CWindow;

class CMainWindowSet {
 public:
  static constexpr int kWindowCount = 5;
  using Windows = std::array<CWindow*, kWindowCount>;

  explicit CMainWindowSet(CUserInterface& ui) : m_Ui(ui) {}
  CMainWindowSet(const CMainWindowSet&) = delete;
  CMainWindowSet& operator=(const CMainWindowSet&) = delete;

  // Null where none exists; DestroyWindows deletes whatever the slots hold.
  CWindow* GetMainWindow(int index) const;
  void SetMainWindow(int index, CWindow* window);
  const Windows& GetWindows() const { return m_Windows; }
  std::vector<std::string> GetMainWindowNames() const;

  void CreateWindows();
  void DestroyWindows() noexcept;
  void PrepareExit();
  void AskForMainWindowIntro();
  bool ShowWindowByIndex(int index, bool bringToTop);
  void RefreshFileBrowserFilters();
  void SetMainWindowZOrder(HWND insertAfter);
  void UpdateHoverStates();

 private:
  CUserInterface& m_Ui;
  Windows m_Windows{};
};
