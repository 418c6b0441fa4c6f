/*
 * Builds a bar in one of two forms from its description. Create copies the rectangle and takes the
 * mask, then either makes a surface from the picture or, when there is a script, leaves the work
 * to CreateScripted, which fills the bar data and keeps the picture in memory. Release clears both
 * forms and runs before each build.
 */
#include "display/skinrender/DDBarSkin.h"

#include <new>

#include "display/state/DisplayLock.h"
#include "display/state/DisplayState.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/runtime/MemoryError.h"
#include "skins/bars/BarData.h"
#include "skins/bars/BarScript.h"
#include "skins/bars/BarSkin.h"
#include "skins/masks/Mask.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CDDBarSkin, CDDSkinBase)

void CDDBarSkin::Release() noexcept {
  ReleaseSurface(m_Surface);
  delete m_BarData;
  m_BarData = nullptr;
  if (m_Bitmap) m_Bitmap->Release();
  m_Bitmap = nullptr;
  delete m_Mask;
  m_Mask = nullptr;
  m_Rect = RECT{};
  m_PictureSize = SIZE{};
  m_Created = false;
}

HRESULT CDDBarSkin::Create(const CDisplayState* display, CBarSkin& description, INT steps) {
  Release();
  if (!description.IsDefined()) return DD_OK;
  m_Created = true;
  m_Rect = description.GetRect();
  m_Mask = description.GetMask();
  // Release deletes the mask, so the description must not keep a pointer to it.
  description.SetMask(nullptr);
  CDIBitmap* picture = description.GetBitmap();
  m_PictureSize = SIZE{static_cast<LONG>(picture->GetWidth()), static_cast<LONG>(picture->GetHeight())};
  return BuildOrRelease(*this, [&]() -> HRESULT {
    if (!description.GetScript()) return CreateSurface(display, *picture, m_Mask, &m_Surface, false);
    CreateScripted(display, description, steps);
    return DD_OK;
  });
}

void CDDBarSkin::CreateScripted(const CDisplayState* display, CBarSkin& description, INT steps) {
  m_BarData = new (std::nothrow) CBarData;
  if (!m_BarData) ThrowMemoryError();
  // The bar data walks the mask by the picture's size.
  const bool maskFits = m_Mask && m_Mask->GetWidth() == m_PictureSize.cx && m_Mask->GetHeight() == m_PictureSize.cy;
  // A mask of another size is withheld: with a 100 by 20 picture and a 100 by 10 mask, Init gets
  // null, though m_Mask still holds the mask.
  m_BarData->Init(*description.GetScript(), maskFits ? m_Mask->GetBytes() : nullptr, m_PictureSize.cx,
                  m_PictureSize.cy, steps);
  m_Bitmap = description.GetBitmap();
  description.SetBitmap(nullptr);
  // The conversion reads the display's format and colour table, hence the lock; it is taken only
  // after the bar data is filled.
  DisplayLockScope lock;
  if (display) m_Bitmap->ChangeFormat(display->GetFormat(), display->GetColorTable());
}
