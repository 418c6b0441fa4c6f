// The video output: the video window placed in the host's viewer or on
// its full-screen window, the negotiation of that place with the host, and
// the hidden top-level window that hears of display changes. All of it
// runs on the host's user-interface thread.
#include <cmath>

#include "GraphState.h"
#include "HostAccess.h"
#include "Player.h"

namespace screevo {
namespace {

constexpr const char* kTopLevelClass = "Screevo top level window class";
constexpr DWORD kAccessDenied = HOST_MISC_ACCESS_DENIED;  // the viewer belongs to another player
constexpr int32_t kContentWidth = 320;                    // the viewer's content width for video
constexpr DWORD kVideoWindowFlags = 3;
constexpr DWORD kFullScreenFlags = 2;
constexpr DWORD kWarning = 0x300;
constexpr DWORD kFailure = 0x100;

HWND g_TopLevelWindow = nullptr;

const HostApiTable& Host() { return *g_Host; }

bool ViewerTakenByAnother() { return Host().HOST_GetMiscErrorCode() == kAccessDenied; }

// Logs a viewer failure unless the viewer belongs to another player.
void LogUnlessTaken(const char* text, DWORD category) {
  if (!ViewerTakenByAnother()) Host().HOST_LogError(text, category);
}

void OnDisplayChange() {
  if (!g_PlayerState.fullScreen || g_PlayerState.viewerState != 2) return;
  HWND window = nullptr;
  if (Host().HOST_GetFullScreenWindowHandle(&window, g_Graph.caller) && window) FitFullScreen(window);
}

LRESULT CALLBACK TopLevelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DISPLAYCHANGE) OnDisplayChange();
  return DefWindowProcA(window, message, wParam, lParam);
}

// Runs a pending start without a picture; false when the graph does not run.
bool StartWithoutPicture() {
  if (!g_PlayerState.startPending) return true;
  g_PlayerState.startPending = false;
  if (RunGraph(false)) return true;
  CloseViewer(false);
  return false;
}

void LogVideoFailure() { LogUnlessTaken("Error initializing video.", kFailure); }

bool RequestViewerWindow() {
  g_PlayerState.viewerState = 0;
  g_PlayerState.fullScreen = false;
  const int32_t contentHeight = g_PlayerState.videoHeight * kContentWidth / g_PlayerState.videoWidth;
  if (!Host().HOST_ViewerCreate(contentHeight, kVideoWindowFlags, &g_PlayerState.requestId, g_Graph.caller))
    return false;
  g_PlayerState.viewerState = 1;
  return true;
}

bool RequestFullScreen() {
  g_PlayerState.viewerState = 0;
  g_PlayerState.fullScreen = true;
  if (!Host().HOST_ViewerEnterFullScreen(0, 0, 0, kFullScreenFlags, &g_PlayerState.requestId, g_Graph.caller))
    return false;
  g_PlayerState.viewerState = 1;
  return true;
}

// Closes the view not in use: the full screen when the picture is in the
// window, the window when it is full screen.
void CloseOtherView() {
  if (g_PlayerState.viewerState != 2) {
    CloseViewer(false);
    return;
  }
  if (!g_PlayerState.fullScreen) {
    DWORD requestId = 0;
    Host().HOST_ViewerLeaveFullScreen(&requestId, g_Graph.caller, FALSE);
  } else {
    Host().HOST_ViewerClose(g_Graph.caller);
  }
}

// The start that waited for the picture's place runs now.
void RunPendingStart() {
  if (!g_PlayerState.startPending) return;
  g_PlayerState.startPending = false;
  if (RunGraph(g_PlayerState.viewerState == 2)) return;
  StopPlayback();
  Host().HOST_PlayerFinished(HOST_PLAYBACK_ERROR, g_Graph.caller);
}

bool PaintViewer();

