/*
 * Keeps a zero-sized, off-screen top-level window that gives the program its taskbar button and
 * receives system messages and commands. Command blocks come in through PostCommands, directly or
 * from another instance by WM_COPYDATA, and travel through the window's message queue to
 * OnMessage, which runs and frees them. Blocks the queue refuses wait in m_Held under m_HeldLock
 * and are posted again later, in order. A block has one owner at a time: the caller, the held
 * list, the queued message or the handler. Destroy frees and counts those that never ran.
 */
#include "windows/owner/MainOwnerWindow.h"

#include <atomic>
#include <string>

#include "app/command/CommandBlock.h"
#include "app/core/System.h"
#include "app/core/UserInterfaceLink.h"
#include "foundation/appcore/QueuedMessages.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

TWL_IMPLEMENT_CLASS(CMainOwnerWindow, CTypedObject)

namespace {

constexpr WORD kOwnerIconResource = 101;
constexpr int kOffScreen = -500;
constexpr int kMinimizeTextMax = 2000;
// The timer that posts held blocks again, and how often it tries.
constexpr UINT_PTR kRetryTimer = 1;
constexpr UINT kRetryInterval = 50;

// The window class is registered once and stays for later windows; a failed attempt leaves this
// false, so the next Create tries again.
bool classRegistered = false;
std::atomic<HWND> processOwnerWindow{nullptr};

[[noreturn]] void ThrowCreateWindowFailed() {
  ThrowError<CError>(LocalText("CreateWindowFailed.Caption", "Window error"),
                     LocalText("CreateWindowFailed.Text", "Unable to create main owner window."));
}

void RegisterOwnerClass(HINSTANCE module, WNDPROC procedure) {
  if (classRegistered) return;
  HICON icon = LoadIconA(module, MAKEINTRESOURCEA(kOwnerIconResource));
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  // These bytes hold the signature, version and instance number that WriteWindowData stores; they
  // have to be reserved here, before any window of the class exists.
  windowClass.cbWndExtra = kOwnerWindowExtraBytes;
  windowClass.hInstance = module;
  windowClass.hIcon = icon;
  windowClass.hIconSm = icon;
  windowClass.lpszClassName = kOwnerWindowClassName;
  if (!icon || !RegisterClassExA(&windowClass)) {
    ThrowError<CError>(LocalText("RegisterClassFailed.Caption", "Window error"),
                       LocalText("RegisterClassFailed.Text", "Unable to register window class"));
  }
  classRegistered = true;
}

// Bitmaps on menu items came with the later systems.
bool CanUseItemBitmaps() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) return false;
  if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) return version.dwMajorVersion > 4;
  return version.dwMinorVersion != 0;
}

UINT ItemId(HMENU menu, int position) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_ID;
  // TRUE makes the lookup go by position. A failed lookup gives 0, which matches none of the
  // commands SetUpSystemMenu removes, so that item stays.
  return GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info) ? info.wID : 0;
}

// The text " Minimize\t" has its first other character at 1 and its last at 8, so 8 - 1 + 1 = 8
// characters are kept. Text made only of blanks comes back empty.
std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

CMainOwnerWindow::~CMainOwnerWindow() { Destroy(); }

