// The options pages that list configurable objects of one kind (players,
// filters, identifiers, enumerator providers, viewer providers and
// visualizers): each row an object with its name and image (the page's own
// icon for objects without one), its description below, and its Configure
// and More Info dialogs. CCurrentObjectOptionsPage adds the kind's one
// current object: its name above the list and an Activate button that
// makes the selected object current (a double click activates too).
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include "foundation/runtime/Str.h"
#include "windows/options/ModuleOptionsPage.h"

class CConfigurableObject;
class CDDLabel;

class CConfigurableObjectOptionsPage : public CModuleOptionsPage {
  TWL_DECLARE_CLASS(CConfigurableObjectOptionsPage)
 public:
  // Adds the page's icon to the host image list as its default image.
  void Create(COptionsWindow* window, int index) override;
  void Configure() override;
  void MoreInfo() override;
  void UpdateDescription() override;
  void UpdateConfigureButton() override;
  void UpdateMoreInfoButton() override;

  // Writes one row: at or beyond the row count it is appended, otherwise
  // that row is replaced.
  void SetObjectItem(CConfigurableObject* object, int row);
  CConfigurableObject* GetSelectedObject() const { return static_cast<CConfigurableObject*>(GetSelectedModule()); }
  const CStr& GetObjectType() const { return m_ObjectType; }
  int GetDefaultImage() const { return m_DefaultImage; }

 protected:
  void SetObjectType(CStr type) { m_ObjectType = std::move(type); }
  void SetIconResource(WORD icon) { m_IconResource = icon; }

 private:
  void ShowNoSelection(bool configure);

  CStr m_ObjectType;
  WORD m_IconResource = 0;
  int m_DefaultImage = -1;
};

class CCurrentObjectOptionsPage : public CConfigurableObjectOptionsPage {
  TWL_DECLARE_CLASS(CCurrentObjectOptionsPage)
 public:
  enum CurrentControlId { kCurrentLabelId = 230, kCurrentNameId = 231, kActivateId = 232 };

  CCurrentObjectOptionsPage();

  void Create(COptionsWindow* window, int index) override;
  void Show(int x, int y, int width, int height) override;
  void Hide() override;
  void OnControlClicked(CDDControl* control) override;
  void OnItemActivated(int row) override;
  void CalcSize() override;
  void OnModuleSelected(int row) override;
  // The current object's name into the name label.
  virtual void UpdateCurrentObject() = 0;
  // Makes the selected object the current one.
  virtual void ActivateSelected() = 0;

  CDDLabel* GetCurrentNameLabel() const { return m_CurrentName; }
  CDDButtonBase* GetActivateButton() const { return m_ActivateButton; }

 protected:
  void SetCurrentLabelText(CStr text) { m_LabelText = std::move(text); }

 private:
  void UpdateActivateButton();

  CStr m_LabelText;
  CStr m_ButtonText;
  CDDLabel* m_CurrentLabel = nullptr;
  CDDLabel* m_CurrentName = nullptr;
  CDDButtonBase* m_ActivateButton = nullptr;
  CLayoutItem* m_LabelItem = nullptr;
  CLayoutItem* m_NameItem = nullptr;
  CLayoutItem* m_ButtonItem = nullptr;
  CLayoutBox* m_CurrentRow = nullptr;
};