bool AttachToViewer() {
  int32_t margins[4] = {0, 0, 0, 0};
  Host().HOST_ViewerGetBarMargins(margins);
  HWND window = nullptr;
  if (!Host().HOST_ViewerGetWindowHandle(reinterpret_cast<uintptr_t>(&window), g_Graph.caller)) {
    Host().HOST_LogError("Error retrieving ControlWindow handle", kFailure);
    return false;
  }
  const int32_t height = Host().HOST_ViewerGetHeight(TRUE);
  const bool attached = AttachVideoWindow(window, margins[0], margins[1], kContentWidth, height);
  if (attached)
    ShowVideo(true);
  else
    Host().HOST_LogError("Error initializing video window", kWarning);
  Host().HOST_ViewerReleaseWindowHandle(g_Graph.caller);
  return attached;
}

void OnViewerAnswer(bool ok, DWORD requestId) {
  if (requestId != g_PlayerState.requestId) return;  // an answer to an older request
  if (!ok) {
    LogUnlessTaken("Error showing ControlWindow", kWarning);
    g_PlayerState.viewRefused = true;
    CloseViewer(false);
  } else {
    // The skinned frame and the control bar stand before the first frame
    // does, never the bare window.
    PaintViewer();
    if (AttachToViewer()) {
      g_PlayerState.viewerState = 2;
      CloseOtherView();
    } else {
      CloseViewer(false);
    }
  }
  RunPendingStart();
}

