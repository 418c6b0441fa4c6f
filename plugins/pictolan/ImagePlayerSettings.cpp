// The image player's one setting, the display time: read at Init, written
// after the dialog's OK, and the dialog run from the options window or the
// viewer's button.
#include "plugins/pictolan/DisplayTimeDialog.h"
#include "plugins/pictolan/ImageMain.h"
#include "plugins/pictolan/ImagePlayer.h"

namespace pictolan {
namespace {

constexpr const char* kDisplayTimeValue = "DisplayTime";

}  // namespace

void ImagePlayer::ReadSettings() {
  m_SlideTime.SetDisplayTime(SlideTime::kDefaultDisplayTime);
  HKEY key = nullptr;
  if (!Host().HOST_OpenPluginDataKey(KEY_QUERY_VALUE, &key, GetCaller()) || !key) return;
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof(value);
  // Any stored number is taken as it stands; a value of another type or
  // size leaves the default.
  if (RegQueryValueExA(key, kDisplayTimeValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
          ERROR_SUCCESS &&
      type == REG_DWORD && size == sizeof(value))
    m_SlideTime.SetDisplayTime(value);
  RegCloseKey(key);
}

void ImagePlayer::WriteSettings() {
  HKEY key = nullptr;
  // A failure leaves the time chosen in memory; the next OK writes it.
  if (!Host().HOST_CreatePluginDataKey(KEY_SET_VALUE, &key, GetCaller()) || !key) return;
  const DWORD value = m_SlideTime.GetDisplayTime();
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                         static_cast<BYTE>(value >> 24)};
  RegSetValueExA(key, kDisplayTimeValue, 0, REG_DWORD, bytes, sizeof bytes);
  RegCloseKey(key);
}

bool ImagePlayer::Configure(HWND owner) {
  if (m_DialogOpen) return true;
  DisplayTimeDialog dialog(Host(), GetCaller(), reinterpret_cast<HINSTANCE>(TheImageMain().GetModule()));
  m_DialogOpen = true;
  struct OpenFlag {
    bool& open;
    ~OpenFlag() { open = false; }
  } closing{m_DialogOpen};
  if (!dialog.Create()) return false;
  dialog.SetDisplayTime(m_SlideTime.GetDisplayTime());
  dialog.CenterOnOwner(owner);
  bool ok = false;
  if (!dialog.RunModal(ok)) return false;
  if (ok) {
    m_SlideTime.SetDisplayTime(dialog.GetDisplayTime());
    // The loader's wait takes the new deadline at once.
    if (m_WakeEvent) SetEvent(m_WakeEvent);
    WriteSettings();
  }
  return true;
}

void ImagePlayer::ChangeDisplayTime() {
  // The slide does not run on while the dialog is open.
  const bool wasPaused = m_SlideTime.IsPaused();
  if (!wasPaused) Pause();
  Configure(nullptr);
  if (!wasPaused) Resume();
}

}  // namespace pictolan
