// Accelerator tables: key presses named in the table become WM_COMMAND (high
// word 1) for the table's window whatever has the focus, and the focus
// window never sees those presses; other keys reach it as usual.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/windows/Recorder.h"

using namespace usertest;

namespace {

// The edit control's own procedure, saved when Scene subclasses the field; RecordingEdit hands
// messages on to it.
WNDPROC editProc = nullptr;
std::vector<std::pair<UINT, WPARAM>> editKeys;  // key and character messages the edit field saw

// Notes key-down and character messages, then passes everything on, so the field still types and
// the tests can check its text as well.
LRESULT CALLBACK RecordingEdit(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_CHAR || message == WM_SYSCHAR)
    editKeys.emplace_back(message, wParam);
  return CallWindowProcA(editProc, window, message, wParam, lParam);
}

// A window with an edit field that has the focus, and a hidden message
// window that owns the table, as the program's message window does.
struct Scene {
  Scene() {
    RegisterRecordingClass("AccelScene");
    top = MakeWindow("AccelScene", WS_POPUP | WS_VISIBLE, {0, 0, 300, 100});
    edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 20, top,
                           reinterpret_cast<HMENU>(10), nullptr, nullptr);
    target = CreateWindowExA(0, "AccelScene", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // SetWindowLongPtrA returns the procedure it replaces, which RecordingEdit needs for
    // forwarding.
    editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingEdit)));
    SetFocus(edit);
    // FVIRTKEY entries compare the virtual key and the exact state of Shift, Ctrl and Alt, so Tab
    // and Shift+Tab are separate commands. The last entry has no FVIRTKEY and is compared with the
    // character of a WM_CHAR instead.
    ACCEL entries[] = {
        {FVIRTKEY, VK_TAB, 4096},
        {FVIRTKEY | FSHIFT, VK_TAB, 4097},
        {FVIRTKEY | FALT, 'L', 4098},
        {0, 'q', 4099},  // the character q as typed
    };
    table = CreateAcceleratorTableA(entries, 4);
    // Works off the messages that creation and focus left behind before both records are emptied,
    // so a test sees just its own keys.
    RunLoop();
    Recorder::Get().Clear();
    editKeys.clear();
  }
  ~Scene() {
    DestroyAcceleratorTable(table);
    // Takes the edit field with it as its child; the message window has no such parent here and is
    // destroyed separately.
    DestroyWindow(top);
    DestroyWindow(target);
  }
  // The program's loop: the table sees every message first.
  void RunLoop() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A translated press must skip TranslateMessage too: otherwise Tab would still produce a
      // WM_CHAR and the edit field would see '\t'.
      if (TranslateAcceleratorA(target, table, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // Returns the wParam of the commands sent to the table's window, in recorded order. The window
  // check matters because an edit field also notifies its parent through WM_COMMAND.
  std::vector<WPARAM> Commands() {
    std::vector<WPARAM> out;
    for (const Event& e : Recorder::Get().Of(WM_COMMAND))
      if (e.window == target) out.push_back(e.wParam);
    return out;
  }
  HWND top, edit, target;
  HACCEL table;
};

// Holds the given keys down around one full press of the key and releases them afterwards, so no
// modifier leaks into the next press.
void Press(std::initializer_list<UINT> held, UINT key) {
  for (UINT k : held) TwlTestKey(k, TRUE);
  TwlTestKeyPress(key);
  for (UINT k : held) TwlTestKey(k, FALSE);
}

std::string EditText(HWND edit) {
  char text[64] = {};
  GetWindowTextA(edit, text, sizeof text);
  return text;
}

// Compares wParam alone, so one value can match a key-down or a character: 'L' is both the virtual
// key and the capital letter, while 'l' turns up when the letter is typed.
bool EditSawKey(WPARAM key) {
  for (const auto& [message, wParam] : editKeys)
    if (wParam == key) return true;
  return false;
}

}  // namespace

