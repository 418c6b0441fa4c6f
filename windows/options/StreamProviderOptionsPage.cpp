/*
 * Lists the data system's stream providers and directs the page's buttons and description to the
 * selected one. FillModuleList stores each provider's pointer in its row, and the other methods
 * ask for the selected provider anew each time, so none of them keeps a pointer. With no
 * selection, the button actions show a message while the update methods clear or disable their
 * control.
 */
#include "windows/options/StreamProviderOptionsPage.h"

#include "display/auxwindow/AuxMessageBox.h"
#include "display/window/WindowHost.h"
#include "foundation/errors/LocalText.h"
#include "playback/data/DataSystem.h"
#include "pluginhost/hostapi/HostSlots.h"
#include "pluginhost/streams/PlugInStreamProviderBase.h"

TWL_IMPLEMENT_CLASS(CStreamProviderOptionsPage, CModuleOptionsPage)

CStreamProviderOptionsPage::CStreamProviderOptionsPage(CDataSystem* data)
    : m_Data(data), m_ObjectType(LocalText("CStreamProviderOptionsPage.ObjectType", "stream provider")) {
  SetName(LocalText("CStreamProviderOptionsPage.Caption", "Stream"));
}

void CStreamProviderOptionsPage::Create(COptionsWindow* window, int index) {
  CModuleOptionsPage::Create(window, index);
  // The returned image number is what FillModuleList gives to providers that report a negative
  // one.
  m_DefaultImage = hostapi::HOST_AddIcon(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kIconResource)));
}

// Rows already listed stay; providers loaded since are appended.
void CStreamProviderOptionsPage::FillModuleList() {
  HWND list = GetModuleList().GetListHandle();
  if (!list || !m_Data) return;
  CDataSystem& data = *m_Data;
  const int count = data.GetStreamProviderCount();
  // Starting at the present row count appends only what is new: with 3 rows and 5 providers,
  // numbers 3 and 4 are added. This relies on the providers already listed keeping their numbers.
  for (int row = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); row < count; ++row) {
    CPlugInStreamProviderBase* provider = data.GetStreamProvider(row);
    if (!provider) continue;
    const int image = provider->GetImageIndex();
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = row;
    // The cast is needed because LVITEMA has a non-const text field; inserting only reads it. A
    // null name becomes an empty text.
    item.pszText = const_cast<char*>(provider->GetName() ? provider->GetName() : "");
    item.iImage = image < 0 ? m_DefaultImage : image;
    // The row refers to the provider without owning it.
    item.lParam = reinterpret_cast<LPARAM>(provider);
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
}

// The box carries the short line as its text and the request in its title.
void CStreamProviderOptionsPage::ShowNoSelection(bool configure) {
  AuxMessageBox(Host(), GetWindowHandle(), NoSelectionShortText(configure, m_ObjectType).c_str(),
                NoSelectionLongText(configure, m_ObjectType).c_str(), MB_ICONEXCLAMATION);
}

void CStreamProviderOptionsPage::Configure() {
  if (CPlugInStreamProviderBase* provider = GetSelectedProvider()) provider->Configure(GetWindowHandle());
  else ShowNoSelection(true);
}

void CStreamProviderOptionsPage::MoreInfo() {
  if (CPlugInStreamProviderBase* provider = GetSelectedProvider()) provider->ShowInfo(GetWindowHandle());
  else ShowNoSelection(false);
}

void CStreamProviderOptionsPage::UpdateDescription() {
  CPlugInStreamProviderBase* provider = GetSelectedProvider();
  GetModuleList().SetDescription(provider ? provider->GetDescription() : "");
}

void CStreamProviderOptionsPage::UpdateConfigureButton() {
  CPlugInStreamProviderBase* provider = GetSelectedProvider();
  // The null test comes first, so HasConfigure is asked only of a selected provider.
  SetButtonEnabled(GetConfigureButton(), provider && provider->HasConfigure());
}

void CStreamProviderOptionsPage::UpdateMoreInfoButton() {
  CPlugInStreamProviderBase* provider = GetSelectedProvider();
  SetButtonEnabled(GetMoreInfoButton(), provider && provider->HasInfo());
}
