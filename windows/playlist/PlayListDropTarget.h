// CPlayListWindowDropTarget: the playlist window's list as an OLE drop
// target, passing each call on to the window. Reference counted from 1;
// the window detaches it before the window goes, after which it refuses
// every drop.
//
// Threading: the user-interface thread, where the list was registered.
#pragma once

#include <windows.h>

#include <atomic>

class CPlayListWindow;

class CPlayListWindowDropTarget final : public IDropTarget {
 public:
  explicit CPlayListWindowDropTarget(CPlayListWindow* window) : m_Window(window) {}
  CPlayListWindowDropTarget(const CPlayListWindowDropTarget&) = delete;
  CPlayListWindowDropTarget& operator=(const CPlayListWindowDropTarget&) = delete;

  void Detach() { m_Window = nullptr; }

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

 private:
  ~CPlayListWindowDropTarget() = default;

  std::atomic<ULONG> m_References{1};
  CPlayListWindow* m_Window;
};
