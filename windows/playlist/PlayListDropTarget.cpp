/*
 * Forwards OLE drag and drop calls to the playlist window and hands its answer back through the
 * effect pointer. With no window attached, or no data object in an enter or a drop, the answer is
 * DROPEFFECT_NONE and the call still returns S_OK.
 */
#include "windows/playlist/PlayListDropTarget.h"

#include "windows/playlist/PlayListWindow.h"

namespace {

POINT ScreenPoint(POINTL point) { return POINT{point.x, point.y}; }

}  // namespace

HRESULT CPlayListWindowDropTarget::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IDropTarget) return E_NOINTERFACE;
  *object = static_cast<IDropTarget*>(this);
  AddRef();
  return S_OK;
}

ULONG CPlayListWindowDropTarget::AddRef() { return ++m_References; }

ULONG CPlayListWindowDropTarget::Release() {
  // Kept in a local because the object may be deleted before the return, when m_References can no
  // longer be read.
  const ULONG left = --m_References;
  if (left == 0) delete this;
  return left;
}

HRESULT CPlayListWindowDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  // On entry the effect holds what the drag source allows; the window receives that value and its
  // result replaces it.
  if (!effect) return E_INVALIDARG;
  *effect = m_Window && data ? m_Window->OnDragEnter(data, *effect) : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT CPlayListWindowDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  *effect = m_Window ? m_Window->OnDragOver(keyState, ScreenPoint(point), *effect) : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT CPlayListWindowDropTarget::DragLeave() {
  if (m_Window) m_Window->OnDragLeave();
  return S_OK;
}

HRESULT CPlayListWindowDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  *effect = m_Window && data ? m_Window->OnDrop(data, keyState, ScreenPoint(point), *effect) : DROPEFFECT_NONE;
  return S_OK;
}
