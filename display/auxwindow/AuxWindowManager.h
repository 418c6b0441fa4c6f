// CAuxWindowManager: the list of created aux windows and the stack of
// modal ones. A window host owns one and ends modal states through the
// host, which may do more (the user interface re-enables its windows). The
// user interface owns one; skin changes reach every
// listed window through it, and a modal window disables the others and
// the main window until it closes (modal windows stack: closing the top
// one enables the one below).
//
// Threading: the user-interface thread; the lock guards the list only.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "foundation/runtime/CriticalSection.h"
#include "foundation/runtime/TypedObject.h"

class CAuxWindow;
class CWindowHost;
struct CClassRecord;

class CAuxWindowManager : public CTypedObject {
 public:
  // `host` owns the manager.
  explicit CAuxWindowManager(CWindowHost& host) : m_Host(host) {}
  CAuxWindowManager(const CAuxWindowManager&) = delete;
  CAuxWindowManager& operator=(const CAuxWindowManager&) = delete;
  ~CAuxWindowManager() override;

  void Add(CAuxWindow* window);
  // Ends the window's modal state, then unlists it; true when listed.
  bool Remove(CAuxWindow* window);
  // Destroys every listed window (outside the lock) and, when asked,
  // deletes it; then ends what is left on the modal stack.
  void DestroyAll(bool deleteWindows);
  // Around a skin change: before the old skin goes, after the new one is in.
  void ReleaseSkins();
  void ApplySkins();
  void PushModal(CAuxWindow* window);
  // False when the window is not on the stack.
  bool PopModal(CAuxWindow* window);
  void EnableAllExcept(bool enable, CAuxWindow* except);
  void UpdateAll();
  // Whether a listed window is of the class or derived from it; the
  // update notice waits while a message box or an introduction is open.
  bool IsOpen(const CClassRecord& record);
  bool IsMessageBoxOpen();
  bool IsIntroWindowOpen();

  int GetCount();
  int GetModalCount() const { return static_cast<int>(m_Modal.size()); }
  CAuxWindow* GetTopModal() const { return m_Modal.empty() ? nullptr : m_Modal.back(); }

 private:
  std::vector<CAuxWindow*> Snapshot();

  CWindowHost& m_Host;
  std::vector<CAuxWindow*> m_Windows;
  std::vector<CAuxWindow*> m_Modal;
  // UpdateAll's copy of the list, the list's generation it was copied at,
  // and whether an UpdateAll runs.
  std::vector<CAuxWindow*> m_UpdateList;
  uint64_t m_UpdateListGeneration = UINT64_MAX;
  bool m_Updating = false;
  CriticalSection m_Lock;
  // Grows with every change of the list (under the lock), so that a tick
  // finds its copy current without taking the lock.
  std::atomic<uint64_t> m_Generation{0};
};
