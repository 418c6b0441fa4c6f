/*
 * Creates, places and destroys one pop-up window and routes its messages. Place works out the
 * rectangle from the host's hook point, creates or moves the window, stores its handle and size,
 * then shapes and shows it. WindowProc finds the object through the window's user data and passes
 * the message to OnMessage, which forwards it to the host and paints from the drawing target. The
 * display lock covers just the access to the fields and is let go before a window is created,
 * moved or destroyed, since those calls send messages.
 */
#include "plugins/viewpane/ViewerPopup.h"

#include "plugins/pluginsdk/DisplayLocked.h"
#include "plugins/pluginsdk/OstrellMain.h"
#include "plugins/viewpane/DrawingTarget.h"

namespace viewpane {
namespace {

constexpr const char* kWindowClass = "Viewpane viewer window";
constexpr const char* kWindowTitle = "Viewer";
constexpr DWORD kOwnerWindow = 0;

}  // namespace

ViewerPopup::~ViewerPopup() { Close(); }

HWND ViewerPopup::Get() {
  pluginsdk::DisplayLocked lock(m_Host);
  return m_Window;
}

int ViewerPopup::GetWidth() {
  pluginsdk::DisplayLocked lock(m_Host);
  return m_Width;
}

RECT ViewerPopup::PlaceFor(int height) {
  POINT hook{};
  double displacement = 0;
  m_Host.HOST_GetViewerHookPoint(&hook, &displacement);
  const int width = m_Host.HOST_GetViewerDefaultWidth();
  // The displacement is a share of the height: with the hook at y 300 and a height of 200, -0.5
  // gives a top of 200 and a bottom of 400, while 0 puts the top at the hook. The cast cuts
  // towards zero.
  const int top = hook.y + static_cast<int>(height * displacement);
  return RECT{hook.x, top, hook.x + width, top + height};
}

// The skin's masks for this height; without masks the window keeps its
// rectangle.
void ViewerPopup::ApplyShape(HWND window, int height) {
  HRGN region = nullptr;
  if (!m_Host.HOST_ViewerCreateRegion(&region, height)) region = nullptr;
  // After a successful call the system owns the region, so it is not deleted here.
  SetWindowRgn(window, region, TRUE);
}

bool ViewerPopup::Place(int height, PLUGIN_HANDLE provider) {
  const RECT place = PlaceFor(height);
  const int width = place.right - place.left;
  HWND window = Get();
  if (window) {
    SetWindowPos(window, nullptr, place.left, place.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    HINSTANCE module = reinterpret_cast<HINSTANCE>(pluginsdk::GetMainModule());
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &ViewerPopup::WindowProc;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassA(&windowClass);  // taken away again when the window goes
    {
      // Set before CreateWindowExA, which sends messages before it returns: OnMessage needs the
      // provider to forward them. Get still answers null during that time.
      pluginsdk::DisplayLocked lock(m_Host);
      m_Provider = provider;
    }
    window = CreateWindowExA(WS_EX_TOOLWINDOW, kWindowClass, kWindowTitle, WS_POPUP, place.left, place.top, width,
                             height, m_Host.HOST_GetWindowHandle(kOwnerWindow), nullptr, module, this);
    if (!window) {
      m_Host.HOST_SetErrorText("Unable to create the viewer window.");
      return false;
    }
  }
  {
    pluginsdk::DisplayLocked lock(m_Host);
    m_Window = window;
    m_Width = width;
    m_Height = height;
  }
  ApplyShape(window, height);
  if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOWNOACTIVATE);
  return true;
}

void ViewerPopup::FollowHook() {
  HWND window = Get();
  if (!window) return;
  int height = 0;
  {
    pluginsdk::DisplayLocked lock(m_Host);
    height = m_Height;
  }
  const RECT place = PlaceFor(height);
  SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The handle goes first, so that no drawing user shows anything in a
// window on its way out.
void ViewerPopup::Close() {
  HWND window = nullptr;
  {
    pluginsdk::DisplayLocked lock(m_Host);
    window = m_Window;
    m_Window = nullptr;
    m_Width = m_Height = 0;
  }
  // m_Provider stays set, so the messages of the destruction still go to the host. The window has
  // to go before its class, which cannot be unregistered while a window uses it.
  if (window) DestroyWindow(window);
  // Not left behind for a later load of the module (see Completions::End).
  UnregisterClassA(kWindowClass, reinterpret_cast<HINSTANCE>(pluginsdk::GetMainModule()));
}

void ViewerPopup::Repaint() {
  if (HWND window = Get()) InvalidateRect(window, nullptr, FALSE);
}

LRESULT CALLBACK ViewerPopup::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that come before this one find no object and get the default handling. The pointer is
  // the one Place gave to CreateWindowExA.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* popup = reinterpret_cast<ViewerPopup*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!popup) return DefWindowProcA(window, message, wParam, lParam);
  return popup->OnMessage(window, message, wParam, lParam);
}

LRESULT ViewerPopup::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PLUGIN_HANDLE provider = nullptr;
  {
    pluginsdk::DisplayLocked lock(m_Host);
    provider = m_Provider;
  }
  if (provider) m_Host.HOST_ViewerForwardMessage(window, message, wParam, lParam, 0, provider);
  switch (message) {
    case WM_ERASEBKGND: return 1;  // the target covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      // BeginPaint also validates the update region; without it WM_PAINT would come again and
      // again.
      HDC dc = BeginPaint(window, &paint);
      if (dc) m_Target.PaintInto(dc, &paint.rcPaint);
      EndPaint(window, &paint);
      return 0;
    }
    // Cleared so that no later message reaches the object through this window.
    case WM_NCDESTROY: SetWindowLongPtrA(window, GWLP_USERDATA, 0); break;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace viewpane
