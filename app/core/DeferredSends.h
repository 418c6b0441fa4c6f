// The queue of deferred SendMessage calls: a send asked for now and made
// from the message loop, in the order asked, once the thread is back
// there. Queuing wakes the loop with a thread message.
//
// Threading: the user-interface thread only.
#pragma once

#include <windows.h>

#include <deque>

// One SendMessage queued for the user-interface thread's loop.
struct DeferredMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The thread message that wakes the loop for deferred sends; it reaches
// no window.
constexpr UINT kWakeForDeferredMessages = 1124;

class CDeferredSends {
 public:
  void PostDeferredSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The loop asks after every message, mostly with none queued: that
  // answer is found here, without a call.
  void DeliverDeferredMessages() {
    if (!m_DeferredMessages.empty()) DeliverQueued();
  }
  void ClearDeferredMessages();

 private:
  void DeliverQueued();

  std::deque<DeferredMessage> m_DeferredMessages;
};
