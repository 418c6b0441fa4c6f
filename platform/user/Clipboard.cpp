// The clipboard: the process's formats and their blocks, opened by one
// thread at a time. On a desktop the presenter carries the text both ways:
// text set here goes to the desktop when the clipboard is closed, and
// reading the text asks the desktop for what it holds now.
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "twlwin/clipboard.h"
#include "twlwin/errors.h"
#include "twlwin/memory.h"
#include "twlwin/presenter.h"
#include "twlwin/threads.h"

namespace {

struct ClipboardState {
  std::mutex lock;
  DWORD openThread = 0;  // 0 while closed
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  std::map<UINT, HGLOBAL> data;
  bool textSet = false;      // CF_TEXT was set since the clipboard was opened
  bool textFetched = false;  // the desktop's text was brought since then
  TWLCLIPBOARDOFFER offer = nullptr;
  TWLCLIPBOARDFETCH fetch = nullptr;
  void* context = nullptr;
};

ClipboardState& TheClipboard() {
  static auto* clipboard = new ClipboardState;  // never destroyed: a window may copy during exit
  return *clipboard;
}

// Whether the calling thread holds the clipboard open; sets the error
// when it does not. Under the lock.
bool OpenHereLocked(const ClipboardState& clipboard) {
  if (clipboard.openThread == GetCurrentThreadId()) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

void ReplaceLocked(ClipboardState& clipboard, UINT format, HGLOBAL block) {
  auto [slot, added] = clipboard.data.try_emplace(format, block);
  if (!added) {
    if (slot->second != block) GlobalFree(slot->second);
    slot->second = block;
  }
}

// The text of a CF_TEXT block, to its zero or its end.
std::string BlockText(HGLOBAL block) {
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  if (!bytes) return std::string();
  std::string text(bytes, strnlen(bytes, GlobalSize(block)));
  GlobalUnlock(block);
  return text;
}

}  // namespace

TWLAPI BOOL OpenClipboard(HWND owner) {
  ClipboardState& clipboard = TheClipboard();
  std::lock_guard guard(clipboard.lock);
  const DWORD thread = GetCurrentThreadId();
  if (clipboard.openThread && clipboard.openThread != thread) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (clipboard.openThread != thread) {
    clipboard.textSet = false;
    clipboard.textFetched = false;
  }
  clipboard.openThread = thread;
  clipboard.openWindow = owner;
  return TRUE;
}

TWLAPI BOOL CloseClipboard(void) {
  ClipboardState& clipboard = TheClipboard();
  TWLCLIPBOARDOFFER offer = nullptr;
  void* context = nullptr;
  std::string text;
  {
    std::lock_guard guard(clipboard.lock);
    if (!OpenHereLocked(clipboard)) return FALSE;
    clipboard.openThread = 0;
    clipboard.openWindow = nullptr;
    auto set = clipboard.data.find(CF_TEXT);
    if (clipboard.textSet && clipboard.offer && set != clipboard.data.end()) {
      offer = clipboard.offer;
      context = clipboard.context;
      text = BlockText(set->second);
    }
    clipboard.textSet = false;
  }
  if (offer) offer(text.c_str(), context);
  return TRUE;
}

TWLAPI BOOL EmptyClipboard(void) {
  ClipboardState& clipboard = TheClipboard();
  std::lock_guard guard(clipboard.lock);
  if (!OpenHereLocked(clipboard)) return FALSE;
  for (auto& [format, block] : clipboard.data) GlobalFree(block);
  clipboard.data.clear();
  clipboard.owner = clipboard.openWindow;
  clipboard.textFetched = false;
  return TRUE;
}

TWLAPI HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& clipboard = TheClipboard();
  std::lock_guard guard(clipboard.lock);
  if (!OpenHereLocked(clipboard)) return nullptr;
  if (!data || !GlobalSize(data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ReplaceLocked(clipboard, format, data);
  if (format == CF_TEXT) clipboard.textSet = true;
  return data;
}

TWLAPI HANDLE GetClipboardData(UINT format) {
  ClipboardState& clipboard = TheClipboard();
  TWLCLIPBOARDFETCH fetch = nullptr;
  void* context = nullptr;
  {
    std::lock_guard guard(clipboard.lock);
    if (!OpenHereLocked(clipboard)) return nullptr;
    // The desktop's text once an opening: a block handed out stays valid
    // until the clipboard is closed.
    if (format == CF_TEXT && clipboard.fetch && !clipboard.textSet && !clipboard.textFetched) {
      fetch = clipboard.fetch;
      context = clipboard.context;
    }
  }
  // Only the thread holding the clipboard open gets here, so nothing else
  // changes it while the desktop is asked.
  HGLOBAL fetched = fetch ? fetch(context) : nullptr;
  std::lock_guard guard(clipboard.lock);
  if (fetch) {
    clipboard.textFetched = true;
    if (fetched) {
      ReplaceLocked(clipboard, CF_TEXT, fetched);
    } else if (auto stale = clipboard.data.find(CF_TEXT); stale != clipboard.data.end()) {
      // The desktop holds no text (another program copied something
      // else): the text copied here earlier is gone from it.
      GlobalFree(stale->second);
      clipboard.data.erase(stale);
    }
  }
  auto found = clipboard.data.find(format);
  return found == clipboard.data.end() ? nullptr : found->second;
}

TWLAPI BOOL IsClipboardFormatAvailable(UINT format) {
  ClipboardState& clipboard = TheClipboard();
  TWLCLIPBOARDFETCH fetch = nullptr;
  void* context = nullptr;
  {
    std::lock_guard guard(clipboard.lock);
    if (format != CF_TEXT || !clipboard.fetch) return clipboard.data.count(format) != 0;
    fetch = clipboard.fetch;
    context = clipboard.context;
  }
  HGLOBAL fetched = fetch(context);
  if (!fetched) return FALSE;
  GlobalFree(fetched);
  return TRUE;
}

TWLAPI HWND GetClipboardOwner(void) {
  ClipboardState& clipboard = TheClipboard();
  std::lock_guard guard(clipboard.lock);
  return clipboard.owner;
}

TWLAPI void TwlSetClipboardPresenter(TWLCLIPBOARDOFFER offer, TWLCLIPBOARDFETCH fetch, void* context) {
  ClipboardState& clipboard = TheClipboard();
  std::lock_guard guard(clipboard.lock);
  clipboard.offer = offer;
  clipboard.fetch = fetch;
  clipboard.context = offer || fetch ? context : nullptr;
}
