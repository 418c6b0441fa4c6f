/*
 * Builds the display-side frame parts, masks and caption writer of a window skin from its
 * description, and frees them again in Release. Create may be repeated, since it releases the
 * former contents first.
 */
#include "display/skinrender/DDAuxWindowSkin.h"

#include "display/skinrender/DDFrameParts.h"
#include "display/skinrender/DDSkin.h"
#include "display/skinrender/DDWriter.h"
#include "display/state/DisplayLock.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "skins/frames/AuxWindowSkin.h"
#include "skins/masks/Mask.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CDDAuxWindowSkin, CDDSkinBase)

void CDDAuxWindowSkin::Release() noexcept {
  for (CDIBitmap*& part : m_Parts) ReleaseFramePart(part);
  for (CMask*& mask : m_Masks) DeleteFrameMask(mask);
  delete m_CaptionWriter;
  m_CaptionWriter = nullptr;
  for (INT& margin : m_Margins) margin = 0;
  m_CaptionRect = RECT{};
  m_HorzExpansionType = m_VertExpansionType = 0;
}

HRESULT CDDAuxWindowSkin::Create(const CDisplayState* display, CAuxWindowSkin& description) {
  Release();
  const HRESULT result = BuildOrRelease(*this, [&]() -> HRESULT {
    TakeFrameParts(display, description, m_Parts, m_Masks, kPartCount);
    return CreateWriter(display, description.GetCaptionFont(), m_CaptionWriter);
  });
  // The plain figures are copied only after the build succeeded, so a failure leaves the margins,
  // caption rectangle and expansion types at the zeros set by Release.
  if (FAILED(result)) return result;
  m_CaptionRect = description.GetCaptionRect();
  for (int index = 0; index < 4; ++index) m_Margins[index] = description.GetMargin(index);
  m_HorzExpansionType = description.GetHorzExpansionType();
  m_VertExpansionType = description.GetVertExpansionType();
  m_HorzExpansionCut = description.GetHorzExpansionCut();
  m_VertExpansionCut = description.GetVertExpansionCut();
  return DD_OK;
}

CDDWriter* CDDAuxWindowSkin::GetCaptionWriter(const CDDSkin& skin) const {
  // Without a caption font of its own the window uses the skin's font 0. The caller must not
  // delete the result, and an own writer lasts only until the next Release or Create.
  return m_CaptionWriter ? m_CaptionWriter : skin.GetFontSet().GetFont(0);
}
