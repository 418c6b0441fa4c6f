// Painting a window: the dirty rectangle, the tiles drawn into the shared
// back buffer and copied onto the screen, and what a failed paint leaves
// behind.
#include <algorithm>

#include "display/directx/DirectDrawFailure.h"
#include "display/paint/PrimaryBlitter.h"
#include "display/state/DisplayLock.h"
#include "display/state/DisplayState.h"
#include "display/state/DisplaySurfaces.h"
#include "display/window/Window.h"
#include "display/window/WindowHost.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Placeholder.h"

namespace {

// Paint failures go to the log under their own category.
constexpr DWORD kLogPaint = 0x200;

bool IsZero(const RECT& rect) { return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0; }

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

void SetNoPrimarySurfaceError() {
  SetThreadError(THREAD_ERROR_GENERAL, 0, LocalText("CWindow.NoPrimarySurface", "No primary surface."));
}

// A display whose pixels are 32-bit 0x00RRGGBB words, as the windows'
// own pixels are: a finished picture can become the window's as it is.
bool HoldsScreenWords(const DDPIXELFORMAT& format) {
  return (format.dwFlags & DDPF_RGB) && format.dwRGBBitCount == 32 && format.dwRBitMask == 0xFF0000 &&
         format.dwGBitMask == 0x00FF00 && format.dwBBitMask == 0x0000FF;
}

// A tile is drawn into the back buffer and then copied (or converted) onto
// the screen. While its pixels, and those of the pictures they were drawn
// from, still sit in the processor's second-level cache, the second pass
// reads them from there instead of from memory; a whole 640 x 480 tile of
// 16 or 32 bits with its sources is larger than a cache of 1 MB. So a tile
// holds at most this many bytes of pixels, its rows cut to fit.
constexpr LONG kTileBytes = 256 * 1024;

// Frees a copied thread error when the paint is over.
struct ErrorCopy {
  ThreadErrorState* copy = nullptr;
  ~ErrorCopy() { FreeThreadErrorCopy(copy); }
};

}  // namespace

void CWindow::InvalidateRect(const RECT* rect) {
  if (!rect) {
    m_DirtyRect = RECT{0, 0, GetWidth(), GetHeight()};
    return;
  }
  if (IsZero(m_DirtyRect))
    m_DirtyRect = *rect;
  else
    UnionRect(&m_DirtyRect, &m_DirtyRect, rect);
  m_DirtyRect.left = std::max<LONG>(m_DirtyRect.left, 0);
  m_DirtyRect.top = std::max<LONG>(m_DirtyRect.top, 0);
  m_DirtyRect.right = std::min<LONG>(m_DirtyRect.right, GetWidth());
  m_DirtyRect.bottom = std::min<LONG>(m_DirtyRect.bottom, GetHeight());
}

void CWindow::ClipDirtyRect() {
  m_DirtyRect.right = std::min<LONG>(m_DirtyRect.right, GetWidth());
  m_DirtyRect.bottom = std::min<LONG>(m_DirtyRect.bottom, GetHeight());
  if (m_DirtyRect.left >= m_DirtyRect.right || m_DirtyRect.top >= m_DirtyRect.bottom) m_DirtyRect = RECT{};
}

bool CWindow::PaintDirty() {
  if (IsZero(m_DirtyRect)) return true;
  // Paint changes the dirty rectangle as it goes.
  const RECT dirty = m_DirtyRect;
  return Paint(&dirty);
}

void CWindow::OnControlInvalidate(CDDControl*, const RECT* rect) {
  InvalidateRect(rect);
  if (!m_InInputBroadcast) PaintDirty();
}

void CWindow::OnPaint() {
  // The screen is painted from the surfaces, not through the DC: the paint
  // only tells Windows that the window is valid again.
  m_PaintRecord = PAINTSTRUCT{};
  if (BeginPaint(m_Window, &m_PaintRecord))
    EndPaint(m_Window, &m_PaintRecord);
  else
    LogText(kLogPaint, "CWindow.BeginPaintFailed", "Unable to begin painting.", "\n");
  CDisplaySurfaces* surfaces = GetHost().FindDisplaySurfaces();
  if (surfaces && surfaces->AreSurfacesLost()) surfaces->RestoreSurfaces();
  const RECT& invalid = m_PaintRecord.rcPaint;
  const bool fromOrigin = invalid.left == 0 && invalid.top == 0;
  const bool empty = invalid.right == 0 && invalid.bottom == 0;
  const bool whole = invalid.right == GetWidth() && invalid.bottom == GetHeight();
  if (fromOrigin && (empty || whole)) {
    Paint(nullptr);
  } else {
    const RECT area = invalid;
    Paint(&area);
  }
}

