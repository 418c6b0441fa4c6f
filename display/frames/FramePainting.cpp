/*
 * Turns a host's skin parts into pictures and paints them into a locked surface or a byte mask.
 * Each painter takes the display lock, fetches the skin only if its parts are complete, checks the
 * clip, and then hands pictures, target and stretcher to the cell painting. The surface painters
 * also lock the clip's pixels and must unlock them on every way out. The auxiliary frame adds its
 * caption after that unlock. The mask painters share the layout rules but take sizes from the
 * parts, so mask and picture line up.
 */
#include "display/frames/FramePainting.h"

#include "display/directx/DirectDrawFailure.h"
#include "display/frames/FrameCells.h"
#include "display/frames/FrameGeometry.h"
#include "display/skinrender/DDSkin.h"
#include "display/skinrender/DDWriter.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/bitmaps/BitmapStretcher.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/errors/ThreadErrorState.h"
#include "skins/masks/Mask.h"

namespace {

constexpr INT kPartCount = 9;

// The top row of a bottom-up bitmap lies last in memory, so its picture starts there and steps
// backwards: with 3 rows of 8 bytes it starts at byte 16 with a pitch of -8. A missing part or one
// without pixels gives an empty picture of size 0.
FramePicture PictureOf(const CDIBitmap* part) {
  if (!part || !part->HasPixels()) return {};
  const INT stride = static_cast<INT>(part->GetBytesPerRow() + part->GetRowPadding());
  const INT height = static_cast<INT>(part->GetHeight());
  const BYTE* pixels = part->GetPixels();
  if (part->IsTopDown()) return {pixels, stride, static_cast<INT>(part->GetWidth()), height};
  return {pixels + static_cast<ptrdiff_t>(height - 1) * stride, -stride, static_cast<INT>(part->GetWidth()), height};
}

// A mask's picture, or (no mask) the sizes of the part with no pixels. The
// layout follows the parts, so a mask of another size than its part counts
// as none: all of the part is inside.
FramePicture MaskPictureOf(const CMask* mask, const CDIBitmap* part) {
  const INT width = part ? static_cast<INT>(part->GetWidth()) : 0;
  const INT height = part ? static_cast<INT>(part->GetHeight()) : 0;
  // Mask rows hold one byte a pixel and follow each other without padding, so the pitch is the
  // width itself.
  if (mask && mask->GetBytes() && mask->GetWidth() == width && mask->GetHeight() == height)
    return {mask->GetBytes(), width, width, height};
  return {nullptr, 0, width, height};
}

// Parts converted for another display mode than the surface's would be
// read past their rows.
bool PartsMatchTarget(const CDIBitmap* const* parts, int count, const FrameTarget& target) {
  // Bits are rounded up to whole bytes, so 15 and 16 bits both count as 2. Every entry must be
  // non-null, which the skin lookups below ensure.
  for (int index = 0; index < count; ++index)
    if (static_cast<INT>((parts[index]->GetFormat().bitsPerPixel + 7) / 8) != target.bytesPerPixel) return false;
  return true;
}

// Only type 1 tiles; any other value stretches.
FrameSpread SpreadOf(INT expansionType) { return expansionType == 1 ? FrameSpread::kTile : FrameSpread::kStretch; }

// Null means the whole window. -1: invalid, 0: empty, 1: something to paint.
int CheckClip(const RECT* clip, INT width, INT height, RECT& area) {
  area = clip ? *clip : RECT{0, 0, width, height};
  // An empty clip must still lie within the window, since this test comes before the one for
  // emptiness. With a null clip a negative width or height ends up here too, as a reversed
  // rectangle.
  if (area.right < area.left || area.bottom < area.top || area.left < 0 || area.top < 0 || area.right > width ||
      area.bottom > height)
    return -1;
  return area.left == area.right || area.top == area.bottom ? 0 : 1;
}

void SetInvalidClipError() { SetThreadError(7, 1, GetMiscErrorText(1).c_str()); }

// All nine parts or nothing: callers dereference the parts without further checks.
const CDDAuxWindowSkin* AuxSkinWithParts(CWindowHost& host) {
  const CDDAuxWindowSkin& skin = host.GetDDSkin().GetAuxWindowSkin();
  for (int index = 0; index < kPartCount; ++index)
    if (!skin.GetPart(index)) return nullptr;
  return &skin;
}

const CDDControlWindowSkin* ControlSkinWithParts(CWindowHost& host) {
  const CDDControlWindowSkin& skin = host.GetDDSkin().GetControlWindowSkin(host.GetMode());
  for (int index = 0; index < CDDControlWindowSkin::kPartCount; ++index)
    if (!skin.GetPart(index)) return nullptr;
  return &skin;
}

// The painter returned points at the caller's stretcher, which must stay alive until the painting
// is done. Blending is off for masks and palettized pictures, because a value between two palette
// indexes is not a colour between them.
FramePainter PainterFor(CBitmapStretcher& stretcher, const CDIBitmap& first, bool masks) {
  CPixelFormat format;
  if (masks)
    format.SetIndexed(8, nullptr);
  else
    format = first.GetFormat();
  stretcher.SetFormat(format);
  return FramePainter{&stretcher, !masks && !format.IsPalettized()};
}

// Locks only the pixels to be painted, so the address DirectDraw returns is already that of the
// clip's top-left pixel. With x = 100 and a clip from 20 to 50, columns 100 to 130 are locked and
// window column 20 lands on surface column 100. After success the caller owes an Unlock with
// desc.lpSurface.
HRESULT LockTarget(IDirectDrawSurface2* surface, INT x, INT y, const RECT& area, FrameTarget& target,
                   DDSURFACEDESC& desc) {
  RECT locked{x, y, x + area.right - area.left, y + area.bottom - area.top};
  desc = DDSURFACEDESC{};
  desc.dwSize = sizeof desc;
  if (HRESULT result = surface->Lock(&locked, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr); FAILED(result))
    return result;
  target.origin = static_cast<BYTE*>(desc.lpSurface);
  target.pitch = desc.lPitch;
  target.bytesPerPixel = static_cast<INT>((desc.ddpfPixelFormat.dwRGBBitCount + 7) / 8);
  target.clip = area;
  return DD_OK;
}

// Centres the caption in its rectangle and writes it by blitting, so the surface must no longer be
// locked. The parts serve only for their sizes here.
HRESULT PaintCaption(CDDSkin& drawable, IDirectDrawSurface2* surface, INT x, INT y, INT width,
                     const CDDAuxWindowSkin& skin, const char* caption, const RECT& area,
                     const FramePicture (&parts)[kPartCount], INT height) {
  const CDDWriter* writer = skin.GetCaptionWriter(drawable);
  if (!writer) return DDERR_SURFACELOST;
  const INT textWidth = caption ? writer->GetTextWidth(caption) : 0;
  if (textWidth == 0) return DD_OK;
  RECT rect = skin.GetCaptionRect();
  // An all-zero rectangle stands for the whole width of the window at the height of the top middle
  // part.
  if (rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0) {
    rect = RECT{0, 0, width, parts[1].height};
  } else {
    // Any other rectangle is given in the coordinates of the unstretched frame, so its edges move
    // with the columns and rows they lie in. The sizes come from the middle row across and the
    // middle column down.
    const FrameSpan across{parts[3].width, parts[4].width, parts[5].width};
    const FrameSpan down{parts[1].height, parts[4].height, parts[7].height};
    rect = RECT{FrameToStretched(rect.left, across, width), FrameToStretched(rect.top, down, height),
                FrameToStretched(rect.right, across, width), FrameToStretched(rect.bottom, down, height)};
  }
  // In a rectangle from 10 to 110 a text 41 wide starts at 10 + (59 >> 1) = 39. A text wider than
  // the rectangle gives a negative difference and sticks out on both sides.
  const INT left = rect.left + ((rect.right - textWidth - rect.left) >> 1);
  const INT top = rect.top + ((rect.bottom - writer->GetHeight() - rect.top) >> 1);
  const RECT box{left, top, left + textWidth, top + writer->GetHeight()};
  if (box.right <= area.left || box.left >= area.right || box.bottom <= area.top || box.top >= area.bottom) return DD_OK;
  // The clip's top-left corner lies at (x, y) on the surface, so its window position is taken off:
  // text at 70 under a clip starting at 64 goes to x + 6.
  return writer->WriteText(surface, x + left - area.left, y + top - area.top, caption, DDBLT_WAIT | DDBLT_KEYSRC,
                           nullptr);
}

}  // namespace

