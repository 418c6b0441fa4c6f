/*
 * Finds a window's object through a one-entry cache per thread, backed by the window's user data.
 */
#include "display/window/WindowObjects.h"

#include "display/window/Window.h"

namespace {

struct LastWindow {
  HWND window = nullptr;
  CWindow* object = nullptr;
};

thread_local LastWindow lastWindow;

}  // namespace

namespace windowobjects {

[[gnu::hot]] CWindow* Find(HWND window) {
  if (window && window == lastWindow.window) return lastWindow.object;
  auto* object = reinterpret_cast<CWindow*>(GetWindowLongPtrA(window, GWL_USERDATA));
  // An object not bound to this window is still returned, but not cached.
  if (object && object->GetWindowHandle() == window) lastWindow = LastWindow{window, object};
  return object;
}

void Store(HWND window, CWindow* object) {
  // Otherwise Find would go on answering with the object stored before.
  if (window == lastWindow.window) lastWindow = LastWindow{};
  SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(object));
}

void Forget(const CWindow* object) {
  if (lastWindow.object == object) lastWindow = LastWindow{};
}

}  // namespace windowobjects
