// CMainOwnerWindow: the program's hidden top-level window. It carries the
// taskbar button and its system menu (Minimize and Close only), the window
// data by which a later start finds this instance (a 16-byte signature, a
// version field and the instance number), and receives the command blocks
// of later starts (WM_COPYDATA, answered TRUE for a block it took and FALSE
// for one it refused) and of this start, which it executes on the
// user-interface thread. Its activation is the viewer system's cue to
// bring back the windows that a deactivation in full screen minimised. The
// other windows of the program are owned by it. One instance, the
// system's.
//
// A block is never dropped for a full message queue: one the queue does
// not take is held, with every later one behind it so that they run in
// order, and posted again by a timer of the window until the queue takes
// it. Blocks given up (no window, or the window destroyed before they ran)
// are logged.
//
// Threading: the windows belong to the thread that created them (the
// user-interface thread). Other threads and processes reach it only by
// posting a block (PostCommands) or by WM_COPYDATA, whose data is copied
// at once. The held blocks are guarded by their own lock.
#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

#include "app/core/OwnerWindow.h"
#include "foundation/runtime/TypedObject.h"

class CMainOwnerWindow : public CTypedObject, public COwnerWindow {
  TWL_DECLARE_CLASS(CMainOwnerWindow)
 public:
  explicit CMainOwnerWindow(CSystem& system) : m_System(system) {}
  CMainOwnerWindow(const CMainOwnerWindow&) = delete;
  CMainOwnerWindow& operator=(const CMainOwnerWindow&) = delete;
  ~CMainOwnerWindow() override;

  // (Re)creates the owner window and its hidden child; throws a CError
  // pointer when the class or a window cannot be made (nothing is then
  // left half made).
  void Create(INT instanceNumber) override;
  // The child first, then the owner; false when there was no owner.
  bool Destroy() override;

  // Hands the block to the window, which executes and frees it later; a
  // block the queue does not take waits for the retry. Without a window
  // the block is freed and a line logged.
  void PostCommands(CommandBlock* block) override;
  void PostHeldCommands() override;
  void GiveUpPendingCommands() override;
  // How many blocks wait for the queue to take them.
  size_t GetHeldCount();
  void Show(bool show) override;
  void EnableSystemMenu(bool enable) override;
  void SetText(const char* text) override;
  void SetViewer(CControlWindowSystem* viewer) override { m_Viewer = viewer; }

  HWND GetWindowHandle() const override { return m_Window; }
  HWND GetChildWindowHandle() const override { return m_Child; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // True when the block was taken: it runs later.
  bool OnCopyData(const COPYDATASTRUCT* data);
  void WriteWindowData(INT instanceNumber);
  void SetUpSystemMenu();
  // Arms the retry timer; only the window's own thread can.
  void ArmRetry();
  void LogGivenUp(size_t count);

  // The system that made it: its module, and the receiver of the
  // activation and of the commands that arrive.
  CSystem& m_System;
  HWND m_Window = nullptr;
  HWND m_Child = nullptr;
  CControlWindowSystem* m_Viewer = nullptr;
  std::mutex m_HeldLock;
  std::deque<std::unique_ptr<CommandBlock>> m_Held;
  // Whether m_Held holds any: read without the lock by the retry's callers.
  std::atomic<bool> m_Holding{false};
};

// This process's owner window while it exists, null otherwise; any thread
// may ask (a stop signal closes the program through it).
HWND GetProcessOwnerWindow();
