// OLE data objects as dragged and clipboard data: the format description,
// the storage medium, the data object and format enumerator interfaces,
// their result codes, and the registered clipboard formats. Data travels
// in global memory (memory.h). Plain declarations; RegisterClipboardFormatA
// may be called from any thread.
#pragma once

#include "com.h"
#include "memory.h"
#include "types.h"

typedef WORD CLIPFORMAT;

#define GMEM_DDESHARE 0x2000u

#define TYMED_NULL 0u
#define TYMED_HGLOBAL 1u
#define TYMED_FILE 2u
#define DVASPECT_CONTENT 1u
#define DATADIR_GET 1u
#define DATADIR_SET 2u

#define DV_E_FORMATETC static_cast<HRESULT>(0x80040064)
#define DV_E_TYMED static_cast<HRESULT>(0x80040069)
#define DV_E_DVASPECT static_cast<HRESULT>(0x8004006B)
#define OLE_E_ADVISENOTSUPPORTED static_cast<HRESULT>(0x80040003)
#define STG_E_MEDIUMFULL static_cast<HRESULT>(0x80030070)
#define DATA_S_SAMEFORMATETC static_cast<HRESULT>(0x00040130)

inline constexpr IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IEnumFORMATETC = {
    0x00000103, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Never looked into by the layer's users; only passed as null.
struct DVTARGETDEVICE;
class IAdviseSink;
class IEnumSTATDATA;

typedef struct tagFORMATETC {
  CLIPFORMAT cfFormat;
  DVTARGETDEVICE* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
} FORMATETC;
typedef FORMATETC* LPFORMATETC;

typedef struct tagSTGMEDIUM {
  DWORD tymed;
  union {
    HGLOBAL hGlobal;
    LPWSTR lpszFileName;
  };
  IUnknown* pUnkForRelease;
} STGMEDIUM;
typedef STGMEDIUM* LPSTGMEDIUM;

class IEnumFORMATETC : public IUnknown {
 public:
  virtual HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFORMATETC** copy) = 0;

 protected:
  ~IEnumFORMATETC() = default;
};

class IDataObject : public IUnknown {
 public:
  virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* format) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) = 0;
  virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
  virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) = 0;
  virtual HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) = 0;
  virtual HRESULT DUnadvise(DWORD connection) = 0;
  virtual HRESULT EnumDAdvise(IEnumSTATDATA** advises) = 0;

 protected:
  ~IDataObject() = default;
};
typedef IDataObject* LPDATAOBJECT;

// The format id of a name: the same id for every call with the same name
// (compared without case) in this process, counting from 0xC000; 0 with
// ERROR_INVALID_PARAMETER for a null or empty name.
TWLAPI UINT RegisterClipboardFormatA(LPCSTR name);