HRESULT PaintAuxFrame(CWindowHost& host, IDirectDrawSurface2* surface, INT x, INT y, INT width, INT height,
                      const char* caption, const RECT* clip) {
  // Held to the end, as the pictures below point straight into the skin's own pixels.
  DisplayLockScope lock;
  const CDDAuxWindowSkin* skin = AuxSkinWithParts(host);
  if (!skin) return DDERR_SURFACELOST;
  RECT area;
  const int clipState = CheckClip(clip, width, height, area);
  if (clipState < 0) return E_INVALIDARG;
  // An empty clip is done before the surface is touched, so no lock is asked for an empty
  // rectangle.
  if (clipState == 0) return DD_OK;
  FramePicture parts[kPartCount];
  for (int index = 0; index < kPartCount; ++index) parts[index] = PictureOf(skin->GetPart(index));
  CBitmapStretcher stretcher;
  const FramePainter painter = PainterFor(stretcher, *skin->GetPart(0), false);
  FrameTarget target;
  DDSURFACEDESC desc;
  if (HRESULT result = LockTarget(surface, x, y, area, target, desc); FAILED(result)) return result;
  const CDIBitmap* pictures[kPartCount];
  for (int index = 0; index < kPartCount; ++index) pictures[index] = skin->GetPart(index);
  // The surface's depth is known only from the lock's description, so this check can't come
  // earlier, and a mismatch has to unlock before it returns.
  if (!PartsMatchTarget(pictures, kPartCount, target)) {
    surface->Unlock(desc.lpSurface);
    return DDERR_WRONGMODE;
  }
  PaintNinePartFrame(target, painter, parts, width, height, SpreadOf(skin->GetHorzExpansionType()),
                 SpreadOf(skin->GetVertExpansionType()), false);
  // The unlock must come before the caption, because DirectDraw doesn't blit to a locked surface.
  if (HRESULT result = surface->Unlock(desc.lpSurface); FAILED(result)) return result;
  return PaintCaption(host.GetDDSkin(), surface, x, y, width, *skin, caption, area, parts, height);
}

