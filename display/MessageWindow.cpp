/*
 * Gives an object a zero-sized popup window, placed off the screen, whose messages go to a
 * callback with its context. Create ties the window to the object through the window's user data,
 * and WindowProc reads it back for each message. Queued messages of one number can also be dropped
 * or dispatched on request.
 */
#include "display/MessageWindow.h"

#include <atomic>

#include "display/WindowClassOnce.h"
#include "foundation/appcore/QueuedMessages.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CMessageWindow, CTypedObject)

namespace {

constexpr char kClassName[] = "TWLMessageWindow class";

// Registered once per process.
std::atomic<bool> theClassRegistered{false};

void RegisterWindowClass(WNDPROC procedure) {
  if (!RegisterWindowClassOnce(theClassRegistered, kClassName, procedure)) {
    ThrowError<CError>(LocalText("RegisterClassFailed.Caption", "Window error"),
                       LocalText("RegisterClassFailed.Text", "Error registering window class."));
  }
}

}  // namespace

void CMessageWindow::Create(Callback callback, void* context) {
  RegisterWindowClass(&WindowProc);
  // The old window goes before the new callback is stored, so its last messages still reach the
  // old callback.
  Destroy();
  m_Callback = callback;
  m_Context = context;
  m_Window = CreateWindowExA(0, kClassName, "Message window", WS_POPUP, -500, -500, 0, 0, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  if (!m_Window) {
    ThrowError<CError>(LocalText("CreateWindowFailed.Caption", "Window error"),
                       LocalText("CreateWindowFailed.Text", "Error creating window."));
  }
  // Messages sent during CreateWindowExA find no object yet and get default handling only. The
  // object must stay at this address while the window lives.
  SetWindowLongPtrA(m_Window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void CMessageWindow::Destroy() {
  if (!m_Window) return;
  HWND window = m_Window;
  DestroyWindow(window);
  m_Window = nullptr;
}

bool CMessageWindow::DiscardMessages(UINT message) {
  bool discarded = false;
  // Equal bounds narrow the range to this one message.
  if (m_Window) TakeQueuedMessages(m_Window, message, message, [&discarded](const MSG&) { discarded = true; });
  return discarded;
}

void CMessageWindow::DispatchMessages(UINT message) {
  if (m_Window) DispatchWindowMessages(m_Window, message);
}

LRESULT CALLBACK CMessageWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CMessageWindow*>(GetWindowLongPtrA(window, GWL_USERDATA));
  if (self && self->m_Callback) self->m_Callback(self->m_Context, message, wParam, lParam);
  // The callback cannot answer a message: the default result is returned either way.
  return DefWindowProcA(window, message, wParam, lParam);
}

void DispatchWindowMessages(HWND window, UINT message) {
  TakeQueuedMessages(window, message, message, [](const MSG& queued) {
    TranslateMessage(&queued);
    DispatchMessageA(&queued);
  });
}
