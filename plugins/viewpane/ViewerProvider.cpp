/*
 * Joins the pop-up window, its drawing surface and the queue of unanswered requests behind the
 * provider's calls. Creating and resizing share Open, so either one makes the window or changes
 * the one there. CloseWindow marks the queued requests as failed before it takes window and
 * surface down, and End then answers them.
 */
#include "plugins/viewpane/ViewerProvider.h"

#include "plugins/pluginsdk/HostErrors.h"

namespace viewpane {
namespace {

constexpr const char* kName = "Viewpane viewer window";
constexpr const char* kId = "window";
constexpr const char* kDescription =
    "Shows pictures, video and visualizers in a skinned window docked to the main window.";
constexpr const char* kNoWindowText = "Viewer window is not visible";

}  // namespace

ViewerProvider::ViewerProvider(bool& constructed)
    : ViewerProviderObject(constructed, kName, kId, kDescription),
      m_Target(Host()),
      m_Popup(Host(), m_Target),
      m_Completions(Host()) {}

ViewerProvider::~ViewerProvider() { End(); }

void ViewerProvider::End() {
  // Comes first so that waiting requests are answered as failures; m_Completions.End alone would
  // report success for a window about to go.
  CloseWindow();
  m_Completions.End();
}

bool ViewerProvider::Exit() {
  End();
  return true;
}

bool ViewerProvider::Unprepare() {
  End();
  return true;
}

bool ViewerProvider::RestoreSurfaces() {
  const bool restored = m_Target.Restore();
  m_Popup.Repaint();
  return restored;
}

bool ViewerProvider::Open(int32_t height, void* request) {
  if (height <= 0 || height > kMaxHeight) {
    Host().HOST_SetMiscError(HOST_MISC_INVALID_PARAM);
    return false;
  }
  const bool existed = m_Popup.Get() != nullptr;
  // Place runs first because Make needs the width it stores. Add runs last, so that a request is
  // queued only once window and surface stand.
  if (m_Popup.Place(height, GetCaller()) && m_Target.Make(m_Popup.GetWidth(), height) &&
      m_Completions.Add(request, GetCaller())) {
    m_Popup.Repaint();
    return true;
  }
  // Only a window that this call made is taken down; one that stood before stays open after a
  // failure.
  if (!existed) {
    pluginsdk::KeepingThreadError(Host(), [this] {
      m_Popup.Close();
      m_Target.Release();
    });
  }
  return false;
}

bool ViewerProvider::CreateWindow(int32_t height, DWORD, void* request) { return Open(height, request); }

bool ViewerProvider::ResizeWindow(int32_t height, void* request) { return Open(height, request); }

bool ViewerProvider::CloseWindow() {
  m_Completions.WindowClosed();
  m_Popup.Close();
  m_Target.Release();
  return true;
}

bool ViewerProvider::OnViewerMoved() {
  m_Popup.FollowHook();
  return true;
}

bool ViewerProvider::BeginDraw(void** target) {
  IDirectDrawSurface2* surface = m_Target.Get();
  if (!surface) {
    Host().HOST_SetErrorText(kNoWindowText);
    return false;
  }
  *target = surface;
  return true;
}

int32_t ViewerProvider::EndDraw(const RECT* area) { return m_Target.ShowIn(m_Popup.Get(), area) ? 1 : 0; }

bool ViewerProvider::GetWindowHandle(uintptr_t argument) {
  HWND window = m_Popup.Get();
  if (!window) {
    Host().HOST_SetErrorText(kNoWindowText);
    return false;
  }
  // The argument is the address of an HWND passed as an integer; 0 just asks whether there is a
  // window.
  if (argument) *reinterpret_cast<HWND*>(argument) = window;
  return true;
}

// GetWindowHandle keeps no lock or count, so there is nothing to give back.
int32_t ViewerProvider::ReleaseWindowHandle() { return 1; }

}  // namespace viewpane
