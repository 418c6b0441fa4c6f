// The Network page: the connection time-out field (digits only, stored in
// milliseconds, at least one second and never wrapping past 32 bits), the
// proxy rows of the data system's proxy types with their type, server and
// port, the check box for local addresses, and rows scrolled by the list's
// scroll bar.
#include <gtest/gtest.h>

#include <string>

#include "OptionsFixture.h"
#include "twlwin/testing_gdi.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/runtime/CriticalSection.h"
#include "playback/data/DataSystem.h"
#include "playback/proxy/ProxyDataBase.h"
#include "windows/options/NetworkOptionsPage.h"

namespace optionstest {
namespace {

// Works the Network page as a user would, through typed text, list choices and scroll messages,
// and checks the result in the fields, in the data system and in the settings key. The fixture
// starts from a known state without proxy types, and a test that needs proxy rows registers types
// and then shows the page, or shows it again. Edits reach the stored values through Apply, so the
// order is to type, pump messages, click Apply and then read. One table of typing cases serves
// both the time-out and the port field, and the conversion from text to milliseconds is also
// tested without a window.
std::string NetworkWindowText(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

class NetworkPageTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    // Types left from elsewhere would add rows and upset the row counts the tests expect.
    data.GetProxyDataBase().Clear();
    // Shown by the page as "30", the text the time-out test starts from.
    data.SetDefaultConnectionTimeout(30000);
  }
  void TearDown() override {
    OptionsTest::TearDown();
    data.GetProxyDataBase().Clear();
  }
  CNetworkOptionsPage& Page() { return *static_cast<CNetworkOptionsPage*>(options.GetPage(2)); }
  void OpenNetworkPage() {
    Open();
    Click(2);
  }
  // Typed text: the field's new text and its change notice.
  static void Type(HWND field, const char* text) {
    // Replaces the whole text in one go. The page strips refused characters in answer to the
    // change, so messages are pumped before a caller reads the field.
    SetWindowTextA(field, text);
    Pump();
  }
  // The user picks an entry of a row's type list.
  void ChooseType(int row, int entry) {
    HWND types = Page().GetProxyList().GetRow(row)->GetControl(CProxyListViewItem::kType);
    // CB_SETCURSEL changes the choice without notifying the parent, so the CBN_SELCHANGE that a
    // user's pick would cause is sent by hand below.
    SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    SendMessageA(GetParent(types), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(types), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(types));
    Pump();
  }
};

TEST_F(NetworkPageTest, TheTimeoutTakesDigitsOnlyAndIsStoredInMillisecondsWithoutWrapping) {
  OpenNetworkPage();
  HWND field = Page().GetTimeoutField();
  ASSERT_TRUE(IsWindowVisible(field));
  EXPECT_EQ(NetworkWindowText(field), "30");
  EXPECT_FALSE(IsApplyEnabled()) << "the page's own text is no change";
  Type(field, "30a");
  EXPECT_EQ(NetworkWindowText(field), "30") << "the letter is taken out at once";
  EXPECT_FALSE(IsApplyEnabled()) << "and it changed nothing";

  // The largest whole number of seconds that fits is 4294967, giving 4294967000 of at most
  // 4294967295 milliseconds; one second more would not fit, so longer times stop there. Zero and
  // an empty field both become one second.
  const struct {
    const char* typed;
    DWORD stored;
  } cases[] = {{"0", 1000}, {"", 1000}, {"45", 45000}, {"4294967", 4294967000u}, {"9999999999", 4294967000u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(field, c.typed);
    EXPECT_TRUE(IsApplyEnabled());
    Click(COptionsWindow::kApplyButton);
    EXPECT_EQ(data.GetDefaultConnectionTimeout(), c.stored);
    HKEY key = nullptr;
    ASSERT_TRUE(OpenSettingsKey(KEY_QUERY_VALUE, &key));
    // No case stores 0, so a value that was not read cannot pass for a correct one.
    DWORD value = 0;
    EXPECT_TRUE(GetRegistryDWord(key, "DefaultConnectionTimeout", &value));
    RegCloseKey(key);
    EXPECT_EQ(value, c.stored);
  }
}

// What a user types into a digits-only field, a character at a time or
// pasted, from a caret or over a selection: the refused characters go, and
// the caret stays after the digit it followed, so that the next digit goes
// where it was typed.
struct DigitsTyping {
  const char* what;
  const char* before;
  // Counted in characters from the start of the text before the typing.
  int caret;  // -1: the whole text selected (Ctrl+A)
  // True when the typed string arrives as one replacement, false when it is sent byte by byte.
  bool pasted;
  const char* typed;
  const char* after;
  DWORD caretAfter;
};

// With "45" and the caret at 1, the "a" is dropped and the caret stays at 1, so the 7 lands there:
// "475", caret 2. Pasting "x2y" into "19" at 1 keeps the 2 alone, and the caret ends behind it at
// 2, not at 4. The two-byte case splits its literal because the 2 would otherwise be read as part
// of the hex escape.
const DigitsTyping kDigitsTypings[] = {
    {"a letter between digits, over the whole text", "30", -1, false, "12x3", "123", 3},
    {"a decimal point", "30", -1, false, "1.5", "15", 2},
    {"a letter typed at the start", "45", 0, false, "x9", "945", 1},
    {"a letter typed in the middle", "45", 1, false, "a7", "475", 2},
    {"a character of two bytes", "30", -1, false, "1\xC3\xA9"
                                                   "2",
     "12", 2},
    {"a paste with letters, in the middle", "19", 1, true, "x2y", "129", 2},
    {"a paste of letters alone, at the end", "19", 2, true, "ab", "19", 2},
};

void TypeDigitsCase(HWND field, const DigitsTyping& c) {
  SetWindowTextA(field, c.before);
  // The change notice from setting the text is dealt with first, so that it cannot disturb the
  // caret set next.
  TwlTestPumpMessages();
  // A selection from 0 to -1 covers the whole text; equal ends place a bare caret.
  if (c.caret < 0)
    SendMessageA(field, EM_SETSEL, 0, -1);
  else
    SendMessageA(field, EM_SETSEL, static_cast<WPARAM>(c.caret), c.caret);
  if (c.pasted) {
    // Puts the whole string at the caret in one change, as a paste does, so several refused
    // characters must be removed together.
    SendMessageA(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c.typed));
    TwlTestPumpMessages();
  }
  // Pumping after each byte lets the field clean up before the next one arrives, as it would for a
  // real typist. The loop is skipped for pastes.
  for (const char* typed = c.typed; !c.pasted && *typed; ++typed) {
    // Without the cast, a byte above 0x7F could be sign-extended and arrive as a different
    // character code.
    SendMessageA(field, WM_CHAR, static_cast<unsigned char>(*typed), 1);
    TwlTestPumpMessages();
  }
  EXPECT_EQ(NetworkWindowText(field), c.after);
  DWORD start = 0;
  DWORD end = 0;
  SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, c.caretAfter) << "the caret stays after the digit it followed";
  EXPECT_EQ(end, c.caretAfter) << "nothing selected";
}

