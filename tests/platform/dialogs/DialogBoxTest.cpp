// A modal dialog from its template: its controls and their places in
// dialog units, its keys, WM_CLOSE, EndDialog and its owner.
#include <gtest/gtest.h>
#include <twlwin/testing_user.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Runs dialogs built from one template resource and checks what they send, return and do to focus
// and activation. DialogBoxParamA returns only once its dialog has ended, so the modal tests first
// install a script with TwlTestSetDialogScript that posts keys or WM_CLOSE, and clear it
// afterwards. RecordingProc writes what it receives into the DialogRun that g_run points at, which
// the test reads after the call. The modeless tests create the dialog with TabProc instead and
// question it directly.
constexpr int kTemplate = 200;

// What a dialog procedure saw, and what its script does once the loop
// runs.
struct DialogRun {
  // One "id:notification" entry for each WM_COMMAND, in order of arrival.
  std::vector<std::string> commands;
  std::vector<int> helped;
  std::vector<UINT> keys;  // pressed on the focused control once shown
  bool shift = false;
  bool endInInit = false;
  HWND focusAfterKeys = nullptr;
};

// Points at a DialogRun on the running test's stack. It must be set before a dialog with
// RecordingProc starts, because WM_INITDIALOG already reads it.
DialogRun* g_run = nullptr;

// Returning FALSE leaves a message to the dialog's default handling. WM_CLOSE takes that way and
// comes back as a WM_COMMAND with IDCANCEL, which ends the dialog.
INT_PTR CALLBACK RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      EnableWindow(GetDlgItem(dialog, 11), FALSE);
      if (g_run->endInInit) EndDialog(dialog, 77);
      // TRUE lets the dialog give the focus to its first tab stop, control 10, which is why F1 is
      // later reported for 10.
      return TRUE;
    case WM_COMMAND:
      // The low word is the control's id and the high word its notification code: Enter on the
      // default button gives "20:0", Escape gives "2:0".
      g_run->commands.push_back(std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
      // Only these two ids end the dialog, and the id becomes the result of DialogBoxParamA. Other
      // controls' notifications are just recorded.
      if (LOWORD(wParam) == 20 || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    case WM_HELP:
      g_run->helped.push_back(reinterpret_cast<HELPINFO*>(lParam)->iCtrlId);
      return TRUE;
    default: return FALSE;
  }
}

// Presses the keys on the dialog as a keyboard would, through the loop.
void CALLBACK PressKeys(HWND dialog, void*) {
  // Posting only queues a message, so no key has been handled yet when the next one is posted, and
  // they all go to the control that has the focus now.
  for (UINT key : g_run->keys) {
    PostMessageA(GetFocus(), WM_KEYDOWN, key, 0);
    PostMessageA(GetFocus(), WM_KEYUP, key, 0);
  }
}

// Returns what EndDialog was given. The list in run.keys must end the dialog, as Enter or Escape
// does, or the call does not return.
INT_PTR RunDialog(DialogRun& run, HWND owner = nullptr) {
  g_run = &run;
  TwlTestSetDialogScript(PressKeys, nullptr);
  const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(kTemplate), owner, RecordingProc, 0);
  TwlTestSetDialogScript(nullptr, nullptr);
  return result;
}

TEST(DialogBoxTest, EnterClicksTheDefaultButtonAndEscapeCancels) {
  struct Case {
    const char* why;
    std::vector<UINT> keys;
    INT_PTR result;
    const char* command;
  };
  const Case cases[] = {
      {"Enter is the default button", {VK_RETURN}, 20, "20:0"},
      {"Escape is Cancel", {VK_ESCAPE}, IDCANCEL, "2:0"},
      {"F1 asks for help, then Escape", {VK_F1, VK_ESCAPE}, IDCANCEL, "2:0"},
  };
  for (const Case& c : cases) {
    DialogRun run;
    run.keys = c.keys;
    EXPECT_EQ(RunDialog(run), c.result) << c.why;
    // Guards back(), which is undefined on an empty vector. Only the last command is compared, so
    // notifications a control sends earlier do not matter.
    ASSERT_FALSE(run.commands.empty()) << c.why;
    EXPECT_EQ(run.commands.back(), c.command) << c.why;
  }
}

TEST(DialogBoxTest, F1SendsHelpForTheFocusedControl) {
  DialogRun run;
  run.keys = {VK_F1, VK_ESCAPE};
  RunDialog(run);
  EXPECT_EQ(run.helped, (std::vector<int>{10}));
}

// Returns FALSE even for WM_INITDIALOG, so the dialog does not place the focus by itself; the tab
// test sets it explicitly.
INT_PTR CALLBACK TabProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) EnableWindow(GetDlgItem(dialog, 11), FALSE);
  return FALSE;
}

// Tab goes through the enabled, visible tab stops in template order and
// wraps; Shift+Tab goes back.
TEST(DialogBoxTest, TabMovesThroughTheTabStops) {
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(kTemplate), nullptr, TabProc, 0);
  ASSERT_NE(dialog, nullptr);
  std::vector<int> order;
  HWND at = GetDlgItem(dialog, 10);
  // There are five stops to visit, so the sixth step shows the wrap: 12, 20, 2, 40, 10, then 12
  // again. The disabled control 11 is passed over.
  for (int step = 0; step < 6; ++step) {
    at = GetNextDlgTabItem(dialog, at, FALSE);
    order.push_back(GetDlgCtrlID(at));
  }
  EXPECT_EQ(order, (std::vector<int>{12, 20, 2, 40, 10, 12}));
  EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 10), TRUE)), 40);
  SetFocus(GetDlgItem(dialog, 10));
  // A modeless dialog has no loop of its own here, so the key message is built by hand and given
  // to IsDialogMessageA, which moves the focus itself.
  MSG tab{GetDlgItem(dialog, 10), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessageA(dialog, &tab));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 12));
  DestroyWindow(dialog);
}

