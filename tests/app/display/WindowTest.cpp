// The window framework: making and ending windows, the owner's notices,
// the dispatch of messages to handlers, a handler's error, the ticks on
// the manual clock, dropped files and the routing of control events.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "support/TestPaths.h"
#include "twlwin/testing.h"
#include "twlwin/testing_desktop.h"

using namespace displaytest;

namespace {

// Keeps the notice codes in the order they arrive. The tests below see 2 when a window is
// destroyed, 1 when it is shown and 0 when it is hidden. Each test declares its owner before the
// window that points at it, so the owner is still there when the window goes.
struct Owner : CWindowOwner {
  void OnWindowEvent(CWindow*, int code) override { codes.push_back(code); }
  std::vector<int> codes;
};

// Writes each handler call as a line.
class RecordingWindow : public CWindow {
 public:
  using CWindow::CWindow;
  // Every window starts at 10, 20, so the default size gives the screen rectangle 10, 20, 110,
  // 100. WS_EX_ACCEPTFILES is there for the dropped files test. An object may be made again after
  // its window has ended.
  void Make(int width = 100, int height = 80, DWORD style = WS_POPUP | WS_VISIBLE, Owner* owner = nullptr) {
    Create("Recorder", "recorder", kClassName, style, WS_EX_ACCEPTFILES, 10, 20, width, height, nullptr, owner);
  }
  // The arguments are long long so that one signature serves all the formats, which must therefore
  // use %lld. Arguments a format doesn't name are ignored, and a line is cut at 127 characters.
  void Note(const char* format, long long a = 0, long long b = 0, long long c = 0) {
    char line[128];
    std::snprintf(line, sizeof line, format, a, b, c);
    calls.push_back(line);
  }
  // The note is written before the base class runs, so it stands ahead of anything the base brings
  // about. The base call has to stay: the tests read the window's rectangle after a move.
  void OnMove(int x, int y) override {
    Note("move %lld %lld", x, y);
    CWindow::OnMove(x, y);
  }
  void OnSize(int width, int height) override {
    Note("size %lld %lld", width, height);
    CWindow::OnSize(width, height);
  }
  void OnMinimize(bool argument) override {
    Note("minimize %lld", argument);
    CWindow::OnMinimize(argument);
  }
  void OnRestore() override {
    Note("restore");
    CWindow::OnRestore();
  }
  void OnActivate(bool active, HWND) override { Note("activate %lld", active); }
  // The result decides the window's fate: false keeps it alive through a WM_CLOSE.
  bool OnClose() override {
    Note("close");
    return allowClose;
  }
  void OnMouseMove(int x, int y) override { Note("mousemove %lld %lld", x, y); }
  // The call is noted before the throw, so even a failing handler leaves its line.
  void OnMouseButtonDown(int button, int x, int y) override {
    Note("down %lld %lld %lld", button, x, y);
    if (throwOnButton)
      ThrowError<CError>(CStr("Test error"), CStr("The handler gave up."));
  }
  void OnMouseButtonUp(int button, int x, int y) override { Note("up %lld %lld %lld", button, x, y); }
  // The delta is unsigned here, so a turn of -120 is noted as 65416, which is 65536 - 120.
  void OnMouseWheel(UINT delta) override { Note("wheel %lld", delta); }
  void OnKeyDown(UINT key, LPARAM data) override { Note("keydown %lld %lld", key, data); }
  void OnKeyUp(UINT key, LPARAM data) override { Note("keyup %lld %lld", key, data); }
  void OnSysKeyDown(UINT key, LPARAM) override { Note("syskeydown %lld", key); }
  void OnCommand(UINT code, UINT id, HWND) override { Note("command %lld %lld", code, id); }
  // 77 is just a value unlikely to come from anywhere else. The test expects it back as the result
  // of SendMessage, which shows that the handler's answer is passed on.
  LRESULT OnNotify(WPARAM id, NMHDR*) override {
    Note("notify %lld", static_cast<long long>(id));
    return 77;
  }
  void OnCaptureChanged(HWND) override { Note("capturechanged"); }
  void OnTick() override { Note("tick"); }
  void OnFilesDropped(const char* const* urls, int count) override {
    for (int i = 0; i < count; ++i) dropped.emplace_back(urls[i]);
  }
  void OnDropFiles(HDROP drop) override {
    CWindow::OnDropFiles(drop);
    finishedDrop = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) == 0;
  }
  // These seven handlers stand for the control event types 2 to 8, in this order.
  void OnControlClicked(CDDControl*) override { Note("clicked"); }
  void OnControlPressed(CDDControl*) override { Note("pressed"); }
  void OnControlReleased(CDDControl*) override { Note("released"); }
  void OnControlEnter(CDDControl*) override { Note("enter"); }
  void OnControlLeave(CDDControl*) override { Note("leave"); }
  void OnControlNotify(CDDControl*) override { Note("notify7"); }
  void OnControlSecondNotify(CDDControl*) override { Note("notify8"); }

