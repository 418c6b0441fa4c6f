#include "plugins/viewpane/Completions.h"

#include "plugins/pluginsdk/OstrellMain.h"

namespace viewpane {
namespace {

constexpr const char* kMessageClass = "Viewpane completions";
constexpr UINT kAnswerMessage = WM_APP + 1;
constexpr const char* kClosedText = "The viewer window was closed before it was ready.";

}  // namespace

Completions::~Completions() { End(); }

bool Completions::EnsureMessageWindow() {
  if (m_MessageWindow) return true;
  HINSTANCE module = reinterpret_cast<HINSTANCE>(pluginsdk::GetMainModule());
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &Completions::MessageWindowProc;
  windowClass.hInstance = module;
  windowClass.lpszClassName = kMessageClass;
  RegisterClassA(&windowClass);  // taken away again by End
  m_MessageWindow = CreateWindowExA(0, kMessageClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
  if (!m_MessageWindow) {
    m_Host.HOST_SetErrorText("Unable to create the viewer window's message window.");
    return false;
  }
  SetWindowLongPtrA(m_MessageWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

bool Completions::Add(void* request, PLUGIN_HANDLE provider) {
  if (!EnsureMessageWindow()) return false;
  if (!PostMessageA(m_MessageWindow, kAnswerMessage, 0, 0)) {
    m_Host.HOST_SetErrorText("Unable to answer the viewer window request.");
    return false;
  }
  m_Pending.push_back(Pending{request, provider, false});
  return true;
}

void Completions::WindowClosed() {
  for (Pending& pending : m_Pending) pending.windowClosed = true;
}

// The host may ask for more while it hears an answer: those wait for
// their own message.
void Completions::AnswerAll() {
  std::vector<Pending> answered;
  answered.swap(m_Pending);
  for (const Pending& pending : answered) {
    if (pending.windowClosed) m_Host.HOST_SetErrorText(kClosedText);
    m_Host.HOST_ViewerRequestDone(pending.windowClosed ? FALSE : TRUE, pending.request, pending.provider);
  }
}

void Completions::End() {
  AnswerAll();
  if (m_MessageWindow) DestroyWindow(m_MessageWindow);
  m_MessageWindow = nullptr;
  // The class names this module's procedure: left registered after the
  // module is unloaded, a later load would keep it and its window would call
  // code that is gone.
  UnregisterClassA(kMessageClass, reinterpret_cast<HINSTANCE>(pluginsdk::GetMainModule()));
}

LRESULT CALLBACK Completions::MessageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kAnswerMessage) {
    if (auto* completions = reinterpret_cast<Completions*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
      completions->AnswerAll();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace viewpane
