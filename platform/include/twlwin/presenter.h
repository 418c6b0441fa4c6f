// The seam between the headless window model and a presenter that shows it
// on a real desktop: listeners that hear of every change a presenter must
// mirror, input entering the model at screen points, and the pixels of a
// top-level window or of the whole screen copied out row by row.
//
// The screen: every window keeps its own pixel buffer, the size of its
// window rectangle. Drawing through a window DC lands in that buffer (cut to
// the window's shape); writes to the screen (the DirectDraw primary
// surface) land in the buffers of the windows they cover, each cut to its
// visible region, or with a clipper bound to a window in that window's
// alone. Reading the screen composes the buffers: each window shows its own
// pixels in its visible region, the desktop colour fills the rest. A
// presenter shows each top-level window's composed pixels as a real window.
//
// Threading: any thread may call these functions. Listeners run on the
// thread that made the change, after the change, with no lock of the layer
// held; they may call back into the layer but should return quickly (a
// presenter queues the work for its own thread). A window's pixels are
// guarded by a lock of their own, so a presenter may read them while the
// window's thread draws.
#pragma once

#include "filedialogs.h"
#include "types.h"

// What changed. Every event names a top-level window of this process;
// changes to child windows come as TWL_SCREEN_PIXELS of their top-level
// window, since they change only what it looks like.
#define TWL_SCREEN_CREATED 1   // rect: the window rectangle (screen)
#define TWL_SCREEN_DESTROYED 2
#define TWL_SCREEN_SHOWN 3     // rect: the window rectangle (screen)
#define TWL_SCREEN_HIDDEN 4
#define TWL_SCREEN_MOVED 5     // rect: the window rectangle (screen)
#define TWL_SCREEN_RESIZED 6   // rect: the window rectangle (screen)
#define TWL_SCREEN_RESHAPED 7  // the shape changed: read it with GetWindowRgn
#define TWL_SCREEN_ZORDER 8    // the window moved in the z-order
#define TWL_SCREEN_PIXELS 9    // rect: what may have changed, window coordinates
// Three events are not of one window's place or pixels: the cursor on
// show changed (read it with GetCursor; window null); a notification-area
// icon was added, changed or deleted (read them with TwlGetNotifyIcon;
// window: the icon's); the mouse capture changed (window: the top-level
// window of the capturing window, null when it was released).
#define TWL_SCREEN_CURSOR 10
#define TWL_SCREEN_TRAY 11
#define TWL_SCREEN_CAPTURE 12
// The text of a top-level window changed (read it with GetWindowTextA): a
// real window's title follows it.
#define TWL_SCREEN_TEXT 13

typedef struct {
  UINT kind;
  HWND window;
  RECT rect;  // empty where the kind says nothing of it
} TWLSCREENEVENT;

typedef void(CALLBACK* TWLSCREENLISTENER)(const TWLSCREENEVENT* event, void* context);

// Adds a listener; returns a cookie for TwlRemoveScreenListener, 0 when the
// listener is null. Once removal returns, the listener is not called again.
TWLAPI DWORD TwlAddScreenListener(TWLSCREENLISTENER listener, void* context);
TWLAPI BOOL TwlRemoveScreenListener(DWORD cookie);