TEST(DialogBoxTest, ClosingIsCancellingAndEndingInInitReturnsAtOnce) {
  DialogRun closed;
  g_run = &closed;
  TwlTestSetDialogScript([](HWND dialog, void*) { PostMessageA(dialog, WM_CLOSE, 0, 0); }, nullptr);
  EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(kTemplate), nullptr, RecordingProc, 0),
            IDCANCEL);
  TwlTestSetDialogScript(nullptr, nullptr);
  DialogRun ended;
  ended.endInInit = true;
  EXPECT_EQ(RunDialog(ended), 77);
  EXPECT_TRUE(ended.commands.empty());
}

TEST(DialogBoxTest, MissingTemplateFails) {
  // The template is looked up before any window exists, so the procedure is never called and g_run
  // need not be set.
  EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(999), nullptr, RecordingProc, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The owner is disabled while the dialog runs and enabled afterwards.
TEST(DialogBoxTest, OwnerIsDisabledWhileItRuns) {
  WNDCLASSA ownerClass{};
  ownerClass.lpfnWndProc = PlainProc;
  ownerClass.lpszClassName = "DialogOwner";
  RegisterClassA(&ownerClass);
  HWND owner = CreateWindowExA(0, "DialogOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  // Static, because a lambda used as a plain function pointer cannot capture. It starts as TRUE so
  // that the test fails if the script never runs.
  static BOOL enabledWhileShown = TRUE;
  static HWND shownOwner = nullptr;
  shownOwner = owner;
  TwlTestSetDialogScript(
      [](HWND dialog, void*) {
        enabledWhileShown = IsWindowEnabled(shownOwner);
        PostMessageA(dialog, WM_CLOSE, 0, 0);
      },
      nullptr);
  DialogRun run;
  // RunDialog is not used here because it would replace the script with PressKeys.
  g_run = &run;
  DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(kTemplate), owner, RecordingProc, 0);
  TwlTestSetDialogScript(nullptr, nullptr);
  EXPECT_FALSE(enabledWhileShown);
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

// A dialog over a window the program shows beside its active main window
// (a plug-in's settings over its window) gives the activation back to
// that window when it ends, never to the main one.
TEST(DialogBoxTest, TheOwnerIsActiveAgainWhenItEnds) {
  WNDCLASSA ownerClass{};
  ownerClass.lpfnWndProc = PlainProc;
  ownerClass.lpszClassName = "DialogOwners";
  RegisterClassA(&ownerClass);
  // An invisible window that owns both others, so neither of them owns the other. Destroying it at
  // the end destroys them too.
  HWND program = CreateWindowExA(0, "DialogOwners", "program", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  HWND main = CreateWindowExA(0, "DialogOwners", "main", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, program, nullptr,
                              nullptr, nullptr);
  HWND owner = CreateWindowExA(0, "DialogOwners", "owner", WS_POPUP, 200, 100, 400, 300, program, nullptr, nullptr,
                               nullptr);
  SetForegroundWindow(main);
  // SW_SHOWNORMAL also activates the window, which leaves main as the one that was active before
  // it.
  ShowWindow(owner, SW_SHOWNORMAL);
  TwlTestSetDialogScript([](HWND dialog, void*) { PostMessageA(dialog, WM_CLOSE, 0, 0); }, nullptr);
  DialogRun run;
  g_run = &run;
  EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(kTemplate), owner, RecordingProc, 0), IDCANCEL);
  TwlTestSetDialogScript(nullptr, nullptr);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetForegroundWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
  DestroyWindow(program);
  // A class can be unregistered only once its windows are gone, hence after DestroyWindow.
  UnregisterClassA("DialogOwners", nullptr);
}

// Controls sit where their dialog units say on the template's font, the
// client area is the template's size, and hidden controls stay hidden.
TEST(DialogBoxTest, DialogUnitsFollowTheFont) {
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(kTemplate), nullptr, TabProc, 0);
  ASSERT_NE(dialog, nullptr);
  // Four horizontal and eight vertical dialog units make one base unit, so this rectangle maps to
  // the average character width and the height of the dialog's font.
  RECT units{0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(dialog, &units));
  EXPECT_GT(units.right, 3);
  EXPECT_GT(units.bottom, 8);
  RECT client{};
  GetClientRect(dialog, &client);
  RECT size{0, 0, 200, 100};
  MapDialogRect(dialog, &size);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
  RECT button{};
  GetWindowRect(GetDlgItem(dialog, 20), &button);
  // GetWindowRect answers in screen coordinates, so the client area's origin is taken off before
  // comparing.
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  // In dialog units: the button starts at 10, 80 and is 60 - 10 = 50 wide and 94 - 80 = 14 high.
  RECT expected{10, 80, 60, 94};
  MapDialogRect(dialog, &expected);
  EXPECT_EQ(button.left - origin.x, expected.left);
  EXPECT_EQ(button.top - origin.y, expected.top);
  EXPECT_EQ(button.right - button.left, expected.right - expected.left);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 50)));
  EXPECT_EQ(GetDlgCtrlID(GetWindow(dialog, GW_CHILD)), 10);
  char text[32] = {};
  EXPECT_EQ(GetDlgItemTextA(dialog, 10, text, sizeof text), 5u);
  EXPECT_STREQ(text, "first");
  // The high word of the answer carries the DC_HASDEFID flag; the id is in the low word alone.
  EXPECT_EQ(LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)), 20);
  CheckDlgButton(dialog, 12, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 12), static_cast<UINT>(BST_CHECKED));
  DestroyWindow(dialog);
}

}  // namespace
