/*
 * Reads combo box entries into strings and switches the wait cursor on and off.
 */
#include "platform/mfc/Controls.h"

void CComboBox::GetLBText(int index, CString& text) const {
  const LRESULT length = ::SendMessageA(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) {
    text.Empty();
    return;
  }
  // One byte more for the terminator the message writes, dropped again by the resize below.
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  ::SendMessageA(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  buffer.resize(static_cast<size_t>(length));
  text = CString(std::move(buffer));
}

CWaitCursor::CWaitCursor() : m_before(::SetCursor(::LoadCursorA(nullptr, IDC_WAIT))) {}

// With no earlier cursor, the arrow is set instead.
CWaitCursor::~CWaitCursor() { ::SetCursor(m_before ? m_before : ::LoadCursorA(nullptr, IDC_ARROW)); }