void CMainOwnerWindow::Create(INT instanceNumber) {
  // A second Create replaces the window, giving up commands still waiting for the old one.
  Destroy();
  HINSTANCE module = m_System.GetInstance() ? m_System.GetInstance() : GetModuleHandleA(nullptr);
  RegisterOwnerClass(module, &CMainOwnerWindow::WindowProc);
  m_Window = CreateWindowExA(WS_EX_APPWINDOW, kOwnerWindowClassName, CSystem::kPlayerName,
                             WS_POPUP | WS_VISIBLE | WS_SYSMENU, kOffScreen, kOffScreen, 0, 0, nullptr, nullptr,
                             module, nullptr);
  if (!m_Window) ThrowCreateWindowFailed();
  // Messages sent while CreateWindowExA runs arrive before this pointer is set, and WindowProc
  // gives them the default handling.
  SetWindowLongPtrA(m_Window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  WriteWindowData(instanceNumber);
  SetUpSystemMenu();
  m_Child = CreateWindowExA(0, kOwnerWindowClassName, CSystem::kPlayerName, WS_CHILD, kOffScreen, kOffScreen, 0, 0,
                            m_Window, nullptr, module, nullptr);
  if (!m_Child) {
    // A failed Create leaves no window behind, so the object is as it was after Destroy.
    DestroyWindow(m_Window);
    m_Window = nullptr;
    ThrowCreateWindowFailed();
  }
  // Published last, so that GetProcessOwnerWindow does not return a window whose Create then
  // fails.
  processOwnerWindow = m_Window;
}

bool CMainOwnerWindow::Destroy() {
  // This needs m_Window to reach the queued blocks, so it runs before the handle is cleared.
  GiveUpPendingCommands();
  if (m_Child) DestroyWindow(m_Child);
  m_Child = nullptr;
  if (!m_Window) return false;
  HWND window = m_Window;
  // Clearing the member before DestroyWindow makes WindowProc treat the messages sent during
  // destruction as not its own, so OnMessage does not run for them.
  m_Window = nullptr;
  HWND published = window;
  // The global is cleared only if it still names this window; another owner window published since
  // is left alone.
  processOwnerWindow.compare_exchange_strong(published, nullptr);
  return DestroyWindow(window) != FALSE;
}

void CMainOwnerWindow::WriteWindowData(INT instanceNumber) {
  // The four signature words are 4 bytes each, at offsets 0, 4, 8 and 12 from kOwnerDataSignature.
  for (int word = 0; word < 4; ++word)
    SetWindowLongA(m_Window, kOwnerDataSignature + 4 * word, static_cast<LONG>(kOwnerSignature[word]));
  SetWindowLongA(m_Window, kOwnerDataVersion, static_cast<LONG>(kOwnerVersionField));
  SetWindowLongA(m_Window, kOwnerDataInstance, instanceNumber);
}

// The taskbar button's menu offers only Minimize (our own command, which
// hides everything to the tray) and Close.
void CMainOwnerWindow::SetUpSystemMenu() {
  // FALSE returns this window's own copy of the system menu, which can be changed without touching
  // other windows.
  HMENU menu = GetSystemMenu(m_Window, FALSE);
  if (!menu) return;
  const bool bitmaps = CanUseItemBitmaps();
  std::string minimizeText;
  // Going backwards keeps the remaining positions right, since deleting an item moves up those
  // after it.
  for (int position = GetMenuItemCount(menu) - 1; position >= 0; --position) {
    const UINT id = ItemId(menu, position);
    if (id == SC_MINIMIZE) {
      char text[kMinimizeTextMax + 1] = "";
      // The system's own wording, in its language, is saved before the item goes and is used again
      // for the new one. The localised text serves only when none was found.
      if (GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION) > 0) minimizeText = text;
      DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
    } else if (id == SC_SIZE || id == SC_MOVE || id == SC_MAXIMIZE || id == SC_RESTORE) {
      DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
    }
  }
  minimizeText = Trimmed(minimizeText);
  if (minimizeText.empty()) minimizeText = LocalText("CMainOwnerWindow.Menu.Minimize", "Minimize").c_str();

  MENUITEMINFOA item{};
  // Systems without item bitmaps expect the shorter structure, which ends before hbmpItem.
  item.cbSize = bitmaps ? sizeof item : MENUITEMINFOA_SIZE_WITHOUT_BITMAP;
  item.fMask = MIIM_ID | MIIM_STRING | MIIM_FTYPE | (bitmaps ? MIIM_BITMAP : 0);
  item.fType = MFT_STRING;
  // With an id of our own, the choice reaches OnMessage as kOwnerMinimizeCommand instead of the
  // standard minimise.
  item.wID = kOwnerMinimizeCommand;
  item.dwTypeData = minimizeText.data();
  item.cch = static_cast<UINT>(minimizeText.size());
  if (bitmaps) item.hbmpItem = HBMMENU_POPUP_MINIMIZE;
  InsertMenuItemA(menu, 0, TRUE, &item);
}

