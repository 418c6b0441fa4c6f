/*
 * Sweeps a line over part of a window by painting on the primary surface and putting back what lay
 * beneath from a stored copy. Setup fixes the geometry, Start makes the copy and resets the
 * counters, and a Tick outside a pause erases, advances and draws, in that order. LineRect works
 * the line out afresh from m_Position both to draw and to erase it, so the position must not
 * change between a draw and its erase.
 */
#include "display/lineanim/LineAnimationWindow.h"

#include <algorithm>

#include "display/directx/DirectDrawFailure.h"
#include "display/frames/FramePainting.h"
#include "display/paint/PrimaryBlitter.h"
#include "display/state/DisplayLock.h"
#include "display/state/DisplayState.h"
#include "display/state/DisplaySurfaces.h"
#include "display/window/Window.h"
#include "display/window/WindowHost.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CLineAnimationWindow, CTypedObject)

namespace {

bool IsEmptyRect(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// Length of a line that has come `progress` of `full` pixels across an
// extent. A rectangle one pixel across has no way to grow: the line is
// drawn whole.
LONG GrownLength(LONG progress, LONG extent, LONG full) {
  if (full <= 0) return extent;
  // The product is taken in 64 bits, as 32 could overflow. Progress 5 of 10 across an extent of
  // 100 gives 50. The clamp needs an extent of at least 0; callers get here only with a
  // background, which an empty rectangle never has.
  const long long length = static_cast<long long>(progress) * extent / full;
  return static_cast<LONG>(std::clamp<long long>(length, 0, extent));
}

}  // namespace

void CLineAnimationWindow::Setup(CWindow* target, const RECT& rect, int direction, int steps, int passes,
                                 int thickness, int pause, DWORD color) {
  // Comes first, while m_Rect and m_Position still describe the line on the screen; with the new
  // values the erase would hit the wrong place.
  Stop();
  m_Target = target;
  m_Rect = rect;
  m_Direction = direction;
  m_StepCount = std::max(1, steps);
  m_Passes = passes;
  m_Thickness = thickness;
  m_Pause = pause;
  m_Color = color;
  m_HorizontalLines = direction == kUpwards || direction == kDownwards;
  const long extent = m_HorizontalLines ? rect.bottom - rect.top : rect.right - rect.left;
  // The first line lies flush with one edge and the last with the other, so the way to go is the
  // extent less the thickness. Extent 12, thickness 1 and 5 steps give 11 / 4 = 2.75. A single
  // step would divide by zero.
  m_Step = m_StepCount <= 1 ? 0.0 : static_cast<double>(extent - thickness) / (m_StepCount - 1);
}

bool CLineAnimationWindow::Start() {
  // On a restart the old background must be released before CreateBackground overwrites the
  // pointer to it.
  EndAnimation();
  if (!CreateBackground()) return false;
  m_Running = true;
  m_CurrentStep = 0;
  m_PassesLeft = m_Passes;
  m_PauseLeft = 0;
  m_Position = m_Direction == kLeftwards   ? m_Rect.right - m_Thickness
               : m_Direction == kRightwards ? m_Rect.left
               : m_Direction == kUpwards    ? m_Rect.bottom - m_Thickness
                                            : m_Rect.top;
  m_DrawnLine = RECT{};
  return true;
}

void CLineAnimationWindow::EndAnimation() {
  if (m_Running && m_Background) {
    DisplayLockScope lock;
    // Erasing reads the background, so it has to come before the release.
    EraseLine(LineRect());
  }
  ReleaseBackground();
  m_Running = false;
}

void CLineAnimationWindow::Stop() {
  if (!m_Target) return;
  EndAnimation();
  m_Target = nullptr;
}

[[gnu::hot]] void CLineAnimationWindow::Tick() {
  m_DrawnLine = RECT{};
  if (!m_Running || !m_Background) return;
  bool outOfPause = false;
  if (m_PauseLeft > 0) {
    if (--m_PauseLeft > 0) return;
    m_PassesLeft = m_Passes;
    outOfPause = true;
  }
  DisplayLockScope lock;
  // LineRect still gives the old line here, so this must precede Advance. After a pause nothing is
  // left to erase: the tick that began the pause did it.
  if (!outOfPause) EraseLine(LineRect());
  Advance();
  if (m_PauseLeft > 0) return;
  const RECT line = LineRect();
  DrawLine(line);
  if (!IsEmptyRect(line)) m_DrawnLine = line;
}

void CLineAnimationWindow::Advance() {
  if (++m_CurrentStep >= m_StepCount) {
    // A pause of 2 sets 3. The tick that sets it draws nothing, the next two count to 2 and 1 and
    // return, and the one after reaches 0 and moves on: three blank ticks.
    if (--m_PassesLeft <= 0) m_PauseLeft = m_Pause + 1;
    m_CurrentStep = 0;
  }
  // Multiplied out from the step number, so rounding does not add up: a step of 2.75 gives 0, 2,
  // 5, 8, 11.
  const int s = static_cast<int>(m_CurrentStep * m_Step);
  switch (m_Direction) {
    case kLeftwards: m_Position = m_Rect.right - s - m_Thickness; break;
    case kRightwards: m_Position = m_Rect.left + s; break;
    case kUpwards: m_Position = m_Rect.bottom - s - m_Thickness; break;
    default: m_Position = m_Rect.top + s; break;
  }
}

RECT CLineAnimationWindow::LineRect() const {
  const LONG width = m_Rect.right - m_Rect.left;
  const LONG height = m_Rect.bottom - m_Rect.top;
  if (m_HorizontalLines) {
    // A line that would stick out is dropped whole, since the background copy covers no more than
    // the rectangle.
    if (m_Position < m_Rect.top || m_Position + m_Thickness > m_Rect.bottom) return RECT{};
    const LONG progress = m_Direction == kUpwards ? m_Rect.bottom - m_Position - 1 : m_Position - m_Rect.top;
    const LONG length = GrownLength(progress, width, height - 1);
    const LONG left = m_Rect.left + ((width - length) >> 1);
    return RECT{left, m_Position, left + length, m_Position + m_Thickness};
  }
  if (m_Position < m_Rect.left || m_Position + m_Thickness > m_Rect.right) return RECT{};
  const LONG progress = m_Direction == kLeftwards ? m_Rect.right - m_Position - 1 : m_Position - m_Rect.left;
  const LONG length = GrownLength(progress, height, width - 1);
  const LONG top = m_Rect.top + ((height - length) >> 1);
  return RECT{m_Position, top, m_Position + m_Thickness, top + length};
}

bool CLineAnimationWindow::CreateBackground() {
  if (IsEmptyRect(m_Rect) || !m_Target) return true;
  DisplayLockScope lock;
  const DWORD width = static_cast<DWORD>(m_Rect.right - m_Rect.left);
  const DWORD height = static_cast<DWORD>(m_Rect.bottom - m_Rect.top);
  IDirectDrawSurface2* surface = nullptr;
  const CDisplayState* display = m_Target->GetHost().FindDisplayState();
  HRESULT result = display ? display->CreateOffscreenSurface(width, height, &surface, DDSCAPS_VIDEOMEMORY)
                           : DDERR_INVALIDOBJECT;
  if (FAILED(result) && display) result = display->CreateOffscreenSurface(width, height, &surface);
  if (SUCCEEDED(result))
    result = PaintAuxFrame(m_Target->GetHost(), surface, 0, 0, m_Target->GetWidth(), m_Target->GetHeight(),
                           m_Target->GetTitle().c_str(), &m_Rect);
  if (FAILED(result)) {
    // The surface can exist although painting it failed; m_Background takes it over only on
    // success.
    if (surface) surface->Release();
    SetDirectDrawThreadError(result);
    return false;
  }
  m_Background = surface;
  return true;
}

void CLineAnimationWindow::ReleaseBackground() {
  if (m_Background) m_Background->Release();
  m_Background = nullptr;
}

void CLineAnimationWindow::DrawLine(const RECT& line) {
  if (IsEmptyRect(line) || !m_Target) return;
  CDisplaySurfaces* surfaces = m_Target->GetHost().FindDisplaySurfaces();
  IDirectDrawSurface2* primary = surfaces ? surfaces->GetPrimarySurface() : nullptr;
  if (!primary) {
    SetThreadError(THREAD_ERROR_GENERAL, 0, LocalText("GenericError.NoPrimarySurface", "No primary surface.").c_str());
    return;
  }
  RECT onScreen = line;
  OffsetRect(&onScreen, m_Target->GetRect().left, m_Target->GetRect().top);
  DDBLTFX effects{};
  effects.dwSize = sizeof effects;
  effects.dwFillColor = m_Color;
  CPrimaryBlitter& blitter = surfaces->GetPrimaryBlitter();
  // A colour fill bypasses the blitter's copies, so the palette index is translated here; the mask
  // keeps it within the table's 256 entries.
  if (blitter.IsConversionActive())
    effects.dwFillColor = static_cast<DWORD>(blitter.GetPaletteTranslationTable()[m_Color & 0xFF]);
  HRESULT result = primary->SetClipper(m_Target->GetClipper());
  if (SUCCEEDED(result)) {
    result = primary->Blt(&onScreen, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
    // The primary is shared: a clipper left on it would confine later Blt calls to this window and
    // make BltFast fail.
    primary->SetClipper(nullptr);
  }
  if (FAILED(result)) SetDirectDrawThreadError(result);
}

void CLineAnimationWindow::EraseLine(const RECT& line) {
  if (IsEmptyRect(line) || !m_Target || !m_Background) return;
  CDisplaySurfaces* surfaces = m_Target->GetHost().FindDisplaySurfaces();
  IDirectDrawSurface2* primary = surfaces ? surfaces->GetPrimarySurface() : nullptr;
  if (!primary) return;
  RECT source = line;
  // The background starts at the rectangle's corner: with m_Rect.left at 10, a line at 35 is read
  // from column 25.
  OffsetRect(&source, -m_Rect.left, -m_Rect.top);
  DDBLTFX effects{};
  effects.dwSize = sizeof effects;
  HRESULT result = primary->SetClipper(m_Target->GetClipper());
  if (SUCCEEDED(result)) {
    result = surfaces->GetPrimaryBlitter().Blt(primary, m_Target->GetRect().left + line.left,
                                               m_Target->GetRect().top + line.top, m_Background, source, DDBLT_WAIT,
                                               &effects);
    primary->SetClipper(nullptr);
  }
  if (FAILED(result)) SetDirectDrawThreadError(result);
}
