// The data object of a shell drop: each offered clipboard format with its
// bytes, handed out as a fresh global memory block per GetData (the
// receiver frees it with ReleaseStgMedium). Reference counted from 1.
// Any thread.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "twlwin/dragdrop.h"

namespace twl::shell {

class DropData final : public IDataObject {
 public:
  DropData() = default;
  DropData(const DropData&) = delete;
  DropData& operator=(const DropData&) = delete;

  void Offer(CLIPFORMAT format, std::vector<BYTE> bytes);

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
  struct Offered {
    CLIPFORMAT format;
    std::vector<BYTE> bytes;
  };
  ~DropData() = default;
  const Offered* Find(const FORMATETC* format) const;

  std::atomic<ULONG> m_References{1};
  std::vector<Offered> m_Offered;
};

// A CF_HDROP block (DROPFILES and the names as 8-bit text) of the paths.
std::vector<BYTE> MakeFileDropBlock(const std::vector<std::string>& paths);
// A zero-terminated text as the bytes of a format.
std::vector<BYTE> MakeTextBlock(const std::string& text);

}  // namespace twl::shell