class Accelerators : public RecordingCase {};

TEST_F(Accelerators, TabShiftTabAndAltLReachTheTablesWindowAndNotTheEditField) {
  Scene scene;
  Press({}, VK_TAB);
  Press({VK_SHIFT}, VK_TAB);
  Press({VK_MENU}, 'L');
  scene.RunLoop();
  // The low word is the entry's command and the high word 1 marks an accelerator: 4096 arrives as
  // 0x11000.
  EXPECT_EQ(scene.Commands(), (std::vector<WPARAM>{MAKEWPARAM(4096, 1), MAKEWPARAM(4097, 1), MAKEWPARAM(4098, 1)}));
  EXPECT_FALSE(EditSawKey(VK_TAB));
  EXPECT_FALSE(EditSawKey('L'));
  EXPECT_FALSE(EditSawKey('\t'));
  EXPECT_FALSE(EditSawKey('l'));
  EXPECT_EQ(EditText(scene.edit), "");
  EXPECT_EQ(GetFocus(), scene.edit) << "the focus stays where it was";
}

TEST_F(Accelerators, KeysOutsideTheTableReachTheFocusWindow) {
  Scene scene;
  const struct {
    const char* behaviour;
    std::initializer_list<UINT> held;
    UINT key;
    WPARAM command;     // 0: none
    const char* typed;  // what the edit field holds afterwards
  } cases[] = {
      {"Ctrl+Tab is no entry", {VK_CONTROL}, VK_TAB, 0, "\t"},
      {"L without Alt is typed", {}, 'L', 0, "l"},
      {"Alt+Shift+L is not Alt+L", {VK_MENU, VK_SHIFT}, 'L', 0, ""},
      {"the character q is an entry", {}, 'Q', MAKEWPARAM(4099, 1), ""},
      {"the character Q is not", {VK_SHIFT}, 'Q', 0, "Q"},
  };
  // The cases share one scene, so each empties the field, runs the loop and only then clears the
  // records; clearing earlier would let leftovers of SetWindowTextA count as results.
  for (const auto& c : cases) {
    SetWindowTextA(scene.edit, "");
    scene.RunLoop();
    Recorder::Get().Clear();
    editKeys.clear();
    Press(c.held, c.key);
    scene.RunLoop();
    auto commands = scene.Commands();
    // For the character q the edit field does see the key-down of 'Q', as the table has no such
    // virtual key. TranslateMessage then posts WM_CHAR 'q', which the table takes on the next
    // turn, so nothing is typed. With Shift the character is 'Q', which differs from 'q' and is
    // typed.
    if (c.command) {
      EXPECT_EQ(commands, std::vector<WPARAM>{c.command}) << c.behaviour;
    } else {
      EXPECT_TRUE(commands.empty()) << c.behaviour;
      EXPECT_TRUE(EditSawKey(c.key)) << c.behaviour;
    }
    EXPECT_EQ(EditText(scene.edit), c.typed) << c.behaviour;
  }
}

TEST_F(Accelerators, ATableThatIsGoneTranslatesNothing) {
  ACCEL entry{FVIRTKEY, VK_F5, 1};
  HACCEL table = CreateAcceleratorTableA(&entry, 1);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  EXPECT_FALSE(DestroyAcceleratorTable(table));
  // Built by hand to match the destroyed table's entry, so the refusal comes from the dead handle
  // and not from a key that fails to match.
  MSG msg{nullptr, WM_KEYDOWN, VK_F5, 0, 0, {}};
  EXPECT_FALSE(TranslateAcceleratorA(GetDesktopWindow(), table, &msg));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // A table needs at least one entry and an array to read them from; either lacking gives a null
  // handle.
  EXPECT_EQ(CreateAcceleratorTableA(&entry, 0), nullptr);
  EXPECT_EQ(CreateAcceleratorTableA(nullptr, 1), nullptr);
}