// Input from the desktop, at screen points. Mouse events go to the capture
// window, else to the topmost visible window whose shape holds the point
// (down to its deepest enabled child), and so does the wheel (without
// regard to capture); keys go to the focus window of the foreground
// window's thread. Each queues the messages the
// event makes and returns FALSE when no window takes it. Buttons are
// VK_LBUTTON, VK_RBUTTON and VK_MBUTTON.
TWLAPI BOOL TwlInputMouseMove(int x, int y);
TWLAPI BOOL TwlInputMouseButton(int button, BOOL down, int x, int y);
TWLAPI BOOL TwlInputMouseWheel(int x, int y, int delta);
TWLAPI BOOL TwlInputKey(UINT virtualKey, BOOL down);
// A key as the desktop's keyboard layout (or its input method) typed it:
// as TwlInputKey, but the key-down's translation (TranslateMessage) makes
// the characters of `typed` (UTF-8; empty: none), one WM_CHAR per byte,
// instead of those the model's US map would make. A key the model has no
// virtual key for (0) goes as VK_PACKET; it needs a text, up and down.
TWLAPI BOOL TwlInputTypedKey(UINT virtualKey, BOOL down, LPCSTR typed);
// Files and folders (paths), or one URL, that another program dropped on a
// real window at a screen point: to the registered drop target there, as
// CF_HDROP or "UniformResourceLocator" data, on the target's own thread;
// files without a target there go as WM_DROPFILES to a window that takes
// them. FALSE when no window there takes the drop.
TWLAPI BOOL TwlInputDropFiles(int x, int y, const LPCSTR* paths, int count);
TWLAPI BOOL TwlInputDropUrl(int x, int y, LPCSTR url);
// Drags between programs. A drag carries its data as clipboard formats
// with their bytes, each registered format by its name (the name a
// program registers it by), files as CF_HDROP (a DROPFILES block).
typedef struct {
  LPCSTR name;  // null: CF_HDROP
  const BYTE* bytes;
  DWORD size;
} TWLDRAGFORMAT;
// The answer of a drop target to a drag over it or a drop: the effect it
// chose (DROPEFFECT_NONE when none, or when the target went away unasked).
// Called once, on the target's thread, or on the caller's when no target
// was asked.
typedef void(CALLBACK* TWLDRAGANSWER)(DWORD effect, void* context);
// A real drag over the program's real windows, of another program or of
// this one, handed to the registered drop targets as an OLE drag: Enter
// gives the data the drag offers (the formats are copied), each Over the
// pointer at a screen point with the key state (MK_*) and the effects the
// drag allows. The target there (the window's or its nearest ancestor's)
// hears DragEnter with a data object offering the formats when the pointer
// reaches it, DragOver after, DragLeave when the pointer goes elsewhere or
// the drag leaves the program (Leave); Drop ends the drag there, as OLE
// drops: a target whose last answer was DROPEFFECT_NONE hears DragLeave
// instead and answers none. The target runs on its own thread. Over and
// Drop answer FALSE, with no call of `answer`, when no target is there or
// no drag entered.
TWLAPI BOOL TwlInputDragEnter(const TWLDRAGFORMAT* formats, int count);
TWLAPI BOOL TwlInputDragOver(int x, int y, DWORD keyState, DWORD allowedEffects, TWLDRAGANSWER answer, void* context);
TWLAPI void TwlInputDragLeave(void);
TWLAPI BOOL TwlInputDragDrop(int x, int y, DWORD keyState, DWORD allowedEffects, TWLDRAGANSWER answer, void* context);
// The desktop activated a top-level window (its real window got the focus):
// it becomes the foreground window, activated on its own thread.
TWLAPI BOOL TwlInputActivate(HWND window);
// The desktop gave the focus to another program's window: the foreground
// window's thread loses its active window on that thread (WM_ACTIVATE,
// then WM_ACTIVATEAPP to each of its top-level windows) and no window of
// the process stays in the foreground. FALSE when none was.
TWLAPI BOOL TwlInputDeactivate(void);
// The desktop's frame moved or sized a top-level window: the window takes
// the rectangle (screen coordinates) on its own thread, as SetWindowPos.
TWLAPI BOOL TwlInputPlaceWindow(HWND window, const RECT* rect);

// Pixels as 32-bit words 0x00RRGGBB, `stride` bytes from one row to the
// next, rows top first; `area` must lie inside what is read.
// A top-level window with its children, window coordinates: pixels outside
// the window's shape are 0. FALSE for a window that is not a top-level
// window of this process.
TWLAPI BOOL TwlReadWindowPixels(HWND window, const RECT* area, DWORD* rows, int stride);
// The composed screen, screen coordinates.
TWLAPI BOOL TwlReadScreenPixels(const RECT* area, DWORD* rows, int stride);

// A top-level window with its visible children, and the whole virtual
// screen, as they look now, written as an 8-bit RGB PNG file (for the
// program's snapshot hook). FALSE with the error set when the window is
// gone or the file cannot be written.
TWLAPI BOOL TwlSaveWindowPng(HWND window, LPCSTR path);
TWLAPI BOOL TwlSaveScreenPng(LPCSTR path);

// Tracked menus: a presenter shows the menu (read through the menu calls)
// at the screen point and answers the chosen item's id, 0 when the user
// dismissed it, -1 when it could not be shown. It runs on the thread that
// called TrackPopupMenu with no lock of the layer held. Null brings back
// the testing header's scripted answers.
typedef int(CALLBACK* TWLMENUPRESENTER)(HMENU menu, UINT flags, int x, int y, HWND owner, void* context);
TWLAPI void TwlSetMenuPresenter(TWLMENUPRESENTER presenter, void* context);

// File dialogs (GetOpenFileNameA, GetSaveFileNameA): a presenter shows a
// real dialog modal to the owner's real window and gives the choice back
// (twlwin/filedialogs.h); the asking thread waits for it. Null brings back
// the testing header's scripted answers.
TWLAPI void TwlSetFileDialogPresenter(TWLFILEDIALOGANSWERER presenter, void* context);

// OLE drags leaving the program: a model drag (DoDragDrop) whose pointer
// leaves every window of the program is handed to the presenter, which
// carries it on as a real drag of the data object's formats (copied before
// the call returns) with the allowed effects, and calls `done` once, from
// any thread, with the effect the receiving program chose (DROPEFFECT_NONE
// when nobody took the drop). FALSE when it cannot start one: the model's
// drag goes on. Runs on the dragging thread, which waits for `done` taking
// sent messages and queued work meanwhile, but no mouse or key input (the
// real drag has them). Null: drags stay inside the program.
typedef BOOL(CALLBACK* TWLDRAGPRESENTER)(const TWLDRAGFORMAT* formats, int count, DWORD allowedEffects,
                                         TWLDRAGANSWER done, void* doneContext, void* context);
