// The video output: the video window placed in the host's viewer or on
// its full-screen window, the negotiation of that place with the host, and
// the hidden top-level window that hears of display changes. All of it
// runs on the host's user-interface thread.
#include <cmath>

#include "Player.h"
#include "plugins/pluginsdk/HostErrors.h"

namespace screevo {
namespace {

constexpr const char* kTopLevelClass = "Screevo top level window class";
constexpr DWORD kAccessDenied = HOST_MISC_ACCESS_DENIED;  // the viewer belongs to another player
constexpr int32_t kContentWidth = 320;                    // the viewer's content width for video
constexpr DWORD kVideoWindowFlags = 3;
constexpr DWORD kFullScreenFlags = 2;
constexpr DWORD kWarning = 0x300;
constexpr DWORD kFailure = 0x100;

}  // namespace

bool ScreevoPlayer::ViewerTakenByAnother() { return Host().HOST_GetMiscErrorCode() == kAccessDenied; }

void ScreevoPlayer::LogUnlessTaken(const char* text, DWORD category) {
  if (!ViewerTakenByAnother()) Host().HOST_LogError(text, category);
}

void ScreevoPlayer::OnDisplayChange() {
  if (!m_State.fullScreen || m_State.viewerState != 2) return;
  HWND window = nullptr;
  if (Host().HOST_GetFullScreenWindowHandle(&window, GetCaller()) && window) FitFullScreen(window);
}

LRESULT CALLBACK ScreevoPlayer::TopLevelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for the messages of the window's creation, before it is set.
  auto* player = reinterpret_cast<ScreevoPlayer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (player && message == WM_DISPLAYCHANGE) {
    // The host's message loop calls in here as through an entry point.
    pluginsdk::CatchingErrors(&player->Host(), 0, [&] {
      player->OnDisplayChange();
      return 0;
    });
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Runs a pending start without a picture; false when the graph does not run.
bool ScreevoPlayer::StartWithoutPicture() {
  if (!m_State.startPending) return true;
  m_State.startPending = false;
  if (RunGraph(false)) return true;
  CloseViewer(false);
  return false;
}

void ScreevoPlayer::LogVideoFailure() { LogUnlessTaken("Error initializing video.", kFailure); }

bool ScreevoPlayer::RequestViewerWindow() {
  m_State.viewerState = 0;
  m_State.fullScreen = false;
  const int32_t contentHeight = m_State.videoHeight * kContentWidth / m_State.videoWidth;
  if (!Host().HOST_ViewerCreate(contentHeight, kVideoWindowFlags, &m_State.requestId, GetCaller()))
    return false;
  m_State.viewerState = 1;
  return true;
}

bool ScreevoPlayer::RequestFullScreen() {
  m_State.viewerState = 0;
  m_State.fullScreen = true;
  if (!Host().HOST_ViewerEnterFullScreen(0, 0, 0, kFullScreenFlags, &m_State.requestId, GetCaller()))
    return false;
  m_State.viewerState = 1;
  return true;
}

// Closes the view not in use: the full screen when the picture is in the
// window, the window when it is full screen.
void ScreevoPlayer::CloseOtherView() {
  if (m_State.viewerState != 2) {
    CloseViewer(false);
    return;
  }
  if (!m_State.fullScreen) {
    DWORD requestId = 0;
    Host().HOST_ViewerLeaveFullScreen(&requestId, GetCaller(), FALSE);
  } else {
    Host().HOST_ViewerClose(GetCaller());
  }
}

// The start that waited for the picture's place runs now.
void ScreevoPlayer::RunPendingStart() {
  if (!m_State.startPending) return;
  m_State.startPending = false;
  if (RunGraph(m_State.viewerState == 2)) return;
  StopPlayback();
  Host().HOST_PlayerFinished(HOST_PLAYBACK_ERROR, GetCaller());
}

bool ScreevoPlayer::AttachToViewer() {
  int32_t margins[4] = {0, 0, 0, 0};
  Host().HOST_ViewerGetBarMargins(margins);
  HWND window = nullptr;
  if (!Host().HOST_ViewerGetWindowHandle(reinterpret_cast<uintptr_t>(&window), GetCaller())) {
    Host().HOST_LogError("Error retrieving ControlWindow handle", kFailure);
    return false;
  }
  const int32_t height = Host().HOST_ViewerGetHeight(TRUE);
  const bool attached = AttachVideoWindow(window, margins[0], margins[1], kContentWidth, height);
  if (attached)
    ShowVideo(true);
  else
    Host().HOST_LogError("Error initializing video window", kWarning);
  Host().HOST_ViewerReleaseWindowHandle(GetCaller());
  return attached;
}

void ScreevoPlayer::OnViewerAnswer(bool ok, DWORD requestId) {
  if (requestId != m_State.requestId) return;  // an answer to an older request
  if (!ok) {
    LogUnlessTaken("Error showing ControlWindow", kWarning);
    m_State.viewRefused = true;
    CloseViewer(false);
  } else {
    // The skinned frame and the control bar stand before the first frame
    // does, never the bare window.
    PaintViewer();
    if (AttachToViewer()) {
      m_State.viewerState = 2;
      CloseOtherView();
    } else {
      CloseViewer(false);
    }
  }
  RunPendingStart();
}

bool ScreevoPlayer::AttachToFullScreen() {
  HWND window = nullptr;
  if (!Host().HOST_GetFullScreenWindowHandle(&window, GetCaller())) {
    Host().HOST_LogError("Error retrieving fullscreen window handle", kFailure);
    return false;
  }
  if (!FitFullScreen(window)) {
    Host().HOST_LogError("Error initializing video window", kWarning);
    return false;
  }
  ShowVideo(true);
  return true;
}

void ScreevoPlayer::OnFullScreenAnswer(bool ok, DWORD requestId) {
  if (requestId != m_State.requestId) return;
  if (!ok) {
    LogUnlessTaken("Error entering fullscreen mode", kWarning);
    // The window is asked for instead; its answer runs the start.
    if (RequestViewerWindow()) return;
    LogUnlessTaken("Error initializing ControlWindow.", kWarning);
    m_State.viewRefused = true;
    CloseViewer(false);
  } else if (AttachToFullScreen()) {
    m_State.viewerState = 2;
    CloseOtherView();
  } else {
    CloseViewer(false);
  }
  RunPendingStart();
}

// Only the viewer's background is painted: the video window covers the
// content.
bool ScreevoPlayer::PaintViewer() {
  void* target = nullptr;
  if (!Host().HOST_ViewerBeginDraw(&target, GetCaller())) return false;
  const BOOL painted = Host().HOST_ViewerPaintBackground(target, 0, 0, nullptr);
  Host().HOST_ViewerEndDraw(nullptr, GetCaller());
  return painted != FALSE;
}

bool ScreevoPlayer::CreateTopLevelWindow() {
  DestroyTopLevelWindow();
  WNDCLASSA windowClass{};
  windowClass.style = CS_NOCLOSE;
  windowClass.lpfnWndProc = &TopLevelWindowProc;
  windowClass.hInstance = reinterpret_cast<HINSTANCE>(m_Module);
  windowClass.lpszClassName = kTopLevelClass;
  RegisterClassA(&windowClass);  // a second registration fails harmlessly
  m_TopLevelWindow = CreateWindowExA(0, kTopLevelClass, "Screevo top level window", WS_POPUP, -500, -500, 10, 10,
                                     Host().HOST_GetWindowHandle(0), nullptr, reinterpret_cast<HINSTANCE>(m_Module),
                                     nullptr);
  if (!m_TopLevelWindow) {
    Host().HOST_SetErrorText("Error creating window");
    return false;
  }
  SetWindowLongPtrA(m_TopLevelWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

void ScreevoPlayer::DestroyTopLevelWindow() {
  if (m_TopLevelWindow) DestroyWindow(m_TopLevelWindow);
  m_TopLevelWindow = nullptr;
  // Not left behind for a later load of the module (see DestroyGraphState).
  UnregisterClassA(kTopLevelClass, reinterpret_cast<HINSTANCE>(m_Module));
}

bool ScreevoPlayer::StartVideo() {
  LONG width = -1;
  LONG height = -1;
  if (!GetVideoSize(&width, &height)) {
    // No video renderer in the graph, as for a sound file.
    return StartWithoutPicture();
  }
  // A picture without a size is no picture: nothing is placed by it.
  if (width <= 0 || height <= 0) width = height = -1;
  m_State.videoWidth = width;
  m_State.videoHeight = height;
  if (width == -1) {
    // Video present but not connected (no decoder): no picture will ever
    // come, so the sound starts now. Waiting for a later call left the
    // start pending for good and stalled the playlist.
    if (m_State.viewerState != 0) CloseViewer(false);
    return StartWithoutPicture();
  }
  // The host hands the viewer over (command 0) while it handles a request
  // of ours, and a host without a viewer refuses each request and hands it
  // back: asking again then flooded the host with requests without end.
  // The pending request's answer places the picture; a refused file plays
  // without one.
  if (m_State.viewerState == 1) return true;
  if (m_State.viewRefused) return StartWithoutPicture();
  if (Host().HOST_ViewerGetPlayerMode() == 1) {
    if (RequestFullScreen()) return true;
    LogUnlessTaken("Error initializing fullscreen video", kWarning);
  }
  if (RequestViewerWindow()) return true;
  CloseViewer(false);
  return false;
}

bool ScreevoPlayer::FitFullScreen(HWND window) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int64_t videoWidth = m_State.videoWidth;
  const int64_t videoHeight = m_State.videoHeight;
  if (videoWidth <= 0 || videoHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return false;
  int64_t width = screenWidth;
  int64_t height = screenHeight;
  if (static_cast<double>(screenWidth) / screenHeight > static_cast<double>(videoWidth) / videoHeight)
    width = videoWidth * screenHeight / videoHeight;
  else
    height = videoHeight * screenWidth / videoWidth;
  const LONG left = static_cast<LONG>((screenWidth - width) >> 1);
  const LONG top = static_cast<LONG>((screenHeight - height) >> 1);
  return AttachVideoWindow(window, left, top, static_cast<LONG>(width), static_cast<LONG>(height));
}

bool ScreevoPlayer::AttachVideoWindow(HWND owner, LONG x, LONG y, LONG width, LONG height) {
  IVideoWindow* video = m_Graph.videoWindow;
  if (!m_Graph.graph || !video) return true;
  HRESULT result = S_OK;
  if (!m_Graph.videoAttached) {
    result = video->GetWindowPosition(&m_Graph.savedLeft, &m_Graph.savedTop, &m_Graph.savedWidth,
                                      &m_Graph.savedHeight);
    if (SUCCEEDED(result)) result = video->get_WindowStyle(&m_Graph.savedStyle);
    if (FAILED(result)) {
      ReportDirectShowError(result);
      return false;
    }
  }
  LONG visible = 0;
  const bool visibleRead = SUCCEEDED(result = video->get_Visible(&visible));
  if (visibleRead) result = video->put_Visible(0);
  if (SUCCEEDED(result)) result = video->put_Owner(reinterpret_cast<OAHWND>(owner));
  if (SUCCEEDED(result) && owner) {
    result = video->SetWindowPosition(x, y, width, height);
    if (SUCCEEDED(result)) result = video->put_WindowStyle(WS_CHILD);
    if (SUCCEEDED(result)) result = video->put_Visible(visible);
  }
  if (SUCCEEDED(result)) {
    m_Graph.videoAttached = true;
    return true;
  }
  video->put_WindowStyle(m_Graph.savedStyle);
  video->SetWindowPosition(m_Graph.savedLeft, m_Graph.savedTop, m_Graph.savedWidth, m_Graph.savedHeight);
  video->put_Owner(0);
  if (visibleRead) video->put_Visible(visible);
  m_Graph.videoAttached = false;
  ReportDirectShowError(result);
  return false;
}

void ScreevoPlayer::DetachVideoWindow() {
  if (!m_Graph.videoAttached || !m_Graph.videoWindow) return;
  m_Graph.videoWindow->put_Owner(0);
  m_Graph.videoWindow->put_WindowStyle(m_Graph.savedStyle);
  m_Graph.videoWindow->SetWindowPosition(m_Graph.savedLeft, m_Graph.savedTop, m_Graph.savedWidth, m_Graph.savedHeight);
  m_Graph.videoAttached = false;
}

void ScreevoPlayer::CloseViewer(bool deferred) {
  // The viewer's answers never replace the thread error: closing follows
  // failures whose text must survive it.
  HostSavedError* saved = Host().HOST_SaveError();
  ShowVideo(false);
  DetachVideoWindow();
  Host().HOST_ViewerClose(GetCaller());
  DWORD requestId = 0;
  Host().HOST_ViewerLeaveFullScreen(&requestId, GetCaller(), deferred ? TRUE : FALSE);
  m_State.fullScreen = false;
  m_State.viewerState = 0;
  Host().HOST_RestoreError(saved);
  Host().HOST_FreeError(saved);
}

int32_t ScreevoPlayer::SetDisplayMode(int32_t) {
  const bool started = StartVideo();
  if (!started) LogVideoFailure();
  return started ? 1 : 0;
}

bool ScreevoPlayer::Command(DWORD command, uintptr_t a1, uintptr_t a2) {
  switch (command) {
    case 0:
      if (a1 == 0) {
        CloseViewer(false);
      } else if (m_Graph.graph && !StartVideo()) {
        LogVideoFailure();
      }
      return true;
    case 1:
      OnViewerAnswer(a1 != 0, static_cast<DWORD>(a2));
      return true;
    case 3:
      OnFullScreenAnswer(a1 != 0, static_cast<DWORD>(a2));
      return true;
    case 5:  // the window made again for another skin: its frame anew
    case 100:
      return PaintViewer();
    case 200:
      if (!StartVideo()) LogVideoFailure();
      return true;
    default:
      return true;
  }
}

}  // namespace screevo
