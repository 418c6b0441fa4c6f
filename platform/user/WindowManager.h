// The window manager's state: classes, windows, per-thread queues, focus,
// capture and the virtual screen. One lock (Lock()) guards all of it; it is
// never held while a window procedure, hook or callback runs, so procedures
// may call back into the layer freely. Each queue's thread sleeps on its
// wake-up with that same lock let go.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "QueueWake.h"
#include "Region.h"
#include "twlwin/windowing.h"

namespace twl::user {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  std::vector<BYTE> extra;
};

struct Window {
  uint32_t id = 0;
  std::shared_ptr<WindowClass> cls;
  DWORD threadId = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  uint32_t parent = 0;  // 0 for top-level windows
  uint32_t owner = 0;
  bool messageOnly = false;
  std::vector<uint32_t> children;  // top of the z-order first
  RECT rect{};                     // in the parent's client coordinates (screen for top-level)
  RECT restoreRect{};              // the normal placement while minimised or maximised
  std::string text;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  LONG_PTR controlId = 0;
  HINSTANCE instance = nullptr;
  std::vector<BYTE> extra;
  Region update;  // client coordinates
  bool eraseNeeded = false;
  std::optional<Region> shape;  // window coordinates; null: the whole rectangle
  int64_t zStamp = 0;           // top-level order across the desktop: higher is nearer the top
  bool destroying = false;
};

// A send from another thread or a task to run on the queue's thread; the
// waiter (if any) sleeps until done.
struct Incoming {
  std::function<LRESULT()> run;
  // Set as the target thread takes it; one not started may be taken back.
  bool started = false;
  bool done = false;
  LRESULT result = 0;
  std::shared_ptr<struct ThreadQueue> waiter;
};

struct Posted {
  MSG msg{};
  bool input = false;  // came from the mouse or keyboard
  // A key-down from a desktop: the characters its key typed there (UTF-8,
  // perhaps none), which its translation makes instead of the model's map.
  std::optional<std::string> typed;
  // Input whose window went away before it was read: a key goes to the
  // window with the keyboard when it is read; what no window takes still
  // moves the thread's key state, or a key released over a closing window
  // would stay held for the thread.
  bool orphaned = false;
};

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT interval = 0;
  uint64_t due = 0;      // when it is taken out: `nominal`, or a little later
  TIMERPROC proc = nullptr;
  uint64_t nominal = 0;  // when its interval ends
};

// One per thread that used the window manager. Any thread may post to it;
// only its thread takes messages out.
struct ThreadQueue {
  DWORD threadId = 0;
  bool alive = true;
  std::deque<Posted> posted;
  std::deque<std::shared_ptr<Incoming>> incoming;
  bool quitPosted = false;
  int quitCode = 0;
  QueueWake wake;
  uint32_t active = 0;
  uint32_t focus = 0;
  std::vector<Timer> timers;
  // The earliest due time of its timers (UINT64_MAX: none), so that a look
  // for messages before then passes them by; kept by TimersChangedLocked.
  uint64_t nextDue = UINT64_MAX;
  BYTE keys[256] = {};  // key state as of the last input message taken out
  MSG last{};           // GetMessageTime / GetMessagePos
  // The key-down taken out last and what its key typed on the desktop,
  // for TranslateMessage.
  MSG lastKeyDown{};
  std::optional<std::string> lastKeyTyped;
  int sendDepth = 0;    // > 0 while handling a send from another thread
  int waiting = 0;      // > 0 while its thread sleeps for messages
  // The layout and update generations at which none of its windows needed
  // painting; while both stand still, none does.
  uint64_t paintlessLayout = 0;
  uint64_t paintlessUpdate = 0;
};

struct Screen {
  int width = 1024;
  int height = 768;
  int bitsPerPixel = 32;
  RECT workArea{0, 0, 1024, 768};
  bool screenSaverActive = true;
  uint32_t modeGeneration = 1;  // grows with every display mode change
};

struct WindowModel {
  std::mutex lock;
  std::unordered_map<std::string, std::shared_ptr<WindowClass>> classes;  // by lower-case name
  ATOM nextAtom = 0xC000;
  std::unordered_map<uint32_t, std::shared_ptr<Window>> windows;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  uint32_t foreground = 0;
  uint32_t capture = 0;
  POINT cursor{0, 0};
  BYTE asyncKeys[256] = {};
  Screen screen;
  // Grows with every change the screen layout is made of: a window made or
  // gone, shown or hidden, moved, resized, reshaped, restyled or reordered.
  // While it stands still the last layout holds (LayoutChangedLocked).
  uint64_t layoutGeneration = 1;
  // Grows with every change of a window's update region
  // (UpdateChangedLocked).
  uint64_t updateGeneration = 1;
  // Double-click detection.
  UINT lastDownMessage = 0;
  uint32_t lastDownWindow = 0;
  uint64_t lastDownTime = 0;
  POINT lastDownPoint{0, 0};
};