bool PaintAuxFrameMask(CWindowHost& host, BYTE* bytes, INT pitch, INT x, INT y, INT width, INT height,
                       const RECT* clip) {
  DisplayLockScope lock;
  const CDDAuxWindowSkin* skin = AuxSkinWithParts(host);
  if (!skin) {
    SetDirectDrawThreadError(DDERR_SURFACELOST);
    return false;
  }
  RECT area;
  const int clipState = CheckClip(clip, width, height, area);
  bool anyMask = false;
  // One mask is enough to need the full layout; without any, the clip is simply filled.
  for (int index = 0; index < kPartCount; ++index) anyMask = anyMask || skin->GetMask(index);
  if (clipState < 0) {
    SetInvalidClipError();
    return false;
  }
  if (clipState == 0) return true;
  // The target starts at the byte for the clip's top-left pixel, which goes to (x, y) in the
  // buffer whatever the clip's place in the window. One byte stands for one pixel.
  FrameTarget target{bytes + static_cast<ptrdiff_t>(y) * pitch + x, pitch, 1, area};
  if (!anyMask) {
    FillFrameCell(target, area, 1);
    return true;
  }
  FramePicture masks[kPartCount];
  for (int index = 0; index < kPartCount; ++index)
    masks[index] = MaskPictureOf(skin->GetMask(index), skin->GetPart(index));
  CBitmapStretcher stretcher;
  const FramePainter painter = PainterFor(stretcher, *skin->GetPart(0), true);
  // Filling is switched on here, unlike for the pixels, so that parts without a usable mask count
  // as inside instead of keeping what the buffer held.
  PaintNinePartFrame(target, painter, masks, width, height, SpreadOf(skin->GetHorzExpansionType()),
                 SpreadOf(skin->GetVertExpansionType()), true);
  return true;
}

