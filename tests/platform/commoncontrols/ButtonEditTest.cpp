/*
 * Checks BUTTON and EDIT child windows of a host window, driven by injected clicks and keys or by
 * direct messages. A test makes its controls, pumps the queue so that they paint and take input,
 * and then compares their state, text or pixels with what is expected. Notifications reach the
 * host's window procedure, which adds them to the shared list `heard`. That list is emptied before
 * each test, so the counts are totals for the whole test.
 */
#include <string>

#include "ControlsFixture.h"

namespace {

using Buttons = ControlsTest;
using Edits = ControlsTest;

// Adds up matches from every control since the test began. The id is not compared, so a test with
// several controls gets their sum.
int Count(UINT message, UINT code) {
  int n = 0;
  for (const Heard& h : ControlsTest::heard) n += h.message == message && h.code == code;
  return n;
}

TEST_F(Buttons, AnInjectedClickSendsBnClicked) {
  HWND button = Make("BUTTON", "Close Log", BS_PUSHBUTTON | BS_CENTER, 10, 10, 90, 24, 500);
  Pump();
  ClickAt(button, 20, 10);
  // Has to be an ASSERT: the lines below index heard[0], which an empty list does not have.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(heard[0].code, static_cast<UINT>(BN_CLICKED));
  EXPECT_EQ(heard[0].id, 500);
  // Pressed inside but released outside: no click.
  POINT inside{20, 10};
  // The button is 90 pixels wide, so client x 200 is well outside it but still over the 400-pixel
  // host.
  POINT outside{200, 10};
  ClientToScreen(button, &inside);
  ClientToScreen(button, &outside);
  TwlTestMouseButton(VK_LBUTTON, TRUE, inside.x, inside.y);
  TwlTestMouseButton(VK_LBUTTON, FALSE, outside.x, outside.y);
  Pump();
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(Buttons, CheckBoxesAndRadiosFollowTheirStyle) {
  HWND check = Make("BUTTON", "Check", BS_AUTOCHECKBOX, 10, 10, 90, 20, 1);
  HWND first = Make("BUTTON", "One", BS_AUTORADIOBUTTON, 10, 40, 90, 20, 2);
  HWND second = Make("BUTTON", "Two", BS_AUTORADIOBUTTON, 10, 70, 90, 20, 3);
  Pump();
  ClickAt(check, 5, 5);
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  ClickAt(check, 5, 5);
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  ClickAt(first, 5, 5);
  ClickAt(second, 5, 5);
  EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_CHECKED);
  // Two clicks on the check box and one on each radio button. Unchecking the first radio when the
  // second is chosen adds no BN_CLICKED.
  EXPECT_EQ(Count(WM_COMMAND, BN_CLICKED), 4);
}

TEST_F(Edits, TypedKeysChangeTheTextAndSendEnChange) {
  HWND edit = Make("EDIT", "", ES_AUTOHSCROLL, 10, 10, 150, 22, 10, WS_EX_CLIENTEDGE);
  Pump();
  ClickAt(edit, 5, 5);
  // Injected keys go to the window with the focus, so the typing below means nothing unless the
  // click gave it to the field.
  ASSERT_EQ(GetFocus(), edit);
  // The text goes "a", "ab", "a", "ac": four keys and four changes, the backspace counting as one.
  for (UINT key : {UINT{'A'}, UINT{'B'}, UINT{VK_BACK}, UINT{'C'}}) ASSERT_TRUE(TwlTestKeyPress(key));
  Pump();
  char text[32] = {};
  EXPECT_EQ(SendMessageA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 2);
  EXPECT_STREQ(text, "ac");
  EXPECT_EQ(Count(WM_COMMAND, EN_CHANGE), 4);
  // Enter does nothing in a single-line edit.
  TwlTestKeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(GetWindowTextLengthA(edit), 2);
  // WM_SETTEXT replaces the text and tells the parent too.
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new"));
  EXPECT_EQ(GetWindowTextLengthA(edit), 3);
  // Four from the keys and one from WM_SETTEXT. The Enter key added none.
  EXPECT_EQ(Count(WM_COMMAND, EN_CHANGE), 5);
}

// UTF-8 text comes a byte per WM_CHAR: a character goes in whole with its
// last byte (one change), and a byte that starts or continues none is
// dropped, so the text never holds half a character.
TEST_F(Edits, ACharacterOfSeveralBytesGoesInWholeWithItsLastByte) {
  HWND edit = Make("EDIT", "", ES_AUTOHSCROLL, 10, 10, 150, 22, 10, WS_EX_CLIENTEDGE);
  Pump();
  // Sends WM_CHAR straight to the field, so these bytes need neither focus nor pumping, and each
  // is handled before the next is sent.
  auto type = [&](std::initializer_list<unsigned char> bytes) {
    for (unsigned char byte : bytes) SendMessageA(edit, WM_CHAR, byte, 0);
  };
  auto text = [&] {
    char buffer[32] = {};
    GetWindowTextA(edit, buffer, sizeof buffer);
    return std::string(buffer);
  };
  // 0xC3 starts a two-byte character and is held back, so only the "a" counts as a change until
  // 0xA9 completes it.
  type({'a', 0xC3});
  EXPECT_EQ(text(), "a");
  EXPECT_EQ(Count(WM_COMMAND, EN_CHANGE), 1);
  type({0xA9});
  EXPECT_EQ(text(), "a\xC3\xA9");
  EXPECT_EQ(Count(WM_COMMAND, EN_CHANGE), 2);
  type({0xE2, 0x82, 0xAC, 0xA9, 0xFF, 'b'});  // the euro sign, two stray bytes
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \xAC escape.
  EXPECT_EQ(text(), "a\xC3\xA9\xE2\x82\xAC" "b");
  // The "c" discards the two waiting bytes and goes in itself; the backspace then removes it,
  // which leaves the text as it was.
  type({0xF0, 0x9F, 'c', VK_BACK});  // cut short by a plain character
  EXPECT_EQ(text(), "a\xC3\xA9\xE2\x82\xAC" "b");
  type({VK_BACK});
  EXPECT_EQ(text(), "a\xC3\xA9\xE2\x82\xAC");
}

TEST_F(Edits, ReadOnlyEditsIgnoreTyping) {
  HWND edit = Make("EDIT", "fixed", ES_MULTILINE | ES_READONLY, 10, 10, 150, 40, 11);
  Pump();
  // Gives the field the focus, so that the keys reach it and are refused there rather than going
  // elsewhere.
  ClickAt(edit, 5, 5);
  TwlTestKeyPress('X');
  TwlTestKeyPress(VK_DELETE);
  Pump();
  char text[32] = {};
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "fixed");
  EXPECT_EQ(Count(WM_COMMAND, EN_CHANGE), 0);
}

