// The in-place transform base of callers' filters, and the media type
// helpers that go with it.
#include <new>

#include "InPlaceBase.h"
#include "twlwin/dshow.h"

TWLAPI HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source) {
  if (!target || !source) return E_POINTER;
  *target = *source;
  // The structure copy has just shared the source's format block. Clearing pointer and size first
  // leaves the target with no block when the source has no bytes or no pointer, never two owners
  // of one.
  target->pbFormat = nullptr;
  target->cbFormat = 0;
  if (source->cbFormat > 0 && source->pbFormat) {
    target->pbFormat = new (std::nothrow) BYTE[source->cbFormat];
    if (!target->pbFormat) return E_OUTOFMEMORY;
    std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
    target->cbFormat = source->cbFormat;
  }
  if (target->pUnk) target->pUnk->AddRef();
  return S_OK;
}

// Clears what it releases, so a second call on the same structure does nothing. The block must
// come from new[], as CopyMediaType makes it; the structure itself stays the caller's.
TWLAPI void FreeMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return;
  delete[] type->pbFormat;
  type->pbFormat = nullptr;
  type->cbFormat = 0;
  if (type->pUnk) type->pUnk->Release();
  type->pUnk = nullptr;
}

// For a structure that itself came from new; null passes through both steps.
TWLAPI void DeleteMediaType(AM_MEDIA_TYPE* type) {
  FreeMediaType(type);
  delete type;
}

CTransInPlaceFilter::CTransInPlaceFilter(const char*, IUnknown*, REFCLSID classId, HRESULT* result, bool)
    : classId_(classId) {
  if (result) *result = S_OK;
}

CTransInPlaceFilter::~CTransInPlaceFilter() = default;

HRESULT CTransInPlaceFilter::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IBaseFilter) {
    *object = static_cast<IBaseFilter*>(this);
    AddRef();
    return S_OK;
  }
  // Stores the class's own pointer, not its IBaseFilter part, so the asker must cast it back to
  // CTransInPlaceFilter.
  if (iid == twl::dshow::kInPlaceBaseIid) {
    *object = this;
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CTransInPlaceFilter::AddRef() { return ++references_; }

ULONG CTransInPlaceFilter::Release() {
  // Kept in a local because the object may be gone before the return.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT CTransInPlaceFilter::GetClassID(CLSID* classId) {
  if (!classId) return E_POINTER;
  *classId = classId_;
  return S_OK;
}

// By default any connection, type and segment is accepted.
HRESULT CTransInPlaceFilter::CheckConnect(PIN_DIRECTION, IPin*) { return S_OK; }
HRESULT CTransInPlaceFilter::SetMediaType(PIN_DIRECTION, const AM_MEDIA_TYPE*) { return S_OK; }
HRESULT CTransInPlaceFilter::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { return S_OK; }