void CMainOwnerWindow::PostCommands(CommandBlock* block) {
  if (!block) return;
  // The block belongs to this function from here on, whichever way it returns; without a window it
  // is freed and logged as given up.
  std::unique_ptr<CommandBlock> owned(block);
  if (!m_Window) return LogGivenUp(1);
  {
    // The lock spans both the test and the post, so that another thread cannot hold a block in
    // between and be overtaken.
    std::lock_guard lock(m_HeldLock);
    // Behind blocks already held, so that the commands run in order.
    if (m_Held.empty() && PostMessageA(m_Window, kExecuteCommandsMessage, 0, reinterpret_cast<LPARAM>(owned.get()))) {
      // The queued message owns the block now, and the window's thread may already have run and
      // freed it, so it must not be touched again.
      owned.release();
      return;
    }
    m_Held.push_back(std::move(owned));
    m_Holding = true;
  }
  ArmRetry();
}

void CMainOwnerWindow::PostHeldCommands() {
  if (!m_Holding || !m_Window) return;
  std::lock_guard lock(m_HeldLock);
  while (!m_Held.empty()) {
    // The first refusal ends the attempt: this block and those behind it stay held in order, and a
    // running timer keeps trying.
    if (!PostMessageA(m_Window, kExecuteCommandsMessage, 0, reinterpret_cast<LPARAM>(m_Held.front().get()))) return;
    // Ownership is given up only after the post succeeded; then the empty entry is removed.
    m_Held.front().release();
    m_Held.pop_front();
  }
  m_Holding = false;
  KillTimer(m_Window, kRetryTimer);
}

size_t CMainOwnerWindow::GetHeldCount() {
  std::lock_guard lock(m_HeldLock);
  return m_Held.size();
}

// Setting the timer again under the same id restarts it, so repeated calls do not add timers.
void CMainOwnerWindow::ArmRetry() {
  // From another thread the timer cannot be set: the main window's tick
  // and the next block the window runs post the held ones then.
  if (m_Window && GetWindowThreadProcessId(m_Window, nullptr) == GetCurrentThreadId())
    SetTimer(m_Window, kRetryTimer, kRetryInterval, nullptr);
}

// Both places where a block can wait are emptied: 2 held and 3 queued blocks are logged as 5.
void CMainOwnerWindow::GiveUpPendingCommands() {
  size_t count = 0;
  {
    std::lock_guard lock(m_HeldLock);
    count = m_Held.size();
    m_Held.clear();
    m_Holding = false;
  }
  if (m_Window) {
    KillTimer(m_Window, kRetryTimer);
    // Taking the messages out of the queue is what allows their blocks to be freed; left there,
    // they would lose their only owner.
    TakeQueuedMessages(m_Window, kExecuteCommandsMessage, kExecuteCommandsMessage, [&count](const MSG& queued) {
      delete reinterpret_cast<CommandBlock*>(queued.lParam);
      if (queued.lParam) ++count;
    });
  }
  if (count > 0) LogGivenUp(count);
}

void CMainOwnerWindow::LogGivenUp(size_t count) {
  m_System.LogFormat(LOGCODE_ERROR, "%s\n",
                     ReplacePlaceholder(LocalText("CMainOwnerWindow.CommandsGivenUp",
                                                  "%COUNT% command block(s) given up: the program's window is gone "
                                                  "before they could run."),
                                        {"%COUNT%", CStr::Format("%zu", count)})
                         .c_str());
}

void CMainOwnerWindow::Show(bool show) {
  if (m_Window) ShowWindow(m_Window, show ? SW_SHOW : SW_HIDE);
}