WindowModel& Model();
inline std::mutex& Lock() { return Model().lock; }
using Guard = std::unique_lock<std::mutex>;

DWORD ThisThreadId();

// Every change of a window's place, size, styles, shape, band, z-order,
// parent or children, and every window made or removed, calls this (lock
// held), so that the layout is made again.
inline void LayoutChangedLocked() { ++Model().layoutGeneration; }
// Every change of a window's update region calls this (lock held).
inline void UpdateChangedLocked() { ++Model().updateGeneration; }

// Handles and ids.
inline uint32_t IdOf(HWND h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }
inline HWND HwndOf(uint32_t id) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(id)); }

// Lookups; call with the lock held.
Window* FindLocked(HWND window);
Window* FindLocked(uint32_t id);
ThreadQueue* QueueLocked(DWORD threadId);
// The calling thread's queue, created on first use.
const std::shared_ptr<ThreadQueue>& CurrentQueueLocked();
uint32_t RootLocked(uint32_t id);
bool IsDescendantLocked(uint32_t ancestor, uint32_t id);
bool IsVisibleLocked(const Window& w);  // this window and all its parents
// Wakes every thread waiting for messages (the clock moved, input arrived).
void WakeAllLocked();

// Clock of timers and message times, in milliseconds; tests may drive it.
uint64_t NowLocked();
// A desktop-wide increasing stamp for the top-level z-order
// (ZOrderStamps.h).
int64_t NextStampLocked();

