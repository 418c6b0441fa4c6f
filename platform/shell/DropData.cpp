/*
 * Serves stored byte blocks to a drop's receiver through IDataObject, and builds the file-list and
 * text blocks that a drop carries. The owner fills the object with Offer; a receiver then asks by
 * clipboard format, and GetData copies only what QueryGetData has accepted. Storing, enumerating
 * and change notices are turned down with fixed error codes. The reference count is atomic but the
 * format list has no lock, so offers must be finished before the object is shared.
 */
#include "DropData.h"

#include <cstring>

namespace twl::shell {

void DropData::Offer(CLIPFORMAT format, std::vector<BYTE> bytes) {
  m_Offered.push_back(Offered{format, std::move(bytes)});
}

const DropData::Offered* DropData::Find(const FORMATETC* format) const {
  if (!format) return nullptr;
  // The first match wins: a second offer of the same format is stored but never served.
  for (const Offered& offered : m_Offered)
    if (offered.format == format->cfFormat) return &offered;
  return nullptr;
}

HRESULT DropData::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IDataObject) return E_NOINTERFACE;
  *object = static_cast<IDataObject*>(this);
  AddRef();
  return S_OK;
}

ULONG DropData::AddRef() { return ++m_References; }

ULONG DropData::Release() {
  // Kept in a local because no member may be read once the object has deleted itself.
  const ULONG left = --m_References;
  if (left == 0) delete this;
  return left;
}

HRESULT DropData::QueryGetData(FORMATETC* format) {
  if (!format) return E_INVALIDARG;
  if (!Find(format)) return DV_E_FORMATETC;
  // A bit mask: a request naming several media passes if global memory is among them.
  if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
  return S_OK;
}

HRESULT DropData::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (!medium) return E_INVALIDARG;
  if (HRESULT checked = QueryGetData(format); checked != S_OK) return checked;
  // Cannot be null here, as QueryGetData has just found the same format.
  const Offered& offered = *Find(format);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, offered.bytes.size());
  if (!memory) return E_OUTOFMEMORY;
  if (!offered.bytes.empty()) {
    void* to = GlobalLock(memory);
    std::memcpy(to, offered.bytes.data(), offered.bytes.size());
    GlobalUnlock(memory);
  }
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = memory;
  // With no owner set, ReleaseStgMedium frees the memory itself.
  medium->pUnkForRelease = nullptr;
  return S_OK;
}

HRESULT DropData::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT DropData::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  if (out) out->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT DropData::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
HRESULT DropData::EnumFormatEtc(DWORD, IEnumFORMATETC** formats) {
  if (formats) *formats = nullptr;
  return E_NOTIMPL;
}
HRESULT DropData::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT DropData::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT DropData::EnumDAdvise(IEnumSTATDATA** advises) {
  if (advises) *advises = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

std::vector<BYTE> MakeFileDropBlock(const std::vector<std::string>& paths) {
  DROPFILES header{};
  header.pFiles = sizeof header;
  std::vector<BYTE> block(sizeof header);
  std::memcpy(block.data(), &header, sizeof header);
  // Paths "a" and "bc" add a 0 b c 0, and the final zero is the empty name that ends the list.
  for (const std::string& path : paths) {
    block.insert(block.end(), path.begin(), path.end());
    block.push_back(0);
  }
  block.push_back(0);
  return block;
}

std::vector<BYTE> MakeTextBlock(const std::string& text) {
  std::vector<BYTE> block(text.begin(), text.end());
  block.push_back(0);
  return block;
}

}  // namespace twl::shell
