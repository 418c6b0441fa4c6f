// OLE drag and drop: the registered drop targets of the process's windows
// and the modal drag that carries a data object from its source to them.
#include "twlwin/dragdrop.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "DesktopDragOut.h"
#include "DragDropTargets.h"
#include "DragInput.h"
#include "twlwin/errors.h"
#include "twlwin/keyboard.h"
#include "twlwin/memory.h"
#include "twlwin/windowing.h"

namespace twl::shell {

namespace {

struct Targets {
  std::mutex lock;
  std::unordered_map<HWND, IDropTarget*> byWindow;
};

Targets& AllTargets() {
  static auto* targets = new Targets;  // never destroyed: windows may revoke during exit
  return *targets;
}

// Targets of windows that are gone, taken out; released by the caller
// outside the lock, as a release may run the target's destructor.
std::vector<IDropTarget*> TakeOrphansLocked(Targets& targets) {
  std::vector<IDropTarget*> orphans;
  for (auto at = targets.byWindow.begin(); at != targets.byWindow.end();) {
    if (IsWindow(at->first)) {
      ++at;
      continue;
    }
    orphans.push_back(at->second);
    at = targets.byWindow.erase(at);
  }
  return orphans;
}

POINTL PointOf(POINT point) { return POINTL{point.x, point.y}; }

// The buttons and modifier keys as the thread's input has them now.
DWORD KeyState() {
  DWORD state = 0;
  if (GetKeyState(VK_LBUTTON) < 0) state |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) state |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) state |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) state |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
  if (GetKeyState(VK_MENU) < 0) state |= MK_ALT;
  return state;
}

// One drag: the target under the pointer and the effect it chose last.
class DragSession {
 public:
  DragSession(IDataObject* data, IDropSource* source, DWORD allowed)
      : m_Data(data), m_Source(source), m_Allowed(allowed) {}
  ~DragSession() {
    if (m_Target) m_Target->Release();
  }

  // The pointer at a point: leave the old target and enter the new one,
  // or tell the same one where the pointer is now.
  void Over(POINT point, DWORD keys) {
    m_Point = point;
    IDropTarget* now = FindDropTarget(point);
    if (now != m_Target) {
      Leave();
      m_Target = now;
      m_Effect = DROPEFFECT_NONE;
      if (m_Target) {
        DWORD effect = m_Allowed;
        if (SUCCEEDED(m_Target->DragEnter(m_Data, keys, PointOf(point), &effect))) m_Effect = effect & m_Allowed;
      }
    } else {
      if (now) now->Release();  // the session holds its own reference
      if (m_Target) {
        DWORD effect = m_Allowed;
        m_Effect = SUCCEEDED(m_Target->DragOver(keys, PointOf(point), &effect)) ? effect & m_Allowed : DROPEFFECT_NONE;
      }
    }
    m_Source->GiveFeedback(m_Effect);
  }

  void Leave() {
    if (!m_Target) return;
    m_Target->DragLeave();
    m_Target->Release();
    m_Target = nullptr;
    m_Effect = DROPEFFECT_NONE;
  }

  // A target that refused the data last is left instead of dropped on.
  HRESULT Drop(DWORD keys, DWORD* effect) {
    *effect = DROPEFFECT_NONE;
    if (!m_Target || m_Effect == DROPEFFECT_NONE) {
      Leave();
      return DRAGDROP_S_CANCEL;
    }
    DWORD chosen = m_Allowed;
    const HRESULT result = m_Target->Drop(m_Data, keys, PointOf(m_Point), &chosen);
    m_Target->Release();
    m_Target = nullptr;
    if (FAILED(result)) return result;
    *effect = chosen & m_Allowed;
    return DRAGDROP_S_DROP;
  }

 private:
  IDataObject* m_Data;
  IDropSource* m_Source;
  DWORD m_Allowed;
  IDropTarget* m_Target = nullptr;
  DWORD m_Effect = DROPEFFECT_NONE;
  POINT m_Point{};
};

}  // namespace