  // Nothing in this class empties the list, so a test that wants the calls of a single step clears
  // it first.
  std::vector<std::string> calls;
  std::vector<std::string> dropped;
  bool finishedDrop = false;
  bool throwOnButton = false;
  // Set to false, it makes OnClose refuse.
  bool allowClose = true;
};

class Window : public DisplayTest {};

// Picks out the minimize lines, since minimizing may also bring moves, sizes or activations that
// the tests don't want to count. Searching backwards from position 0 matches only at the start of
// the line.
std::vector<std::string> Minimizations(const RecordingWindow& window) {
  std::vector<std::string> found;
  for (const std::string& call : window.calls)
    if (call.rfind("minimize", 0) == 0) found.push_back(call);
  return found;
}

}  // namespace

TEST_F(Window, CreateStoresTheObjectAndDestroyTellsTheOwnerEveryTime) {
  Owner owner;
  RecordingWindow window{ui().WindowHost()};
  // Destroy must also be harmless on an object that has no window yet.
  window.Destroy();
  EXPECT_EQ(owner.codes, std::vector<int>{}) << "no owner before Create";
  window.Make(100, 80, WS_POPUP | WS_VISIBLE, &owner);
  HWND handle = window.GetWindowHandle();
  ASSERT_NE(handle, nullptr);
  // The window's user data holds the object's address, which ties a bare handle back to its
  // object.
  EXPECT_EQ(GetWindowLongPtrA(handle, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&window));
  EXPECT_TRUE(window.IsShown()) << "WS_VISIBLE";
  const RECT expected{10, 20, 110, 100};
  EXPECT_TRUE(EqualRect(&window.GetRect(), &expected));
  EXPECT_STREQ(window.GetName().c_str(), "Recorder");
  EXPECT_NE(window.GetClipper(), nullptr);
  // Starts as null, so a GetHWnd that fails shows up as a mismatch with the handle.
  HWND bound = nullptr;
  window.GetClipper()->GetHWnd(&bound);
  EXPECT_EQ(bound, handle) << "the clipper belongs to the window";

  window.Destroy();
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(window.GetWindowHandle(), nullptr);
  EXPECT_EQ(window.GetClipper(), nullptr);
  window.Destroy();
  // One 2 comes from the Destroy that ended the window, the other from the Destroy that found
  // none. The owner stays attached after the window is gone.
  EXPECT_EQ(owner.codes, (std::vector<int>{2, 2}));
  EXPECT_STREQ(window.GetName().c_str(), "Recorder") << "the name stays";
}

TEST_F(Window, AWindowEndedByWindowsFollowsWithoutDestroyingItTwice) {
  Owner owner;
  RecordingWindow parent{ui().WindowHost()};
  parent.Make();
  RecordingWindow child{ui().WindowHost()};
  // A child window is destroyed by Windows along with its parent, so this object's Destroy is
  // never called before the checks.
  child.Create("Child", "", kClassName, WS_CHILD | WS_VISIBLE, 0, 0, 0, 10, 10, parent.GetWindowHandle(), &owner);
  HWND handle = child.GetWindowHandle();
  DestroyWindow(parent.GetWindowHandle());
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(child.GetWindowHandle(), nullptr);
  // A single 2: the owner hears of an end that the object did not ask for, and hears of it once.
  EXPECT_EQ(owner.codes, std::vector<int>{2});
}

