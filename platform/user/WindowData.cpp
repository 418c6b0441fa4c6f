// Window data: the GWL_ slots, extra bytes, the title and the procedure.
#include <algorithm>
#include <cstring>

#include <unistd.h>

#include "ScreenEvents.h"
#include "WindowRecords.h"
#include "WindowManager.h"
#include "twlwin/errors.h"

namespace twl::user {

namespace {

// Reads or writes `width` bytes of a window's extra bytes.
bool ExtraInRange(const std::vector<BYTE>& extra, int index, size_t width) {
  // The sign is tested first because a negative index would turn huge in the cast. With 8 extra
  // bytes and a width of 4, index 4 fits (4 + 4 = 8) and index 5 does not.
  return index >= 0 && static_cast<size_t>(index) + width <= extra.size();
}

// The caller must have checked the range with ExtraInRange. The bytes are copied because an index
// need not be aligned for the type. A LONG is sign-extended on return, so a stored -1 reads as -1.
LONG_PTR ReadExtra(const std::vector<BYTE>& extra, int index, size_t width) {
  if (width == sizeof(LONG)) {
    LONG value;
    std::memcpy(&value, extra.data() + index, sizeof value);
    return value;
  }
  LONG_PTR value;
  std::memcpy(&value, extra.data() + index, sizeof value);
  return value;
}

// Returns false for an index that names nothing and leaves `value` alone; setting the last error
// is left to the caller.
bool LocalLong(const Window& w, int index, size_t width, LONG_PTR* value) {
  if (index >= 0) {
    if (!ExtraInRange(w.extra, index, width)) return false;
    *value = ReadExtra(w.extra, index, width);
    return true;
  }
  switch (index) {
    case GWL_WNDPROC: *value = reinterpret_cast<LONG_PTR>(w.proc); return true;
    case GWL_HINSTANCE: *value = reinterpret_cast<LONG_PTR>(w.instance); return true;
    case GWL_HWNDPARENT: *value = w.parent ? w.parent : w.owner; return true;
    case GWL_ID: *value = w.controlId; return true;
    // Going through LONG sign-extends the style, so one with the top bit set (WS_POPUP) reads as
    // negative. SetLong gives its old styles back in the same form.
    case GWL_STYLE: *value = static_cast<LONG>(w.style); return true;
    case GWL_EXSTYLE: *value = static_cast<LONG>(w.exStyle); return true;
    case GWL_USERDATA: *value = w.userData; return true;
  }
  return false;
}

// Looks among this process's windows first, then among those other processes published. A
// successful read leaves the last error as it was, so a caller that must tell a stored 0 from a
// failure has to clear it beforehand.
LONG_PTR GetLong(HWND window, int index, size_t width) {
  {
    Guard guard(Lock());
    if (Window* w = FindLocked(window)) {
      LONG_PTR value = 0;
      if (LocalLong(*w, index, width, &value)) return value;
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
  }
  // Another process's window: what it published.
  auto foreign = FindForeign(IdOf(window));
  if (!foreign) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (index >= 0 && ExtraInRange(foreign->extra, index, width)) return ReadExtra(foreign->extra, index, width);
  if (index == GWL_STYLE) return static_cast<LONG>(foreign->style);
  if (index == GWL_EXSTYLE) return static_cast<LONG>(foreign->exStyle);
  // An extra-byte index out of range also ends here, having failed the test above. The negative
  // indices other than the two styles are refused for another process's window.
  SetLastError(index >= 0 ? ERROR_INVALID_INDEX : ERROR_ACCESS_DENIED);
  return 0;
}

// Changes a window of this process and returns the old value. Everything is changed under the
// lock, while the record is noted there and written after the lock is released. Each failure
// returns before anything in the window has changed.
LONG_PTR SetLong(HWND window, int index, LONG_PTR value, size_t width) {
  RecordUpdate records;
  Guard guard(Lock());
  Window* w = FindLocked(window);
  if (!w) {
    guard.unlock();
    SetLastError(FindForeign(IdOf(window)) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  // Other processes read extra bytes and styles from the published record (see GetLong), so a
  // change to those must be published. The cases that clear this flag change slots that GetLong
  // refuses to other processes.
  bool republish = true;
  if (index >= 0) {
    if (!ExtraInRange(w->extra, index, width)) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    old = ReadExtra(w->extra, index, width);
    // Writes just the LONG's own bytes, so the extra bytes after it keep their values; the upper
    // part of `value` is dropped.
    if (width == sizeof(LONG)) {
      LONG narrow = static_cast<LONG>(value);
      std::memcpy(w->extra.data() + index, &narrow, sizeof narrow);
    } else {
      std::memcpy(w->extra.data() + index, &value, sizeof value);
    }
  } else {
    switch (index) {
      case GWL_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        republish = false;
        break;
      case GWL_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        republish = false;
        break;
      case GWL_HWNDPARENT:
        old = w->owner;
        if (!w->parent) {
          // An owner among the windows this one owns would make a ring
          // that ownership walks (z-order, topmost band) never leave.
          uint32_t owner = RootLocked(static_cast<uint32_t>(value));
          bool ring = false;
          // The walk starts at the new owner itself, so a window can't own itself either. If A
          // owns B and A is to be owned by B, it goes from B to A, finds A's id and leaves the
          // owner unchanged.
          for (const Window* up = FindLocked(owner); up && !ring; up = FindLocked(up->owner)) ring = up->id == w->id;
          if (!ring) w->owner = owner;
        }
        break;
      case GWL_ID:
        old = w->controlId;
        w->controlId = value;
        republish = false;
        break;
      case GWL_STYLE:
        old = static_cast<LONG>(w->style);
        w->style = static_cast<DWORD>(value);
        // The style decides whether the window shows at all. Without this call the cached screen
        // layout would be taken as current, and checking builds would abort on the difference.
        LayoutChangedLocked();
        break;
      case GWL_EXSTYLE:
        old = static_cast<LONG>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
        LayoutChangedLocked();
        break;
      case GWL_USERDATA:
        old = w->userData;
        w->userData = value;
        republish = false;
        break;
      default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
  }
  if (republish) records.WindowChangedLocked(*w);
  guard.unlock();
  records.Write();
  // Lets a caller tell an old value of 0 from a failure, which also returns 0 but sets an error.
  SetLastError(ERROR_SUCCESS);
  return old;
}

// Decides whether a title is asked of the window by message or read from what is stored. False as
// well for unknown windows and those of other processes.
bool OwnedByThisThread(HWND window) {
  Guard guard(Lock());
  Window* w = FindLocked(window);
  return w && w->threadId == ThisThreadId();
}

// The stored title, read without asking the window (other threads and
// other processes).
bool StoredTitle(HWND window, std::string* title) {
  {
    Guard guard(Lock());
    if (Window* w = FindLocked(window)) {
      *title = w->text;
      return true;
    }
  }
  auto foreign = FindForeign(IdOf(window));
  if (!foreign) return false;
  *title = foreign->title;
  return true;
}

}  // namespace

// Replaces the stored title without sending the window a message. Null counts as empty, and an
// unknown window is ignored.
void StoreTitle(HWND window, const char* text) {
  RecordUpdate records;
  ScreenChanges changes;
  {
    Guard guard(Lock());
    Window* w = FindLocked(window);
    if (!w) return;
    w->text = text ? text : "";
    records.WindowChangedLocked(*w);
    // A child's text shows only in its own pixels, which it repaints.
    if (!w->parent) changes.AddLocked(TWL_SCREEN_TEXT, *w, RECT{});
  }
  // Both steps run with the lock released. The record goes first, so the new title has been handed
  // on for writing before listeners hear of it.
  records.Write();
  changes.Tell();
}

}  // namespace twl::user

using namespace twl::user;

// The width matters for extra bytes alone: a GWL_ slot comes back whole, so a procedure's address
// is not cut to a LONG here.
TWLAPI LONG_PTR GetWindowLongA(HWND window, int index) { return GetLong(window, index, sizeof(LONG)); }
TWLAPI LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value) {
  return SetLong(window, index, value, sizeof(LONG));
}
TWLAPI LONG_PTR GetWindowLongPtrA(HWND window, int index) { return GetLong(window, index, sizeof(LONG_PTR)); }
TWLAPI LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  return SetLong(window, index, value, sizeof(LONG_PTR));
}

// Calls straight into the procedure on the caller's thread, with no lock taken; a null procedure
// gives 0.
TWLAPI LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!procedure) return 0;
  return procedure(window, message, wParam, lParam);
}