// Calls the window procedure on this thread (lock not held). Returns 0 for
// a window that is gone.
LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// SendMessageA's work for windows of this process.
LRESULT SendLocal(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The same for a caller that has found the window: `guard` holds the lock
// and `w` is the window `window` names; the lock is let go before the
// procedure runs.
LRESULT SendLocalFound(Guard& guard, Window* w, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// SendLocalFound with a limit for a send to another thread's window: one
// that thread has not begun to take when `milliseconds` have passed is
// taken back and never runs (false, the last error ERROR_TIMEOUT); one it
// has begun is waited for to its end, so that false always means the
// window never got the message. False with ERROR_INVALID_WINDOW_HANDLE
// when the thread ended before it took the send. A send to a window of
// this thread runs at once.
bool SendLocalWithin(Guard& guard, Window* w, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                     DWORD milliseconds, LRESULT* result);
// SendLocal for a sender elsewhere that may give up: `stillWanted` is
// asked on the window's thread just before the procedure would run, and
// when it answers false the procedure does not run. Nothing when the
// window is gone, its thread ended first, or the send was no longer wanted.
std::optional<LRESULT> SendLocalIfWanted(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         const std::function<bool()>& stillWanted);
// Runs fn on the queue's thread the next time it takes messages, without
// waiting for it; runs it at once when that is the calling thread.
void RunOnThread(DWORD threadId, std::function<void()> fn);
// Waits, taking incoming sends meanwhile, until item is done or its target
// thread has ended. Called with the lock held.
void WaitForReply(Guard& guard, const std::shared_ptr<ThreadQueue>& self, const std::shared_ptr<Incoming>& item);
// Runs one incoming send of the queue if there is one; lock held on entry
// and exit, released while the send runs.
bool RunOneIncoming(Guard& guard, ThreadQueue& queue);

// Classes; lock held.
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name);
bool ClassNamesEqual(const std::string& a, const char* b);

// Geometry; lock held. Frame sizes are those of the classic look.
constexpr int kBorder = 1;
constexpr int kDialogFrame = 3;
constexpr int kSizingFrame = 4;
constexpr int kEdge = 2;
constexpr int kCaption = 19;
constexpr int kSmallCaption = 16;
constexpr uint32_t kDesktopId = 0x10;
struct Insets {
  int left, top, right, bottom;
};
Insets FrameInsets(DWORD style, DWORD exStyle);
RECT ScreenRectLocked(const Window& w);
RECT ClientScreenRectLocked(const Window& w);
RECT ClientRectLocked(const Window& w);  // origin 0,0
bool HitsShapeLocked(const Window& w, POINT screen);

// Z-order, top first: this process's top-level windows (lock held), and
// those of the whole desktop (no lock held).
std::vector<uint32_t> LocalTopLevelsLocked();
std::vector<uint32_t> DesktopTopLevels();
// How often the desktop's window order was built (a walk of every window
// and a sort), for tests of what idle work costs.
uint64_t WindowOrderBuildsLocked();
BOOL PositionWindow(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
// The screen saver or the monitor's power-saving started: a window left
// WM_SYSCOMMAND SC_SCREENSAVE or SC_MONITORPOWER to the default handling.
void NoteScreenSaverStart();
int ScreenSaverStarts();
// The rectangle a maximised window takes now: its parent's client area, or
// for a top-level window the work area (the whole screen for a pop-up
// without caption); lock held.
RECT MaximizedRectLocked(const Window& w);
// Moves a top-level window to the top of its band and, with `withOwned`,
// the windows it owns (at any depth) above it, keeping their order; lock
// held. `raised` gets each window raised, in the order raised; a window
// already frontmost with nothing to take along stays as it is and is not
// among them.
void RaiseTopLevelLocked(Window& w, bool withOwned, std::vector<Window*>& raised);
// Adds to each window's update region what shows of it now but did not at
// the last call (a window above it went away, moved or fell behind it):
// pixels written to the screen land only where a window shows, so what
// was covered is painted again. Lock held; wakes the threads concerned.
void InvalidateUncoveredLocked();

// Queues; lock held.
void PostLocked(ThreadQueue& queue, const MSG& msg, bool input, std::optional<std::string> typed = std::nullopt);
// `now` is the clock as the caller read it with the lock held, so that a
// look for messages and the wait after it read the clock once.
bool TakeMessageLocked(ThreadQueue& queue, MSG* out, HWND filter, UINT lo, UINT hi, bool remove, bool* input,
                       uint64_t now);
void WaitForWorkLocked(Guard& guard, ThreadQueue& queue, uint64_t now);
// Recomputes the queue's nextDue after any change of its timers.
void TimersChangedLocked(ThreadQueue& queue);
// Sets when `timer`, one of the queue's, ends its interval next, and so
// when it is due: then, or a little later where that lets it share a
// wake-up with another. TimersChangedLocked follows.
void ScheduleTimerLocked(ThreadQueue& queue, Timer& timer, uint64_t nominal);
void FailNextGetMessage(DWORD threadId);  // 0: whichever thread asks first
// Work the owning thread does when it takes an input message out: key
// state, click activation. False when activation ate the message.
bool TakeInputLocked(Guard& guard, ThreadQueue& queue, const MSG& msg);
// The key and button state a key or button message leaves the thread in.
void NoteInputKeysLocked(ThreadQueue& queue, const MSG& msg);
// Keys: the character a key makes with the given key state (or 0), scan
// codes, key message lParam, and key state bookkeeping.
int CharForKey(UINT virtualKey, const BYTE* keyState);
UINT ScanCode(UINT virtualKey);
LPARAM KeyLParam(UINT virtualKey, bool down, bool wasDown, bool alt);
void UpdateKeyState(BYTE* keys, UINT virtualKey, bool down);
// Every key of the state up again (the mouse buttons and the toggles stay).
void ReleaseHeldKeys(BYTE* keys);
// The window a mouse event at a screen point goes to: the topmost visible
// window whose shape holds the point, down to the deepest enabled child.
// blocked is set when that window is a disabled top-level window.
uint32_t HitTestLocked(POINT screen, bool* blocked);

// Windows; no lock held.
void SendSizeAndMove(HWND window, bool size = true, bool move = true);
void StoreTitle(HWND window, const char* text);
// Takes capture, focus and activation from a window and its children that
// are being hidden or destroyed.
void ReleaseWindowState(HWND window, bool destroying);
// Destroys a window and everything below it: WM_DESTROY (a window before
// its children) and WM_NCDESTROY (children first), each on the thread that
// owns the window, then the window leaves the model. `threadEnded` is for
// the calling thread's own windows as it ends: they get no messages, and
// windows of other threads below them are handed to their own threads.
void TearDownWindow(uint32_t id, bool threadEnded);
// Makes a top-level window the active one of its thread (runs there).
void ActivateWindow(HWND window, int how);

}  // namespace twl::user
