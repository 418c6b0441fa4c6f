/*
 * Answers the calls the system's drag loop makes while a drag runs, and counts the references held
 * on the object meanwhile.
 */
#include "pluginhost/enumeration/shell/ShellDropSource.h"

HRESULT ShellDropSource::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!(iid == IID_IDropSource || iid == IID_IUnknown)) return E_NOINTERFACE;
  AddRef();
  *object = static_cast<IDropSource*>(this);
  return S_OK;
}

ULONG ShellDropSource::AddRef() { return ++m_References; }

ULONG ShellDropSource::Release() {
  // The new count is kept in a local because the member no longer exists after the delete.
  const ULONG left = --m_References;
  if (left == 0) delete this;
  return left;
}

HRESULT ShellDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
  if (escapePressed) return DRAGDROP_S_CANCEL;
  if (keyState & MK_LBUTTON) return S_OK;
  return DRAGDROP_S_DROP;
}

HRESULT ShellDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }
