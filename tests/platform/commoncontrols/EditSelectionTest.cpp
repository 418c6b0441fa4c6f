// Edit fields as the user meets them: selecting with the keys and the
// mouse, typing over the selection, the clipboard's keys and messages,
// the selection messages, and the styles that restrict what goes in.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "twlwin/testing_desktop.h"

namespace {

class EditSelection : public ControlsTest {
 protected:
  static void Press(const std::string& keys);
};

std::string TextOf(HWND edit) {
  char buffer[256] = {};
  GetWindowTextA(edit, buffer, sizeof buffer);
  return buffer;
}

struct Range {
  DWORD start;
  DWORD end;
  bool operator==(const Range&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Range& range) {
  return out << "(" << range.start << "," << range.end << ")";
}

Range SelectionOf(HWND edit) {
  Range range{};
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&range.start), reinterpret_cast<LPARAM>(&range.end));
  return range;
}

void PutOnClipboard(const std::string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  CloseClipboard();
}

std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return "(not opened)";
  std::string text;
  if (HANDLE block = GetClipboardData(CF_TEXT)) text = static_cast<const char*>(GlobalLock(block));
  CloseClipboard();
  return text;
}

// Presses the keys a line names, one key a word: "Ctrl+A", "Shift+Left",
// "Home", "Back", or a letter or digit typed (lower case).
void EditSelection::Press(const std::string& keys) {
  std::istringstream words(keys);
  std::string word;
  while (words >> word) {
    std::vector<UINT> held;
    for (size_t plus; (plus = word.find('+')) != std::string::npos; word.erase(0, plus + 1))
      held.push_back(word.compare(0, plus, "Ctrl") == 0 ? VK_CONTROL : VK_SHIFT);
    static const std::pair<const char*, UINT> named[] = {
        {"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Home", VK_HOME},     {"End", VK_END},
        {"Back", VK_BACK}, {"Delete", VK_DELETE}, {"Insert", VK_INSERT}};
    UINT key = word.size() == 1 ? static_cast<UINT>(std::toupper(static_cast<unsigned char>(word[0]))) : 0;
    for (const auto& [name, code] : named)
      if (word == name) key = code;
    ASSERT_NE(key, 0u) << word;
    for (UINT modifier : held) TwlTestKey(modifier, TRUE);
    TwlTestKeyPress(key);
    for (UINT modifier : held) TwlTestKey(modifier, FALSE);
    Pump();
  }
}

