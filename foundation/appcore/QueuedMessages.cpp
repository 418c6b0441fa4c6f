#include "foundation/appcore/QueuedMessages.h"

#include <optional>

void TakeQueuedMessages(HWND window, UINT first, UINT last, const std::function<void(const MSG&)>& take) {
  const bool quitAsked = first <= WM_QUIT && WM_QUIT <= last;
  std::optional<MSG> quit;
  MSG message{};
  while (PeekMessageA(&message, window, first, last, PM_REMOVE)) {
    if (message.message == WM_QUIT && !quitAsked) {
      // Put back only after the loop: a quit asked for by PostQuitMessage
      // would come straight back to the next look.
      quit = message;
      continue;
    }
    take(message);
  }
  if (!quit) return;
  if (quit->hwnd)
    PostMessageA(quit->hwnd, WM_QUIT, quit->wParam, quit->lParam);
  else
    PostQuitMessage(static_cast<int>(quit->wParam));
}
