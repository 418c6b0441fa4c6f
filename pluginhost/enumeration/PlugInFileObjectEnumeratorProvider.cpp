/*
 * Forwards the host's provider, enumerator and control-item calls to a plug-in's function table,
 * once for both interface versions. CreateEnumerator wraps the listing the plug-in starts; the
 * enumerator then passes each merged batch on as a handle and remembers it until the plug-in lets
 * it go or the listing ends. Control items pair the plug-in's opaque data with the table and
 * context needed to use it. Optional slots are tested before they are called, while the mandatory
 * ones are checked once, in InitProvider.
 */
#include "pluginhost/enumeration/PlugInFileObjectEnumeratorProvider.h"

#include <new>

#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "pluginhost/enumeration/EnumerationHandles.h"
#include "pluginhost/enumeration/FileObjectEnumeration.h"
#include "pluginhost/enumeration/FileObjectEnumerationContext.h"
#include "pluginhost/enumeration/FileObjectMenu.h"
#include "pluginhost/handles/HandedOutProxyList.h"

TWL_IMPLEMENT_CLASS(CPlugInFileObjectEnumerator, CFileObjectEnumerator)
TWL_IMPLEMENT_CLASS(CPlugInFileObjectEnumerator2, CFileObjectEnumerator)
TWL_IMPLEMENT_CLASS(CPlugInFileBrowserControlItem, CFileBrowserControlItem)
TWL_IMPLEMENT_CLASS(CPlugInFileBrowserControlItem2, CFileBrowserControlItem)
TWL_IMPLEMENT_CREATABLE_CLASS(CPlugInFileObjectEnumeratorProvider, CFileObjectEnumeratorProvider)
TWL_IMPLEMENT_CREATABLE_CLASS(CPlugInFileObjectEnumeratorProvider2, CFileObjectEnumeratorProvider)

namespace {

// The templates create these concrete classes rather than their own template types, so that each
// object has the class declared for its version.
template <int Version>
using EnumeratorClass = std::conditional_t<Version == 2, CPlugInFileObjectEnumerator2, CPlugInFileObjectEnumerator>;
template <int Version>
using ControlItemClass =
    std::conditional_t<Version == 2, CPlugInFileBrowserControlItem2, CPlugInFileBrowserControlItem>;

}  // namespace

// ---------------------------------------------------------------------------
// The listing

template <int Version>
TPlugInFileObjectEnumerator<Version>::~TPlugInFileObjectEnumerator() {
  // The plug-in ends its listing first, since until this returns it may still read its batches or
  // release them itself. Only what is left afterwards is retired.
  m_Call(&Table::FILEENUMERATOR_Release, m_Handle);
  HandedOutFileEnums& batches = GetHandedOutFileEnums();
  for (HOST_FILEENUM handle : m_HandedOut) {
    // The pin ends with the if statement, so this function no longer holds it when Retire runs. A
    // handle that finds nothing, or a batch of another owner, is left alone.
    bool ours = false;
    if (auto pin = batches.Find(handle)) ours = pin->GetOwner() == this;
    if (ours) batches.Retire(handle);
  }
}

template <int Version>
void TPlugInFileObjectEnumerator<Version>::OnResults(CFileObjectEnumeration* results, bool allFinished) {
  // The owner is set before the batch gets a handle; the clean-up below and the destructor
  // recognise this enumerator's batches by it.
  results->SetOwner(this);
  const HOST_FILEENUM handle = GetHandedOutFileEnums().Add(results);
  // Batches the plug-in released meanwhile are forgotten, so the list
  // stays as short as what it holds.
  HandedOutFileEnums& batches = GetHandedOutFileEnums();
  std::erase_if(m_HandedOut, [&](HOST_FILEENUM earlier) {
    auto pin = batches.Find(earlier);
    return !pin || pin->GetOwner() != this;
  });
  // Recorded before the call, because the plug-in may release the batch inside it. The entry is
  // then stale, and the next OnResults drops it.
  m_HandedOut.push_back(handle);
  m_Call(&Table::FILEENUMERATOR_OnResults, m_Handle, handle, allFinished ? TRUE : FALSE);
}

// ---------------------------------------------------------------------------
// Control items

template <int Version>
TPlugInFileBrowserControlItem<Version>::~TPlugInFileBrowserControlItem() {
  if (m_Data && m_Call.Has(&Table::CONTROLITEM_Free)) m_Call(&Table::CONTROLITEM_Free, m_Data);
}

template <int Version>
void TPlugInFileBrowserControlItem<Version>::Execute(DWORD event, DWORD key, HWND window) {
  if (!m_Data || !m_Call.Has(&Table::CONTROLITEM_Execute)) return;
  m_Call(&Table::CONTROLITEM_Execute, m_Data, event, key, window);
}