// Each line starts a field holding `text` with the caret at its start and
// the clipboard holding "clip".
TEST_F(EditSelection, KeySequencesSelectTypeOverAndUseTheClipboard) {
  struct Case {
    const char* text;
    const char* keys;
    const char* after;
    Range selection;
    const char* clipboard = "clip";
  };
  const Case cases[] = {
      {"hello", "Ctrl+A x", "x", {1, 1}},
      {"hello", "Ctrl+A", "hello", {0, 5}},
      {"hello", "End Shift+Left Shift+Left", "hello", {3, 5}},
      {"hello", "End Shift+Left Shift+Left Shift+Right", "hello", {4, 5}},
      {"hello", "Shift+Right Shift+Right q", "qllo", {1, 1}},
      {"hello", "Shift+End Delete", "", {0, 0}},
      {"hello", "End Shift+Home Back", "", {0, 0}},
      {"hello", "Right Shift+End Shift+Home", "hello", {0, 1}},
      // Left and Right end a selection at its start and its end.
      {"hello", "Shift+End Left", "hello", {0, 0}},
      {"hello", "Shift+End Right", "hello", {5, 5}},
      // A character of two bytes is selected whole.
      {"h\xC3\xA9llo", "Right Shift+Right", "h\xC3\xA9llo", {1, 3}},
      // The clipboard's keys.
      {"hello", "Ctrl+A Ctrl+C End Ctrl+V", "hellohello", {10, 10}, "hello"},
      {"hello", "Shift+Right Ctrl+X End Ctrl+V", "elloh", {5, 5}, "h"},
      {"ab", "Ctrl+A Ctrl+Insert End Shift+Insert", "abab", {4, 4}, "ab"},
      {"abc", "Shift+End Shift+Delete Shift+Insert Shift+Insert", "abcabc", {6, 6}, "abc"},
      {"hello", "Right Ctrl+V", "hclipello", {5, 5}},
      {"hello", "Shift+End Ctrl+V", "clip", {4, 4}},
      // Nothing selected: copying and cutting leave the clipboard.
      {"hello", "Ctrl+C Ctrl+X", "hello", {0, 0}},
      // Ctrl with the arrows goes a word at a time, to a word's start; a
      // path goes whole, as a double click takes it.
      {"one two  three", "Ctrl+Right", "one two  three", {4, 4}},
      {"one two  three", "Ctrl+Right Ctrl+Right", "one two  three", {9, 9}},
      {"one two  three", "Ctrl+Right Ctrl+Right Ctrl+Right", "one two  three", {14, 14}},
      {"one two  three", "End Ctrl+Left", "one two  three", {9, 9}},
      {"one two  three", "End Ctrl+Left Ctrl+Left", "one two  three", {4, 4}},
      {"one two", "Right Ctrl+Left", "one two", {0, 0}},
      {"/m/a b.mp3", "Ctrl+Right", "/m/a b.mp3", {5, 5}},
      {"one two three", "Ctrl+Shift+Right Ctrl+Shift+Right", "one two three", {0, 8}},
      {"one two three", "End Ctrl+Shift+Left Back", "one two ", {8, 8}},
      {"one two three", "Ctrl+Shift+Right Ctrl+Left", "one two three", {0, 0}},
      // Ctrl+Z takes back the last change and a second Ctrl+Z takes it
      // again; a run of typing, of backspaces or of deletions is one change.
      {"hello", "End x y z Ctrl+Z", "hello", {5, 5}},
      {"hello", "End x y Ctrl+Z Ctrl+Z", "helloxy", {7, 7}},
      {"hello", "x Right y Ctrl+Z", "xhello", {2, 2}},
      {"hello", "End Back Back Ctrl+Z", "hello", {5, 5}},
      {"hello", "Delete Delete Ctrl+Z", "hello", {0, 0}},
      {"hello", "Ctrl+A q Ctrl+Z", "hello", {0, 5}},
      {"hello", "Ctrl+A q r Ctrl+Z", "hello", {0, 5}},
      {"hello", "End Ctrl+V Ctrl+Z", "hello", {5, 5}},
      {"hello", "Shift+End Ctrl+X Ctrl+Z", "hello", {0, 5}, "hello"},
      {"hello", "Ctrl+Z", "hello", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " | " + c.keys);
    HWND edit = Make("EDIT", c.text, ES_AUTOHSCROLL, 10, 10, 200, 22, 20);
    PutOnClipboard("clip");
    SetFocus(edit);
    Pump();
    Press(c.keys);
    EXPECT_EQ(TextOf(edit), c.after);
    EXPECT_EQ(SelectionOf(edit), c.selection);
    EXPECT_EQ(ClipboardText(), c.clipboard);
    DestroyWindow(edit);
  }
}

// The x of a text position in a field of the default font: the text
// starts after the two-pixel margin.
int XOf(const char* text, int length) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32A(dc, text, length, &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  return 2 + size.cx;
}