bool AttachToFullScreen() {
  HWND window = nullptr;
  if (!Host().HOST_GetFullScreenWindowHandle(&window, g_Graph.caller)) {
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

void OnFullScreenAnswer(bool ok, DWORD requestId) {
  if (requestId != g_PlayerState.requestId) return;
  if (!ok) {
    LogUnlessTaken("Error entering fullscreen mode", kWarning);
    // The window is asked for instead; its answer runs the start.
    if (RequestViewerWindow()) return;
    LogUnlessTaken("Error initializing ControlWindow.", kWarning);
    g_PlayerState.viewRefused = true;
    CloseViewer(false);
  } else if (AttachToFullScreen()) {
    g_PlayerState.viewerState = 2;
    CloseOtherView();
  } else {
    CloseViewer(false);
  }
  RunPendingStart();
}

// Only the viewer's background is painted: the video window covers the
// content.
bool PaintViewer() {
  void* target = nullptr;
  if (!Host().HOST_ViewerBeginDraw(&target, g_Graph.caller)) return false;
  const BOOL painted = Host().HOST_ViewerPaintBackground(target, 0, 0, nullptr);
  Host().HOST_ViewerEndDraw(nullptr, g_Graph.caller);
  return painted != FALSE;
}

}  // namespace

bool CreateTopLevelWindow() {
  DestroyTopLevelWindow();
  WNDCLASSA windowClass{};
  windowClass.style = CS_NOCLOSE;
  windowClass.lpfnWndProc = &TopLevelWindowProc;
  windowClass.hInstance = reinterpret_cast<HINSTANCE>(g_Module);
  windowClass.lpszClassName = kTopLevelClass;
  RegisterClassA(&windowClass);  // a second registration fails harmlessly
  g_TopLevelWindow = CreateWindowExA(0, kTopLevelClass, "Screevo top level window", WS_POPUP, -500, -500, 10, 10,
                                     g_Host->HOST_GetWindowHandle(0), nullptr, reinterpret_cast<HINSTANCE>(g_Module),
                                     nullptr);
  if (!g_TopLevelWindow) {
    g_Host->HOST_SetErrorText("Error creating window");
    return false;
  }
  return true;
}

void DestroyTopLevelWindow() {
  if (g_TopLevelWindow) DestroyWindow(g_TopLevelWindow);
  g_TopLevelWindow = nullptr;
}

bool StartVideo() {
  LONG width = -1;
  LONG height = -1;
  if (!GetVideoSize(&width, &height)) {
    // No video renderer in the graph, as for a sound file.
    return StartWithoutPicture();
  }
  // A picture without a size is no picture: nothing is placed by it.
  if (width <= 0 || height <= 0) width = height = -1;
  g_PlayerState.videoWidth = width;
  g_PlayerState.videoHeight = height;
  if (width == -1) {
    // Video present but not connected (no decoder): no picture will ever
    // come, so the sound starts now. Waiting for a later call left the
    // start pending for good and stalled the playlist.
    if (g_PlayerState.viewerState != 0) CloseViewer(false);
    return StartWithoutPicture();
  }
  // The host hands the viewer over (command 0) while it handles a request
  // of ours, and a host without a viewer refuses each request and hands it
  // back: asking again then flooded the host with requests without end.
  // The pending request's answer places the picture; a refused file plays
  // without one.
  if (g_PlayerState.viewerState == 1) return true;
  if (g_PlayerState.viewRefused) return StartWithoutPicture();
  if (Host().HOST_ViewerGetPlayerMode() == 1) {
    if (RequestFullScreen()) return true;
    LogUnlessTaken("Error initializing fullscreen video", kWarning);
  }
  if (RequestViewerWindow()) return true;
  CloseViewer(false);
  return false;
}

bool FitFullScreen(HWND window) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int64_t videoWidth = g_PlayerState.videoWidth;
  const int64_t videoHeight = g_PlayerState.videoHeight;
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

bool AttachVideoWindow(HWND owner, LONG x, LONG y, LONG width, LONG height) {
  IVideoWindow* video = g_Graph.videoWindow;
  if (!g_Graph.graph || !video) return true;
  HRESULT result = S_OK;
  if (!g_Graph.videoAttached) {
    result = video->GetWindowPosition(&g_Graph.savedLeft, &g_Graph.savedTop, &g_Graph.savedWidth,
                                      &g_Graph.savedHeight);
    if (SUCCEEDED(result)) result = video->get_WindowStyle(&g_Graph.savedStyle);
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
    g_Graph.videoAttached = true;
    return true;
  }
  video->put_WindowStyle(g_Graph.savedStyle);
  video->SetWindowPosition(g_Graph.savedLeft, g_Graph.savedTop, g_Graph.savedWidth, g_Graph.savedHeight);
  video->put_Owner(0);
  if (visibleRead) video->put_Visible(visible);
  g_Graph.videoAttached = false;
  ReportDirectShowError(result);
  return false;
}

void DetachVideoWindow() {
  if (!g_Graph.videoAttached || !g_Graph.videoWindow) return;
  g_Graph.videoWindow->put_Owner(0);
  g_Graph.videoWindow->put_WindowStyle(g_Graph.savedStyle);
  g_Graph.videoWindow->SetWindowPosition(g_Graph.savedLeft, g_Graph.savedTop, g_Graph.savedWidth, g_Graph.savedHeight);
  g_Graph.videoAttached = false;
}

void CloseViewer(bool deferred) {
  // The viewer's answers never replace the thread error: closing follows
  // failures whose text must survive it.
  HostSavedError* saved = g_Host->HOST_SaveError();
  ShowVideo(false);
  DetachVideoWindow();
  g_Host->HOST_ViewerClose(g_Graph.caller);
  DWORD requestId = 0;
  g_Host->HOST_ViewerLeaveFullScreen(&requestId, g_Graph.caller, deferred ? TRUE : FALSE);
  g_PlayerState.fullScreen = false;
  g_PlayerState.viewerState = 0;
  g_Host->HOST_RestoreError(saved);
  g_Host->HOST_FreeError(saved);
}

int32_t PlayerRestoreSurfaces(int32_t) {
  const bool started = StartVideo();
  if (!started) LogVideoFailure();
  return started ? 1 : 0;
}

int32_t PlayerCommand(DWORD command, uintptr_t a1, uintptr_t a2) {
  switch (command) {
    case 0:
      if (a1 == 0) {
        CloseViewer(false);
      } else if (g_Graph.graph && !StartVideo()) {
        LogVideoFailure();
      }
      return 1;
    case 1:
      OnViewerAnswer(a1 != 0, static_cast<DWORD>(a2));
      return 1;
    case 3:
      OnFullScreenAnswer(a1 != 0, static_cast<DWORD>(a2));
      return 1;
    case 5:  // the window made again for another skin: its frame anew
    case 100:
      return PaintViewer() ? 1 : 0;
    case 200:
      if (!StartVideo()) LogVideoFailure();
      return 1;
    default:
      return 1;
  }
}

}  // namespace screevo