// Tells an unknown window (invalid handle) from one that exists but is not in this process's model
// (access denied). The lock is released before the message is sent, so the window's procedure
// doesn't run under it. The procedure's answer decides the result.
TWLAPI BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  {
    Guard guard(Lock());
    if (!FindLocked(window)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

// A window of the calling thread is asked through WM_GETTEXT, so its procedure may answer with a
// text of its own. For the others the stored title is read, so a busy thread can't hold up the
// caller. The buffer is emptied first and stays an empty string if the window is unknown.
TWLAPI int GetWindowTextA(HWND window, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (OwnedByThisThread(window))
    return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
  std::string title;
  if (!StoredTitle(window, &title)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // One byte is kept for the ending zero: "Settings" into a buffer of 5 gives "Sett" and returns
  // 4.
  size_t n = std::min(title.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, title.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Makes the same choice as GetWindowTextA, so length and text come from the same source. The
// stored length is in bytes, without the ending zero.
TWLAPI int GetWindowTextLengthA(HWND window) {
  if (OwnedByThisThread(window)) return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
  std::string title;
  if (!StoredTitle(window, &title)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(title.size());
}

// A window in the model belongs to this process, hence getpid; for others both ids come from the
// published record. On failure `processId` is not written.
TWLAPI DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  {
    Guard guard(Lock());
    if (Window* w = FindLocked(window)) {
      if (processId) *processId = static_cast<DWORD>(getpid());
      return w->threadId;
    }
  }
  auto foreign = FindForeign(IdOf(window));
  if (!foreign) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (processId) *processId = foreign->processId;
  return foreign->threadId;
}

TWLAPI HWND GetDlgItem(HWND parent, int id) {
  Guard guard(Lock());
  Window* w = FindLocked(parent);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Looks at direct children, not deeper ones, and takes the first match if several share an id.
  // The stored id is wider than int in general, so it is cut to int before comparing.
  for (uint32_t child : w->children)
    if (Window* c = FindLocked(child); c && static_cast<int>(c->controlId) == id) return HwndOf(child);
  SetLastError(1421);  // ERROR_CONTROL_ID_NOT_FOUND
  return nullptr;
}

TWLAPI int GetDlgCtrlID(HWND window) {
  Guard guard(Lock());
  Window* w = FindLocked(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // A window without a parent gives 0 with no error set, even if a value was stored in its GWL_ID
  // slot.
  return w->parent ? static_cast<int>(w->controlId) : 0;
}