// The top part alone sets the column's width, here and in both painters below, so a caller can
// size the window by it.
INT GetControlWindowColumnWidth(CWindowHost& host) {
  DisplayLockScope lock;
  const CDDControlWindowSkin* skin = ControlSkinWithParts(host);
  return skin ? static_cast<INT>(skin->GetPart(0)->GetWidth()) : 0;
}

HRESULT PaintControlWindowColumn(CWindowHost& host, IDirectDrawSurface2* surface, INT x, INT y, const RECT* clip,
                                 INT height) {
  DisplayLockScope lock;
  const CDDControlWindowSkin* skin = ControlSkinWithParts(host);
  // A negative height is refused with the same error as missing parts, before it can reach the
  // clip check.
  if (!skin || height < 0) return DDERR_SURFACELOST;
  const INT width = static_cast<INT>(skin->GetPart(0)->GetWidth());
  RECT area;
  const int clipState = CheckClip(clip, width, height, area);
  if (clipState < 0) return E_INVALIDARG;
  if (clipState == 0) return DD_OK;
  const FrameColumn column{{PictureOf(skin->GetPart(0)), PictureOf(skin->GetPart(1)), PictureOf(skin->GetPart(2))}};
  CBitmapStretcher stretcher;
  const FramePainter painter = PainterFor(stretcher, *skin->GetPart(0), false);
  FrameTarget target;
  DDSURFACEDESC desc;
  if (HRESULT result = LockTarget(surface, x, y, area, target, desc); FAILED(result)) return result;
  const CDIBitmap* pictures[3] = {skin->GetPart(0), skin->GetPart(1), skin->GetPart(2)};
  if (!PartsMatchTarget(pictures, 3, target)) {
    surface->Unlock(desc.lpSurface);
    return DDERR_WRONGMODE;
  }
  // Across, the cell is as wide as the top part, so tiling copies that part 1:1; only the middle
  // part's spread down depends on the skin's size mode. The last argument has no effect while
  // filling is off.
  PaintFrameColumn(target, painter, column, 0, width, height, FrameSpread::kTile, SpreadOf(skin->GetSizeMode()), false,
                   1);
  return surface->Unlock(desc.lpSurface);
}

bool PaintControlWindowColumnMask(CWindowHost& host, INT height, BYTE* bytes, INT pitch, INT x, INT y,
                                  const RECT* clip) {
  DisplayLockScope lock;
  const CDDControlWindowSkin* skin = ControlSkinWithParts(host);
  // The checks run in the order of the surface painter, but failures go to the thread error state,
  // since the result only says whether it worked.
  if (!skin || height < 0) {
    SetDirectDrawThreadError(DDERR_SURFACELOST);
    return false;
  }
  const INT width = static_cast<INT>(skin->GetPart(0)->GetWidth());
  RECT area;
  const int clipState = CheckClip(clip, width, height, area);
  bool anyMask = false;
  for (int index = 0; index < CDDControlWindowSkin::kPartCount; ++index) anyMask = anyMask || skin->GetMask(index);
  if (clipState < 0) {
    SetInvalidClipError();
    return false;
  }
  if (clipState == 0) return true;
  FrameTarget target{bytes + static_cast<ptrdiff_t>(y) * pitch + x, pitch, 1, area};
  if (!anyMask) {
    FillFrameCell(target, area, 1);
    return true;
  }
  // A part whose mask is absent or of another size keeps its width and height here, so the other
  // parts stay where the picture has them.
  const FrameColumn column{{MaskPictureOf(skin->GetMask(0), skin->GetPart(0)),
                            MaskPictureOf(skin->GetMask(1), skin->GetPart(1)),
                            MaskPictureOf(skin->GetMask(2), skin->GetPart(2))}};
  CBitmapStretcher stretcher;
  const FramePainter painter = PainterFor(stretcher, *skin->GetPart(0), true);
  PaintFrameColumn(target, painter, column, 0, width, height, FrameSpread::kTile, SpreadOf(skin->GetSizeMode()), true,
                   1);
  return true;
}
