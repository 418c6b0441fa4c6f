/*
 * Fills three options pages, each from one plug-in host system. The constructors set the caption,
 * object type and icon and keep a plain pointer to the system; FillModuleList later walks that
 * system by index and passes each object to SetObjectItem. The pages differ just in these texts,
 * the icon and the system they ask, and the rest of their behaviour is inherited. Since the
 * pointer is not owned, the system must outlive any call of FillModuleList.
 */
#include "windows/options/ObjectListPages.h"

#include "foundation/errors/LocalText.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/enumeration/FileObjectEnumeratorProvider.h"
#include "pluginhost/filters/FileFilter.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "pluginhost/identifiers/FileIdentifier.h"
#include "pluginhost/identifiers/FileIdentifierSystem.h"

TWL_IMPLEMENT_CLASS(CFileIdentifierOptionsPage, CConfigurableObjectOptionsPage)
TWL_IMPLEMENT_CLASS(CFileFilterOptionsPage, CConfigurableObjectOptionsPage)
TWL_IMPLEMENT_CLASS(CFileObjectEnumeratorProviderOptionsPage, CConfigurableObjectOptionsPage)

CFileIdentifierOptionsPage::CFileIdentifierOptionsPage(CFileIdentifierSystem* identifiers)
    : m_Identifiers(identifiers) {
  SetName(LocalText("CFileIdentifierOptionsPage.Caption", "Identifier"));
  SetObjectType(LocalText("CFileIdentifierOptionsPage.ObjectType", "file identifier"));
  // The unqualified name finds this class's own constant, 122 here; the other two pages have 123
  // and 125.
  SetIconResource(kIconResource);
}

void CFileIdentifierOptionsPage::FillModuleList() {
  if (!m_Identifiers) return;
  const INT count = m_Identifiers->GetIdentifierCount();
  // The system's index is passed on as the item index, which keeps its order: three identifiers
  // are set as 0, 1 and 2.
  for (INT index = 0; index < count; ++index) SetObjectItem(m_Identifiers->GetIdentifier(index), index);
}

CFileFilterOptionsPage::CFileFilterOptionsPage(CFileFilterSystem* filters) : m_Filters(filters) {
  SetName(LocalText("CFileFilterOptionsPage.Caption", "Filter"));
  SetObjectType(LocalText("CFileFilterOptionsPage.ObjectType", "file filter"));
  SetIconResource(kIconResource);
}

void CFileFilterOptionsPage::FillModuleList() {
  if (!m_Filters) return;
  // The count is read once, so the set of filters must not shrink while the loop runs.
  const INT count = m_Filters->GetFilterCount();
  for (INT index = 0; index < count; ++index) SetObjectItem(m_Filters->GetFilter(index), index);
}

CFileObjectEnumeratorProviderOptionsPage::CFileObjectEnumeratorProviderOptionsPage(
    CFileObjectEnumerationSystem* enumeration)
    : m_Enumeration(enumeration) {
  SetName(LocalText("CFileObjectEnumeratorProviderOptionsPage.Caption", "File enum"));
  SetObjectType(
      LocalText("CFileObjectEnumeratorProviderOptionsPage.ObjectType", "File object enumerator provider"));
  SetIconResource(kIconResource);
}

void CFileObjectEnumeratorProviderOptionsPage::FillModuleList() {
  // A page without a system adds no rows and raises no error.
  if (!m_Enumeration) return;
  const INT count = m_Enumeration->GetProviderCount();
  for (INT index = 0; index < count; ++index) SetObjectItem(m_Enumeration->GetProvider(index), index);
}
