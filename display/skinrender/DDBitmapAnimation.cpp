/*
 * Turns an animation description into one base surface and an array of frame surfaces with a
 * parallel array of delays. Create prepares the description first, because CreateSurfaces reads
 * the base, frames and delays from it afterwards. The frame count bounds both arrays, for the
 * getters as well as for Release.
 */
#include "display/skinrender/DDBitmapAnimation.h"

#include <new>

#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/MemoryError.h"
#include "skins/animation/BitmapAnimation.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CDDBitmapAnimation, CDDSkinBase)

void CDDBitmapAnimation::Release() noexcept {
  ReleaseSurface(m_Base);
  // The surfaces go before the array that holds them, and the count is cleared last because this
  // loop needs it.
  for (INT index = 0; m_Frames && index < m_FrameCount; ++index) ReleaseSurface(m_Frames[index]);
  m_Frames.reset();
  m_Delays.reset();
  m_FrameCount = 0;
}

HRESULT CDDBitmapAnimation::Create(const CDisplayState* display, CBitmapAnimation& description) {
  Release();
  try {
    description.Prepare();
  } catch (CError* error) {
    DisposeError(error);
    return E_FAIL;
  }
  return BuildOrRelease(*this, [&]() -> HRESULT { return CreateSurfaces(display, description); });
}

HRESULT CDDBitmapAnimation::CreateSurfaces(const CDisplayState* display, CBitmapAnimation& description) {
  if (!description.GetBase()) return DDERR_INVALIDPARAMS;
  if (HRESULT result = CreateSurface(display, *description.GetBase(), nullptr, &m_Base, true); FAILED(result))
    return result;
  const auto& frames = description.GetFrames();
  const auto& delays = description.GetDelays();
  // A still background ends here with just its base surface, which counts as success.
  if (frames.empty()) return DD_OK;
  const size_t count = frames.size();
  m_Frames.reset(new (std::nothrow) IDirectDrawSurface2*[count]());
  m_Delays.reset(new (std::nothrow) INT[count]());
  if (!m_Frames || !m_Delays) ThrowMemoryError();
  // Set before the loop, so that a failure at a later frame lets Release reach the surfaces
  // already made; the entries not yet filled are null.
  m_FrameCount = static_cast<INT>(count);
  for (size_t index = 0; index < count; ++index) {
    if (HRESULT result = CreateSurface(display, *frames[index], nullptr, &m_Frames[index], true); FAILED(result))
      return result;
    // With three frames and two delays, the third frame gets 0.
    m_Delays[index] = index < delays.size() ? delays[index] : 0;
  }
  return DD_OK;
}

IDirectDrawSurface2* CDDBitmapAnimation::GetFrameSurface(INT index) const {
  return index >= 0 && index < m_FrameCount ? m_Frames[index] : nullptr;
}

INT CDDBitmapAnimation::GetFrameDelay(INT index) const {
  return index >= 0 && index < m_FrameCount ? m_Delays[index] : 0;
}
