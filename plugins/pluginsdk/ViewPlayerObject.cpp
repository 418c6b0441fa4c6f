/*
 * Decides which of two views shows the picture and routes drawing to it. A visibility command or a
 * display mode change leads to ShowView, which asks a view to show and then selects it; the view's
 * answer comes back through Owner to OnViewRequestDone, and success ends in a first Draw.
 * SelectView changes m_Mode and m_Selected together and hides the view that lost. m_ViewWanted
 * records the wish to be visible separately, so it can stay true while no view is up.
 */
#include "plugins/pluginsdk/ViewPlayerObject.h"

#include "plugins/pluginsdk/HostErrors.h"

namespace pluginsdk {
namespace {

constexpr DWORD kSetVisible = 0;
constexpr DWORD kDrawFullScreen = 50;
constexpr DWORD kDrawWindow = 100;
constexpr DWORD kShowView = 200;
constexpr DWORD kPlayerModeFullScreen = 1;
constexpr DWORD kShowErrorCategory = 0x100;

}  // namespace

ViewPlayerObject::ViewPlayerObject(bool& constructed, const char* name, const char* id, const char* description,
                                   const PlugInVersionInfo* version)
    : PlayerObject(constructed, name, id, description, version),
      m_Owner(*this),
      m_WindowView(Host()),
      m_FullScreenView(Host()) {}

ViewPlayerObject::~ViewPlayerObject() {
  // A closed view has nothing of the host's to give back; the host may be
  // gone by now when nothing was shown.
  if (m_WindowView.GetState() != VIEW_CLOSED) m_WindowView.Hide();
  if (m_FullScreenView.GetState() != VIEW_CLOSED) m_FullScreenView.Hide();
}

bool ViewPlayerObject::Init(PLUGIN_HANDLE caller) {
  if (!PlugInObject::Init(caller)) return false;
  // Attached only after the base accepted the caller, so a failed Init leaves both views
  // unattached.
  m_WindowView.Attach(&m_Owner, caller);
  m_FullScreenView.Attach(&m_Owner, caller);
  return true;
}

bool ViewPlayerObject::Exit() {
  m_WindowView.Detach();
  m_FullScreenView.Detach();
  return true;
}

bool ViewPlayerObject::RestoreSurfaces() {
  ShowView();
  return true;
}

// A view already in the wanted place stays as it is.
int32_t ViewPlayerObject::SetDisplayMode(int32_t mode) {
  if (!m_ViewWanted && m_Mode == VIEWMODE_NONE) return 1;
  // The argument only decides whether to act; ShowView asks the host for the mode again. With mode
  // 1 while the window view is selected, a player that supports full screen calls ShowView; one
  // that does not compares window with window and stays.
  const bool fullScreen = mode == kPlayerModeFullScreen && SupportsFullScreenView();
  if (m_Mode != (fullScreen ? VIEWMODE_FULLSCREEN : VIEWMODE_WINDOW)) ShowView();
  return 1;
}

bool ViewPlayerObject::IsShown(int32_t mode, PlayerView& view) {
  return m_Mode == mode && view.GetState() == VIEW_SHOWN;
}

bool ViewPlayerObject::Command(DWORD event, uintptr_t argument, uintptr_t data) {
  const RECT* update = reinterpret_cast<const RECT*>(argument);
  switch (event) {
    case kSetVisible:
      SetViewVisible(argument != 0);
      break;
    case kDrawFullScreen:
      // A draw that runs returns its own result at once and skips the calls after the switch; a
      // draw command for a view that is not shown goes on to them.
      if (IsShown(VIEWMODE_FULLSCREEN, m_FullScreenView)) return DrawFullScreenView(update);
      break;
    case kDrawWindow:
      if (IsShown(VIEWMODE_WINDOW, m_WindowView)) return DrawWindowView(update);
      break;
    case kShowView:
      ShowView();
      break;
    default:
      break;
  }
  m_WindowView.OnCommand(event, argument, data);
  m_FullScreenView.OnCommand(event, argument, data);
  PlayerObject::Command(event, argument, data);
  return true;
}

// With both defaults false, ShowView requests nothing and ends at VIEWMODE_NONE, so a derived
// player has to override at least one of them to appear.
bool ViewPlayerObject::SupportsWindowView() { return false; }
bool ViewPlayerObject::SupportsFullScreenView() { return false; }

void ViewPlayerObject::SelectView(int32_t mode) {
  if (mode == VIEWMODE_WINDOW) {
    m_Selected = &m_WindowView;
  } else if (mode == VIEWMODE_FULLSCREEN) {
    m_Selected = &m_FullScreenView;
  } else {
    // Folding unknown values into VIEWMODE_NONE keeps m_Selected null exactly when m_Mode is
    // VIEWMODE_NONE.
    mode = VIEWMODE_NONE;
    m_Selected = nullptr;
  }
  m_Mode = mode;
  // Comes after both fields are set: should the old view report its closing during Hide, it no
  // longer equals m_Selected and Owner ignores it.
  HideInactiveViews();
}

void ViewPlayerObject::OnViewRequestDone(bool success) {
  if (success) {
    m_ViewWanted = true;
    OnShowViewDone(true);
    return;
  }
  // A failed full-screen request does not fall back to the window view.
  SelectView(VIEWMODE_NONE);
  OnShowViewDone(false);
}

void ViewPlayerObject::SetViewVisible(bool on) {
  // m_ViewWanted survives a failed show, so a repeated true does nothing here until a false has
  // come between.
  if (on == m_ViewWanted) return;
  m_ViewWanted = on;
  if (on)
    ShowView();
  else
    HideView();
}

void ViewPlayerObject::LogShowError() {
  if (Host().HOST_GetMiscErrorCode() != HOST_MISC_ACCESS_DENIED) LogError(kShowErrorCategory, "Error showing view.");
}

void ViewPlayerObject::ShowView() {
  // Support is asked anew each time. If the full-screen Show refuses right here, the window view
  // is tried next, unlike a full-screen request that is accepted and fails later.
  m_FullScreenSupported = SupportsFullScreenView();
  m_WindowSupported = SupportsWindowView();
  if (m_FullScreenSupported && HostViewerSlots(Host()).GetPlayerMode() == kPlayerModeFullScreen &&
      m_FullScreenView.Show()) {
    SelectView(VIEWMODE_FULLSCREEN);
    return;
  }
  if (m_WindowSupported) {
    if (m_WindowView.Show()) {
      SelectView(VIEWMODE_WINDOW);
      return;
    }
    LogShowError();
  }
  SelectView(VIEWMODE_NONE);
}

// Leaves m_ViewWanted alone; unless SetViewVisible cleared it, a later SetDisplayMode can bring a
// view back.
void ViewPlayerObject::HideView() { SelectView(VIEWMODE_NONE); }

void ViewPlayerObject::HideInactiveViews() {
  if (m_Mode != VIEWMODE_WINDOW) m_WindowView.Hide();
  if (m_Mode != VIEWMODE_FULLSCREEN) m_FullScreenView.Hide();
}

void ViewPlayerObject::OnShowViewDone(bool success) {
  if (!success) {
    LogShowError();
    SelectView(VIEWMODE_NONE);
  }
  HideInactiveViews();
  if (success) Draw(nullptr);
}

bool ViewPlayerObject::Draw(const RECT* update) {
  // Having nothing to draw on counts as success, so a caller need not check first whether a view
  // is up.
  if (m_Mode == VIEWMODE_NONE || !m_Selected) return true;
  if (m_Selected->GetState() != VIEW_SHOWN) return true;
  return m_Mode == VIEWMODE_WINDOW ? DrawWindowView(update) : DrawFullScreenView(update);
}

bool ViewPlayerObject::DrawWindowView(const RECT* update) {
  const HostViewerSlots viewer(Host());
  HOST_DRAWTARGET target = nullptr;
  if (!viewer.BeginDraw(&target, GetCaller())) return false;
  // The content is not drawn when the background fails. Either way the successful BeginDraw above
  // has to be matched by one EndDraw, which is why both paths below call it.
  const bool drawn = PaintBackground(target, update) && DrawWindowContent(target, update);
  if (drawn) {
    viewer.EndDraw(update, GetCaller());
    return true;
  }
  // The error of the drawing code, not whatever ending the draw sets.
  KeepingThreadError(Host(), [&] { viewer.EndDraw(update, GetCaller()); });
  return false;
}

bool ViewPlayerObject::PaintBackground(HOST_DRAWTARGET target, const RECT* update) {
  const HostViewerSlots viewer(Host());
  if (!update) return viewer.PaintBackground(target, 0, 0, nullptr) != FALSE;
  return viewer.PaintBackground(target, update->left, update->top, update) != FALSE;
}

bool ViewPlayerObject::DrawWindowContent(HOST_DRAWTARGET, const RECT*) { return true; }

bool ViewPlayerObject::DrawFullScreenView(const RECT* update) {
  IDirectDrawSurface2* surface = nullptr;
  // From here the surface is held and must be released once on either path; if getting it fails
  // there is nothing to release.
  if (!Host().HOST_GetPrimarySurface(&surface)) return false;
  if (DrawFullScreenContent(surface, update)) {
    Host().HOST_ReleasePrimarySurface();
    return true;
  }
  KeepingThreadError(Host(), [&] { Host().HOST_ReleasePrimarySurface(); });
  return false;
}

bool ViewPlayerObject::DrawFullScreenContent(IDirectDrawSurface2*, const RECT*) { return true; }

void ViewPlayerObject::Owner::OnViewStateChanged(PlayerView& view, DWORD oldState, DWORD newState) {
  // Reacts only when the selected view goes from shown to closed. m_ViewWanted is not cleared, so
  // the player still counts as wanting a view.
  if (&view == m_Player.m_Selected && oldState == VIEW_SHOWN && newState == VIEW_CLOSED)
    m_Player.SelectView(VIEWMODE_NONE);
}

void ViewPlayerObject::Owner::OnViewRequestDone(PlayerView& view, bool success) {
  // Answers of a view that is no longer selected are dropped.
  if (&view == m_Player.m_Selected) m_Player.OnViewRequestDone(success);
}

}  // namespace pluginsdk
