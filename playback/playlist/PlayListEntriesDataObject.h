// CPlayListEntriesDataObject: playlist entries being dragged, as an OLE
// data object offering one clipboard format, "Velbrook Tunewell PlayList
// entries", in global memory. The block (little-endian 32-bit fields):
// size of the rest, source (the dragging instance, or -1), record count,
// then per entry: record size, kind (0 file, 1 folder), entry token
// (PlayListEntryTokens.h), URL length with its NUL, the URL, and for a
// file its volume. It is built once, when the object is made.
//
// Threading: reference counting is atomic; the rest is read only.
#pragma once

#include <windows.h>

#include <atomic>
#include <vector>

class CPlayListEntry;

class CPlayListEntriesDataObject : public IDataObject {
 public:
  // The object starts with one reference, the caller's.
  CPlayListEntriesDataObject(DWORD source, const CPlayListEntry* const* entries, INT count);
  CPlayListEntriesDataObject(const CPlayListEntriesDataObject&) = delete;
  CPlayListEntriesDataObject& operator=(const CPlayListEntriesDataObject&) = delete;

  // The registered format's id, asked for again at each use.
  static CLIPFORMAT GetClipboardFormat();
  const std::vector<BYTE>& GetBlock() const { return m_Block; }

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT QueryGetData(FORMATETC* format) override;
  HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
  HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
  HRESULT DUnadvise(DWORD connection) override;
  HRESULT EnumDAdvise(IEnumSTATDATA** advises) override;

 private:
  virtual ~CPlayListEntriesDataObject() = default;
  // The checks both getters make; `exactMedium` asks for global memory
  // alone.
  HRESULT CheckFormat(const FORMATETC* format, bool exactMedium) const;
  // Copies the block into the locked memory and describes the medium.
  HRESULT CopyInto(HGLOBAL memory, FORMATETC* format, STGMEDIUM* medium) const;

  std::atomic<ULONG> m_References{1};
  std::vector<BYTE> m_Block;
};

// The enumerator of the data object's one format.
class CPlayListEntriesFormatEnum : public IEnumFORMATETC {
 public:
  CPlayListEntriesFormatEnum();
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) override;
  HRESULT Skip(ULONG count) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumFORMATETC** copy) override;

 private:
  virtual ~CPlayListEntriesFormatEnum() = default;

  std::atomic<ULONG> m_References{1};
  FORMATETC m_Format;
  ULONG m_Position = 0;
};