bool CWindow::Paint(const RECT* rect) {
  const RECT area = rect ? *rect : RECT{0, 0, GetWidth(), GetHeight()};
  CDisplaySurfaces* surfaces = GetHost().FindDisplaySurfaces();
  ErrorCopy drawError;
  bool painted = true;
  if (m_Shown && !m_Minimized) {
    DisplayLockScope lock;
    IDirectDrawSurface2* backBuffer = nullptr;
    if (!surfaces || !surfaces->GetPrimarySurface()) {
      SetNoPrimarySurfaceError();
      painted = false;
    } else if (!(backBuffer = surfaces->GetBackBuffer())) {
      painted = false;
    } else {
      painted = PaintTiles(backBuffer, area, drawError.copy);
    }
  }

  if (painted) {
    if (Contains(area, m_DirtyRect)) m_DirtyRect = RECT{};
    m_LastPaintError = 0;
    m_LastPaintSucceeded = true;
    return true;
  }

  if (drawError.copy) SetThreadError(drawError.copy->type, drawError.copy->code, drawError.copy->text);
  // A run of failures is logged once: when the paint before succeeded.
  if (m_LastPaintSucceeded) LogPaintError();
  const ThreadErrorState* error = GetThreadErrorState();
  const HRESULT code = error->type == THREAD_ERROR_DIRECTDRAW ? static_cast<HRESULT>(error->code) : 0;
  if (code == DDERR_SURFACELOST && m_LastPaintError != DDERR_SURFACELOST) {
    // Restored once per run; the dirty rectangle stays for the next try.
    m_LastPaintError = DDERR_SURFACELOST;
    m_LastPaintSucceeded = false;
    if (surfaces && surfaces->RestoreSurfaces()) painted = Paint(rect ? &area : nullptr);
  } else {
    m_LastPaintError = code != 0 ? code : E_FAIL;
  }
  m_LastPaintSucceeded = painted;
  return painted;
}

bool CWindow::PaintTiles(IDirectDrawSurface2* backBuffer, const RECT& area, ThreadErrorState*& drawError) {
  const LONG tileWidth = static_cast<LONG>(CDisplaySurfaces::kBackBufferWidth);
  LONG tileHeight = static_cast<LONG>(CDisplaySurfaces::kBackBufferHeight);
  // A whole frame handed over saves copying it onto the screen; a window
  // that does not show whole gets the copy from the frame surface instead.
  IDirectDrawSurface2* frame = WholeFrameSurface(backBuffer, area);
  IDirectDrawSurface2* target = frame ? frame : backBuffer;
  // The frame is drawn in one tile, whatever its size.
  const CDisplayState* display = GetHost().FindDisplayState();
  if (!frame && display) {
    const LONG rowBytes = std::min(tileWidth, area.right - area.left) * static_cast<LONG>(display->GetBytesPerPixel());
    if (rowBytes > 0) tileHeight = std::clamp(kTileBytes / rowBytes, LONG{1}, tileHeight);
  }
  bool painted = true;
  for (LONG top = area.top; top < area.bottom; top += tileHeight) {
    for (LONG left = area.left; left < area.right; left += tileWidth) {
      const RECT tile{left, top, std::min(left + tileWidth, area.right), std::min(top + tileHeight, area.bottom)};
      const bool begun = BeginTile(target, 0, 0, tile);
      if (begun && !DrawTile(target, 0, 0, tile)) {
        // The controls' failure is reported, but the tile still shows.
        painted = false;
        if (!drawError) drawError = CopyThreadError();
      }
      const RECT drawn{0, 0, tile.right - tile.left, tile.bottom - tile.top};
      const bool handed = frame && begun && TwlHandSurfaceToWindow(frame, m_Window) == DD_OK;
      const bool blitted = handed || BlitTile(tile.left, tile.top, target, drawn);
      if (!begun || !blitted) return false;
    }
  }
  return painted;
}