TEST_F(EditSelection, TheMousePlacesTheCaretDragsASelectionAndPicksAWord) {
  const char* text = "one two three";
  HWND edit = Make("EDIT", text, ES_AUTOHSCROLL, 10, 10, 200, 22, 21);
  Pump();
  auto point = [&](int x) {
    POINT p{x, 8};
    ClientToScreen(edit, &p);
    return p;
  };
  // A click between "one " and "two" puts the caret there; typing goes in
  // there.
  ClickAt(edit, XOf(text, 4) + 1, 8);
  EXPECT_EQ(SelectionOf(edit), (Range{4, 4}));
  Press("x");
  EXPECT_EQ(TextOf(edit), "one xtwo three");
  // A click past the end puts it at the end.
  ClickAt(edit, 190, 8);
  EXPECT_EQ(SelectionOf(edit), (Range{14, 14}));
  SetWindowTextA(edit, text);
  // A drag from inside "one" into "three" selects what it went over.
  POINT from = point(XOf(text, 1));
  POINT to = point(XOf(text, 10));
  TwlTestMouseButton(VK_LBUTTON, TRUE, from.x, from.y);
  TwlTestMouseMove((from.x + to.x) / 2, to.y);
  TwlTestMouseMove(to.x, to.y);
  TwlTestMouseButton(VK_LBUTTON, FALSE, to.x, to.y);
  Pump();
  EXPECT_EQ(SelectionOf(edit), (Range{1, 10}));
  // Shift with a click moves the selection's caret end.
  TwlTestKey(VK_SHIFT, TRUE);
  ClickAt(edit, XOf(text, 3), 8);
  TwlTestKey(VK_SHIFT, FALSE);
  EXPECT_EQ(SelectionOf(edit), (Range{1, 3}));
  // A double click selects the word with the blank after it; the last word
  // has none.
  ClickAt(edit, XOf(text, 5), 8);
  ClickAt(edit, XOf(text, 5), 8);
  EXPECT_EQ(SelectionOf(edit), (Range{4, 8}));
  ClickAt(edit, XOf(text, 11), 8);
  ClickAt(edit, XOf(text, 11), 8);
  EXPECT_EQ(SelectionOf(edit), (Range{8, 13}));
  Press("y");
  EXPECT_EQ(TextOf(edit), "one two y");
}

// A single line wider than its field scrolls so that the caret shows, and
// its selection shows on the highlight colour while the field has the
// focus.
TEST_F(EditSelection, ALongLineScrollsToTheCaretAndTheSelectionShows) {
  const char* text = "0123456789abcdefghijklmnopqrstuvwxyz";
  HWND edit = Make("EDIT", text, ES_AUTOHSCROLL, 10, 10, 60, 22, 22);
  Make("EDIT", text, ES_AUTOHSCROLL, 10, 40, 60, 22, 23);  // stays unscrolled
  SetFocus(edit);
  Pump();
  auto sameAsStill = [&] {
    const Pixels pixels = HostPixels();
    // Past the caret's column at the field's left.
    for (int y = 0; y < 22; ++y)
      for (int x = 4; x < 60; ++x)
        if (pixels.At(10 + x, 10 + y) != pixels.At(10 + x, 40 + y)) return false;
    return true;
  };
  auto caretShows = [&] {
    const Pixels pixels = HostPixels();
    for (int x = 0; x < 60; ++x) {
      bool column = true;
      for (int y = 1; y < 12 && column; ++y) column = pixels.At(10 + x, 10 + y) == GetSysColor(COLOR_WINDOWTEXT);
      if (column) return true;
    }
    return false;
  };
  EXPECT_TRUE(sameAsStill());
  Press("End");
  EXPECT_FALSE(sameAsStill());
  EXPECT_TRUE(caretShows());
  Press("Home");
  EXPECT_TRUE(sameAsStill());
  // Typing at the end keeps the typed characters in view.
  Press("End q q q");
  EXPECT_TRUE(caretShows());
  auto highlighted = [&] {
    const Pixels pixels = HostPixels();
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < 60; ++x)
        if (pixels.At(10 + x, 10 + y) == GetSysColor(COLOR_HIGHLIGHT)) return true;
    return false;
  };
  EXPECT_FALSE(highlighted());
  Press("Ctrl+A");
  EXPECT_TRUE(highlighted());
  Press("Right");
  EXPECT_FALSE(highlighted());
}

