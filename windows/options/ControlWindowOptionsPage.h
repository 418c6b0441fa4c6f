// The "Viewer" page: the viewer window providers with the current one
// above the list (Activate switches to the selected provider at once), and
// two drop-down lists that choose what the viewer shows for the
// normal/small and for the mini main window: its mode and whether a
// player may take the viewer over. Apply writes the two choices.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include "windows/options/ConfigurableObjectOptionsPage.h"

class CControlWindowSystem;
class CDDLabel;

class CControlWindowOptionsPage : public CCurrentObjectOptionsPage {
  TWL_DECLARE_CLASS(CControlWindowOptionsPage)
 public:
  static constexpr WORD kIconResource = 124;
  enum ViewerControlId { kNormalLabelId = 242, kMiniLabelId = 243, kNormalComboId = 960, kMiniComboId = 964 };
  // The main window kinds the two lists stand for.
  static constexpr int kNormalKind = 0;
  static constexpr int kMiniKind = 2;

  // `viewer`: the viewer window system the page shows and changes; null
  // lists nothing and applies nothing.
  explicit CControlWindowOptionsPage(CControlWindowSystem* viewer);
  ~CControlWindowOptionsPage() override;

  void Create(COptionsWindow* window, int index) override;
  void Destroy() override;
  void Apply() override;
  void Show(int x, int y, int width, int height) override;
  void Hide() override;
  void OnCommand(UINT notifyCode, UINT id, HWND control) override;
  void CalcSize() override;
  void FillModuleList() override;
  void UpdateCurrentObject() override;
  void ActivateSelected() override;

  // The viewer's mode changed elsewhere: a shown page shows it.
  void OnModesChanged();

  HWND GetNormalCombo() const { return m_NormalCombo; }
  HWND GetMiniCombo() const { return m_MiniCombo; }
  // The list entry a kind's stored mode and override stand for.
  static int EntryFor(int mode, bool override);

 private:
  void CreateCombos();
  void AddModeRows();
  void SelectCurrentModes();
  void ApplyEntry(int kind, int entry);

  HWND m_NormalCombo = nullptr;
  HWND m_MiniCombo = nullptr;
  CDDLabel* m_NormalLabel = nullptr;
  CDDLabel* m_MiniLabel = nullptr;
  CLayoutItem* m_NormalLabelItem = nullptr;
  CLayoutItem* m_MiniLabelItem = nullptr;
  CLayoutItem* m_NormalComboItem = nullptr;
  CLayoutItem* m_MiniComboItem = nullptr;
  CControlWindowSystem* m_Viewer;
  bool m_Selecting = false;
  bool m_Applying = false;
};
