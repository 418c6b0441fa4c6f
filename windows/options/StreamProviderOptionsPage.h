// The "Stream" page: the data system's stream providers as a module list,
// each with its name and image (the page's own icon for a provider
// without one), its description below, and its Configure and More Info
// dialogs. Showing the page again appends the providers loaded since.
//
// Threading: the user-interface thread.
#pragma once

#include "foundation/runtime/Str.h"
#include "windows/options/ModuleOptionsPage.h"

class CDataSystem;
class CPlugInStreamProviderBase;

class CStreamProviderOptionsPage : public CModuleOptionsPage {
  TWL_DECLARE_CLASS(CStreamProviderOptionsPage)
 public:
  static constexpr WORD kIconResource = 121;

  // `data`: the providers listed; not owned, null lists none.
  explicit CStreamProviderOptionsPage(CDataSystem* data);

  void Create(COptionsWindow* window, int index) override;
  void FillModuleList() override;
  void Configure() override;
  void MoreInfo() override;
  void UpdateDescription() override;
  void UpdateConfigureButton() override;
  void UpdateMoreInfoButton() override;

  CPlugInStreamProviderBase* GetSelectedProvider() const {
    return static_cast<CPlugInStreamProviderBase*>(GetSelectedModule());
  }
  int GetDefaultImage() const { return m_DefaultImage; }

 private:
  void ShowNoSelection(bool configure);

  CDataSystem* m_Data;
  CStr m_ObjectType;
  int m_DefaultImage = -1;
};