TEST_F(NetworkPageTest, ARefusedCharacterLeavesTheCaretWhereItWasTypedInTheTimeoutAndThePort) {
  CProxyDataBase& proxies = data.GetProxyDataBase();
  ASSERT_TRUE(proxies.RegisterProxyType("tstream", "TEST", 3128));
  OpenNetworkPage();
  ASSERT_EQ(Page().GetProxyList().GetRowCount(), 1);
  // Picks the registered type, because the port field is disabled while the row says "No proxy".
  ChooseType(0, 1);
  HWND port = Page().GetProxyList().GetRow(0)->GetControl(CProxyListViewItem::kPort);
  HWND timeout = Page().GetTimeoutField();
  ASSERT_TRUE(IsWindowEnabled(port));
  for (HWND field : {timeout, port}) {
    SCOPED_TRACE(field == timeout ? "the time-out" : "a proxy's port");
    for (const DigitsTyping& c : kDigitsTypings) {
      SCOPED_TRACE(c.what);
      TypeDigitsCase(field, c);
    }
  }
  // What the field shows is what is stored.
  TypeDigitsCase(timeout, kDigitsTypings[1]);
  Click(COptionsWindow::kApplyButton);
  // Table entry 1 leaves "15" in the field, so 15 seconds are stored as 15000 milliseconds.
  EXPECT_EQ(data.GetDefaultConnectionTimeout(), 15000u);
}