TEST_F(EditSelection, SelectionMessagesAnswerBothEnds) {
  HWND edit = Make("EDIT", "hello world", ES_AUTOHSCROLL, 10, 10, 200, 22, 24);
  struct Case {
    WPARAM start;
    LPARAM end;
    Range selection;
  };
  const Case cases[] = {
      {0, -1, {0, 11}},   {2, 5, {2, 5}},     {5, 2, {2, 5}},  {3, 100, {3, 11}},
      {20, 30, {11, 11}}, {static_cast<WPARAM>(-1), 0, {11, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "," << c.end);
    SendMessageA(edit, EM_SETSEL, c.start, c.end);
    EXPECT_EQ(SelectionOf(edit), c.selection);
    EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELRESULT(c.selection.start, c.selection.end));
  }
  // -1 drops the selection where the caret is: the end EM_SETSEL gave.
  SendMessageA(edit, EM_SETSEL, 6, 2);
  SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(SelectionOf(edit), (Range{2, 2}));
  // One end pointer alone is written too.
  SendMessageA(edit, EM_SETSEL, 1, 4);
  DWORD end = 0;
  SendMessageA(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(end, 4u);
  // EM_REPLACESEL puts the text in place of the selection.
  SendMessageA(edit, EM_SETSEL, 6, 11);
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("there"));
  EXPECT_EQ(TextOf(edit), "hello there");
  EXPECT_EQ(SelectionOf(edit), (Range{11, 11}));
  // Ends past 65535 make the packed answer -1; the pointers have them.
  std::string longText(70000, 'a');
  SetWindowTextA(edit, longText.c_str());
  SendMessageA(edit, EM_SETSEL, 10, 69000);
  EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), -1);
  EXPECT_EQ(SelectionOf(edit), (Range{10, 69000}));
}

TEST_F(EditSelection, UndoMessagesTakeBackTheLastChangeUntilTheTextIsSet) {
  HWND edit = Make("EDIT", "hello", ES_AUTOHSCROLL, 10, 10, 200, 22, 30);
  auto changes = [] {
    int count = 0;
    for (const Heard& h : heard) count += h.message == WM_COMMAND && h.code == EN_CHANGE && h.id == 30;
    return count;
  };
  // A text made or set has no change to take back.
  EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), FALSE);
  EXPECT_EQ(SendMessageA(edit, EM_UNDO, 0, 0), FALSE);
  EXPECT_EQ(TextOf(edit), "hello");
  SendMessageA(edit, EM_SETSEL, 5, 5);
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(" world"));
  EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), TRUE);
  const int before = changes();
  EXPECT_EQ(SendMessageA(edit, EM_UNDO, 0, 0), TRUE);
  EXPECT_EQ(TextOf(edit), "hello");
  EXPECT_EQ(changes(), before + 1);
  // WM_UNDO takes the change again.
  EXPECT_EQ(SendMessageA(edit, WM_UNDO, 0, 0), TRUE);
  EXPECT_EQ(TextOf(edit), "hello world");
  // The step can be forgotten, and is when the program sets the text.
  SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), FALSE);
  EXPECT_EQ(SendMessageA(edit, EM_UNDO, 0, 0), FALSE);
  EXPECT_EQ(TextOf(edit), "hello world");
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("!"));
  SetWindowTextA(edit, "set");
  EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), FALSE);
  SendMessageA(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(TextOf(edit), "set");
  // A read-only field takes nothing back.
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("!"));
  SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
  EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), FALSE);
  SendMessageA(edit, WM_UNDO, 0, 0);
  EXPECT_EQ(TextOf(edit), "!set");
}

