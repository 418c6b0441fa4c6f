/*
 * Converts and frees the in-memory frame pictures and masks that the window frame renderers own.
 */
#include "display/skinrender/DDFrameParts.h"

#include "display/state/DisplayLock.h"
#include "display/state/DisplayState.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "skins/masks/Mask.h"

void ConvertFramePart(const CDisplayState* display, CDIBitmap& part) {
  DisplayLockScope lock;
  if (display && part.HasPixels()) part.ChangeFormat(display->GetFormat(), display->GetColorTable());
}

// Pictures end through their own Release, masks by delete; both pointers become null, so repeating
// is harmless.
void ReleaseFramePart(CDIBitmap*& part) noexcept {
  if (part) part->Release();
  part = nullptr;
}

void DeleteFrameMask(CMask*& mask) noexcept {
  delete mask;
  mask = nullptr;
}