TEST_F(NetworkPageTest, ARowPerProtocolStoresTheChosenProxyAndTheBoxNeedsAProxyType) {
  OpenNetworkPage();
  ASSERT_NE(Page().GetIgnoreLocalBox(), nullptr);
  EXPECT_TRUE(Page().GetIgnoreLocalBox()->IsDisabled()) << "no proxy types";
  EXPECT_EQ(Page().GetProxyList().GetRowCount(), 0);

  CProxyDataBase& proxies = data.GetProxyDataBase();
  ASSERT_TRUE(proxies.RegisterProxyType("tstream", "TEST", 3128));
  // The type was registered while the page was open; leaving the page and coming back is what
  // gives it a row.
  Click(0);
  Click(2);
  EXPECT_FALSE(Page().GetIgnoreLocalBox()->IsDisabled());
  ASSERT_EQ(Page().GetProxyList().GetRowCount(), 1);
  CProxyListViewItem* row = Page().GetProxyList().GetRow(0);
  HWND types = row->GetControl(CProxyListViewItem::kType);
  HWND server = row->GetControl(CProxyListViewItem::kServer);
  HWND port = row->GetControl(CProxyListViewItem::kPort);
  EXPECT_EQ(NetworkWindowText(row->GetControl(CProxyListViewItem::kLabel)), "tstream:");
  // "No proxy" comes first and the protocol's one registered type second, so entry 1 is "TEST"
  // throughout.
  ASSERT_EQ(SendMessageA(types, CB_GETCOUNT, 0, 0), 2);
  char entry[64] = "";
  SendMessageA(types, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
  EXPECT_STREQ(entry, "No proxy");
  SendMessageA(types, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(entry));
  EXPECT_STREQ(entry, "TEST");
  EXPECT_EQ(SendMessageA(types, CB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(IsWindowEnabled(server)) << "no proxy: nothing to type";
  EXPECT_FALSE(IsWindowEnabled(port));

  ChooseType(0, 1);
  EXPECT_TRUE(IsApplyEnabled());
  EXPECT_TRUE(IsWindowEnabled(server));
  Type(server, "proxy.example");
  Type(port, "80a8");
  EXPECT_EQ(NetworkWindowText(port), "808");
  Click(COptionsWindow::kApplyButton);
  ProxySetting setting = proxies.GetProxy("tstream");
  EXPECT_TRUE(setting.hasType);
  EXPECT_STREQ(setting.typeName.c_str(), "TEST");
  EXPECT_STREQ(setting.server.c_str(), "proxy.example");
  EXPECT_EQ(setting.port, 808);
  {
    HKEY key = nullptr;
    ASSERT_TRUE(OpenSettingsKey(KEY_QUERY_VALUE, &key));
    // Only the presence of the stored value is checked, not its layout.
    std::vector<BYTE> stored;
    bool found = false;
    EXPECT_TRUE(GetRegistryBinaryAlloc(key, "ProxyData", stored, found));
    RegCloseKey(key);
    EXPECT_TRUE(found);
  }

  // An empty port is the type's own (-1 stored, the default handed out);
  // the box clears every protocol's flag.
  Type(port, "");
  Click(Page().GetIdBase() + CNetworkOptionsPage::kIgnoreLocalId);
  Click(COptionsWindow::kApplyButton);
  {
    // Held while the entries are read through the pointers GetInfo returns; the braces release it
    // before the page is used again.
    CriticalSectionLock lock(proxies.GetLock());
    EXPECT_EQ(proxies.GetInfo(0)->GetPort(), CProxyInfo::kNoPort);
    EXPECT_FALSE(proxies.GetInfo(0)->GetOption());
  }
  // "No proxy" again empties and disables the fields.
  ChooseType(0, 0);
  EXPECT_EQ(NetworkWindowText(server), "");
  EXPECT_FALSE(IsWindowEnabled(server));
}

TEST_F(NetworkPageTest, RowsBeyondThePageScrollTwentyPixelsALineAndStopAtTheRange) {
  CProxyDataBase& proxies = data.GetProxyDataBase();
  for (int index = 0; index < 24; ++index)
    proxies.RegisterProxyType(("proto" + std::to_string(index)).c_str(), "TEST", 80);
  OpenNetworkPage();
  CProxyListView& list = Page().GetProxyList();
  ASSERT_EQ(list.GetRowCount(), 24);
  ASSERT_TRUE(IsWindowVisible(list.GetVerticalBar()));
  const int range = list.GetVerticalRange();
  // With a range of 20 or less, a single line down could reach the end and would not prove the
  // full step.
  ASSERT_GT(range, 20);
  HWND label = list.GetRow(0)->GetControl(CProxyListViewItem::kLabel);
  RECT before{}, after{};
  GetWindowRect(label, &before);
  SendMessageA(list.GetListWindow(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
               reinterpret_cast<LPARAM>(list.GetVerticalBar()));
  GetWindowRect(label, &after);
  EXPECT_EQ(after.top, before.top - 20);
  // The offset is the scroll position negated: position 20 moves the rows up by 20 pixels.
  EXPECT_EQ(list.GetVerticalOffset(), -20);
  EXPECT_EQ(GetScrollPos(list.GetVerticalBar(), SB_CTL), 20);
  // Up past the start stops at 0; down past the end stops at the range.
  for (int step = 0; step < 3; ++step)
    SendMessageA(list.GetListWindow(), WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
  // The first of the three steps already takes position 20 back to 0; the other two must change
  // nothing.
  EXPECT_EQ(list.GetVerticalOffset(), 0);
  // The thumb position travels in the upper 16 bits of wParam, hence the WORD. It is set 50 past
  // the end to show that the list limits it.
  SendMessageA(list.GetListWindow(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(range + 50)), 0);
  EXPECT_EQ(list.GetVerticalOffset(), -range);
  SendMessageA(list.GetListWindow(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(list.GetVerticalOffset(), -range);
  GetWindowRect(label, &after);
  EXPECT_EQ(after.top, before.top - range);
}

// Screen coordinates make rectangles comparable between windows that have different parents.
RECT ScreenRectOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// Rows of protocols whose labels and type names differ in width stand at
// the list's top, each control in line with the one above it; the fields
// with no proxy keep the skin's edit colours; the time-out field shows its
// two digits inside its margins.
TEST_F(NetworkPageTest, RowsStandAtTheTopInColumnsAndEveryFieldShowsWhole) {
  CProxyDataBase& proxies = data.GetProxyDataBase();
  ASSERT_TRUE(proxies.RegisterProxyType("http", "HTTP", 8080));
  ASSERT_TRUE(proxies.RegisterProxyType("ftp", "FTP proxy (SITE host:port, USER user)", 21));
  OpenNetworkPage();
  CProxyListView& list = Page().GetProxyList();
  ASSERT_EQ(list.GetRowCount(), 2);
  const RECT listRect = ScreenRectOf(list.GetListWindow());
  for (int column : {CProxyListViewItem::kLabel, CProxyListViewItem::kType, CProxyListViewItem::kServer,
                     CProxyListViewItem::kPort}) {
    SCOPED_TRACE(column);
    const RECT first = ScreenRectOf(list.GetRow(0)->GetControl(column));
    const RECT second = ScreenRectOf(list.GetRow(1)->GetControl(column));
    EXPECT_EQ(first.left, second.left);
    EXPECT_EQ(first.right, second.right);
    // The bottom edge of a rectangle lies just outside it, so rows that touch exactly still pass:
    // this is the same as bottom being at most top.
    EXPECT_LT(first.bottom, second.top + 1) << "rows one below the other";
  }
  EXPECT_LE(ScreenRectOf(list.GetRow(0)->GetControl(CProxyListViewItem::kType)).top - listRect.top, 5)
      << "the rows stand at the top of the list";

  // A disabled field shows the colour of an enabled one.
  ChooseType(1, 1);
  // Takes one pixel from the centre of a field, away from its border. Subtracting the window's
  // screen origin turns the screen position into one inside the options window.
  auto middle = [&](int row, int column) {
    const RECT field = ScreenRectOf(list.GetRow(row)->GetControl(column));
    const RECT window = ScreenRectOf(options.GetWindowHandle());
    return TwlTestGetWindowPixel(options.GetWindowHandle(), (field.left + field.right) / 2 - window.left,
                                 (field.top + field.bottom) / 2 - window.top);
  };
  // Lets the repaint after the choice of type finish before pixels are read.
  Pump();
  // The colour comparison means something only if row 0 is really disabled while row 1 is enabled.
  ASSERT_FALSE(IsWindowEnabled(list.GetRow(0)->GetControl(CProxyListViewItem::kServer)));
  EXPECT_EQ(middle(0, CProxyListViewItem::kServer), middle(1, CProxyListViewItem::kServer));
  // Button face is the usual background of a disabled edit control, so the field must not have
  // fallen back to it.
  EXPECT_NE(middle(0, CProxyListViewItem::kServer), GetSysColor(COLOR_BTNFACE));

  HWND field = Page().GetTimeoutField();
  HDC dc = GetDC(field);
  // Text is measured with the font selected into the device context, so the field's own font has
  // to go in first; the old one is put back before the context is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(field, WM_GETFONT, 0, 0)));
  SIZE digits{};
  GetTextExtentPoint32A(dc, "99", 2, &digits);
  SelectObject(dc, old);
  ReleaseDC(field, dc);
  RECT client{};
  GetClientRect(field, &client);
  EXPECT_GE(client.right - 4, digits.cx) << "the text starts two pixels in from either edge";
}

// Calls the conversion directly, with texts the field itself would not keep: "a1b2" counts as 12
// seconds. 4294968 is the first value over the limit, and the long run of nines exceeds even 64
// bits, so the limit must hold while the digits are being added up.
TEST(NetworkTimeoutText, DigitsGiveSecondsAtLeastOneAndAtMostWhatFitsThirtyTwoBits) {
  const struct {
    const char* text;
    DWORD milliseconds;
  } cases[] = {{"30", 30000}, {"", 1000}, {"0", 1000}, {"a1b2", 12000}, {"4294967", 4294967000u},
               {"4294968", 4294967000u}, {"99999999999999999999999", 4294967000u}};
  for (const auto& c : cases) EXPECT_EQ(CNetworkOptionsPage::TimeoutOfText(c.text), c.milliseconds) << c.text;
}

}  // namespace
}  // namespace optionstest