TEST_F(Edits, LineCountFollowsWrappingAndLineBreaks) {
  // The field is lower than one line of the 14-pixel font, so the expected counts include lines
  // that cannot be seen.
  HWND edit = Make("EDIT", "", ES_MULTILINE | ES_READONLY, 5, 5, 120, 10, 12);
  HFONT font = CreateFontA(14, 0, 0, 0, 400, 0, 0, 0, 0, 3, 2, 1, 0x21, "MS Sans Serif");
  // Set before any text, because the wrapping and so the line count depend on the font's widths.
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  struct Case {
    const char* text;
    int lines;
  };
  const Case cases[] = {
      {"", 1},
      {"short", 1},
      {"one\r\ntwo", 2},
      // Two lines, the second wrapped at the 116-pixel text width into four.
      {"For your information:\r\nThe player has encountered the following problem:", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetWindowTextA(edit, c.text);
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), c.lines);
  }
  // The field goes first: WM_SETFONT does not hand over the font, which must outlive the window
  // using it.
  DestroyWindow(edit);
  DeleteObject(font);
}

TEST_F(Edits, ParentColoursAreUsed) {
  // Static, like `previous`, because a lambda must capture nothing to become a plain window
  // procedure.
  static HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  HWND edit = Make("EDIT", "", 0, 10, 10, 100, 20, 13);
  // Subclass the host so it answers WM_CTLCOLOREDIT.
  static WNDPROC previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(host, GWLP_WNDPROC));
  // The initialiser above runs only once per process, while each run of the test has a new host,
  // so the procedure is read again.
  previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(host, GWLP_WNDPROC));
  SetWindowLongPtrA(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_CTLCOLOREDIT) return reinterpret_cast<LRESULT>(yellow);
    return CallWindowProcA(previous, w, m, wp, lp);
  }));
  InvalidateRect(edit, nullptr, TRUE);
  Pump();
  // The field covers x 10 to 109 and y 10 to 29 of the host and has no text, so this point shows
  // its background.
  EXPECT_EQ(TwlTestGetWindowPixel(host, 50, 20), RGB(255, 255, 0));
}

// A password field draws one asterisk per character: it looks exactly
// like a plain field holding asterisks, while its text stays the typed one.
TEST_F(Edits, PasswordFieldsShowAsterisksOnly) {
  HWND password = Make("EDIT", "Wq|Wq|", ES_PASSWORD | ES_AUTOHSCROLL, 10, 10, 100, 20, 14);
  HWND plain = Make("EDIT", "******", ES_AUTOHSCROLL, 10, 40, 100, 20, 15);
  HWND typed = Make("EDIT", "Wq|Wq|", ES_AUTOHSCROLL, 10, 70, 100, 20, 16);
  Pump();
  const Pixels pixels = HostPixels();
  // Pixels::At does not check its index, so an empty picture must stop the test here.
  ASSERT_FALSE(pixels.colours.empty());
  int differentFromTyped = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) {
      const COLORREF shown = pixels.At(10 + x, 10 + y);
      ASSERT_EQ(shown, pixels.At(10 + x, 40 + y)) << x << "," << y;
      if (shown != pixels.At(10 + x, 70 + y)) ++differentFromTyped;
    }
  // Without this the comparison above could pass on fields that draw no text at all.
  EXPECT_GT(differentFromTyped, 0);
  char text[16] = {};
  GetWindowTextA(password, text, sizeof text);
  EXPECT_STREQ(text, "Wq|Wq|");
  DestroyWindow(password);
  DestroyWindow(plain);
  DestroyWindow(typed);
}

}  // namespace
