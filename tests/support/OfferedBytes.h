// A data object offering one clipboard format's bytes in global memory, as
// another program's drag offers them; not reference counted (it lives on
// the test's stack).
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <utility>

namespace twltest {

// Answers GetData with a fresh copy of the bytes on each call, once QueryGetData has accepted the
// format. The count methods return constants, so a receiver's Release never destroys the object,
// and it must outlive whoever holds the pointer. Calls outside these get a fixed refusal.
class OfferedBytes final : public IDataObject {
 public:
  OfferedBytes(CLIPFORMAT format, std::string bytes) : m_Format(format), m_Bytes(std::move(bytes)) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // A moveable block has to be locked to get an address to copy to. With pUnkForRelease null the
  // block belongs to the receiver, whose ReleaseStgMedium frees it, so later calls are unaffected.
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, m_Bytes.size());
    std::memcpy(GlobalLock(memory), m_Bytes.data(), m_Bytes.size());
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  // Only cfFormat is compared; the medium and aspect asked for play no part, and a null format is
  // refused.
  HRESULT QueryGetData(FORMATETC* format) override {
    return format && format->cfFormat == m_Format ? S_OK : DV_E_FORMATETC;
  }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

 private:
  CLIPFORMAT m_Format;
  std::string m_Bytes;
};

}  // namespace twltest
