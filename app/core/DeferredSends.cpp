#include "app/core/DeferredSends.h"

void CDeferredSends::PostDeferredSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  m_DeferredMessages.push_back(DeferredMessage{window, message, wParam, lParam});
  PostThreadMessageA(GetCurrentThreadId(), kWakeForDeferredMessages, 0, 0);
}

// Each record leaves the queue before its send, so a record queued during
// a send is delivered in this same pass.
void CDeferredSends::DeliverQueued() {
  while (!m_DeferredMessages.empty()) {
    const DeferredMessage next = m_DeferredMessages.front();
    m_DeferredMessages.pop_front();
    SendMessageA(next.window, next.message, next.wParam, next.lParam);
  }
}

void CDeferredSends::ClearDeferredMessages() { m_DeferredMessages.clear(); }
