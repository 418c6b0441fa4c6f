// The skinned message box (buttons of each MessageBox type, keys, rows,
// the help button, a quit in its loop) and the keys that work whatever has
// the focus: the accelerators through the program's message loop, the
// message window's commands, and Tab between an aux window's tab stops.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "AuxFixture.h"
#include "app/core/MessageLoop.h"
#include "app/core/System.h"
#include "app/core/UserInterfaceLink.h"
#include "display/auxwindow/AuxMessageBox.h"
#include "display/auxwindow/MessageBoxLines.h"
#include "display/controls/DDControl.h"
#include "display/controls/DDControlServices.h"
#include "display/fullscreen/FullScreenManager.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/hostapi/HostApi.h"
#include "twlwin/drawnbox.h"
#include "twlwin/testing_desktop.h"

namespace displaytest {
namespace {

// Runs the program's loop over what is queued now.
void PumpQueued(CUserInterface& ui) {
  // Looks without removing, so that PumpMessage takes the message itself and can try the
  // accelerators on it. The limit of 1000 ends the loop when handling a message keeps queuing
  // another.
  MSG message;
  for (int guard = 0; guard < 1000 && PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE); ++guard)
    PumpMessage(&ui, nullptr);
}

// Adds to the aux window fixture what message boxes and keys need: the controls' services, the
// accelerator table and an empty list of scripted answers. Those answers and the quitting flag
// live outside the fixture, so TearDown resets them for the next test.
class BoxTest : public AuxTest {
 protected:
  // The base comes first because the accelerator table is made through ui().
  void SetUp() override {
    AuxTest::SetUp();
    // The buttons' focus windows need the controls' services.
    ASSERT_EQ(InitDDControls(GetHostApiTable(), GetModuleHandleA(nullptr)), 1);
    TwlTestResetMessageBoxes();
    // As the program's start makes it, once its windows are up.
    ui().CreateAcceleratorTable();
  }
  // The reverse of SetUp: the table is destroyed while the user interface still stands, and the
  // base goes last.
  void TearDown() override {
    ui().DestroyAcceleratorTable();
    TwlTestResetMessageBoxes();
    SetQuitting(false);
    AuxTest::TearDown();
  }
};

}  // namespace