IDirectDrawSurface2* CWindow::WholeFrameSurface(IDirectDrawSurface2* backBuffer, const RECT& area) {
  const LONG width = GetWidth(), height = GetHeight();
  // Only a paint of the whole window in one tile: the surface must hold
  // every pixel of the window when it is handed over.
  if (area.left != 0 || area.top != 0 || area.right != width || area.bottom != height || width <= 0 || height <= 0 ||
      width > static_cast<LONG>(CDisplaySurfaces::kBackBufferWidth) ||
      height > static_cast<LONG>(CDisplaySurfaces::kBackBufferHeight))
    return nullptr;
  // A lost screen or back buffer takes the usual way, which fails and has
  // them restored.
  CDisplaySurfaces* surfaces = GetHost().FindDisplaySurfaces();
  IDirectDrawSurface2* primary = surfaces ? surfaces->GetPrimarySurface() : nullptr;
  if (!primary || primary->IsLost() != DD_OK || backBuffer->IsLost() != DD_OK) return nullptr;
  if (m_FrameSurface) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    // Lost with a change of display mode, or left at an earlier size.
    if (m_FrameSurface->IsLost() == DD_OK && SUCCEEDED(m_FrameSurface->GetSurfaceDesc(&desc)) &&
        desc.dwWidth == static_cast<DWORD>(width) && desc.dwHeight == static_cast<DWORD>(height))
      return m_FrameSurface;
    ReleaseFrameSurface();
  }
  const CDisplayState* display = GetHost().FindDisplayState();
  if (!display || !HoldsScreenWords(display->GetPixelFormat())) return nullptr;
  // Drawing clips as it does in the back buffer, whose clipper limits it
  // to the surface it is attached to.
  IDirectDrawClipper* clipper = nullptr;
  if (FAILED(backBuffer->GetClipper(&clipper)) || !clipper) return nullptr;
  IDirectDrawSurface2* made = nullptr;
  HRESULT result = display->CreateOffscreenSurface(static_cast<DWORD>(width), static_cast<DWORD>(height), &made);
  if (SUCCEEDED(result)) result = made->SetClipper(clipper);
  clipper->Release();
  if (FAILED(result)) {
    if (made) made->Release();
    return nullptr;
  }
  m_FrameSurface = made;
  return made;
}

void CWindow::ReleaseFrameSurface() {
  if (!m_FrameSurface) return;
  DisplayLockScope lock;
  m_FrameSurface->SetClipper(nullptr);
  m_FrameSurface->Release();
  m_FrameSurface = nullptr;
}

void CWindow::LogPaintError() {
  LogTime(kLogPaint);
  const CStr text =
      ReplacePlaceholder(LocalText("CWindow.ErrorDuringPaint", "Error during paint of window '%WINDOW%':"),
                         {"%WINDOW%", m_Name});
  LogThreadError(kLogPaint, text.c_str());
}

bool CWindow::BlitTile(int x, int y, IDirectDrawSurface2* backBuffer, const RECT& source) {
  DisplayLockScope lock;
  CDisplaySurfaces* surfaces = GetHost().FindDisplaySurfaces();
  IDirectDrawSurface2* primary = surfaces ? surfaces->GetPrimarySurface() : nullptr;
  if (!primary) {
    SetNoPrimarySurfaceError();
    return false;
  }
  HRESULT result = primary->SetClipper(m_Clipper);
  if (SUCCEEDED(result)) {
    DDBLTFX effects{};
    effects.dwSize = sizeof effects;
    result = surfaces->GetPrimaryBlitter().Blt(primary, m_Rect.left + x, m_Rect.top + y, backBuffer, source,
                                               DDBLT_WAIT, &effects);
    const HRESULT removed = primary->SetClipper(nullptr);
    if (SUCCEEDED(result)) result = removed;
  }
  if (FAILED(result)) {
    SetDirectDrawThreadError(result);
    return false;
  }
  return true;
}
