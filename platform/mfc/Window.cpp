/*
 * Ties C++ objects to windows through a locked table of handles, and offers a bound window's
 * messages to its object's message map before the default handling. The shared window procedure
 * looks the object up, or binds the one being created on this thread when the first message
 * arrives. Colour questions go to the control's own object first, and presses and tooltip
 * questions are checked before the map is walked. Unbinding, on WM_NCDESTROY, detaching or
 * destruction, also drops the tooltip pop-up and the control wrappers.
 */
#include "platform/mfc/Window.h"

#include <mutex>
#include <unordered_map>

#include "platform/mfc/Dialog.h"

namespace {

// Which object each window of the library belongs to.
struct Bindings {
  std::mutex lock;
  std::unordered_map<HWND, CWnd*> windows;
};

// Allocated once and never freed, so window objects destroyed during process exit can still
// unbind.
Bindings& WindowObjects() {
  static auto* bindings = new Bindings;
  return *bindings;
}

// A mouse button went down on the window or, told through
// WM_PARENTNOTIFY, on one of its controls.
bool IsButtonPress(UINT message, WPARAM wParam) {
  const UINT press = message == WM_PARENTNOTIFY ? LOWORD(wParam) : message;
  return press == WM_LBUTTONDOWN || press == WM_RBUTTONDOWN || press == WM_MBUTTONDOWN;
}

// The colour messages are numbered in one run, which OnChildNotify also relies on for its offset.
bool IsColourQuestion(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

bool IsToolTipQuestion(UINT message, LPARAM lParam) {
  if (message != WM_NOTIFY || !lParam) return false;
  const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
  return code == TTN_NEEDTEXTA || code == TTN_NEEDTEXTW;
}

// The control id an entry is matched on: a notification that names its
// tool by window (a tooltip's) counts as that window's id.
UINT NotifyingId(const NMHDR& header) {
  // Only the two tooltip records have flags behind the header. For another code the cast would
  // read beyond what the sender supplied, so the flags count as 0.
  const UINT flags = header.code == TTN_NEEDTEXTA   ? reinterpret_cast<const NMTTDISPINFOA*>(&header)->uFlags
                     : header.code == TTN_NEEDTEXTW ? reinterpret_cast<const NMTTDISPINFOW*>(&header)->uFlags
                                                    : 0;
  if (flags & TTF_IDISHWND)
    return static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(static_cast<uintptr_t>(header.idFrom))));
  return static_cast<UINT>(header.idFrom);
}

// Commands and notifications must match both code and id range; other messages match on their
// number alone. A WM_COMMAND with wParam 0x69 has code 0 and id 105, so an entry for code 0 and
// ids 100 to 110 takes it.
bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT message, WPARAM wParam, LPARAM lParam) {
  if (entry.message != message) return false;
  if (message == WM_COMMAND) {
    const UINT id = LOWORD(wParam);
    return entry.code == HIWORD(wParam) && id >= entry.firstId && id <= entry.lastId;
  }
  if (message == WM_NOTIFY) {
    if (!lParam) return false;
    const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
    const UINT id = NotifyingId(header);
    return entry.code == header.code && id >= entry.firstId && id <= entry.lastId;
  }
  return true;
}

}  // namespace

// Only the binding ends here; the window itself is not destroyed.
CWnd::~CWnd() { Unbind(); }

CWnd* CWnd::FromHandlePermanent(HWND window) {
  std::lock_guard guard(WindowObjects().lock);
  auto found = WindowObjects().windows.find(window);
  return found == WindowObjects().windows.end() ? nullptr : found->second;
}

void CWnd::Bind(HWND window) {
  m_hWnd = window;
  std::lock_guard guard(WindowObjects().lock);
  WindowObjects().windows[window] = this;
}

void CWnd::Unbind() {
  if (!m_hWnd) return;
  {
    // The lock is released before the pop-up and wrappers are destroyed: a wrapper's destructor
    // comes back through Unbind and takes the same lock, which is not recursive.
    std::lock_guard guard(WindowObjects().lock);
    auto found = WindowObjects().windows.find(m_hWnd);
    // Erased only while it names this object. Wrappers from GetDlgItem hold a handle without being
    // in the table, and must not remove the entry of an object bound to that control later.
    if (found != WindowObjects().windows.end() && found->second == this) WindowObjects().windows.erase(found);
  }
  m_toolTipPopup.reset();
  m_hWnd = nullptr;
  m_items.clear();
}

BOOL CWnd::Attach(HWND window) {
  if (!window || m_hWnd) return FALSE;
  Bind(window);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  Unbind();
  return window;
}

CWnd* CWnd::GetDlgItem(int id) {
  HWND control = ::GetDlgItem(m_hWnd, id);
  if (!control) return nullptr;
  if (CWnd* known = FromHandlePermanent(control)) return known;
  auto& item = m_items[id];
  // A wrapper is reused while the id still means the same window. If the control was made anew,
  // the old wrapper is deleted here, so pointers to it from earlier calls become invalid.
  if (!item || item->m_hWnd != control) {
    item = std::make_unique<CWnd>();
    // Set directly, not through Bind, so FromHandlePermanent does not find this wrapper and the
    // control's messages do not pass through it.
    item->m_hWnd = control;
  }
  return item.get();
}

