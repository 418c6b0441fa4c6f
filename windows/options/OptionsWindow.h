// COptionsWindow: the skinned options window, main window 4 of the user
// interface. A column of ten page buttons on the left, the shown page's
// area on the right and Apply and Close below it. Pages report changes
// (which enables Apply); Apply, and Close before it hides the window, call
// every page's Apply once and disable Apply again.
//
// Threading: the user-interface thread; skin measurements and control
// creation under the display lock.
#pragma once

#include <windows.h>

#include <array>
#include <memory>

#include "app/ui/OptionsWindowNotices.h"
#include "display/auxwindow/AuxWindow.h"
#include "display/layout/LayoutBox.h"
#include "display/skincontrols/SkinText.h"
#include "display/window/WindowHost.h"
#include "windows/options/OptionsPage.h"
#include "windows/options/OptionsPages.h"

class CDDControl;
class CDDToggleButton;
class CFullscreenModeSettings;
class CGeneralSettings;
class CMainWindowSet;
struct SkinControlStyle;

class COptionsWindow : public CAuxWindow, public COptionsWindowNotices {
  TWL_DECLARE_CLASS(COptionsWindow)
 public:
  static constexpr int kPageCount = 10;
  static constexpr int kApplyButton = 50;
  static constexpr int kCloseButton = 51;
  static constexpr int kDefaultWidth = 620;
  static constexpr int kDefaultHeight = 450;

  // `host`: whose skin styles the window and its pages. `settings`: the
  // user interface's own, and `fullscreenModes` the full-screen display
  // mode, which the General page shows and changes. `windows`: the main
  // windows, of which the General page shows the skin browser. None is
  // owned; all outlive the window. `systems`: what its pages show and
  // change.
  COptionsWindow(CWindowHost& host, CGeneralSettings& settings, CFullscreenModeSettings& fullscreenModes,
                 CMainWindowSet& windows, const OptionsPageSystems& systems);
  ~COptionsWindow() override;

  // Makes the window (hidden) and its ten pages; a CError of a page or of
  // the layout destroys the window and is thrown on.
  void Create(HWND parent, CWindowOwner* owner);
  // A page's control changed something: Apply is enabled.
  void SetModified(int page);
  // Every page applies, when anything was changed; Apply is disabled.
  void Apply();
  void SelectPage(int index);
  // The viewer's mode changed elsewhere: a shown viewer page shows it.
  void UpdateViewerPage() override;

  // Puts another page in a place: the one there is destroyed, the new one
  // created there (and shown when its place is the current one).
  void SetPage(int index, std::unique_ptr<COptionsPage> page);
  COptionsPage* GetPage(int index) const;
  int GetCurrentPage() const { return m_CurrentPage; }
  bool IsModified() const { return m_Modified; }
  // The rectangle the shown page gets, window coordinates.
  const RECT& GetPageRect() const { return m_PageRect; }
  CGeneralSettings& Settings() const { return m_Settings; }
  CFullscreenModeSettings& FullscreenModes() const { return m_FullscreenModes; }
  CMainWindowSet& MainWindows() const { return m_Windows; }

  // CAuxWindow.
  void Destroy() override;
  void OnCommand(UINT notifyCode, UINT id, HWND control) override;
  LRESULT OnNotify(WPARAM id, NMHDR* header) override;
  void OnFilesDropped(const char* const* urls, int count) override;
  void OnControlClicked(CDDControl* control) override;
  bool DrawTile(IDirectDrawSurface2* backBuffer, int x, int y, const RECT& tile) override;
  void ApplySkin() override;
  void ReleaseSkin(int phase) override;
  // The first time the window is shown, the user is asked about its
  // introduction.
  void OnShow(bool shown) override;
  // A right click on a page button, Apply or Close offers its
  // introduction page.
  int GetHelpTopicAt(int x, int y) override;

 private:
  void CreatePages();
  void AddIntroPages();
  // The introduction's pages point at the buttons the skin made.
  void SetIntroTargets();
  // A page button, Apply or Close by id; null when the skin made none.
  CDDControl* FindWindowControl(int id) const;
  void BuildLayout();
  // The items' sizes from the skin and the pages; false when the skin
  // gives no measurements (no fonts).
  bool SizeLayout(const SkinControlStyle& style);
  void CreateButtons(const SkinControlStyle& style);
  void ShowCurrentPage();
  void SetPageButtonChecked(int index, bool checked);
  void SetApplyEnabled(bool enabled);
  COptionsPage* CurrentPage() const;

  CGeneralSettings& m_Settings;
  CFullscreenModeSettings& m_FullscreenModes;
  CMainWindowSet& m_Windows;
  // The figures of the text drawn with its host's skin.
  const CSkinText m_Text{GetHost().GetDDSkin()};
  const OptionsPageSystems m_Systems;
  std::array<std::unique_ptr<COptionsPage>, kPageCount> m_Pages;
  std::array<CDDToggleButton*, kPageCount> m_PageButtons{};
  CDDControl* m_ApplyButton = nullptr;
  CDDControl* m_CloseButton = nullptr;
  int m_CurrentPage = -1;
  RECT m_PageFrame{};
  RECT m_PageRect{};
  bool m_Modified = false;
  std::unique_ptr<CLayoutBox> m_Layout;
  std::array<CLayoutItem*, kPageCount> m_PageButtonItems{};
  CLayoutItem* m_PageAreaItem = nullptr;
  CLayoutItem* m_ApplyItem = nullptr;
  CLayoutItem* m_CloseItem = nullptr;
};