IDropTarget* GetRegisteredDropTarget(HWND window) {
  Targets& targets = AllTargets();
  std::vector<IDropTarget*> orphans;
  IDropTarget* found = nullptr;
  {
    std::lock_guard guard(targets.lock);
    orphans = TakeOrphansLocked(targets);
    const auto at = targets.byWindow.find(window);
    if (at != targets.byWindow.end()) {
      found = at->second;
      found->AddRef();
    }
  }
  for (IDropTarget* orphan : orphans) orphan->Release();
  return found;
}

IDropTarget* FindDropTarget(POINT point, HWND* found) {
  for (HWND window = WindowFromPoint(point); window;
       window = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr) {
    if (IDropTarget* target = GetRegisteredDropTarget(window)) {
      if (found) *found = window;
      return target;
    }
  }
  return nullptr;
}

}  // namespace twl::shell

using namespace twl::shell;

TWLAPI HRESULT RegisterDragDrop(HWND window, LPDROPTARGET target) {
  if (!target) return E_INVALIDARG;
  if (!IsWindow(window)) return DRAGDROP_E_INVALIDHWND;
  Targets& targets = AllTargets();
  std::lock_guard guard(targets.lock);
  if (!targets.byWindow.emplace(window, target).second) return DRAGDROP_E_ALREADYREGISTERED;
  target->AddRef();
  return S_OK;
}

TWLAPI HRESULT RevokeDragDrop(HWND window) {
  IDropTarget* target = nullptr;
  {
    Targets& targets = AllTargets();
    std::lock_guard guard(targets.lock);
    const auto at = targets.byWindow.find(window);
    if (at == targets.byWindow.end()) return DRAGDROP_E_NOTREGISTERED;
    target = at->second;
    targets.byWindow.erase(at);
  }
  target->Release();
  return S_OK;
}

TWLAPI HRESULT DoDragDrop(LPDATAOBJECT data, IDropSource* source, DWORD allowedEffects, DWORD* effect) {
  if (!data || !source || !effect) return E_INVALIDARG;
  *effect = DROPEFFECT_NONE;
  DragSession session(data, source, allowedEffects);
  DesktopDragOut desktop;
  // The drag starts where the message that started it happened.
  const DWORD position = GetMessagePos();
  POINT point{static_cast<SHORT>(LOWORD(position)), static_cast<SHORT>(HIWORD(position))};
  session.Over(point, KeyState());
  BOOL escape = FALSE;
  for (;;) {
    const HRESULT answer = source->QueryContinueDrag(escape, KeyState());
    if (answer == DRAGDROP_S_DROP) return session.Drop(KeyState(), effect);
    if (answer != S_OK) {
      session.Leave();
      return DRAGDROP_S_CANCEL;
    }
    MSG message{};
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
      // The program is ending: the drag ends, and so does the loop above.
      session.Leave();
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      return DRAGDROP_S_CANCEL;
    }
    if (IsMouseMessage(message.message)) {
      point = message.pt;
      if (desktop.LeavesProgram(point) && (KeyState() & MK_LBUTTON)) {
        session.Leave();
        if (desktop.Start(data, allowedEffects)) return desktop.Wait(allowedEffects, effect);
      }
      session.Over(point, KeyState());
    } else if (IsKeyMessage(message.message)) {
      if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) escape = TRUE;
      session.Over(point, KeyState());  // Ctrl or Shift may change the effect
    } else {
      DispatchMessageA(&message);
    }
  }
}

TWLAPI void ReleaseStgMedium(STGMEDIUM* medium) {
  if (!medium) return;
  if (medium->pUnkForRelease) {
    medium->pUnkForRelease->Release();
  } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
    GlobalFree(medium->hGlobal);
  }
  medium->tymed = TYMED_NULL;
  medium->hGlobal = nullptr;
  medium->pUnkForRelease = nullptr;
}
