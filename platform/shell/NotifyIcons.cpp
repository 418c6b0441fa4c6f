// Shell_NotifyIconA: the notification-area icons as a model.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "twlwin/errors.h"
#include "twlwin/presenter.h"
#include "twlwin/shell.h"
#include "twlwin/testing_gdi.h"
#include "platform/user/ScreenEvents.h"
#include "twlwin/windowing.h"

namespace {

// The window and id together name an icon, and no pair occurs twice. Icons stand in the order they
// were added, so deleting one moves down the index of those after it.
struct TrayIcons {
  std::mutex lock;
  std::vector<TWLTEST_NOTIFYICON> icons;
  bool noArea = false;  // the desktop shows no notification area
};

TrayIcons& Tray() {
  static auto* tray = new TrayIcons;
  return *tray;
}

// Copies only the fields whose flag is set. A modify can thus change the tip alone, and an added
// icon keeps zeros in what was not given.
void Apply(const NOTIFYICONDATAA& data, TWLTEST_NOTIFYICON* icon) {
  if (data.uFlags & NIF_MESSAGE) icon->uCallbackMessage = data.uCallbackMessage;
  if (data.uFlags & NIF_ICON) icon->hIcon = data.hIcon;
  if (data.uFlags & NIF_TIP) {
    // The tip may come without a terminating zero: never read past it.
    size_t length = strnlen(data.szTip, sizeof data.szTip - 1);
    std::memcpy(icon->szTip, data.szTip, length);
    icon->szTip[length] = '\0';
  }
}

BOOL ChangeTray(DWORD message, PNOTIFYICONDATAA data) {
  if (!data || (data->cbSize != NOTIFYICONDATAA_V1_SIZE && data->cbSize != sizeof(NOTIFYICONDATAA))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TrayIcons& tray = Tray();
  // Held over both the search and the change, so two threads adding the same icon cannot both
  // succeed, and the iterator stays valid.
  std::lock_guard guard(tray.lock);
  auto found = std::find_if(tray.icons.begin(), tray.icons.end(), [&](const TWLTEST_NOTIFYICON& icon) {
    return icon.hWnd == data->hWnd && icon.uID == data->uID;
  });
  bool exists = found != tray.icons.end();
  switch (message) {
    case NIM_ADD: {
      // Adding an icon twice, or changing or deleting an absent one, leaves the switch for the
      // shared parameter error below it.
      if (exists) break;
      // Nothing would show the icon, and the window hidden behind it could
      // not be brought back.
      if (tray.noArea) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
      }
      TWLTEST_NOTIFYICON icon{};
      icon.hWnd = data->hWnd;
      icon.uID = data->uID;
      Apply(*data, &icon);
      tray.icons.push_back(icon);
      return TRUE;
    }
    case NIM_MODIFY:
      if (!exists) break;
      Apply(*data, &*found);
      return TRUE;
    case NIM_DELETE:
      if (!exists) break;
      tray.icons.erase(found);
      return TRUE;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

// A presenter hears of every change that took.
TWLAPI BOOL Shell_NotifyIconA(DWORD message, PNOTIFYICONDATAA data) {
  BOOL changed = ChangeTray(message, data);
  // A change that took implies non-null data, as ChangeTray refuses null. The tray's lock is
  // already released here, so a listener may read the icons.
  if (changed) twl::user::TellDesktopChange(TWL_SCREEN_TRAY, data->hWnd);
  return changed;
}

TWLAPI void TwlSetNotifyAreaPresent(BOOL present) {
  TrayIcons& tray = Tray();
  std::lock_guard guard(tray.lock);
  // Affects later adds only: icons already present stay, and can still be modified or deleted.
  tray.noArea = !present;
}

TWLAPI UINT TwlGetNotifyIconCount() { return TwlTestGetNotifyIconCount(); }

TWLAPI BOOL TwlGetNotifyIcon(UINT index, TWLNOTIFYICON* icon) { return icon && TwlTestGetNotifyIcon(index, icon); }

TWLAPI UINT TwlTestGetNotifyIconCount() {
  TrayIcons& tray = Tray();
  std::lock_guard guard(tray.lock);
  return static_cast<UINT>(tray.icons.size());
}

TWLAPI BOOL TwlTestGetNotifyIcon(UINT index, TWLTEST_NOTIFYICON* icon) {
  TrayIcons& tray = Tray();
  std::lock_guard guard(tray.lock);
  // The index is checked under the same lock as the copy, since a count asked for earlier may be
  // out of date by now.
  if (!icon || index >= tray.icons.size()) return FALSE;
  *icon = tray.icons[index];
  return TRUE;
}

TWLAPI BOOL TwlTestPostNotifyIconMessage(UINT index, UINT mouseMessage) {
  TWLTEST_NOTIFYICON icon{};
  // A callback message of 0 means the icon has none set, so there is nothing to post.
  if (!TwlTestGetNotifyIcon(index, &icon) || icon.uCallbackMessage == 0) return FALSE;
  // Posted outside the tray's lock: the window may answer by changing icons.
  return PostMessageA(icon.hWnd, icon.uCallbackMessage, icon.uID, static_cast<LPARAM>(mouseMessage));
}
