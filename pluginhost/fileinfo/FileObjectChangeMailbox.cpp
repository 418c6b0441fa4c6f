/*
 * Joins changes per record: m_Positions gives each record's index in m_Changes, and m_WakeWaits
 * holds back further posts until Take, SetTarget or a failed post clears it.
 */
#include "pluginhost/fileinfo/FileObjectChangeMailbox.h"

void FileObjectChangeMailbox::SetTarget(HWND window, UINT message, WPARAM wParam) {
  std::lock_guard lock(m_Lock);
  m_Window = window;
  m_Message = message;
  m_WParam = wParam;
  m_WakeWaits = false;
}

void FileObjectChangeMailbox::Add(FileObjectInfoRecord* record, DWORD changes) {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  {
    std::lock_guard lock(m_Lock);
    if (!m_Window || !record) return;
    // The size before the push is the new entry's index. Bits 1, 2 and 4 for records A, B and A
    // give A with 5, then B with 2.
    const auto [place, added] = m_Positions.try_emplace(record, m_Changes.size());
    if (added)
      m_Changes.push_back({record, changes});
    else
      m_Changes[place->second].changes |= changes;
    m_Untaken.store(true, std::memory_order_release);
    if (m_WakeWaits) return;
    m_WakeWaits = true;
    window = m_Window;
    message = m_Message;
    wParam = m_WParam;
  }
  if (PostMessageA(window, message, wParam, 0)) return;
  // The batch stays; the next change or the window's tick delivers it.
  std::lock_guard lock(m_Lock);
  m_WakeWaits = false;
}

std::vector<FileObjectChangeMailbox::Change> FileObjectChangeMailbox::Take() {
  std::lock_guard lock(m_Lock);
  std::vector<Change> batch;
  batch.swap(m_Changes);
  // Cleared together with the batch, since old indices would point past the emptied vector.
  m_Positions.clear();
  m_WakeWaits = false;
  m_Untaken.store(false, std::memory_order_release);
  return batch;
}