// The procedure keeps the window it dispatched to last: whatever window
// comes next, ended and made again, or made by an object on the heap
// where an ended one stood, each message reaches its own window's object.
TEST_F(Window, EachMessageReachesTheObjectOfItsOwnWindow) {
  RecordingWindow first{ui().WindowHost()};
  RecordingWindow second{ui().WindowHost()};
  first.Make();
  second.Make();
  // The id travels in the low word and the notify code, 0 here, in the high word, so id 4 is noted
  // as "command 0 4". SendMessage returns only after the handler has run, so no pumping is needed.
  auto command = [](CWindow& window, UINT id) {
    SendMessageA(window.GetWindowHandle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
  };
  // The activations that come with making windows go by.
  auto commands = [](const RecordingWindow& window) {
    std::vector<std::string> taken;
    for (const std::string& call : window.calls)
      if (call.starts_with("command")) taken.push_back(call);
    return taken;
  };
  // Two messages in a row for one window, then the other, then back: a kept window must serve the
  // repeat and be given up at each change.
  command(first, 1);
  command(first, 2);
  command(second, 3);
  command(first, 4);
  EXPECT_EQ(commands(first), (std::vector<std::string>{"command 0 1", "command 0 2", "command 0 4"}));
  EXPECT_EQ(commands(second), std::vector<std::string>{"command 0 3"});

  // Ended by Windows right after a message, then made again.
  HWND ended = first.GetWindowHandle();
  DestroyWindow(ended);
  // The handle is dead by now, so the message gets 0 and "command 0 5" must not appear in the list
  // below.
  EXPECT_EQ(SendMessageA(ended, WM_COMMAND, MAKEWPARAM(5, 0), 0), 0);
  first.Make();
  ASSERT_NE(first.GetWindowHandle(), ended);
  command(first, 6);
  // Ended by its object right after a message, then made again.
  first.Destroy();
  first.Make();
  command(first, 7);
  EXPECT_EQ(commands(first), (std::vector<std::string>{"command 0 1", "command 0 2", "command 0 4", "command 0 6",
                                                   "command 0 7"}));

  // An object deleted right after a message; the next one made may stand
  // at the same address.
  auto* gone = new RecordingWindow(ui().WindowHost());
  gone->Make();
  HWND goneWindow = gone->GetWindowHandle();
  command(*gone, 8);
  // Deleting the object must end its window too, as the next check asks.
  delete gone;
  EXPECT_FALSE(IsWindow(goneWindow));
  auto* next = new RecordingWindow(ui().WindowHost());
  next->Make();
  command(*next, 9);
  EXPECT_EQ(commands(*next), std::vector<std::string>{"command 0 9"});
  delete next;
  command(second, 10);
  EXPECT_EQ(commands(second), (std::vector<std::string>{"command 0 3", "command 0 10"}));
}

TEST_F(Window, ShowAndHideReachTheOwnerAndMinimizeRemembersItsArgument) {
  Owner owner;
  RecordingWindow window{ui().WindowHost()};
  // Made without WS_VISIBLE, so the first Show is a real change and its notice is the first code.
  window.Make(100, 80, WS_POPUP, &owner);
  EXPECT_FALSE(window.IsShown());
  window.Show(true);
  EXPECT_TRUE(IsWindowVisible(window.GetWindowHandle()));
  window.Show(false);
  EXPECT_FALSE(IsWindowVisible(window.GetWindowHandle()));
  // Hiding also disables the window, so it takes no input while it is out of sight.
  EXPECT_FALSE(IsWindowEnabled(window.GetWindowHandle()));
  EXPECT_EQ(owner.codes, (std::vector<int>{1, 0}));

  window.Show(true);
  window.calls.clear();
  window.Minimize(true);
  EXPECT_TRUE(window.IsMinimized());
  EXPECT_TRUE(IsIconic(window.GetWindowHandle()));
  // The window is already minimized, so this second call must neither reach OnMinimize nor replace
  // the remembered argument.
  window.Minimize(false);
  EXPECT_EQ(Minimizations(window), std::vector<std::string>{"minimize 1"}) << "once, with its argument";
  window.Restore();
  EXPECT_FALSE(window.IsMinimized());
  EXPECT_FALSE(IsIconic(window.GetWindowHandle()));
  // The dirty rectangle counts from the window's own corner, not from the screen's, hence 0, 0 and
  // not 10, 20.
  const RECT whole{0, 0, 100, 80};
  EXPECT_TRUE(EqualRect(&window.GetDirtyRect(), &whole)) << "a restored window is painted whole";
}

// All rows go to one window in turn. The buttons are numbered 0 for left, 1 for right and 2 for
// middle. The key data 0x00390001 is 57 * 65536 + 1 = 3735553. The move and the size come last,
// and the checks after the loop read what they left in the window.
TEST_F(Window, MessagesReachTheirHandlers) {
  RecordingWindow window{ui().WindowHost()};
  window.Make();
  HWND handle = window.GetWindowHandle();
  const struct {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char* call;
    const char* why;
  } cases[] = {
      {WM_MOUSEMOVE, 0, MAKELPARAM(-3, 7), "mousemove -3 7", "coordinates are signed 16-bit values"},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6), "down 0 5 6", "left button"},
      {WM_RBUTTONUP, 0, MAKELPARAM(1, 2), "up 1 1 2", "right button"},
      {WM_MBUTTONDOWN, 0, MAKELPARAM(0xFFFF, 0x8000), "down 2 -1 -32768", "middle button, negative values"},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0, "wheel 65416",
       "towards the user: the high word unsigned"},
      {WM_KEYDOWN, VK_SPACE, 0x00390001, "keydown 32 3735553", "key and its data"},
      {WM_KEYUP, VK_SPACE, 1, "keyup 32 1", "key up"},
      {WM_SYSKEYDOWN, VK_F4, 0, "syskeydown 115", "system key"},
      {WM_COMMAND, MAKEWPARAM(1001, 3), 0, "command 3 1001", "notify code is the high word"},
      {WM_ACTIVATE, WA_CLICKACTIVE, 0, "activate 1", "a click activates"},
      {WM_ACTIVATE, WA_INACTIVE, 0, "activate 0", "inactive"},
      {WM_CAPTURECHANGED, 0, 0, "capturechanged", "capture"},
      {WM_MOVE, 0, MAKELPARAM(-20, 30), "move -20 30", "a move to a negative place"},
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 90), "size 120 90", "a new size"},
  };
  for (const auto& row : cases) {
    window.calls.clear();
    SendMessageA(handle, row.message, row.wParam, row.lParam);
    ASSERT_FALSE(window.calls.empty()) << row.why;
    // Only the first call is compared, because a handler may lead to further ones.
    EXPECT_EQ(window.calls.front(), row.call) << row.why;
  }
  EXPECT_EQ(window.GetRect().left, -20);
  EXPECT_EQ(window.GetWidth(), 120);
  // A result of 1 tells Windows that the background is dealt with, so it doesn't fill it before a
  // paint.
  EXPECT_EQ(SendMessageA(handle, WM_ERASEBKGND, 0, 0), 1);
  NMHDR header{};
  EXPECT_EQ(SendMessageA(handle, WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&header)), 77);
  window.calls.clear();
  SendMessageA(handle, WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_TRUE(window.calls.empty()) << "double clicks are not mapped";
}

