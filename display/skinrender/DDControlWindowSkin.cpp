/*
 * Prepares the control window's frame by taking its bands and masks from the description and
 * building its colours and optional fonts. The plain values, margins and expansion settings, are
 * copied only once everything that can fail has succeeded. GetFontSet then chooses between the
 * window's fonts and those of the skin passed in.
 */
#include "display/skinrender/DDControlWindowSkin.h"

#include "display/skinrender/DDFrameParts.h"
#include "display/skinrender/DDSkin.h"
#include "display/state/DisplayLock.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "skins/frames/ControlWindowSkin.h"
#include "skins/masks/Mask.h"
#include "skins/sets/SkinColorSet.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CDDControlWindowSkin, CDDSkinBase)

void CDDControlWindowSkin::Release() noexcept {
  for (CDIBitmap*& part : m_Parts) ReleaseFramePart(part);
  for (CMask*& mask : m_Masks) DeleteFrameMask(mask);
  m_Colors.Release();
  m_Fonts.Release();
  for (INT& margin : m_Margins) margin = 0;
  m_ExpansionType = 0;
  m_ExpansionCut = true;
}

HRESULT CDDControlWindowSkin::Create(const CDisplayState* display, CControlWindowSkin& description,
                                     const CSkinColorSet& skinColors) {
  Release();
  const HRESULT result = BuildOrRelease(*this, [&]() -> HRESULT {
    // This empties the description, so even after a failure another Create needs a newly loaded
    // one.
    TakeFrameParts(display, description, m_Parts, m_Masks, kPartCount);
    const CSkinColorSet* own = description.GetColorSet();
    if (HRESULT made = m_Colors.Create(display, own ? *own : skinColors); FAILED(made)) return made;
    const CSkinFontSet* fonts = description.GetFontSet();
    // Without fonts of its own the window leaves m_Fonts not created, which is what GetFontSet
    // tests.
    return fonts ? m_Fonts.Create(display, *fonts) : DD_OK;
  });
  // Margins and expansion settings then keep the defaults Release gave them.
  if (FAILED(result)) return result;
  for (int index = 0; index < 4; ++index) m_Margins[index] = description.GetMargin(index);
  m_ExpansionType = description.GetExpansionType();
  m_ExpansionCut = description.GetExpansionCut();
  return DD_OK;
}

const CDDSkinFontSet& CDDControlWindowSkin::GetFontSet(const CDDSkin& skin) const {
  return m_Fonts.IsCreated() ? m_Fonts : skin.GetFontSet();
}