// The data means something only to the plug-in that made it, so it is compared only between items
// with the same table and, for version 2, the same context. A null `other` fails the cast and
// gives false. Without the optional slot, an item does not even equal itself.
template <int Version>
bool TPlugInFileBrowserControlItem<Version>::IsEqual(CFileBrowserControlItem* other) {
  auto* same = dynamic_cast<TPlugInFileBrowserControlItem*>(other);
  if (!same || same->m_Call.table != m_Call.table) return false;
  if (Version == 2 && same->m_Call.context != m_Call.context) return false;
  if (!m_Call.Has(&Table::CONTROLITEM_IsEqual)) return false;
  return m_Call(&Table::CONTROLITEM_IsEqual, m_Data, same->m_Data) != 0;
}

// ---------------------------------------------------------------------------
// The provider

template <int Version>
bool TPlugInFileObjectEnumeratorProvider<Version>::InitProvider(const void* table, PLUGIN_CONTEXT context,
                                                                 const char* name, const char* key,
                                                                 const char* plugInName) {
  // Unloading comes before the check, so a refused table does not leave the provider with its
  // earlier one.
  this->Unload();
  const auto* provider = static_cast<const Table*>(table);
  if (!HasMandatorySlots(provider, {TWL_MANDATORY_SLOT(provider, FILEENUMPROVIDER_EnumerateFolder),
                                    TWL_MANDATORY_SLOT(provider, FILEENUMERATOR_OnResults),
                                    TWL_MANDATORY_SLOT(provider, FILEENUMERATOR_Release)}))
    return false;
  return this->InitHead(table, context, name, key, plugInName);
}

template <int Version>
bool TPlugInFileObjectEnumeratorProvider<Version>::RegisterProxyTypes(CProxyDataBase& proxies) {
  // Having nothing to register counts as success; false is kept for a plug-in whose own call
  // fails.
  if (!this->IsLoaded() || !this->Has(&Table::FILEENUMPROVIDER_RegisterProxyTypes)) return true;
  CHandedOutProxyList list(proxies);
  return this->Call(&Table::FILEENUMPROVIDER_RegisterProxyTypes, list.GetHandle()) != 0;
}

template <int Version>
CFileObjectEnumerator* TPlugInFileObjectEnumeratorProvider<Version>::CreateEnumerator(
    CFileObjectEnumerationContext& context, const char* url, const char* pattern, DWORD flags, HWND owner) {
  if (!this->IsLoaded()) return nullptr;
  PLUGIN_ENUMERATION handle = 0;
  // A zero result throws the error held for this thread. Success with the handle still 0 means the
  // plug-in has nothing to list for this URL, and the caller gets null.
  if (!this->Call(&Table::FILEENUMPROVIDER_EnumerateFolder, context.GetHandle(), url, pattern, flags, owner, &handle))
    RaiseThreadError();
  if (!handle) return nullptr;
  const PLUGIN_CONTEXT objectContext = this->Head().GetContext();
  // The non-throwing new leaves a chance to give the plug-in's handle back when memory runs out;
  // an exception from here would lose the running listing.
  auto* enumerator = new (std::nothrow) EnumeratorClass<Version>(&this->Slots(), objectContext, handle);
  if (!enumerator) {
    this->Call(&Table::FILEENUMERATOR_Release, handle);
    ThrowMemoryError();
  }
  return enumerator;
}

// The menu is handed out for the call only, so an item added later is
// refused.
template <int Version>
bool TPlugInFileObjectEnumeratorProvider<Version>::AddMenuItems(CFileObjectMenu& menu, INT fileCount,
                                                                const char* const* files, INT folderCount,
                                                                const char* const* folders) {
  if (!this->IsLoaded() || !this->Has(&Table::FILEENUMPROVIDER_AddMenuItems)) return true;
  CHandedOutFileObjectMenu handedOut(menu);
  // Negative counts become 0, since a cast of -1 to DWORD would announce 4294967295 entries.
  return this->Call(&Table::FILEENUMPROVIDER_AddMenuItems, handedOut.GetHandle(),
                    static_cast<DWORD>(fileCount < 0 ? 0 : fileCount), files,
                    static_cast<DWORD>(folderCount < 0 ? 0 : folderCount), folders, menu.GetOwner()) != 0;
}

// Returns null when the provider is not loaded; no item has then taken `data`, so CONTROLITEM_Free
// is not called for it. The constructor takes the flags before the image index, the reverse of
// this method's order, and a swap of the two integers would still compile.
template <int Version>
CFileBrowserControlItem* TPlugInFileObjectEnumeratorProvider<Version>::MakeControlItem(PLUGIN_ITEMDATA data,
                                                                                      const char* text,
                                                                                      INT imageIndex, DWORD flags) {
  if (!this->IsLoaded()) return nullptr;
  return new ControlItemClass<Version>(&this->Slots(), this->Head().GetContext(), data, text, flags, imageIndex);
}

// The member bodies are visible only in this source, and the header declares these instantiations
// extern. A further version needs its lines in both places, or its users will not link.
template class TPlugInFileObjectEnumerator<1>;
template class TPlugInFileObjectEnumerator<2>;
template class TPlugInFileBrowserControlItem<1>;
template class TPlugInFileBrowserControlItem<2>;
template class TPlugInFileObjectEnumeratorProvider<1>;
template class TPlugInFileObjectEnumeratorProvider<2>;