void CMainOwnerWindow::EnableSystemMenu(bool enable) {
  if (!m_Window) return;
  const LONG_PTR style = GetWindowLongA(m_Window, GWL_STYLE);
  // Only the WS_SYSMENU bit changes; the other style bits are written back as read.
  SetWindowLongA(m_Window, GWL_STYLE, enable ? (style | WS_SYSMENU) : (style & ~static_cast<LONG_PTR>(WS_SYSMENU)));
}

void CMainOwnerWindow::SetText(const char* text) {
  if (m_Window) SetWindowTextA(m_Window, text);
}

LRESULT CALLBACK CMainOwnerWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CMainOwnerWindow*>(GetWindowLongPtrA(window, GWL_USERDATA));
  // The child shares the class but carries no object: it gets the default.
  if (!self || window != self->m_Window) return DefWindowProcA(window, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

LRESULT CMainOwnerWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The link may be null, so each case that uses it tests it first.
  CUserInterfaceLink* ui = m_System.GetUserInterfaceLink();
  switch (message) {
    case WM_CLOSE:
      // Closing ends the message loop. Returning 0 skips the default handling, which would destroy
      // the window at once.
      PostQuitMessage(0);
      return 0;
    case WM_ACTIVATE:
      // Its taskbar button brings the program back after full screen
      // minimised it. While that minimise runs the viewer hands the
      // activation back; taking the focus then would activate the window
      // again, and again without end.
      if (m_Viewer) m_Viewer->OnOwnerWindowActivated(LOWORD(wParam) != WA_INACTIVE);
      if (LOWORD(wParam) != WA_INACTIVE && GetActiveWindow() != m_Window) return 0;
      break;
    case WM_ACTIVATEAPP:
      m_System.OnActivateApp(wParam != 0);
      break;
    case WM_COPYDATA:
      // The sender learns whether its commands were taken.
      return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_DISPLAYCHANGE:
      if (ui) ui->OnDisplayChange();
      break;
    case WM_SYSCOMMAND:
      if (wParam == kOwnerMinimizeCommand && ui && !ui->IsMinimized()) ui->MinimizeAll(true);
      break;
    case WM_PALETTECHANGED:
      if (ui) ui->OnPaletteChanged(reinterpret_cast<HWND>(wParam));
      break;
    case kExecuteCommandsMessage:
      if (CommandBlock* block = reinterpret_cast<CommandBlock*>(lParam)) {
        // The block is freed even if running it throws.
        std::unique_ptr<CommandBlock> owned(block);
        m_System.ExecuteCommandBlock(*owned);
      }
      // Taking this message out has made room in the queue. This is also how blocks held by
      // another thread, which could not set the timer, get posted.
      PostHeldCommands();
      break;
    case WM_TIMER:
      if (wParam == kRetryTimer) PostHeldCommands();
      break;
    default:
      break;
  }
  return DefWindowProcA(m_Window, message, wParam, lParam);
}

// The sender's data lives only while its SendMessage runs: the block is
// copied, within what arrived, and executed later (posted, or held until
// the queue takes it). A block whose length claims more than arrived is
// refused.
bool CMainOwnerWindow::OnCopyData(const COPYDATASTRUCT* data) {
  // Other programs may send WM_COPYDATA too; the id tells our command blocks from the rest.
  if (!data || data->dwData != kCommandBlockCopyDataId) return false;
  std::unique_ptr<CommandBlock> copy = CopyCommandBlock(data->lpData, data->cbData);
  if (!copy) {
    m_System.LogFormat(LOGCODE_ERROR, "%s\n",
                       LocalText("CMainOwnerWindow.CommandBlockRefused",
                                 "Commands from another instance were refused: their block is damaged.")
                           .c_str());
    return false;
  }
  // PostCommands takes over the copy, so the pointer is released rather than lent.
  PostCommands(copy.release());
  return true;
}

// Null until a Create has succeeded, and again once the published window is destroyed.
HWND GetProcessOwnerWindow() { return processOwnerWindow; }