TWLAPI void TwlSetDragPresenter(TWLDRAGPRESENTER presenter, void* context);

// MessageBeep on a desktop: the presenter sounds the desktop's bell. Null
// leaves beeps recorded only (twlwin/testing_desktop.h).
typedef void(CALLBACK* TWLBEEPER)(UINT type, void* context);
TWLAPI void TwlSetBeeper(TWLBEEPER beeper, void* context);

// The desktop's clipboard text (twlwin/clipboard.h). `offer` hands the
// text the program put on the clipboard (UTF-8, CR LF line breaks; copy it
// before returning) to the desktop, where other programs paste it; `fetch`
// answers the desktop's clipboard text (what another program copied, or
// this one) as a GlobalAlloc block of UTF-8 with CR LF line breaks and an
// ending zero, which the layer takes, or null when the desktop holds no
// text. Both run on the caller's thread with no lock of the layer held;
// `fetch` waits for the desktop, a bounded time. Null brings back the
// process's own clipboard.
typedef void(CALLBACK* TWLCLIPBOARDOFFER)(LPCSTR text, void* context);
typedef HGLOBAL(CALLBACK* TWLCLIPBOARDFETCH)(void* context);
TWLAPI void TwlSetClipboardPresenter(TWLCLIPBOARDOFFER offer, TWLCLIPBOARDFETCH fetch, void* context);

// Where the desktop's pointer is, for GetCursorPos: the presenter answers
// the model's screen point under it wherever it is (over another program's
// window too), on the asking thread; FALSE when it cannot say, and the last
// point the program's windows saw stands. Null: that point always. Once
// the call returns, the previous query runs no more.
typedef BOOL(CALLBACK* TWLPOINTERQUERY)(POINT* point, void* context);
TWLAPI void TwlSetPointerQuery(TWLPOINTERQUERY query, void* context);

// Whether the cursor shows (ShowCursor's count is 0 or more); which one
// shows is GetCursor's.
TWLAPI BOOL TwlIsCursorShown(void);

// The notification-area icons as Shell_NotifyIconA left them, in the order
// they were added (TWL_SCREEN_TRAY tells of changes).
typedef struct {
  HWND hWnd;
  UINT uID;
  UINT uCallbackMessage;
  HICON hIcon;
  CHAR szTip[64];
} TWLNOTIFYICON;
TWLAPI UINT TwlGetNotifyIconCount(void);
// Whether the desktop has a notification area (an XEmbed tray, or one the
// desktop offers) to show the icons in; the presenter keeps it current.
// While it has none, Shell_NotifyIconA refuses to add an icon (FALSE,
// ERROR_NOT_READY), as the shell does while no taskbar runs, so that a
// program minimises elsewhere. Headless icons are always taken.
TWLAPI void TwlSetNotifyAreaPresent(BOOL present);
TWLAPI BOOL TwlGetNotifyIcon(UINT index, TWLNOTIFYICON* icon);

// Loads the desktop presenter (libtwlqt.so beside this library) and starts
// it, when a desktop is there (a display named and TWL_HEADLESS unset);
// FALSE otherwise or when it cannot start, and the program runs headless.
// Stopping closes its real windows; both are for the program's main thread.
TWLAPI BOOL TwlStartPresenter(void);
TWLAPI void TwlStopPresenter(void);
// Ends every wait of the program on the user at the desktop: the menus
// shown are dismissed, the file dialogs cancelled and a drag out of the
// program ends as dropped nowhere, as the user's Escape would. For an end
// asked from outside (a stop signal), which must not wait for the user.
// Any thread; returns at once (the presenter's own thread does the rest).
// Headless nothing waits on a user: it does nothing.
TWLAPI void TwlDismissPopups(void);

// The desktop going away (its X server ended, the connection broke): the
// presenter lets the model go, so that the program runs on headless, and
// answers every thread waiting on the user there as dismissed; the layer
// writes one line on stderr and calls the handler once, on a thread of the
// presenter's, which the handler should leave quickly (post, not work).
// Without a handler the process is sent SIGTERM, as at a logout.
typedef void(CALLBACK* TWLDISPLAYLOST)(void* context);
TWLAPI void TwlSetDisplayLostHandler(TWLDISPLAYLOST handler, void* context);
// Whether the desktop went away since the presenter started.
TWLAPI BOOL TwlIsDisplayLost(void);
// The presenter's report that the display went away; once.
TWLAPI void TwlPresenterDisplayLost(void);
