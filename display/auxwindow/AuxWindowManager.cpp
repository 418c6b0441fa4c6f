/*
 * Tracks a host's aux windows and lets modal ones block the rest. Add and Remove change the list
 * under the lock and raise a generation count, by which UpdateAll knows whether its own copy is
 * still current. Destroy, Enable and Update are called on copies with the lock free, while skin
 * changes and class queries run with it held. The modal stack is separate and not covered by the
 * lock; Remove and DestroyAll end modal states through the host.
 */
#include "display/auxwindow/AuxWindowManager.h"

#include <algorithm>

#include "display/auxwindow/AuxMessageBox.h"
#include "display/auxwindow/AuxWindow.h"
#include "display/intro/IntroWindow.h"
#include "display/window/WindowHost.h"
#include "foundation/runtime/Error.h"

CAuxWindowManager::~CAuxWindowManager() { DestroyAll(true); }

void CAuxWindowManager::Add(CAuxWindow* window) {
  CriticalSectionLock lock(m_Lock);
  if (std::find(m_Windows.begin(), m_Windows.end(), window) != m_Windows.end()) return;
  m_Windows.push_back(window);
  m_Generation.fetch_add(1, std::memory_order_release);
}

bool CAuxWindowManager::Remove(CAuxWindow* window) {
  // Called before the lock is taken, because ending a modal state can enable other windows and so
  // run their code.
  m_Host.EndModal(window);
  CriticalSectionLock lock(m_Lock);
  const auto found = std::find(m_Windows.begin(), m_Windows.end(), window);
  if (found == m_Windows.end()) return false;
  m_Windows.erase(found);
  m_Generation.fetch_add(1, std::memory_order_release);
  return true;
}

std::vector<CAuxWindow*> CAuxWindowManager::Snapshot() {
  CriticalSectionLock lock(m_Lock);
  return m_Windows;
}

void CAuxWindowManager::DestroyAll(bool deleteWindows) {
  std::vector<CAuxWindow*> windows;
  {
    CriticalSectionLock lock(m_Lock);
    // The list is emptied first, so a window that calls Remove while being destroyed finds itself
    // unlisted and cannot disturb the loop.
    windows.swap(m_Windows);
    m_Generation.fetch_add(1, std::memory_order_release);
  }
  for (CAuxWindow* window : windows) {
    window->Destroy();
    if (deleteWindows) delete window;
  }
  while (!m_Modal.empty()) {
    CAuxWindow* top = m_Modal.back();
    // The user interface pops it; without that the stack must still shrink.
    if (!m_Host.EndModal(top) && !m_Modal.empty() && m_Modal.back() == top) m_Modal.pop_back();
  }
}

// The lock is held across the calls, so OnSkinChange must not add or remove windows, which would
// invalidate the loop.
void CAuxWindowManager::ReleaseSkins() {
  CriticalSectionLock lock(m_Lock);
  for (CAuxWindow* window : m_Windows) window->OnSkinChange(0);
}

void CAuxWindowManager::ApplySkins() {
  CriticalSectionLock lock(m_Lock);
  for (CAuxWindow* window : m_Windows) window->OnSkinChange(1);
}

void CAuxWindowManager::PushModal(CAuxWindow* window) {
  EnableAllExcept(false, window);
  m_Modal.push_back(window);
}

// With A below B, popping B enables only A, and popping A then enables every listed window.
bool CAuxWindowManager::PopModal(CAuxWindow* window) {
  const auto found = std::find(m_Modal.begin(), m_Modal.end(), window);
  if (found == m_Modal.end()) return false;
  m_Modal.erase(found);
  if (m_Modal.empty())
    EnableAllExcept(true, nullptr);
  else
    m_Modal.back()->Enable(true);
  return true;
}

void CAuxWindowManager::EnableAllExcept(bool enable, CAuxWindow* except) {
  for (CAuxWindow* window : Snapshot())
    if (window != except) window->Enable(enable);
}

// The main window's tick calls this 20 times a second: the list is copied
// into a buffer kept from call to call, so that a tick allocates nothing,
// and only when it changed since, so that a tick takes no lock. A call from
// within a window's Update copies into a buffer of its own.
[[gnu::hot]] void CAuxWindowManager::UpdateAll() {
  // A nested call must not refill m_UpdateList while the outer loop is walking it.
  if (m_Updating) {
    for (CAuxWindow* window : Snapshot()) window->Update();
    return;
  }
  struct Updating {
    bool& flag;
    explicit Updating(bool& f) : flag(f) { flag = true; }
    ~Updating() { flag = false; }
  } updating(m_Updating);
  // The copy's generation starts at UINT64_MAX, so the first call always copies.
  if (m_Generation.load(std::memory_order_acquire) != m_UpdateListGeneration) {
    CriticalSectionLock lock(m_Lock);
    m_UpdateList.assign(m_Windows.begin(), m_Windows.end());
    // Relaxed order is enough here, since the count changes only under the lock held now.
    m_UpdateListGeneration = m_Generation.load(std::memory_order_relaxed);
  }
  // A window removed during this loop is still visited in this round, so it must stay alive until
  // the loop ends.
  for (CAuxWindow* window : m_UpdateList) window->Update();
}

bool CAuxWindowManager::IsOpen(const CClassRecord& record) {
  CriticalSectionLock lock(m_Lock);
  return std::any_of(m_Windows.begin(), m_Windows.end(),
                     [&](CAuxWindow* window) { return window->GetClassRecord()->IsDerivedFrom(&record); });
}

bool CAuxWindowManager::IsMessageBoxOpen() { return IsOpen(CAuxMessageBox::ClassRecord); }

bool CAuxWindowManager::IsIntroWindowOpen() { return IsOpen(CIntroWindow::ClassRecord); }

int CAuxWindowManager::GetCount() {
  CriticalSectionLock lock(m_Lock);
  return static_cast<int>(m_Windows.size());
}