void CWnd::GetWindowText(CString& text) const {
  const int length = ::GetWindowTextLengthA(m_hWnd);
  // One byte more than the length, for the closing zero. The count actually copied then trims the
  // buffer: "Save" gets 5 bytes and ends with 4.
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  buffer.resize(static_cast<size_t>(::GetWindowTextA(m_hWnd, buffer.data(), length + 1)));
  text = CString(std::move(buffer));
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

void CWnd::CenterWindow() {
  RECT frame{};
  ::GetWindowRect(m_hWnd, &frame);
  RECT around{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  // Centred on the owner if there is one, else on the screen. An owner from 100 to 500 and a
  // window 200 wide give a left edge of 100 + (400 - 200) / 2 = 200.
  if (HWND owner = ::GetWindow(m_hWnd, GW_OWNER)) ::GetWindowRect(owner, &around);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  ::SetWindowPos(m_hWnd, nullptr, around.left + (around.right - around.left - width) / 2,
                 around.top + (around.bottom - around.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER |
                 SWP_NOACTIVATE);
}

BOOL CWnd::UpdateData(BOOL save) {
  if (!m_hWnd) return FALSE;
  CDataExchange exchange(this, save);
  DoDataExchange(&exchange);
  return TRUE;
}

BOOL CWnd::EnableToolTips(BOOL enable) {
  const BOOL before = m_toolTips;
  m_toolTips = enable != FALSE;
  // Without a window only the flag changes; a further call once the window exists makes the
  // pop-up.
  if (!m_toolTips) m_toolTipPopup.reset();
  else if (m_hWnd && !m_toolTipPopup) m_toolTipPopup = std::make_unique<ToolTipPopup>(m_hWnd);
  return before;
}

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  // The null handler ends the entry list and the null base ends the chain of maps; OnWndMsg stops
  // on both.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

bool CWnd::ReflectToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  HWND control = reinterpret_cast<HWND>(lParam);
  // A dialog's question about its own background names the dialog itself, which is no child to
  // reflect to.
  if (!control || control == m_hWnd) return false;
  CWnd* object = FromHandlePermanent(control);
  return object && object->OnChildNotify(message, wParam, lParam, &result);
}

bool CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!IsColourQuestion(message)) return false;
  LRESULT answer = 0;
  // The kind of control travels in lParam as an offset from WM_CTLCOLORMSGBOX: WM_CTLCOLOREDIT
  // gives 1 and WM_CTLCOLORSTATIC gives 6.
  if (!OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, wParam, message - WM_CTLCOLORMSGBOX, answer)) return false;
  *result = answer;
  return true;
}

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (IsColourQuestion(message) && ReflectToControl(message, wParam, lParam, result)) return true;
  if (m_toolTipPopup && IsButtonPress(message, wParam)) m_toolTipPopup->Pop();
  // With tooltips off the question goes to the default handling, even if the map has an entry for
  // it.
  if (IsToolTipQuestion(message, lParam) && !m_toolTips) return false;
  // The walk goes from the object's own class towards its bases. A handler that returns false lets
  // the search go on, so a later entry or a base class can still take the message.
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->entries; entry->handler; ++entry) {
      if (!Matches(*entry, message, wParam, lParam)) continue;
      result = 0;
      if (entry->handler(this, wParam, lParam, result)) return true;
    }
  }
  return false;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (OnWndMsg(message, wParam, lParam, result)) return result;
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_oldProcedure) return ::CallWindowProcA(m_oldProcedure, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

namespace {

constexpr char kWindowClass[] = "TwlMfcWindow";
// The object whose window is being made on this thread: bound at the
// window's first message.
thread_local CWnd* t_windowBeingMade = nullptr;

void RegisterWindowClass() {
  static const bool registered = [] {
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &CWnd::WindowProcedure;
    windowClass.lpszClassName = kWindowClass;
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    return ::RegisterClassA(&windowClass) != 0;
  }();
  (void)registered;
}

}  // namespace

LRESULT CALLBACK CWnd::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* object = FromHandlePermanent(window);
  // The first message comes from inside CreateWindowExA, before the handle is returned. The slot
  // is emptied at once, so that windows created by the handlers do not bind to the same object.
  if (!object && t_windowBeingMade) {
    object = t_windowBeingMade;
    t_windowBeingMade = nullptr;
    object->Bind(window);
  }
  if (!object) return ::DefWindowProcA(window, message, wParam, lParam);
  const LRESULT result = object->WindowProc(message, wParam, lParam);
  // The last message a window gets. The map has already seen it, and PostNcDestroy comes last
  // because an override may delete the object; after it only the local result is used.
  if (message == WM_NCDESTROY) {
    object->Unbind();
    object->m_oldProcedure = nullptr;
    object->PostNcDestroy();
  }
  return result;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* text, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id) {
  if (m_hWnd) return FALSE;
  RegisterWindowClass();
  t_windowBeingMade = this;
  HWND window = ::CreateWindowExA(exStyle, className ? className : kWindowClass, text ? text : "", style, rect.left,
                                  rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                  parent ? parent->m_hWnd : nullptr,
                                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  t_windowBeingMade = nullptr;
  // A window of another class was created through its own procedure, so it is bound and rerouted
  // only now; its creation messages do not reach the map.
  if (window && className) SubclassWindow(window);
  return window != nullptr;
}

BOOL CWnd::SubclassWindow(HWND window) {
  if (!window) return FALSE;
  if (m_hWnd != window && !Attach(window)) return FALSE;
  // Saving WindowProcedure as the old procedure would make the default handling call back into
  // itself without end.
  if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(window, GWLP_WNDPROC)) == &CWnd::WindowProcedure) return TRUE;
  m_oldProcedure = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::WindowProcedure)));
  return TRUE;
}

CWnd* CWnd::SetFocus() {
  HWND before = ::SetFocus(m_hWnd);
  // Null can also mean that the former focus window has no object in the table.
  return before ? FromHandlePermanent(before) : nullptr;
}
