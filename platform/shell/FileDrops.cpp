// Files dropped on a window: the drop object behind HDROP (the names), the
// names of a DROPFILES block in global memory, and the testing header's
// drops at a screen point, to a registered drop target or as WM_DROPFILES.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DragDropTargets.h"
#include "DropData.h"
#include "platform/kernel/IdTable.h"
#include "platform/text/Utf8Prefix.h"
#include "platform/user/WindowManager.h"
#include "twlwin/dragdrop.h"
#include "twlwin/errors.h"
#include "twlwin/presenter.h"
#include "twlwin/shell.h"
#include "twlwin/testing_desktop.h"
#include "twlwin/text.h"
#include "twlwin/windowing.h"

namespace twl::shell {

namespace {

struct Drop {
  std::vector<std::string> files;
};

IdTable<Drop>& Drops() {
  static auto* drops = new IdTable<Drop>;  // never destroyed: drops may be finished during exit
  return *drops;
}

uint32_t IdOf(HDROP drop) {
  auto value = reinterpret_cast<uintptr_t>(drop);
  return value > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(value);
}

// The names of a DROPFILES block, read within the block's size alone: a
// name runs to its zero or to the block's end, the list to an empty name.
// A wide name that is no valid UTF-16 becomes empty.
bool ReadDropFilesBlock(HGLOBAL memory, std::vector<std::string>& names) {
  const SIZE_T size = GlobalSize(memory);
  if (size < sizeof(DROPFILES)) return false;
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(memory));
  if (!bytes) return false;
  DROPFILES header{};
  std::memcpy(&header, bytes, sizeof header);
  const size_t unit = header.fWide ? 2 : 1;
  for (size_t at = header.pFiles; at + unit <= size;) {
    size_t end = at;
    while (end + unit <= size && (bytes[end] || (unit == 2 && bytes[end + 1]))) end += unit;
    if (end == at) break;
    if (unit == 1) {
      names.emplace_back(reinterpret_cast<const char*>(bytes + at), end - at);
    } else {
      std::vector<WCHAR> wide((end - at) / 2);
      std::memcpy(wide.data(), bytes + at, wide.size() * 2);
      const int length = static_cast<int>(wide.size());
      const int needed = WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, wide.data(), length, nullptr, 0, nullptr, nullptr);
      std::string name(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
      if (needed > 0)
        WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, wide.data(), length, name.data(), needed, nullptr, nullptr);
      names.push_back(std::move(name));
    }
    at = end + unit;
  }
  GlobalUnlock(memory);
  return true;
}

// The first window from the one under the point up through its ancestors
// that takes files: by a registered drop target (answered as such) or by
// WS_EX_ACCEPTFILES.
HWND DropTarget(POINT at, IDropTarget** target) {
  *target = nullptr;
  HWND window = WindowFromPoint(at);
  if (!window || !IsWindowEnabled(GetAncestor(window, GA_ROOT))) return nullptr;
  for (; window; window = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr) {
    if ((*target = GetRegisteredDropTarget(window))) return window;
    if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) return window;
  }
  return nullptr;
}

// A drop as a file manager makes it: the target hears the data enter at
// the point and, unless it refuses every effect, the drop; on the
// target's own thread, as OLE calls a target where it was registered.
BOOL DropThroughTarget(HWND window, IDropTarget* target, POINT at, DropData* data) {
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  twl::user::RunOnThread(thread, [target, at, data] {
    constexpr DWORD kOffered = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    DWORD effect = kOffered;
    const POINTL point{at.x, at.y};
    if (SUCCEEDED(target->DragEnter(data, 0, point, &effect)) && (effect & kOffered)) {
      effect = kOffered;
      target->Drop(data, 0, point, &effect);
    } else {
      target->DragLeave();
    }
    data->Release();
    target->Release();
  });
  return TRUE;
}

}  // namespace

}  // namespace twl::shell

using namespace twl::shell;

TWLAPI UINT DragQueryFileA(HDROP handle, UINT index, LPSTR buffer, UINT size) {
  std::shared_ptr<Drop> drop;
  if (GlobalSize(reinterpret_cast<HGLOBAL>(handle)) > 0) {
    drop = std::make_shared<Drop>();
    if (!ReadDropFilesBlock(reinterpret_cast<HGLOBAL>(handle), drop->files)) drop.reset();
  } else {
    drop = Drops().Find(IdOf(handle));
  }
  if (!drop) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->files.size());
  if (index >= drop->files.size()) return 0;
  const std::string& name = drop->files[index];
  if (!buffer) return static_cast<UINT>(name.size());
  if (size == 0) return 0;
  size_t n = twl::Utf8PrefixLength(reinterpret_cast<const BYTE*>(name.data()), name.size(), size - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

TWLAPI void DragFinish(HDROP handle) { Drops().Remove(IdOf(handle)); }

TWLAPI BOOL TwlInputDropFiles(int x, int y, const LPCSTR* paths, int count) {
  if (!paths || count <= 0) return FALSE;
  auto drop = std::make_shared<Drop>();
  for (int i = 0; i < count; ++i) {
    if (!paths[i]) return FALSE;
    drop->files.emplace_back(paths[i]);
  }
  IDropTarget* registered = nullptr;
  HWND target = DropTarget(POINT{x, y}, &registered);
  if (!target) return FALSE;
  if (registered) {
    auto* data = new twl::shell::DropData;
    data->Offer(CF_HDROP, MakeFileDropBlock(drop->files));
    return DropThroughTarget(target, registered, POINT{x, y}, data);
  }
  uint32_t id = Drops().Insert(drop);
  if (!id) return FALSE;
  HDROP handle = reinterpret_cast<HDROP>(static_cast<uintptr_t>(id));
  if (PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0)) return TRUE;
  Drops().Remove(id);
  return FALSE;
}

TWLAPI BOOL TwlInputDropUrl(int x, int y, LPCSTR url) {
  if (!url || !*url) return FALSE;
  IDropTarget* registered = nullptr;
  HWND target = DropTarget(POINT{x, y}, &registered);
  if (!registered) return FALSE;
  auto* data = new twl::shell::DropData;
  data->Offer(static_cast<CLIPFORMAT>(RegisterClipboardFormatA("UniformResourceLocator")), MakeTextBlock(url));
  return DropThroughTarget(target, registered, POINT{x, y}, data);
}

TWLAPI BOOL TwlTestDropFiles(int x, int y, const LPCSTR* paths, int count) {
  return TwlInputDropFiles(x, y, paths, count);
}

TWLAPI BOOL TwlTestDropUrl(int x, int y, LPCSTR url) { return TwlInputDropUrl(x, y, url); }