TEST_F(Window, MinimisingSizeMessageMinimizesWithoutASize) {
  RecordingWindow window{ui().WindowHost()};
  window.Make();
  window.calls.clear();
  ShowWindow(window.GetWindowHandle(), SW_MINIMIZE);
  // Sent by hand on top of the real minimizing. Still only one call may be noted, with the
  // argument false, unlike the true that Minimize(true) passes on.
  SendMessageA(window.GetWindowHandle(), WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_EQ(Minimizations(window), std::vector<std::string>{"minimize 0"});
  // The message carries 0 by 0 as its size. Passed to OnSize, it would wipe out the window's real
  // size.
  for (const std::string& call : window.calls) EXPECT_NE(call.rfind("size", 0), 0u) << call;
  EXPECT_TRUE(window.IsMinimized());
  ShowWindow(window.GetWindowHandle(), SW_RESTORE);
  EXPECT_FALSE(window.IsMinimized()) << "the flag follows IsIconic back";
}

TEST_F(Window, AnErrorFromAHandlerIsLoggedAndTheWindowKeepsWorking) {
  RecordingWindow window{ui().WindowHost()};
  window.Make();
  window.throwOnButton = true;
  log.Clear();
  const LPARAM place = MAKELPARAM(10, 20);
  // The error must not leave the window procedure: the sender just gets 0.
  EXPECT_EQ(SendMessageA(window.GetWindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, place), 0);
  ASSERT_EQ(log.Entries().size(), 1u) << log.Text();
  const auto entry = log.Entries().front();
  EXPECT_EQ(entry.category, 0x100u);
  // 513 is WM_LBUTTONDOWN, 1 is MK_LBUTTON, and 1310730 is 20 * 65536 + 10, the place packed with
  // y in the high word. The error's caption and text follow on lines of their own.
  EXPECT_EQ(entry.text,
            "Exception in message handler (message 513, wParam=1, lParam=1310730):\n\nTest error\nThe handler gave up.\n");
  window.throwOnButton = false;
  window.calls.clear();
  SendMessageA(window.GetWindowHandle(), WM_LBUTTONUP, 0, place);
  EXPECT_EQ(window.calls, std::vector<std::string>{"up 0 10 20"});
  EXPECT_TRUE(IsWindow(window.GetWindowHandle()));
}

TEST_F(Window, CloseEndsAndDeletesAWindowOfTheHeap) {
  Owner owner;
  // On the heap because closing deletes the object. The test has no delete of its own and must not
  // touch the pointer once the messages are pumped.
  auto* window = new RecordingWindow(ui().WindowHost());
  window->Make(100, 80, WS_POPUP | WS_VISIBLE, &owner);
  HWND handle = window->GetWindowHandle();
  PostMessageA(handle, CWindow::kWindowCloseMessage, 0, 0);
  TwlTestPumpMessages();
  EXPECT_FALSE(IsWindow(handle));
  ASSERT_FALSE(owner.codes.empty());
  EXPECT_EQ(owner.codes.back(), 2);

  RecordingWindow kept{ui().WindowHost()};
  kept.Make();
  // This object lives on the stack, so the refusal has to protect both the window and the object.
  kept.allowClose = false;
  SendMessageA(kept.GetWindowHandle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(kept.GetWindowHandle())) << "OnClose said no";
}

TEST_F(Window, ABusyWindowGetsOneTickAndTheNextOnlyAfterAnInterval) {
  // From here on time moves only when the test advances it, which makes the tick counts exact.
  TwlTestUseManualClock(TRUE);
  RecordingWindow window{ui().WindowHost()};
  window.Make();
  constexpr DWORD kInterval = 100;
  auto idle = [](DWORD span) { TwlTestAdvanceClock(span); };
  // Takes the waiting ticks out of the queue without dispatching them, so OnTick doesn't run until
  // the test dispatches one itself. Timers with another id are dropped.
  auto takeTicks = [&] {
    std::vector<MSG> ticks;
    MSG message;
    while (PeekMessageA(&message, window.GetWindowHandle(), WM_TIMER, WM_TIMER, PM_REMOVE))
      if (message.wParam == CWindow::kTickTimerId) ticks.push_back(message);
    return ticks;
  };
  window.StartTicks(kInterval);
  // A second start replaces the interval of the first: 50 instead of 100.
  window.StartTicks(kInterval / 2);
  EXPECT_TRUE(window.IsTicking());
  // The window stays busy through more than five intervals.
  idle(6 * kInterval);
  std::vector<MSG> ticks = takeTicks();
  ASSERT_EQ(ticks.size(), 1u) << "missed ticks collapse into one";
  EXPECT_TRUE(takeTicks().empty()) << "the next one only an interval later";
  DispatchMessageA(&ticks.front());
  EXPECT_EQ(window.calls, std::vector<std::string>{"tick"});
  // 50 ms is enough for one tick at the new interval but not at the old one of 100.
  idle(kInterval / 2);
  EXPECT_EQ(takeTicks().size(), 1u) << "the new interval, not the first";
  window.StopTicks();
  EXPECT_FALSE(window.IsTicking());
  idle(3 * kInterval);
  EXPECT_TRUE(takeTicks().empty()) << "no tick once stopped";
  // The manual clock is not tied to this window, so it is switched back for the tests that follow.
  TwlTestUseManualClock(FALSE);
}

// The ticks come out of the window's own thread's wait for messages: no
// thread of their own wakes it, so they tick where no thread can start.
TEST_F(Window, TicksComeFromTheWindowsOwnWaitWithoutAThread) {
  RecordingWindow window{ui().WindowHost()};
  window.Make();
  // Thread starts fail only while StartTicks runs, so a timer that relied on a thread could not
  // get going.
  TwlTestFailThreadStarts(1);
  window.StartTicks(20);
  TwlTestFailThreadStarts(0);
  ASSERT_TRUE(window.IsTicking());
  MSG message;
  // Ends at the first noted call of any kind. The limit of 1000 messages keeps a stream of other
  // messages from holding the test forever.
  for (int fetched = 0; fetched < 1000 && window.calls.empty(); ++fetched)
    if (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  EXPECT_EQ(window.calls, std::vector<std::string>{"tick"});
  window.StopTicks();
}

TEST_F(Window, AWindowNeverMadeCannotTick) {
  RecordingWindow window{ui().WindowHost()};
  // Errors are thrown as pointers. This one is kept outside the try block so its caption and text
  // can be checked first, and then handed to DisposeError.
  CError* caught = nullptr;
  try {
    window.StartTicks(50);
  } catch (CError* error) {
    caught = error;
  }
  ASSERT_NE(caught, nullptr);
  EXPECT_STREQ(caught->GetCaption().c_str(), "Timer error");
  EXPECT_STREQ(caught->GetText().c_str(), "Unable to create timer.");
  DisposeError(caught);
  EXPECT_FALSE(window.IsTicking());
}

TEST_F(Window, DroppedNamesBecomeURLsAndFoldersEndInABackslash) {
  const std::string folder = twltest::MakeTempDir("songs");
  const std::string file = folder + "/a.mp3";
  twltest::WriteFile(file, "x");
  RecordingWindow window{ui().WindowHost()};
  window.Make();
  // Kept in a named string because the list below holds only a pointer to its characters.
  const std::string marked = folder + "\\";
  const char* paths[] = {folder.c_str(), file.c_str(), "http://host/x://y", marked.c_str(), "", "file://" "/nowhere"};
  ASSERT_TRUE(TwlTestDropFiles(20, 30, paths, 6));
  TwlTestPumpMessages();
  const std::vector<std::string> expected = {
      "file://" + folder + "\\",  // a folder reads as one
      "file://" + file,           // a file stays as it is
      "http://host/x://y",        // already a URL
      "file://" + marked,         // no second separator
      "file:///nowhere",          // a URL of no folder
  };
  EXPECT_EQ(window.dropped, expected) << "the empty name is skipped";
  EXPECT_TRUE(window.finishedDrop) << "DragFinish ends the drop";
}

TEST_F(Window, ControlEventsReachTheHandlerOfTheirType) {
  RecordingWindow window{ui().WindowHost()};
  window.Make();
  const char* expected[] = {"clicked", "pressed", "released", "enter", "leave", "notify7", "notify8"};
  // Type 2 is the first with a noted handler, so type 5 belongs to expected[3], "enter".
  for (int type = 2; type <= 8; ++type) {
    window.calls.clear();
    EXPECT_EQ(window.OnControlEvent(type, nullptr, nullptr), 1);
    ASSERT_EQ(window.calls.size(), 1u) << type;
    EXPECT_EQ(window.calls.front(), expected[type - 2]);
  }
  window.calls.clear();
  // Types without a handler still answer 1, so the result doesn't tell whether an event was
  // handled.
  EXPECT_EQ(window.OnControlEvent(9, nullptr, nullptr), 1);
  EXPECT_EQ(window.OnControlEvent(0, nullptr, nullptr), 1);
  EXPECT_TRUE(window.calls.empty()) << "other types are ignored";
  const RECT part{1, 2, 3, 4};
  // Type 1 brings a rectangle as its third argument and reaches none of the noted handlers. The
  // cast is needed because that parameter is not const.
  window.OnControlEvent(1, nullptr, const_cast<RECT*>(&part));
  EXPECT_TRUE(window.calls.empty());
}
