// CModuleOptionsPage: the base of the options pages that list modules
// (plug-in objects and built-in services): a header, the module list, a
// header and the description of the selected module, and the Configure and
// More Info buttons spread below. What is listed, what the two buttons do
// and when they are enabled is the derived page's.
//
// Threading: the user-interface thread; measurements and control creation
// under the display lock.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "display/layout/LayoutBox.h"
#include "windows/options/OptionsModuleList.h"
#include "windows/options/OptionsPage.h"

class CDDButtonBase;
class CDDLabel;

class CModuleOptionsPage : public COptionsPage {
  TWL_DECLARE_CLASS(CModuleOptionsPage)
 public:
  // Control ids after the page's id base.
  enum ControlId { kListHeaderId = 0, kDescriptionHeaderId = 1, kListId = 100, kDescriptionId = 104,
                   kConfigureId = 200, kMoreInfoId = 201 };

  CModuleOptionsPage();
  ~CModuleOptionsPage() override;

  // COptionsPage.
  void Create(COptionsWindow* window, int index) override;
  void Destroy() override;
  void Show(int x, int y, int width, int height) override;
  void Hide() override;
  void GetSize(int* width, int* height) override;
  void OnControlClicked(CDDControl* control) override;
  LRESULT OnNotify(WPARAM id, NMHDR* header) override;

  // A double click on a row.
  virtual void OnItemActivated(int row) {}
  virtual void CalcSize();
  // The selected row changed (-1: none).
  virtual void OnModuleSelected(int row);
  virtual void FillModuleList() = 0;
  virtual void Configure() = 0;
  virtual void MoreInfo() = 0;
  virtual void UpdateDescription() = 0;
  virtual void UpdateConfigureButton() = 0;
  virtual void UpdateMoreInfoButton() = 0;

  // The item data of the selected row; null when none is selected.
  void* GetSelectedModule() const;
  int GetSelectedIndex() const { return m_SelectedIndex; }
  COptionsModuleList& GetModuleList() { return m_ModuleList; }
  CDDButtonBase* GetConfigureButton() const { return m_ConfigureButton; }
  CDDButtonBase* GetMoreInfoButton() const { return m_MoreInfoButton; }
  // The page's box, and the row of its buttons below the description.
  CLayoutBox* GetLayout() const { return m_Layout.get(); }
  CLayoutBox* GetButtonRow() const { return m_ButtonRow; }
  CLayoutItem* GetConfigureItem() const { return m_ConfigureItem; }

 protected:
  // Enables or disables one of the page's buttons (none: nothing) and
  // redraws it.
  static void SetButtonEnabled(CDDButtonBase* button, bool enabled);
  // The two texts of the box shown when Configure (or More Info) finds
  // nothing selected, with the page's object type in them: the short
  // "No ... selected" line and the longer request.
  static CStr NoSelectionShortText(bool configure, const CStr& objectType);
  static CStr NoSelectionLongText(bool configure, const CStr& objectType);
  void SetSize(int width, int height) {
    m_Width = width;
    m_Height = height;
  }

 private:
  void CreateControls();

  COptionsModuleList m_ModuleList;
  int m_SelectedIndex = -1;
  CDDButtonBase* m_ConfigureButton = nullptr;
  CDDButtonBase* m_MoreInfoButton = nullptr;
  std::vector<std::string> m_LabelTexts;
  std::vector<int> m_LabelAlignments;
  std::vector<CDDLabel*> m_Labels;
  CLayoutItem* m_HeaderItems[2] = {};
  CLayoutItem* m_ListItem = nullptr;
  CLayoutItem* m_DescriptionItem = nullptr;
  CLayoutBox* m_ButtonRow = nullptr;
  CLayoutItem* m_ConfigureItem = nullptr;
  CLayoutItem* m_MoreInfoItem = nullptr;
  int m_Width = 0;
  int m_Height = 0;
  std::unique_ptr<CLayoutBox> m_Layout;
};
