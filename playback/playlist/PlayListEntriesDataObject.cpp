/*
 * Packs playlist entries into one byte block and offers it through OLE in global memory. The
 * constructor does all the packing, so the getters only check the requested format and copy the
 * finished bytes: GetData into memory it allocates, GetDataHere into the caller's.
 * ReadPlayListEntriesBlock parses the same layout, so a change to the fields here must be made
 * there too. The small enumerator class reports the single format on offer.
 */
#include "playback/playlist/PlayListEntriesDataObject.h"

#include <cstring>
#include <string>

#include "playback/playlist/PlayListEntry.h"
#include "playback/playlist/PlayListEntryTokens.h"
#include "playback/playlist/PlayListFileEntry.h"

namespace {

constexpr const char* kFormatName = "Velbrook Tunewell PlayList entries";
constexpr DWORD kDataObjectFileKind = 0;
constexpr DWORD kFolderKind = 1;

// Appends the low byte first, whatever the machine's byte order: 0x0102 is stored as 02 01 00 00.
void StoreDword(std::vector<BYTE>& out, DWORD value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<BYTE>(value >> shift));
}

// Overwrites four bytes that must already exist from `at` on.
void PutDword(std::vector<BYTE>& out, size_t at, DWORD value) {
  for (int shift = 0; shift < 32; shift += 8) out[at++] = static_cast<BYTE>(value >> shift);
}

}  // namespace

// For one file with the URL "a.mp3", the URL length is 6 and the record size 6 + 16 = 22. The
// block is then 12 + 4 + 22 = 38 bytes, and its first field holds 34.
CPlayListEntriesDataObject::CPlayListEntriesDataObject(DWORD source, const CPlayListEntry* const* entries, INT count) {
  StoreDword(m_Block, 0);  // the size, once known
  StoreDword(m_Block, source);
  // A negative count is written as 0, matching the loop below, which then does not run.
  StoreDword(m_Block, static_cast<DWORD>(count > 0 ? count : 0));
  for (INT i = 0; i < count; ++i) {
    const CPlayListEntry& entry = *entries[i];
    // Whatever is not a file entry is written as a folder, without a volume.
    const auto* file =
        entry.IsKindOf(&CPlayListFileEntry::ClassRecord) ? static_cast<const CPlayListFileEntry*>(&entry) : nullptr;
    const std::string url = entry.GetURL();
    const DWORD urlLength = static_cast<DWORD>(url.size() + 1);
    // Counts the fields after this one: kind, token and URL length make 12, and a file's volume
    // makes 16.
    StoreDword(m_Block, urlLength + (file ? 16 : 12));
    StoreDword(m_Block, file ? kDataObjectFileKind : kFolderKind);
    StoreDword(m_Block, IssuePlayListEntryToken(entry));
    StoreDword(m_Block, urlLength);
    m_Block.insert(m_Block.end(), url.begin(), url.end());
    m_Block.push_back(0);
    if (file) StoreDword(m_Block, static_cast<DWORD>(file->GetVolume()));
  }
  // The size field leaves out its own four bytes.
  PutDword(m_Block, 0, static_cast<DWORD>(m_Block.size() - 4));
}

// Windows returns the same id for the same name throughout a session, which lets separate
// processes agree on the format.
CLIPFORMAT CPlayListEntriesDataObject::GetClipboardFormat() {
  return static_cast<CLIPFORMAT>(RegisterClipboardFormatA(kFormatName));
}

HRESULT CPlayListEntriesDataObject::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IDataObject) return E_NOINTERFACE;
  *object = static_cast<IDataObject*>(this);
  AddRef();
  return S_OK;
}

ULONG CPlayListEntriesDataObject::AddRef() { return ++m_References; }

ULONG CPlayListEntriesDataObject::Release() {
  // The count is kept in a local because the member is gone after the delete.
  const ULONG left = --m_References;
  if (left == 0) delete this;
  return left;
}

