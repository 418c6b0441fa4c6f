// The "General" page: the preferred full-screen mode, window docking,
// window animation, tool tips, the update notification and the autorun of
// burned playlist CDs, plus buttons that open the skin browser, the log
// window, the about box and the file associations. The options are the
// user interface's (read at every Show, written by Apply) and, for the
// autorun, the "AutorunPlayListCDs" value of the settings key.
//
// Check boxes exist only while the page is shown, so a change made there
// and left by switching pages before Apply is not applied; the full-screen
// mode's combo box lives as long as the page and is applied either way.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include <array>
#include <memory>

#include "display/layout/LayoutBox.h"
#include "windows/options/OptionsPage.h"

class CDDLabel;
class CDDToggleButton;
class CDDControl;
class CPlayerSystem;
class CSystem;

class CGeneralOptionsPage : public COptionsPage {
  TWL_DECLARE_CLASS(CGeneralOptionsPage)
 public:
  // Control ids after the page's id base. The update notification and the
  // tool tips share their id.
  enum ControlId {
    kComboId = 4,
    kHeaderId = 51,
    kDockingId = 52,
    kAnimationId = 53,
    kUpdateNotificationId = 54,
    kTooltipsId = 54,
    kAutorunId = 55,
    kChangeSkinId = 100,
    kShowLogId = 101,
    kAboutId = 102,
    kFileAssociationsId = 103,
  };
  // The check boxes, in the order they are made.
  enum Box { kDockingBox, kAnimationBox, kUpdateNotificationBox, kTooltipsBox, kAutorunBox, kBoxCount };
  static constexpr int kButtonCount = 4;
  static constexpr const char* kAutorunValue = "AutorunPlayListCDs";

  // `system`: whose log window Show Log shows, whose version the About box
  // gives and whose classes root the file associations chosen go below;
  // not owned, null has none of them. `players`: the player system whose
  // file associations it edits; not owned, null when there is none (the
  // associations button does nothing).
  CGeneralOptionsPage(CSystem* system, CPlayerSystem* players);
  ~CGeneralOptionsPage() override;

  void Create(COptionsWindow* window, int index) override;
  void Destroy() override;
  void Apply() override;
  void Show(int x, int y, int width, int height) override;
  void Hide() override;
  void GetSize(int* width, int* height) override;
  void OnControlClicked(CDDControl* control) override;
  void OnCommand(UINT notifyCode, UINT id, HWND control) override;

  void CalcSize();
  HWND GetComboBox() const { return m_ComboBox; }
  // Null while the page is not shown.
  CDDToggleButton* GetCheckBox(int box) const;
  // The stored autorun choice: missing or unreadable counts as on.
  static bool ReadAutorun();

 private:
  void BuildLayout();
  void FillComboBox();
  void OnAnimationClicked(CDDToggleButton* box);
  void ShowFileAssociations();
  void WriteAutorun(bool on);

  CPlayerSystem* m_Players;
  CSystem* m_System;
  HWND m_ComboBox = nullptr;
  CDDLabel* m_Header = nullptr;
  std::array<CDDToggleButton*, kBoxCount> m_Boxes{};
  std::array<CDDControl*, kButtonCount> m_Buttons{};
  bool m_AutorunChanged = false;
  int m_Width = 0;
  int m_Height = 0;
  std::unique_ptr<CLayoutBox> m_Layout;
  CLayoutItem* m_HeaderItem = nullptr;
  CLayoutItem* m_ComboItem = nullptr;
  std::array<CLayoutItem*, kBoxCount> m_BoxItems{};
  std::array<CLayoutItem*, kButtonCount> m_ButtonItems{};
};
