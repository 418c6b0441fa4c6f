/*
 * Hands an OLE drag to an installed presenter and waits for its end. The constructor makes a
 * message-only window that holds the mouse capture, but only when a presenter is installed;
 * without that window LeavesProgram stays false. Start packs the data object's bytes and passes
 * them on with TellTracker, which posts the final effect to the window, where Wait's message loop
 * picks it up. Wait therefore belongs after a Start that returned true, on the thread that built
 * the object, since posted messages go to the queue of the window's thread.
 */
#include "DesktopDragOut.h"

#include <mutex>
#include <string>
#include <vector>

#include "DragInput.h"
#include "platform/user/ClipboardFormats.h"
#include "twlwin/memory.h"
#include "twlwin/presenter.h"
#include "twlwin/windowing.h"

namespace twl::shell {

namespace {

constexpr char kTrackerClass[] = "TwlDragTracker";
// Posted to the tracking window when the real drag ended; wParam the
// effect.
constexpr UINT kRealDragEnded = WM_USER + 1;

struct DragPresenter {
  std::mutex lock;
  TWLDRAGPRESENTER presenter = nullptr;
  void* context = nullptr;
};

DragPresenter& InstalledPresenter() {
  static auto* installed = new DragPresenter;  // never destroyed: drags may run during exit
  return *installed;
}

bool HasDragPresenter() {
  DragPresenter& installed = InstalledPresenter();
  std::lock_guard guard(installed.lock);
  return installed.presenter != nullptr;
}

HWND CreateTracker() {
  // Registered on the first call only; a failure is remembered too, and every later call then
  // returns null.
  static const bool registered = [] {
    WNDCLASSA cls{};
    cls.lpfnWndProc = DefWindowProcA;
    cls.lpszClassName = kTrackerClass;
    return RegisterClassA(&cls) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowExA(0, kTrackerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

struct OfferedFormat {
  std::string name;  // empty: CF_HDROP
  std::vector<BYTE> bytes;
};

// The bytes of one format the data object offers in global memory; false
// when it offers none.
bool ReadFormat(IDataObject* data, UINT format, std::vector<BYTE>& bytes) {
  FORMATETC wanted{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  if (data->QueryGetData(&wanted) != S_OK) return false;
  STGMEDIUM medium{};
  if (data->GetData(&wanted, &medium) != S_OK) return false;
  bool read = false;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
    const SIZE_T size = GlobalSize(medium.hGlobal);
    const auto* start = static_cast<const BYTE*>(GlobalLock(medium.hGlobal));
    // An empty block counts as read even if locking it gives null, so a format without bytes is
    // still offered.
    if (start || size == 0) {
      bytes.assign(start, start + size);
      read = true;
    }
    if (start) GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return read;
}

// What the data object offers among the files format and the formats
// registered in this process.
std::vector<OfferedFormat> OfferedFormats(IDataObject* data) {
  std::vector<OfferedFormat> offered;
  std::vector<BYTE> bytes;
  if (ReadFormat(data, CF_HDROP, bytes)) offered.push_back(OfferedFormat{std::string(), bytes});
  for (const twl::user::RegisteredFormat& format : twl::user::RegisteredClipboardFormats())
    if (ReadFormat(data, format.format, bytes)) offered.push_back(OfferedFormat{format.name, bytes});
  return offered;
}

// Posting rather than calling lets the presenter report from any thread without waiting for this
// one.
void CALLBACK TellTracker(DWORD effect, void* context) {
  PostMessageA(static_cast<HWND>(context), kRealDragEnded, effect, 0);
}

}  // namespace

DesktopDragOut::DesktopDragOut() {
  if (!HasDragPresenter()) return;
  m_Tracker = CreateTracker();
  // The capture keeps mouse messages coming to this thread while the pointer is outside the
  // program's windows.
  if (m_Tracker) SetCapture(m_Tracker);
}

DesktopDragOut::~DesktopDragOut() {
  if (!m_Tracker) return;
  // Another window may have taken the capture since; then it is left alone.
  if (GetCapture() == m_Tracker) ReleaseCapture();
  DestroyWindow(m_Tracker);
}

bool DesktopDragOut::LeavesProgram(POINT point) const {
  return m_Tracker && !m_Refused && !WindowFromPoint(point);
}

bool DesktopDragOut::Start(IDataObject* data, DWORD allowedEffects) {
  // Asked once: a presenter that cannot carry this drag will not later.
  m_Refused = true;
  const std::vector<OfferedFormat> offered = OfferedFormats(data);
  if (offered.empty()) return false;
  // These entries only point into the names and bytes of "offered", which is complete by now and
  // must outlive the presenter call. A null name marks CF_HDROP.
  std::vector<TWLDRAGFORMAT> formats;
  for (const OfferedFormat& format : offered)
    formats.push_back(TWLDRAGFORMAT{format.name.empty() ? nullptr : format.name.c_str(), format.bytes.data(),
                                    static_cast<DWORD>(format.bytes.size())});
  DragPresenter& installed = InstalledPresenter();
  TWLDRAGPRESENTER presenter = nullptr;
  void* context = nullptr;
  {
    // Copied under the lock but called outside it, so a presenter that calls TwlSetDragPresenter
    // does not deadlock.
    std::lock_guard guard(installed.lock);
    presenter = installed.presenter;
    context = installed.context;
  }
  m_Refused = !presenter || !presenter(formats.data(), static_cast<int>(formats.size()), allowedEffects,
                                       &TellTracker, m_Tracker, context);
  return !m_Refused;
}

HRESULT DesktopDragOut::Wait(DWORD allowedEffects, DWORD* effect) {
  *effect = DROPEFFECT_NONE;
  for (;;) {
    MSG message{};
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
      // WM_QUIT was taken off the queue here, so it is posted again for the outer message loop.
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      return DRAGDROP_S_CANCEL;
    }
    if (message.hwnd == m_Tracker && message.message == kRealDragEnded) {
      *effect = static_cast<DWORD>(message.wParam) & allowedEffects;
      // With copy and move allowed (1 | 2), a reported link (4) masks to 0 and counts as
      // cancelled.
      return *effect != DROPEFFECT_NONE ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
    }
    // Input during the drag is dropped so that the program's windows do not react to it; other
    // messages, such as painting, still run.
    if (IsMouseMessage(message.message) || IsKeyMessage(message.message)) continue;
    DispatchMessageA(&message);
  }
}

}  // namespace twl::shell

TWLAPI void TwlSetDragPresenter(TWLDRAGPRESENTER presenter, void* context) {
  auto& installed = twl::shell::InstalledPresenter();
  // Both fields change under one lock, so Start never pairs a presenter with another one's
  // context.
  std::lock_guard guard(installed.lock);
  installed.presenter = presenter;
  installed.context = context;
}
