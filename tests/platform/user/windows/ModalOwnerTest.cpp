// A modal box a program draws itself (its own window over an owner it
// disables while it runs) gives the activation back to that owner when it
// closes, never to another window of the program: the owner is active,
// has the keyboard and stands above the others, and the desktop hears of
// the activation, so that its focus follows.
#include <gtest/gtest.h>
#include <twlwin/presenter.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "Recorder.h"

using namespace usertest;

namespace {

// The program's hidden owner window, its main window and a window it shows
// beside the main one (a manager), both owned by the hidden one.
struct ProgramWindows {
  ProgramWindows() {
    RegisterRecordingClass("Modal owner recorder");
    program = MakeWindow("Modal owner recorder", WS_POPUP, {0, 0, 0, 0});
    main = CreateWindowExA(0, "Modal owner recorder", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, program, nullptr,
                           nullptr, nullptr);
    manager = CreateWindowExA(0, "Modal owner recorder", "", WS_POPUP, 250, 150, 400, 300, program, nullptr, nullptr,
                              nullptr);
    SetForegroundWindow(main);
    Pump();
  }
  ~ProgramWindows() { DestroyWindow(program); }
  HWND program, main, manager;
};

// Whether `upper` stands above `lower` among the top-level windows.
bool Above(HWND upper, HWND lower) {
  for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
    if (window == upper) return true;
    if (window == lower) return false;
  }
  return false;
}

struct ModalCase {
  const char* what;
  HWND ProgramWindows::*owner;
  bool ownerShownFirst;  // shown just before the box, as a window's first use asks
  bool hiddenFirst;      // the box is hidden before it goes
};

const ModalCase kModalCases[] = {
    {"a first-use question over a window just shown", &ProgramWindows::manager, true, false},
    {"the same, the box hidden before it goes", &ProgramWindows::manager, true, true},
    {"over a window shown earlier, the main one active", &ProgramWindows::manager, false, false},
    {"over the main window", &ProgramWindows::main, false, true},
};

// What the desktop was told, in order: each change's kind and window.
struct DesktopChanges {
  std::mutex lock;
  std::vector<std::pair<UINT, HWND>> changes;
  static void CALLBACK Note(const TWLSCREENEVENT* event, void* context) {
    auto* self = static_cast<DesktopChanges*>(context);
    std::lock_guard guard(self->lock);
    self->changes.emplace_back(event->kind, event->window);
  }
  // Where the first change of `kind` to `window` was told; -1 if none was.
  int First(UINT kind, HWND window) {
    std::lock_guard guard(lock);
    auto found = std::find(changes.begin(), changes.end(), std::make_pair(kind, window));
    return found == changes.end() ? -1 : static_cast<int>(found - changes.begin());
  }
};

class ModalOwner : public RecordingCase {};

}  // namespace

TEST_F(ModalOwner, ABoxThatClosesGivesTheActivationBackToItsOwner) {
  for (const ModalCase& c : kModalCases) {
    SCOPED_TRACE(c.what);
    ProgramWindows windows;
    HWND owner = windows.*c.owner;
    if (!c.ownerShownFirst && owner == windows.manager) {
      ShowWindow(owner, SW_SHOWNA);
      SetForegroundWindow(windows.main);
    }
    if (c.ownerShownFirst) ShowWindow(owner, SW_SHOWNORMAL);
    HWND box = CreateWindowExA(0, "Modal owner recorder", "", WS_POPUP, 300, 200, 200, 100, owner, nullptr, nullptr,
                               nullptr);
    SetFocus(box);
    EnableWindow(owner, FALSE);
    ShowWindow(box, SW_SHOW);
    Pump();
    ASSERT_EQ(GetActiveWindow(), box);

    DesktopChanges told;
    const DWORD listening = TwlAddScreenListener(&DesktopChanges::Note, &told);
    EnableWindow(owner, TRUE);
    if (c.hiddenFirst) ShowWindow(box, SW_HIDE);
    DestroyWindow(box);
    Pump();
    TwlRemoveScreenListener(listening);
    // The desktop's focus follows the activation, which it hears of while
    // the box still shows: once the box's window goes first, the window
    // manager hands its focus to a window of its own choice.
    const int ownerRaised = told.First(TWL_SCREEN_ZORDER, owner);
    const int boxGone = told.First(c.hiddenFirst ? TWL_SCREEN_HIDDEN : TWL_SCREEN_DESTROYED, box);
    EXPECT_NE(ownerRaised, -1) << "the desktop's focus follows the activation";
    EXPECT_NE(boxGone, -1);
    EXPECT_LT(ownerRaised, boxGone) << "the owner is activated before the box goes";
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetForegroundWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
    if (owner != windows.main) {
      EXPECT_TRUE(Above(owner, windows.main));
    }
  }
}
