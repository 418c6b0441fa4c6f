// Events that reach the viewer's user from the provider's window and from
// the full-screen window: repaints, the mouse and provider events of its
// own, delivered on the main thread through the queue.
#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowProvider.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"
#include "pluginhost/viewer/ViewerRequests.h"

namespace {

// PostProviderEvent refuses lower numbers, so a provider cannot send the system's own events, such
// as 3, 4 or 50.
constexpr DWORD kFirstProviderEvent = 100;
constexpr DWORD kProviderEventRepaint = 100;
constexpr DWORD kEventButtonDown = 101;
constexpr DWORD kEventButtonUp = 102;
constexpr DWORD kEventMouseMove = 103;
constexpr DWORD kEventWheel = 104;
constexpr DWORD kEventFullScreenRepaint = 50;

// The viewer event of a mouse message and its value (the button, or the
// wheel's delta); false for other messages.
bool MouseEventOf(UINT message, WPARAM wParam, DWORD* event, DWORD* value) {
  switch (message) {
    case WM_MOUSEMOVE: *event = kEventMouseMove; *value = 0; return true;
    case WM_LBUTTONDOWN: *event = kEventButtonDown; *value = 0; return true;
    case WM_RBUTTONDOWN: *event = kEventButtonDown; *value = 1; return true;
    case WM_MBUTTONDOWN: *event = kEventButtonDown; *value = 2; return true;
    case WM_LBUTTONUP: *event = kEventButtonUp; *value = 0; return true;
    case WM_RBUTTONUP: *event = kEventButtonUp; *value = 1; return true;
    case WM_MBUTTONUP: *event = kEventButtonUp; *value = 2; return true;
    // The delta is passed as an unsigned word: one notch back, -120, arrives as 65416. The
    // receiver must convert it to a signed 16-bit number to get the direction.
    case WM_MOUSEWHEEL: *event = kEventWheel; *value = HIWORD(wParam); return true;
    default: return false;
  }
}

bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

}  // namespace

// A repaint rectangle lives in the request, so the poster's may go at once.
bool CControlWindowSystem::PostEventRequest(int32_t code, DWORD event, uintptr_t data, DWORD value,
                                            const void* caller) {
  // The queue code decides which number means repaint: 100 from a provider, 50 from the
  // full-screen window. Event 100 with the full-screen code is not a repaint, and its data is not
  // read as a rectangle.
  const bool repaint =
      code == VIEWER_REQUEST_PROVIDER_EVENT ? event == kProviderEventRepaint : event == kEventFullScreenRepaint;
  if (repaint && !data) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_INVALID_PARAM, nullptr);
    return false;
  }
  auto* request = new ViewerRequest;
  request->code = code;
  request->caller = caller;
  request->event = event;
  // Kept as a plain number. Except for a repaint, whatever it points to must stay valid until the
  // event has been handled.
  request->eventData = data;
  request->eventValue = value;
  if (repaint) {
    request->area = *reinterpret_cast<const RECT*>(data);
    request->hasArea = true;
  }
  return PostRequest(request, true);
}

// Only the current provider may post, checked by its handle. The lock is released before the
// request is queued.
bool CControlWindowSystem::PostProviderEvent(DWORD event, uintptr_t data, DWORD value, const void* provider) {
  {
    CriticalSectionLock lock(m_StateLock);
    if (!provider || !m_Provider || m_Provider->GetHandle() != provider) {
      SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_ACCESS_DENIED, nullptr);
      return false;
    }
  }
  if (event < kFirstProviderEvent) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_INVALID_PARAM, nullptr);
    return false;
  }
  return PostEventRequest(VIEWER_REQUEST_PROVIDER_EVENT, event, data, value, provider);
}

// No caller is recorded; the event goes to whoever is the current user when it is handled.
bool CControlWindowSystem::PostFullScreenEvent(DWORD event, uintptr_t data, DWORD value) {
  return PostEventRequest(VIEWER_REQUEST_FULL_SCREEN_EVENT, event, data, value, nullptr);
}

// Activation, keys and mouse take separate ways, and then the bar sees the message as well,
// whichever way it took. Without a provider the message is dropped entirely.
void CControlWindowSystem::ForwardProviderMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                  const void* provider) {
  if (!provider) return;
  // The low word is 0 when the window is deactivated; that message goes on only to the bar.
  if (message == WM_ACTIVATE && LOWORD(wParam) != 0) {
    // Posted rather than called, as this may run on the thread of the provider's window; the work
    // is done on the thread of the system's own message window.
    if (HWND own = m_MessageWindow.GetWindowHandle())
      PostMessageA(own, kProviderWindowActivatedMessage, reinterpret_cast<WPARAM>(provider),
                   reinterpret_cast<LPARAM>(window));
  } else if (IsKeyMessage(message)) {
    GetHost().OnProviderKey(static_cast<UINT>(wParam), lParam);
  } else {
    DWORD event = 0;
    DWORD value = 0;
    if (MouseEventOf(message, wParam, &event, &value)) {
      const void* current = nullptr;
      {
        CriticalSectionLock lock(m_StateLock);
        current = m_Provider ? m_Provider->GetHandle() : nullptr;
      }
      // The position words as the message carries them: x low, y high.
      const auto position = static_cast<uintptr_t>(static_cast<DWORD>(lParam));
      // A click at x 10, y 20 gives 0x0014000A. Both words are signed, so a point left of or above
      // the window needs sign extension.
      if (current) PostProviderEvent(event, position, value, current);
    }
  }
  m_Controller.OnBarMouse(window, message, wParam, lParam);
}

void CControlWindowSystem::OnProviderWindowActivated(const void* provider, HWND window) {
  {
    CriticalSectionLock lock(m_StateLock);
    // The notice was posted, so the provider may have been replaced before it arrives; a late one
    // must not move the window order.
    if (!provider || !m_Provider || m_Provider->GetHandle() != provider) return;
  }
  GetHost().PlaceProviderWindow(window);
}

// The user gets the provider's events while its window shows, unless the
// bar's own window takes them.
void CControlWindowSystem::HandleProviderEvent(ViewerRequest& request) {
  if (request.status != VIEWER_REQUEST_OK) return;
  // For a repaint the user gets a pointer into the request itself, which it may use only during
  // the call and must copy to keep.
  const uintptr_t data = request.hasArea ? reinterpret_cast<uintptr_t>(&request.area) : request.eventData;
  // The bar is asked first, even when no window shows; false from it ends the delivery.
  if (!m_Controller.OnProviderEvent(request.event, data, request.eventValue)) return;
  CControlWindowUser* user = nullptr;
  {
    CriticalSectionLock lock(m_StateLock);
    if (!m_Shown) return;
    // The user is read under the lock but called after its release, so it can call back into the
    // system without the lock being held around its code.
    user = m_Users[m_Mode];
  }
  if (user) user->OnViewerEvent(request.event, data, request.eventValue);
}

void CControlWindowSystem::HandleFullScreenEvent(ViewerRequest& request) {
  // Full screen may have ended while the event was queued; such an event is dropped rather than
  // given to a user in a windowed display.
  if (request.status != VIEWER_REQUEST_OK || !m_FullScreen->IsActive()) return;
  const uintptr_t data = request.hasArea ? reinterpret_cast<uintptr_t>(&request.area) : request.eventData;
  if (CControlWindowUser* user = GetCurrentUser()) user->OnViewerEvent(request.event, data, request.eventValue);
}
