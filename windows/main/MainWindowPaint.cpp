// Painting the main window: the background (and the current animation
// frame) under each tile, the info field and the background animation
// drawn straight onto the screen between paints, and the animated buttons
// painted again into the animation's frames when their state changed.
#include "display/controls/DDBitmapButtons.h"
#include "display/controls/DDSurfaceText.h"
#include "display/directx/DirectDrawFailure.h"
#include "display/paint/PrimaryBlitter.h"
#include "display/skinrender/DDSkin.h"
#include "display/state/DisplayLock.h"
#include "display/state/DisplaySurfaces.h"
#include "display/window/WindowHost.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Placeholder.h"
#include "windows/main/MainWindow.h"

namespace {

constexpr DWORD kLogPaint = 512;

void SetNoSurfaceError(const char* key, const char* text) { SetThreadError(THREAD_ERROR_GENERAL, 0, LocalText(key, text)); }

// The clipper of the window on the primary surface for one draw.
class PrimaryClip {
 public:
  // Keeps a plain pointer without a reference of its own, so the surface must outlive this object.
  // A failed SetClipper is kept for GetResult, which callers check before they draw.
  PrimaryClip(IDirectDrawSurface2* primary, IDirectDrawClipper* clipper) : m_Primary(primary) {
    m_Result = primary->SetClipper(clipper);
  }
  // The primary surface is shared; a clipper left on it would confine later draws to this window.
  ~PrimaryClip() { m_Primary->SetClipper(nullptr); }
  HRESULT GetResult() const { return m_Result; }

 private:
  IDirectDrawSurface2* m_Primary;
  HRESULT m_Result;
};

}  // namespace

// Copies the window area named by tile to x, y in the back buffer, at its own size. On false the
// cause is left as the thread's error.
bool CMainWindow::BeginTile(IDirectDrawSurface2* backBuffer, int x, int y, const RECT& tile) {
  HRESULT result = DD_OK;
  {
    DisplayLockScope lock;
    // Changed buttons are painted into the frames first, otherwise this tile would show their old
    // state.
    if (m_ButtonRefreshPending && !RefreshButtonsOverAnimation()) return false;
    CDDBitmapAnimation& animation = GetHost().GetDDSkin().GetMainWindowSkin(m_Mode).GetAnimation();
    IDirectDrawSurface2* background = animation.GetBaseSurface();
    if (!background) {
      SetNoSurfaceError("GenericError.NoBackgroundSurface", "No background surface.");
      return false;
    }
    DDBLTFX effects{};
    effects.dwSize = sizeof effects;
    // Same size, other origin: the tile 64, 128 to 128, 192 drawn at 0, 0 gives the target 0, 0 to
    // 64, 64.
    RECT target{x, y, x + (tile.right - tile.left), y + (tile.bottom - tile.top)};
    RECT source = tile;
    result = backBuffer->Blt(&target, background, &source, DDBLT_WAIT, &effects);
    const INT frames = animation.GetFrameCount();
    // The last frame is not laid over the background: of 4 frames, 0 to 2 are drawn and 3 leaves
    // the bare background, as does a negative index.
    if (SUCCEEDED(result) && m_AnimationFrame >= 0 && m_AnimationFrame < frames - 1) {
      // The colour key leaves the background visible where the frame is transparent.
      if (IDirectDrawSurface2* frame = animation.GetFrameSurface(m_AnimationFrame))
        result = backBuffer->Blt(&target, frame, &source, DDBLT_WAIT | DDBLT_KEYSRC, &effects);
    }
  }
  if (FAILED(result)) {
    SetDirectDrawThreadError(result);
    return false;
  }
  return true;
}

bool CMainWindow::Paint(const RECT* rect) {
  // The info field draws over what lies under it, so it is always drawn
  // again with it.
  if (m_InfoField) {
    RECT field = m_InfoField->GetRect();
    // A null rect means the whole window, so the field is then invalidated in full. Otherwise only
    // the overlap is, and an empty overlap adds nothing.
    if (rect) IntersectRect(&field, &field, rect);
    if (!IsRectEmpty(&field)) InvalidateRect(&field);
  }
  return CWindow::Paint(rect);
}

[[gnu::hot]] void CMainWindow::PaintInfoPager() {
  CDDSurfaceText* field = GetInfoField();
  if (!field || !IsShown() || IsMinimized()) return;
  // A step that brings nothing new ends here, before the display lock is taken.
  if (!field->Step()) return;
  bool drawn = false;
  {
    DisplayLockScope lock;
    CDisplaySurfaces* surfaces = GetHost().FindDisplaySurfaces();
    IDirectDrawSurface2* primary = surfaces ? surfaces->GetPrimarySurface() : nullptr;
    if (!primary) {
      SetNoSurfaceError("GenericError.NoPrimarySurface", "No primary surface.");
    } else {
      // Lives inside the lock's scope, so the clipper is off the primary surface again before
      // another thread can take the lock.
      PrimaryClip clip(primary, GetClipper());
      if (FAILED(clip.GetResult()))
        SetDirectDrawThreadError(clip.GetResult());
      else
        drawn = field->DrawStep(primary, GetRect().left, GetRect().top, true) != 0;
    }
  }
  if (!drawn) ReportDrawFailure("info pager");
}

