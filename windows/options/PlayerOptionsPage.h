// The "Player" page: the players of the plug-ins, and for the selected
// one the field "Preferred for", the file patterns (such as "*.mp3") for
// which it is tried before every other player. Applying (or selecting
// another player) turns the field into the player preferences and stores
// them.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "windows/options/ConfigurableObjectOptionsPage.h"

class CDDLabel;
class CPlayerSystem;

class CPlayerOptionsPage : public CConfigurableObjectOptionsPage {
  TWL_DECLARE_CLASS(CPlayerOptionsPage)
 public:
  static constexpr WORD kIconResource = 119;
  enum PlayerControlId { kPreferredForLabelId = 2, kPreferredForId = 202 };

  // The players it lists and whose preferences it edits; not owned, null
  // when there are none (it lists nothing and applies nothing).
  explicit CPlayerOptionsPage(CPlayerSystem* players);
  ~CPlayerOptionsPage() override;

  void Create(COptionsWindow* window, int index) override;
  void Destroy() override;
  void Apply() override;
  void Show(int x, int y, int width, int height) override;
  void Hide() override;
  void OnCommand(UINT notifyCode, UINT id, HWND control) override;
  void CalcSize() override;
  void OnModuleSelected(int row) override;
  void FillModuleList() override;

  HWND GetPreferredForEdit() const { return m_Edit; }
  // The field's patterns: split at commas, trimmed, lower case, the empty
  // ones left out.
  static std::vector<std::string> SplitPatterns(const std::string& text);

 private:
  void RefreshPreferredFor();

  CPlayerSystem* m_Players;
  HWND m_Edit = nullptr;
  CDDLabel* m_Label = nullptr;
  CLayoutItem* m_LabelItem = nullptr;
  CLayoutItem* m_EditItem = nullptr;
  bool m_Updating = false;
  bool m_FieldEdited = false;  // typed into since last filled or applied
};