TEST(MessageBoxLines, BreakWhereTheTextAllowsWithinTheWidth) {
  // Every character is 10 wide.
  const MessageTextMeasure measure = [](std::string_view text) { return static_cast<int>(text.size()) * 10; };
  // A space has to fit within the width to serve as a break. In "one two three" at width 80 the
  // first eight characters fit, including the second space, so the line is "one two". At 70 only
  // seven fit, the last space among them is the one after "one", and the line ends there. A space
  // used as a break is dropped, while a tab is kept for the next line.
  struct Case {
    const char* why;
    const char* text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"fits on one line", "short text", 100, {"short text"}},
      {"breaks at the last space that fits", "one two three", 80, {"one two", "three"}},
      {"a line that ends where a space follows still breaks at its own space", "one two three", 70,
       {"one", "two", "three"}},
      {"a word longer than the width breaks at the width", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
      {"line breaks end lines; CR LF is skipped once", "a\r\nb\n\nc", 100, {"a", "b", "", "c"}},
      {"a tab may be a break but starts the next line", "ab\tcd", 40, {"ab", "\tcd"}},
      {"one space is skipped after a line", "aaa  bbb", 40, {"aaa", " bbb"}},
      {"nothing at all", "", 100, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(BreakMessageLines(c.text, c.width, measure), c.lines) << c.why;
}

TEST_F(BoxTest, EachTypeAnswersWithItsButtonsCodes) {
  // The expected value is a standard MessageBox code, not a button's position. Without a scripted
  // answer the default button's code comes back, and a scripted code that the type has no button
  // for counts as none: IDCANCEL for a yes-or-no box gives IDYES.
  struct Case {
    const char* why;
    UINT type;
    int scripted;  // 0: none
    int expected;
  } cases[] = {
      {"OK alone", MB_OK, 0, IDOK},
      {"yes or no: Yes by default", MB_YESNO, 0, IDYES},
      {"yes or no, second default", MB_YESNO | MB_DEFBUTTON2, 0, IDNO},
      {"a scripted No", MB_YESNO, IDNO, IDNO},
      {"a scripted answer the box lacks takes the default", MB_YESNO, IDCANCEL, IDYES},
      {"abort, retry, ignore: third default", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, 0, IDIGNORE},
      {"yes, no, cancel", MB_YESNOCANCEL, IDCANCEL, IDCANCEL},
      {"retry or cancel", MB_RETRYCANCEL | MB_ICONQUESTION, IDRETRY, IDRETRY},
      {"an unknown type is OK", 9, 0, IDOK},
  };
  for (const Case& c : cases) {
    // Starts the row with no recorded box and no leftover answer, so the count below is exactly 1
    // and box 0 is this row's.
    TwlTestResetMessageBoxes();
    if (c.scripted) TwlTestPushMessageBoxAnswer(c.scripted);
    EXPECT_EQ(AuxMessageBox(ui().WindowHost(), nullptr, "Question?", "Caption", c.type), c.expected) << c.why;
    ASSERT_EQ(TwlTestMessageBoxCount(), 1) << c.why;
    char text[64] = "";
    TwlTestGetMessageBox(0, text, sizeof text, nullptr, 0, nullptr, nullptr);
    EXPECT_STREQ(text, "Question?") << c.why;
  }
}

TEST_F(BoxTest, EnterAndEscapeChooseTheirButtonsBeforeTheUnseenAnswer) {
  // Here the answers are button positions counted from 0, as DoModal returns them. The box is
  // created with button 1 as its default, which is also what an unanswered box gives.
  struct Case {
    const char* why;
    int escapeIndex;
    UINT key;
    int expected;
  } cases[] = {
      {"Enter takes the default button", -1, VK_RETURN, 1},
      {"Escape takes the escape button", 2, VK_ESCAPE, 2},
      {"Escape without one leaves it to the answer", -1, VK_ESCAPE, 1},
  };
  for (const Case& c : cases) {
    CAuxMessageBox box{ui().WindowHost()};
    box.Create(nullptr, "Keys", "Which?", {"First", "Second", "Third"}, nullptr, 1, c.escapeIndex, -1, 0);
    // Posted before the loop starts, so the key is waiting when DoModal first takes a message and
    // is handled before the box falls back on its answer.
    PostMessageA(box.GetWindowHandle(), WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(box.DoModal(false, false, false), c.expected) << c.why;
    box.Destroy();
    // Takes what the box left in the queue, so that the next row's box meets its own key first.
    PumpQueued(ui());
  }
}

TEST_F(BoxTest, ButtonsFillRowsOfFourEachCentredAndTheBoxFitsThem) {
  UseSkin(false);  // a stretched frame: the box is exactly as wide as its content
  CAuxMessageBox box{ui().WindowHost()};
  const std::vector<std::string> names = {"A", "B", "C", "D", "E", "F"};
  // Six buttons have positions 0 to 5, so default 9 and help 7 name none of them. The default
  // falls back to the first button, the help button to none and the alignment to 0.
  box.Create(nullptr, "Rows", "A text that is long enough to be a line", names, LoadIconA(nullptr, IDI_HAND), 9, -1, 7,
             5);
  EXPECT_EQ(box.GetDefaultIndex(), 0) << "out of range";
  EXPECT_EQ(box.GetHelpIndex(), -1) << "out of range";
  EXPECT_EQ(box.GetAlignment(), 0) << "out of range";
  ASSERT_GE(box.GetLineCount(), 1);
  std::vector<RECT> rects;
  // Button ids run on from kFirstButtonId in the order of the names.
  for (int index = 0; index < 6; ++index) {
    CDDControl* button = box.GetControls().FindById(CAuxMessageBox::kFirstButtonId + index);
    ASSERT_NE(button, nullptr) << index;
    EXPECT_NE(button->GetFocusWindow(), nullptr) << "a tab stop";
    rects.push_back(button->GetRect());
  }
  EXPECT_EQ(rects[0].top, rects[3].top);
  EXPECT_GT(rects[4].top, rects[3].bottom) << "the fifth starts a row";
  // The content lies between the left margin and the width less the right margin, so its middle is
  // half the sum of those two edges. Both rows are measured from their first button's left to
  // their last button's right: A to D, then E to F.
  const int centre = (box.GetMargin(0) + box.GetWidth() - box.GetMargin(2)) / 2;
  EXPECT_NEAR((rects[0].left + rects[3].right) / 2, centre, 3);
  EXPECT_NEAR((rects[4].left + rects[5].right) / 2, centre, 3);
  // The last row and the bottom margin together have to fit into the box's height.
  EXPECT_LE(rects[5].bottom + box.GetMargin(3), box.GetHeight());
  EXPECT_TRUE(box.IsIconShown());
  const RECT label = box.GetControls().FindById(CAuxMessageBox::kFirstLabelId)->GetRect();
  EXPECT_GT(label.left, box.GetIconRect().right) << "the text stands beside the icon";
  box.Destroy();
}

TEST_F(BoxTest, TheHelpButtonTellsTheParentAndEndsNothing) {
  // A parent window that counts the help requests it gets and otherwise behaves as a plain window.
  struct HelpRecorder : CWindow {
    using CWindow::CWindow;
    int helps = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      // The message is tested first because lParam is a HELPINFO pointer only for WM_HELP. The
      // size check makes sure that a filled structure came with it.
      if (message == WM_HELP && reinterpret_cast<HELPINFO*>(lParam)->cbSize == sizeof(HELPINFO)) ++helps;
      return CWindow::WindowProc(message, wParam, lParam);
    }
  } parent{ui().WindowHost()};
  parent.Create("Parent", "Parent", kClassName, WS_POPUP | WS_VISIBLE, 0, 10, 10, 200, 200, nullptr, nullptr);
  CAuxMessageBox box{ui().WindowHost()};
  box.Create(parent.GetWindowHandle(), "Help", "Help?", {"OK", "Help"}, nullptr, 0, -1, 1, 0);
  // Calls the click handler directly, with no loop running. The count is read right after, so the
  // parent has to be told before the handler returns.
  box.OnControlClicked(box.GetControls().FindById(CAuxMessageBox::kFirstButtonId + 1));
  EXPECT_EQ(parent.helps, 1);
  // Scripted answers for a box with its own buttons count from 1, while DoModal counts from 0: the
  // second button is 2 here and 1 in the result.
  TwlTestPushMessageBoxAnswer(2);
  EXPECT_EQ(box.DoModal(false, false, false), 1) << "the scripted second button";
  // A parent left disabled after the box would take no more input.
  EXPECT_TRUE(IsWindowEnabled(parent.GetWindowHandle())) << "enabled again";
  box.Destroy();
  parent.Destroy();
}

TEST_F(BoxTest, AQuitInTheLoopEndsTheBoxWithoutAnAnswer) {
  // As PostQuitToMainWindow does: a posted WM_QUIT, taken in turn.
  PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 0, 0);
  // 0 is no button's code, so a caller can tell a quit from Yes and No. The quitting flag stays
  // set until TearDown clears it.
  EXPECT_EQ(AuxMessageBox(ui().WindowHost(), nullptr, "Quit?", "Quit", MB_YESNO), 0);
  EXPECT_TRUE(IsQuitting());
}

TEST_F(BoxTest, AccelaratorsReachTheMessageWindowWhateverHasTheFocus) {
  CLogWindow& logWindow = system().GetLogWindow();
  logWindow.Create(nullptr);
  const HWND logHandle = logWindow.GetWindowHandle();
  // The log window runs on a thread of its own, so the checks below have to wait for that thread
  // and not just for this one's queue.
  const DWORD logThread = GetWindowThreadProcessId(logHandle, nullptr);
  CWindow focused{ui().WindowHost()};
  focused.Create("Focus", "Focus", kClassName, WS_POPUP | WS_VISIBLE, 0, 300, 300, 50, 50, nullptr, nullptr);
  SetForegroundWindow(focused.GetWindowHandle());
  // The focus sits in a plain window that knows nothing of accelerators, so the command can only
  // come from the program's loop.
  SetFocus(focused.GetWindowHandle());

  // A menu command with the accelerator's id is not the accelerator.
  SendMessageA(ui().GetMessageWindowHandle(), WM_COMMAND, MAKEWPARAM(4102, 0), 0);
  // Without the wait the check could pass merely because the log's thread had not yet shown the
  // window.
  ASSERT_TRUE(TwlTestWaitForIdle(logThread, 10000));
  EXPECT_FALSE(IsWindowVisible(logHandle));

  // Alt is held around the L stroke. The strokes are only queued here, and PumpQueued turns them
  // into the command.
  TwlTestKey(VK_MENU, TRUE);
  TwlTestKeyPress('L');
  TwlTestKey(VK_MENU, FALSE);
  PumpQueued(ui());
  ASSERT_TRUE(TwlTestWaitForIdle(logThread, 10000));
  // Only that it shows: the log window activates itself on its own thread,
  // so where the focus ends depends on which thread gets there first.
  EXPECT_TRUE(IsWindowVisible(logHandle)) << "Alt+L shows the log";
  logWindow.Destroy();
  focused.Destroy();
}

TEST_F(BoxTest, AltKeysCommandsShowTheirMainWindows) {
  CWindowHost& host = ui().WindowHost();
  // Positions in the array are the main windows' own indices. Window 0 is never created or
  // registered, so the loops begin at 1.
  std::array<CWindow, 5> windows{CWindow{host}, CWindow{host}, CWindow{host}, CWindow{host}, CWindow{host}};
  for (int index = 1; index < 5; ++index) {
    windows[index].Create("Main", "Main", kClassName, WS_POPUP, 0, 0, 0, 50, 50, nullptr, nullptr);
    ui().MainWindows().SetMainWindow(index, &windows[index]);
  }
  // The accelerators' commands as the table sends them (code 1).
  struct Case {
    char key;
    WORD command;
    int shown;
  } cases[] = {{'P', 4098, 1}, {'F', 4099, 2}, {'O', 4100, 4}, {'S', 4101, 3}};
  for (const Case& c : cases) {
    // All are hidden again first, so the one found visible was shown by this row's command.
    for (int index = 1; index < 5; ++index) ShowWindow(windows[index].GetWindowHandle(), SW_HIDE);
    SendMessageA(ui().GetMessageWindowHandle(), WM_COMMAND, MAKEWPARAM(c.command, 1), 0);
    for (int index = 1; index < 5; ++index)
      EXPECT_EQ(IsWindowVisible(windows[index].GetWindowHandle()) != 0, index == c.shown)
          << "Alt+" << c.key << ", window " << index;
  }
  // The user interface outlives these local windows, so its pointers to them are cleared before
  // they are destroyed.
  for (int index = 1; index < 5; ++index) {
    ui().MainWindows().SetMainWindow(index, nullptr);
    windows[index].Destroy();
  }
}

TEST_F(BoxTest, TabMovesBetweenEnabledTabStopsAndWrapsAround) {
  CAuxWindow window{ui().WindowHost()};
  window.Create("Tabs", "Tabs", 100, 100, 200, 200, nullptr, nullptr, false);
  window.Show(true);
  // Makes a button child of the aux window. The style adds to a visible child, so 0 gives one that
  // Tab has to pass over.
  auto child = [&](DWORD style, int y) {
    return CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE | style, 10, y, 40, 20, window.GetWindowHandle(),
                           nullptr, nullptr, nullptr);
  };
  child(WS_TABSTOP, 10);
  child(WS_TABSTOP | WS_DISABLED, 40);
  child(0, 70);
  child(WS_TABSTOP, 100);
  child(WS_TABSTOP, 130);
  // The enabled tab stops in the children's order; between two of them lie
  // a disabled one and a plain child.
  std::vector<HWND> stops;
  // The order is read from the window's child list, since that is what Tab follows, and not
  // assumed from the order of creation.
  for (HWND at = GetWindow(window.GetWindowHandle(), GW_CHILD); at; at = GetWindow(at, GW_HWNDNEXT))
    if ((GetWindowLongA(at, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(at)) stops.push_back(at);
  // Asserted before the elements are taken by position. Of the five children one is disabled and
  // one is no tab stop, which leaves three.
  ASSERT_EQ(stops.size(), 3u);
  const HWND first = stops[0], middle = stops[1], last = stops[2];
  // The rows go both ways over the three stops and over both ends. When the focus is on the aux
  // window itself there is no stop to move on from, and the first child gets it.
  struct Case {
    const char* why;
    HWND from;
    bool forward;
    HWND to;
  } cases[] = {
      {"forward to the next enabled tab stop", first, true, middle},
      {"forward again", middle, true, last},
      {"forward from the last wraps to the first", last, true, first},
      {"backward from the first wraps to the last", first, false, last},
      {"backward to the previous enabled tab stop", last, false, middle},
      {"the aux window itself gives its first child", window.GetWindowHandle(), true,
       GetWindow(window.GetWindowHandle(), GW_CHILD)},
  };
  // The window has to be in the foreground for the focus and the key strokes to reach it.
  SetForegroundWindow(window.GetWindowHandle());
  for (const Case& c : cases) {
    // Set anew for each row, so a row does not depend on where the last one left the focus.
    SetFocus(c.from);
    ui().MoveFocus(c.forward);
    EXPECT_EQ(GetFocus(), c.to) << c.why;
  }
  // The keys themselves, through the loop's accelerators.
  SetFocus(last);
  TwlTestKeyPress(VK_TAB);
  PumpQueued(ui());
  EXPECT_EQ(GetFocus(), first) << "Tab";
  // Shift goes down before Tab and up after it, and the loop runs once all strokes are queued. The
  // focus is on the first stop from the check above, so going backward wraps to the last.
  TwlTestKey(VK_SHIFT, TRUE);
  TwlTestKeyPress(VK_TAB);
  TwlTestKey(VK_SHIFT, FALSE);
  PumpQueued(ui());
  EXPECT_EQ(GetFocus(), last) << "Shift+Tab";
  window.Destroy();
}

}  // namespace displaytest

namespace displaytest {

TEST_F(BoxTest, F1AsksAnActiveMainWindowWhichHelpAndOpensItOtherwiseAtOnce) {
  CWindow main{ui().WindowHost()}, options{ui().WindowHost()};
  main.Create("Main", "Main", kClassName, WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 100, nullptr, nullptr);
  options.Create("Options", "Options", kClassName, WS_POPUP | WS_VISIBLE, 0, 200, 0, 100, 100, nullptr, nullptr);
  ui().MainWindows().SetMainWindow(0, &main);
  ui().MainWindows().SetMainWindow(4, &options);
  TwlTestRecordShellLaunches(TRUE);
  // The scripted number is the button's position counted from 1: 1 is Normal help and 3 is Cancel.
  // With 0 nothing is scripted, as no box is expected.
  struct Case {
    const char* why;
    HWND active;
    int scripted;
    int boxes;
    int launches;
  } cases[] = {
      {"the options window asks; Normal help opens it", options.GetWindowHandle(), 1, 1, 1},
      {"Cancel opens nothing", options.GetWindowHandle(), 3, 1, 0},
      {"no main window active: the help at once", nullptr, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // Boxes and launches are counted from zero for each row.
    TwlTestResetMessageBoxes();
    TwlTestResetShellLaunches();
    TwlTestRecordShellLaunches(TRUE);
    // Which window is active decides between asking and opening, so it is set just before the help
    // is asked for.
    if (c.active) SetActiveWindow(c.active);
    else SetActiveWindow(nullptr);
    if (c.scripted) TwlTestPushMessageBoxAnswer(c.scripted);
    ui().ShowContextHelp();
    EXPECT_EQ(TwlTestMessageBoxCount(), c.boxes) << c.why;
    EXPECT_EQ(TwlTestShellLaunchCount(), c.launches) << c.why;
    // There is a caption to read only when a box was recorded.
    if (c.boxes) {
      char caption[32] = "";
      TwlTestGetMessageBox(0, nullptr, 0, caption, sizeof caption, nullptr, nullptr);
      EXPECT_STREQ(caption, "Help Type?");
    }
    PumpQueued(ui());
  }
  TwlTestResetShellLaunches();
  // Both places are emptied before the windows they point to are destroyed.
  ui().MainWindows().SetMainWindow(0, nullptr);
  ui().MainWindows().SetMainWindow(4, nullptr);
  options.Destroy();
  main.Destroy();
}

}  // namespace displaytest

namespace displaytest {

// Full screen, and while leaving it, help stays away: it would open
// behind the full-screen window that keeps every other from activation.
TEST_F(BoxTest, F1OpensNoHelpWhileFullScreenIsOnOrBeingLeft) {
  CWindow main{ui().WindowHost()};
  main.Create("Main", "Main", kClassName, WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 100, nullptr, nullptr);
  ui().MainWindows().SetMainWindow(0, &main);
  CFullScreenManager manager;
  manager.Init();
  CControlWindowSystem& viewer = owned.ControlWindows();
  // The viewer keeps a pointer to this local manager, and help is refused or allowed by the
  // manager's state.
  viewer.SetFullScreenManager(&manager);
  TwlTestRecordShellLaunches(TRUE);
  ASSERT_TRUE(manager.Enter(0, 0, 0, true));
  // The steps build on one another and share one manager: entered before the loop, then asked to
  // leave, then out of full screen. Their order cannot be changed.
  struct Step {
    const char* why;
    void (*before)(CFullScreenManager&);
    int launches;
  } steps[] = {
      {"in full screen", [](CFullScreenManager&) {}, 0},
      {"leaving", [](CFullScreenManager& m) { m.RequestLeave(); }, 0},
      {"windowed again", [](CFullScreenManager& m) { m.Leave(); }, 1},
  };
  for (const Step& step : steps) {
    step.before(manager);
    TwlTestResetMessageBoxes();
    TwlTestResetShellLaunches();
    // With no main window active, help opens without asking. A launch is then the sole sign of it,
    // and no box is expected in any step.
    SetActiveWindow(nullptr);
    ui().ShowContextHelp();
    EXPECT_EQ(TwlTestMessageBoxCount(), 0) << step.why;
    EXPECT_EQ(TwlTestShellLaunchCount(), step.launches) << step.why;
  }
  TwlTestResetShellLaunches();
  // Taken back from the viewer before the manager shuts down and goes out of scope.
  viewer.SetFullScreenManager(nullptr);
  manager.Exit();
  ui().MainWindows().SetMainWindow(0, nullptr);
  main.Destroy();
}

TEST_F(BoxTest, MessageWindowCommandsRunOnlyWhatTheyName) {
  ui().MinimizeAll(false);
  // The checks below look for a change from this state, so they would mean nothing if the windows
  // were not minimized.
  ASSERT_TRUE(ui().IsMinimized());
  TwlTestUseManualClock(TRUE);
  // A sleep moves the test clock forward instead of waiting, so the pause before restoring passes
  // at once.
  TwlTestSleepAdvancesClock(TRUE);
  const HWND messages = ui().GetMessageWindowHandle();
  // Unknown messages and commands that are no accelerators change nothing.
  SendMessageA(messages, WM_COMMAND, MAKEWPARAM(4096 + 9, 1), 0);
  // The code in the high word is the accelerators' 1, so it is the command number alone that has
  // to be turned down.
  SendMessageA(messages, WM_COMMAND, MAKEWPARAM(4095, 1), 0);
  SendMessageA(messages, 1225, 0, 0);
  EXPECT_TRUE(ui().IsMinimized());
  // Posted rather than sent, so nothing is restored until PumpQueued takes the message.
  PostMessageA(messages, CUserInterface::kRestoreAllMessage, 0, 0);
  PumpQueued(ui());
  EXPECT_FALSE(ui().IsMinimized()) << "restored after its pause, in test time";
  // The clock settings are not part of the fixture, so they are put back here for the tests that
  // follow.
  TwlTestSleepAdvancesClock(FALSE);
  TwlTestUseManualClock(FALSE);
}

}  // namespace displaytest