void CMainWindow::ReportDrawFailure(const char* control) {
  // Only the first failure is logged until the flag is set again; the callers run from the tick
  // and would otherwise fill the log.
  if (!m_ReportPaintErrors) return;
  m_ReportPaintErrors = false;
  LogTime(kLogPaint);
  const CStr prefix = FillPlaceholders(
      LocalText("CMainWindow.PaintErrorPrefix", "Error during paint of window '%NAME%' (%CONTROL%):"),
      {{"%NAME%", GetName()}, {"%CONTROL%", control}});
  LogThreadError(kLogPaint, prefix.c_str());
}

void CMainWindow::NextAnimationFrame() {
  if (!m_AnimationRunning || !m_AnimationEnabled || IsMinimized() || !IsShown()) return;
  const DWORD now = timeGetTime();
  // The signed difference survives the wrap of the millisecond clock: with now at 5 and the frame
  // due at 0xFFFFFFF0 it is 21, so the frame is due.
  if (static_cast<LONG>(now - m_NextFrameTime) < 0) return;
  {
    DisplayLockScope lock;
    CDDBitmapAnimation& animation = GetHost().GetDDSkin().GetMainWindowSkin(m_Mode).GetAnimation();
    const INT frames = animation.GetFrameCount();
    if (frames <= 0) return;
    // The test with >= also catches an index left over from a skin with more frames.
    if (++m_AnimationFrame >= frames) m_AnimationFrame = 0;
    const DWORD delay = static_cast<DWORD>(animation.GetFrameDelay(m_AnimationFrame));
    // Counted from the planned time, not from now, so that late ticks do not add up. Due at 1000
    // with a delay of 100 and reached at 1030, the next frame is due at 1100.
    m_NextFrameTime += delay;
    // When even that time has passed, the plan restarts from now and the missed frames are
    // dropped. Reached at 1250 instead, the next frame is due at 1350.
    if (static_cast<LONG>(now - m_NextFrameTime) >= 0) m_NextFrameTime = now + delay;
  }
  if (!DrawAnimationFrame()) ReportDrawFailure("background animation");
}

bool CMainWindow::DrawAnimationFrame() {
  DisplayLockScope lock;
  // This frame is among those the buttons are painted into, so they are brought up to date before
  // it goes to the screen.
  if (m_ButtonRefreshPending && !RefreshButtonsOverAnimation()) return false;
  CDisplaySurfaces* surfaces = GetHost().FindDisplaySurfaces();
  IDirectDrawSurface2* primary = surfaces ? surfaces->GetPrimarySurface() : nullptr;
  if (!primary) {
    SetNoSurfaceError("GenericError.NoPrimarySurface", "No primary surface.");
    return false;
  }
  CDDBitmapAnimation& animation = GetHost().GetDDSkin().GetMainWindowSkin(m_Mode).GetAnimation();
  IDirectDrawSurface2* frame = animation.GetFrameSurface(m_AnimationFrame);
  // A frame without a surface has nothing to draw and counts as success, so no error is reported.
  if (!frame) return true;
  PrimaryClip clip(primary, GetClipper());
  HRESULT result = clip.GetResult();
  if (SUCCEEDED(result)) {
    DDBLTFX effects{};
    effects.dwSize = sizeof effects;
    const RECT whole{0, 0, GetWidth(), GetHeight()};
    result = surfaces->GetPrimaryBlitter().Blt(primary, GetRect().left, GetRect().top, frame, whole,
                                               DDBLT_KEYSRC | DDBLT_WAIT, &effects);
  }
  if (FAILED(result)) {
    SetDirectDrawThreadError(result);
    return false;
  }
  return true;
}

// Both callers hold the display lock, under which OnControlEvent also sets the pending flag.
bool CMainWindow::RefreshButtonsOverAnimation() {
  if (m_FrameTargets.empty()) return true;
  IDirectDrawSurface2* const* targets = m_FrameTargets.data();
  // Three passes: restore what lay under each button, save it anew, draw
  // the button's current state.
  for (int pass = 0; pass < 3; ++pass) {
    // Each pass covers all buttons before the next begins. Were they done one by one, a saved
    // background could contain the old picture of a button that overlaps it.
    for (int index = 0; index < kButtonCount; ++index) {
      CDDControl* control = m_Buttons[static_cast<size_t>(index)];
      if (!control || !m_ButtonAnimated[static_cast<size_t>(index)]) continue;
      int done = 0;
      // Check boxes and plain buttons have the same three calls but are cast separately. An
      // animated control of neither class leaves done at 0 and fails the refresh.
      if (auto* box = dynamic_cast<CDDBitmapCheckBox*>(control))
        done = pass == 0 ? box->ResetState(targets) : pass == 1 ? box->SaveBackgroundIfNeeded(targets)
                                                                 : box->UpdateState(targets);
      else if (auto* button = dynamic_cast<CDDBitmapButton*>(control))
        done = pass == 0 ? button->ResetState(targets) : pass == 1 ? button->SaveBackgroundIfNeeded(targets)
                                                                    : button->UpdateState(targets);
      // The pending flag stays set, so the next tile or frame starts again from the first pass.
      if (!done) return false;
    }
  }
  m_ButtonRefreshPending = false;
  return true;
}