// The menu a right click opens: what the field allows now is enabled, and
// the choice is carried out as its key would be.
TEST_F(EditSelection, ARightClickOffersWhatTheFieldAllowsAndDoesTheChoice) {
  TwlTestResetMenus();
  auto rightClick = [&](HWND edit, UINT choice) {
    TwlTestPushMenuChoice(choice);
    POINT p{20, 8};
    ClientToScreen(edit, &p);
    TwlTestMouseButton(VK_RBUTTON, TRUE, p.x, p.y);
    TwlTestMouseButton(VK_RBUTTON, FALSE, p.x, p.y);
    Pump();
  };
  auto lastMenu = [] {
    char text[512] = {};
    TwlTestGetMenuTrack(TwlTestMenuTrackCount() - 1, nullptr, text, sizeof text);
    return std::string(text);
  };
  HWND edit = Make("EDIT", "hello world", ES_AUTOHSCROLL, 10, 10, 200, 22, 31);
  PutOnClipboard("clip");
  SendMessageA(edit, EM_SETSEL, 0, 5);
  rightClick(edit, WM_CUT);
  EXPECT_EQ(lastMenu(), "772 &Undo (disabled)\n-\n768 Cu&t\n769 &Copy\n770 &Paste\n771 &Delete\n-\n177 Select &All\n");
  EXPECT_EQ(TextOf(edit), " world");
  EXPECT_EQ(ClipboardText(), "hello");
  EXPECT_EQ(GetFocus(), edit);
  // Nothing selected: no cut, copy or delete; the cut can be undone.
  rightClick(edit, WM_UNDO);
  EXPECT_EQ(lastMenu(), "772 &Undo\n-\n768 Cu&t (disabled)\n769 &Copy (disabled)\n770 &Paste\n"
                        "771 &Delete (disabled)\n-\n177 Select &All\n");
  EXPECT_EQ(TextOf(edit), "hello world");
  rightClick(edit, EM_SETSEL);
  EXPECT_EQ(SelectionOf(edit), (Range{0, 11}));
  rightClick(edit, WM_CLEAR);
  EXPECT_EQ(TextOf(edit), "");
  rightClick(edit, WM_PASTE);
  EXPECT_EQ(TextOf(edit), "hello");
  // Dismissed, the menu changes nothing.
  rightClick(edit, 0);
  EXPECT_EQ(TextOf(edit), "hello");
  // A read-only field offers copying and selecting alone; a password field
  // neither copying nor cutting.
  HWND fixed = Make("EDIT", "fixed", ES_READONLY, 10, 40, 200, 22, 32);
  SendMessageA(fixed, EM_SETSEL, 0, 2);
  rightClick(fixed, WM_PASTE);
  EXPECT_EQ(lastMenu(), "772 &Undo (disabled)\n-\n768 Cu&t (disabled)\n769 &Copy\n770 &Paste (disabled)\n"
                        "771 &Delete (disabled)\n-\n177 Select &All\n");
  EXPECT_EQ(TextOf(fixed), "fixed");
  HWND hidden = Make("EDIT", "secret", ES_PASSWORD, 10, 70, 200, 22, 33);
  SendMessageA(hidden, EM_SETSEL, 0, -1);
  rightClick(hidden, WM_COPY);
  EXPECT_EQ(lastMenu(), "772 &Undo (disabled)\n-\n768 Cu&t (disabled)\n769 &Copy (disabled)\n770 &Paste\n"
                        "771 &Delete\n-\n177 Select &All (disabled)\n");
  EXPECT_EQ(ClipboardText(), "hello");
  TwlTestResetMenus();
}

TEST_F(EditSelection, ClipboardMessagesCopyCutPasteAndClear) {
  HWND edit = Make("EDIT", "hello there", ES_AUTOHSCROLL, 10, 10, 200, 22, 25);
  PutOnClipboard("clip");
  SendMessageA(edit, EM_SETSEL, 0, 5);
  SendMessageA(edit, WM_COPY, 0, 0);
  EXPECT_EQ(ClipboardText(), "hello");
  EXPECT_EQ(TextOf(edit), "hello there");
  SendMessageA(edit, EM_SETSEL, 5, 11);
  SendMessageA(edit, WM_CUT, 0, 0);
  EXPECT_EQ(ClipboardText(), " there");
  EXPECT_EQ(TextOf(edit), "hello");
  SendMessageA(edit, EM_SETSEL, 0, 0);
  SendMessageA(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(edit), " therehello");
  EXPECT_EQ(SelectionOf(edit), (Range{6, 6}));
  SendMessageA(edit, EM_SETSEL, 0, 6);
  SendMessageA(edit, WM_CLEAR, 0, 0);
  EXPECT_EQ(TextOf(edit), "hello");
  EXPECT_EQ(ClipboardText(), " there");
  // A single line takes a pasted text up to its first line break.
  PutOnClipboard("first\r\nsecond");
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(edit), "first");
  // A multi-line field takes it whole.
  HWND lines = Make("EDIT", "", ES_MULTILINE, 10, 40, 200, 60, 26);
  SendMessageA(lines, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(lines), "first\r\nsecond");
  EXPECT_EQ(SelectionOf(lines), (Range{13, 13}));
}