HRESULT CPlayListEntriesDataObject::CheckFormat(const FORMATETC* format, bool exactMedium) const {
  if (format->cfFormat != GetClipboardFormat()) return DV_E_FORMATETC;
  if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  // A request for global memory or a stream passes for GetData, which may choose, but fails for
  // GetDataHere, where the medium is already fixed.
  if (exactMedium ? format->tymed != TYMED_HGLOBAL : !(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
  return S_OK;
}

// The memory must hold at least the whole block; both callers see to that. If the lock fails,
// neither the medium nor the format has been changed.
HRESULT CPlayListEntriesDataObject::CopyInto(HGLOBAL memory, FORMATETC* format, STGMEDIUM* medium) const {
  void* bytes = GlobalLock(memory);
  if (!bytes) return STG_E_MEDIUMFULL;
  std::memcpy(bytes, m_Block.data(), m_Block.size());
  GlobalUnlock(memory);
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = memory;
  // With no release object, whoever receives the medium frees the memory itself.
  medium->pUnkForRelease = nullptr;
  format->tymed = TYMED_HGLOBAL;
  return S_OK;
}

HRESULT CPlayListEntriesDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_INVALIDARG;
  if (const HRESULT checked = CheckFormat(format, false); checked != S_OK) return checked;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, m_Block.size());
  if (!memory) return STG_E_MEDIUMFULL;
  const HRESULT copied = CopyInto(memory, format, medium);
  // On failure the medium never received the handle, so it is freed here; on success it belongs to
  // the caller.
  if (copied != S_OK) GlobalFree(memory);
  return copied;
}

HRESULT CPlayListEntriesDataObject::GetDataHere(FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_INVALIDARG;
  if (const HRESULT checked = CheckFormat(format, true); checked != S_OK) return checked;
  // Larger memory is fine, since the block's first field tells where the data ends. A handle with
  // size 0 fails here, because the block has at least its 12 header bytes.
  if (GlobalSize(medium->hGlobal) < m_Block.size()) return STG_E_MEDIUMFULL;
  return CopyInto(medium->hGlobal, format, medium);
}

HRESULT CPlayListEntriesDataObject::QueryGetData(FORMATETC* format) {
  if (!format) return E_INVALIDARG;
  // A target may ask for any format (0) with this aspect and medium.
  if (format->cfFormat != 0 && format->cfFormat != GetClipboardFormat()) return DV_E_FORMATETC;
  if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
  return S_OK;
}

HRESULT CPlayListEntriesDataObject::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) {
  if (!in || !out) return E_INVALIDARG;
  *out = *in;
  // The bytes do not depend on a target device, so the device is dropped and the format is
  // reported as otherwise the same.
  out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT CPlayListEntriesDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT CPlayListEntriesDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) {
  if (direction != DATADIR_GET) return E_NOTIMPL;
  if (!formats) return E_INVALIDARG;
  *formats = new CPlayListEntriesFormatEnum;
  return S_OK;
}

HRESULT CPlayListEntriesDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
  return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT CPlayListEntriesDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT CPlayListEntriesDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

CPlayListEntriesFormatEnum::CPlayListEntriesFormatEnum()
    : m_Format{CPlayListEntriesDataObject::GetClipboardFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL} {}

HRESULT CPlayListEntriesFormatEnum::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IEnumFORMATETC) return E_NOINTERFACE;
  *object = static_cast<IEnumFORMATETC*>(this);
  AddRef();
  return S_OK;
}

ULONG CPlayListEntriesFormatEnum::AddRef() { return ++m_References; }

ULONG CPlayListEntriesFormatEnum::Release() {
  const ULONG left = --m_References;
  if (left == 0) delete this;
  return left;
}

HRESULT CPlayListEntriesFormatEnum::Next(ULONG count, FORMATETC* formats, ULONG* fetched) {
  // Cleared first, so a call that yields nothing reports 0.
  if (fetched) *fetched = 0;
  if (m_Position > 0 || count == 0 || !formats) return S_FALSE;
  formats[0] = m_Format;
  if (fetched) *fetched = 1;
  m_Position = 1;
  return S_OK;
}

HRESULT CPlayListEntriesFormatEnum::Skip(ULONG count) {
  // The position is only ever 0 or 1, so the unsigned subtraction cannot wrap. Skip(1) works once;
  // a second call returns S_FALSE and leaves the position at 1.
  if (count > 1 - m_Position) return S_FALSE;
  m_Position += count;
  return S_OK;
}

HRESULT CPlayListEntriesFormatEnum::Reset() {
  m_Position = 0;
  return S_OK;
}

HRESULT CPlayListEntriesFormatEnum::Clone(IEnumFORMATETC** copy) {
  if (!copy) return E_INVALIDARG;
  *copy = new CPlayListEntriesFormatEnum;
  return S_OK;
}
