// The options pages that only list the objects of one plug-in host system,
// in the system's order: file identifiers, file filters and file-object
// enumerator providers.
//
// Threading: the user-interface thread.
#pragma once

#include "windows/options/ConfigurableObjectOptionsPage.h"

class CFileFilterSystem;
class CFileObjectEnumerationSystem;
class CFileIdentifierSystem;

class CFileIdentifierOptionsPage : public CConfigurableObjectOptionsPage {
  TWL_DECLARE_CLASS(CFileIdentifierOptionsPage)
 public:
  static constexpr WORD kIconResource = 122;
  // Not owned; null lists no identifier.
  explicit CFileIdentifierOptionsPage(CFileIdentifierSystem* identifiers);
  void FillModuleList() override;

 private:
  CFileIdentifierSystem* m_Identifiers;
};

class CFileFilterOptionsPage : public CConfigurableObjectOptionsPage {
  TWL_DECLARE_CLASS(CFileFilterOptionsPage)
 public:
  static constexpr WORD kIconResource = 123;
  // Not owned; null lists no filter.
  explicit CFileFilterOptionsPage(CFileFilterSystem* filters);
  void FillModuleList() override;

 private:
  CFileFilterSystem* m_Filters;
};

class CFileObjectEnumeratorProviderOptionsPage : public CConfigurableObjectOptionsPage {
  TWL_DECLARE_CLASS(CFileObjectEnumeratorProviderOptionsPage)
 public:
  static constexpr WORD kIconResource = 125;
  // Not owned; null lists no provider.
  explicit CFileObjectEnumeratorProviderOptionsPage(CFileObjectEnumerationSystem* enumeration);
  void FillModuleList() override;

 private:
  CFileObjectEnumerationSystem* m_Enumeration;
};