// What each style lets through, from the keys and the clipboard's
// messages alike. Each line starts a field with the text all selected and
// "12ab" on the clipboard.
TEST_F(EditSelection, StylesAndTheLimitRestrictWhatGoesIn) {
  struct Case {
    DWORD style;
    int limit;
    const char* text;
    const char* keys;
    const char* after;
    const char* clipboard;
  };
  const Case cases[] = {
      // Read-only: nothing typed, cut, pasted or deleted; copying works.
      {ES_READONLY, 0, "fixed", "x Ctrl+V Ctrl+X Delete Back Shift+Insert Ctrl+C Ctrl+Z", "fixed", "fixed"},
      // Numbers: digits alone, typed or pasted.
      {ES_NUMBER, 0, "7", "End 1 a 2 Ctrl+V", "712", "12ab"},
      {ES_NUMBER, 0, "7", "End Ctrl+A Ctrl+C End Ctrl+V", "77", "7"},
      // A password is neither copied nor cut.
      {ES_PASSWORD, 0, "secret", "Ctrl+C Ctrl+X Shift+Delete Ctrl+Insert", "secret", "12ab"},
      {ES_PASSWORD, 0, "secret", "Ctrl+V", "12ab", "12ab"},
      // Nor does Ctrl with the arrows stop at the hidden text's blanks.
      {ES_PASSWORD, 0, "my secret", "End Ctrl+Left x Ctrl+Right y", "xmy secrety", "12ab"},
      // The limit cuts what is typed and pasted; the text set stays.
      {0, 5, "abc", "End d e f", "abcde", "12ab"},
      {0, 5, "abc", "End Ctrl+V", "abc12", "12ab"},
      {0, 5, "abcdefg", "End h", "abcdefg", "12ab"},
      {0, 5, "abcdefg", "End Shift+Left Shift+Left Shift+Left Ctrl+V", "abcd1", "12ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " | " + c.keys);
    HWND edit = Make("EDIT", c.text, ES_AUTOHSCROLL | c.style, 10, 10, 200, 22, 27);
    if (c.limit) SendMessageA(edit, EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0);
    PutOnClipboard("12ab");
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    Pump();
    Press(c.keys);
    EXPECT_EQ(TextOf(edit), c.after);
    EXPECT_EQ(ClipboardText(), c.clipboard);
    DestroyWindow(edit);
  }
  // The messages are held back alike.
  HWND password = Make("EDIT", "secret", ES_PASSWORD, 10, 10, 200, 22, 28);
  PutOnClipboard("12ab");
  SendMessageA(password, EM_SETSEL, 0, -1);
  SendMessageA(password, WM_COPY, 0, 0);
  SendMessageA(password, WM_CUT, 0, 0);
  EXPECT_EQ(ClipboardText(), "12ab");
  EXPECT_EQ(TextOf(password), "secret");
  HWND fixed = Make("EDIT", "fixed", ES_READONLY, 10, 40, 200, 22, 29);
  SendMessageA(fixed, EM_SETSEL, 0, -1);
  SendMessageA(fixed, WM_PASTE, 0, 0);
  SendMessageA(fixed, WM_CLEAR, 0, 0);
  SendMessageA(fixed, WM_CUT, 0, 0);
  EXPECT_EQ(TextOf(fixed), "fixed");
  SendMessageA(fixed, WM_COPY, 0, 0);
  EXPECT_EQ(ClipboardText(), "fixed");
  EXPECT_EQ(SendMessageA(fixed, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

}  // namespace
