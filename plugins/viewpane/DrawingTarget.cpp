/*
 * Keeps one system-memory DirectDraw surface and copies parts of it to the screen with GDI. Make
 * builds and blackens a new surface before it drops the old one, Restore falls back on Make, and
 * ShowIn leaves the copying to PaintInto. These calls take the display lock again while holding
 * it, so the lock has to nest within a thread.
 */
#include "plugins/viewpane/DrawingTarget.h"

#include <algorithm>

#include "plugins/pluginsdk/DisplayLocked.h"

namespace viewpane {
namespace {

// The result starts as DDERR_GENERIC, so that a missing DirectDraw object also counts as a
// failure. The description names no pixel format, which gives the surface the display's own.
IDirectDrawSurface2* MakeSurface(const HostApiTable& host, int width, int height, HRESULT* result) {
  IDirectDraw2* draw = host.HOST_LockDirectDraw();
  IDirectDrawSurface2* made = nullptr;
  *result = DDERR_GENERIC;
  if (draw) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface* first = nullptr;
    *result = draw->CreateSurface(&desc, &first, nullptr);
    if (SUCCEEDED(*result)) {
      *result = first->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&made));
      first->Release();
    }
  }
  host.HOST_UnlockDirectDraw();
  return SUCCEEDED(*result) ? made : nullptr;
}

// Until a user draws, the window shows black rather than whatever the
// surface held.
void FillBlack(const HostApiTable& host, IDirectDrawSurface2* surface) {
  DDBLTFX fill{};
  fill.dwSize = sizeof fill;
  fill.dwFillColor = host.HOST_GetBlackPixel();
  surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);
}

}  // namespace

DrawingTarget::~DrawingTarget() { Release(); }

bool DrawingTarget::Make(int width, int height) {
  pluginsdk::DisplayLocked lock(m_Host);
  HRESULT result = DD_OK;
  // A size of 0 still gets a surface one pixel wide or high, but the members keep the 0: after
  // Make(0, 50) the surface is 1 by 50 and PaintInto finds nothing to copy.
  IDirectDrawSurface2* made = MakeSurface(m_Host, std::max(width, 1), std::max(height, 1), &result);
  if (!made) {
    m_Host.HOST_SetDirectDrawError(static_cast<DWORD>(result));
    return false;
  }
  FillBlack(m_Host, made);
  Release();
  m_Surface = made;
  m_Width = width;
  m_Height = height;
  return true;
}

void DrawingTarget::Release() {
  pluginsdk::DisplayLocked lock(m_Host);
  if (m_Surface) m_Surface->Release();
  m_Surface = nullptr;
  m_Width = m_Height = 0;
}

bool DrawingTarget::Restore() {
  pluginsdk::DisplayLocked lock(m_Host);
  if (!m_Surface) return true;
  if (m_Surface->IsLost() != DDERR_SURFACELOST) return true;
  if (SUCCEEDED(m_Surface->Restore())) {
    FillBlack(m_Host, m_Surface);
    return true;
  }
  // The sizes go by value, so the Release inside Make cannot zero them before they are stored
  // again.
  return Make(m_Width, m_Height);
}

IDirectDrawSurface2* DrawingTarget::Get() {
  pluginsdk::DisplayLocked lock(m_Host);
  return m_Surface;
}

bool DrawingTarget::ShowIn(HWND window, const RECT* area) {
  pluginsdk::DisplayLocked lock(m_Host);
  if (!m_Surface || !window) return false;
  HDC to = GetDC(window);
  if (!to) return false;
  const bool shown = PaintInto(to, area);
  ReleaseDC(window, to);
  return shown;
}

bool DrawingTarget::PaintInto(HDC dc, const RECT* area) {
  pluginsdk::DisplayLocked lock(m_Host);
  if (!m_Surface) return false;
  RECT part{0, 0, m_Width, m_Height};
  // Clips to the surface: at 320 by 200, an area of {300, 150, 400, 260} becomes {300, 150, 320,
  // 200}, and 20 by 50 pixels are copied.
  if (area) IntersectRect(&part, &part, area);
  if (IsRectEmpty(&part)) return true;
  HDC from = nullptr;
  if (FAILED(m_Surface->GetDC(&from))) return false;
  const bool painted = BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, from, part.left,
                              part.top, SRCCOPY) != FALSE;
  m_Surface->ReleaseDC(from);
  return painted;
}

}  // namespace viewpane
