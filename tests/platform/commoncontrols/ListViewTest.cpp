/*
 * Drives list views with window messages and simulated mouse and key input, then checks what they
 * report, draw and tell their parent. A fixture builds a report list with two columns before each
 * test, and its helpers add rows, select them and measure them through the shared list handle.
 * Notices to the parent collect in heard; a test that counts or replays them clears it just before
 * the input it studies, pumps messages and then reads them back. Pixel checks look at the host
 * window, so points in the list are converted to host coordinates first.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "ControlsFixture.h"
#include "SelectionColours.h"
#include "WheelSteps.h"
#include "support/TestPaths.h"

namespace {

// The helpers all act on whatever window list holds. A test may store another list view there, and
// Add, Select and RowRect then work on that one.
class ListView : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    list = Make(WC_LISTVIEWA, "", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 10, 10, 200, 120, 30,
                WS_EX_CLIENTEDGE);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    // The widths place column 0 at x 0 to 120 and column 1 at 120 to 180. The hit test and the
    // colour scan below rely on these numbers.
    column.cx = 120;
    column.pszText = const_cast<char*>("Name");
    ASSERT_EQ(SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column)), 0);
    // The structure is reused: mask and format stay, and only width and text change for the second
    // column.
    column.cx = 60;
    column.pszText = const_cast<char*>("Size");
    ASSERT_EQ(SendMessageA(list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&column)), 1);
  }

  // Appends a row and returns its index, which callers compare with the index they expect. The row
  // text and param go in with the insert; the size needs a second message, because an insert fills
  // only column 0.
  int Add(const char* text, LPARAM param, const char* size = "") {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // An index beyond any real row makes the list append.
    item.iItem = 0x7FFFFFFF;
    item.pszText = const_cast<char*>(text);
    item.lParam = param;
    int at = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    // LVM_SETITEMTEXTA takes the row from wParam and the column and text from the structure, so
    // the mask and index left over from the insert do no harm.
    item.iSubItem = 1;
    item.pszText = const_cast<char*>(size);
    SendMessageA(list, LVM_SETITEMTEXTA, at, reinterpret_cast<LPARAM>(&item));
    return at;
  }

  // Gives the row both selection and focus. In a list that allows several selected rows, the
  // others stay selected, which the Ctrl and Shift test uses to set up its cases.
  void Select(int row) {
    LVITEMA item{};
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  }

  // The left field is input as well as output: it says which part of the row to measure, and the
  // list then overwrites it. The result is in the list's client coordinates.
  RECT RowRect(int row) {
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    EXPECT_TRUE(SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r)));
    return r;
  }

  // Returns copies in order of arrival, so the result stays valid after heard is cleared for the
  // next step.
  std::vector<Heard> Notes() {
    std::vector<Heard> out;
    for (const Heard& h : heard)
      if (h.message == WM_NOTIFY) out.push_back(h);
    return out;
  }

  HWND list = nullptr;
};

// The wheel over the list scrolls it while another control has the focus.
TEST_F(ListView, TheWheelScrollsTheListUnderThePointer) {
  for (int row = 0; row < 40; ++row) Add(("row" + std::to_string(row)).c_str(), row);
  HWND other = Make("EDIT", "", ES_AUTOHSCROLL, 220, 10, 100, 22, 31);
  SetFocus(other);
  Pump();
  // The wheel is aimed by screen position, so a point inside the list is converted before use.
  POINT at{50, 60};
  ClientToScreen(list, &at);
  const int perPage = static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_GT(perPage, 0);
  // The second callback reads the top row so that scrolling can be followed. With 40 rows and,
  // say, 5 to a page, the top row can go no further than 35.
  wheeltest::TurnWheel(
      at, [] { Pump(); }, [&] { return static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0)); }, 40 - perPage);
  EXPECT_EQ(GetFocus(), other);
}

// A selected row of a list without the focus stands out from the list and
// its text reads well on it, whatever colours the list was given.
TEST_F(ListView, AnInactiveSelectionKeepsItsTextReadable) {
  Add("first", 1);
  Add("second", 2);
  Select(1);
  HWND other = Make("EDIT", "", ES_AUTOHSCROLL, 220, 10, 100, 22, 31);
  selectiontest::CheckInactiveSelection(
      [&](const selectiontest::ListColours& colours) {
        // The list paints the ground behind item texts in a colour of its own, so that is set
        // together with the list's background; otherwise the texts could sit on bands of the old
        // colour.
        SendMessageA(list, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(colours.text));
        SendMessageA(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(colours.background));
        SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(colours.background));
        // With the focus in the edit the selection is inactive, and LVS_SHOWSELALWAYS keeps it
        // drawn.
        SetFocus(other);
        InvalidateRect(list, nullptr, TRUE);
        Pump();
      },
      [&] {
        // Right of the row's texts, inside the list.
        const RECT row = RowRect(1);
        POINT at{190, (row.top + row.bottom) / 2};
        ClientToScreen(list, &at);
        // Taking off kLeft and kTop turns the screen point into one counted from the host's
        // corner.
        return TwlTestGetWindowPixel(host, at.x - kLeft, at.y - kTop);
      });
}

TEST_F(ListView, ItemsKeepTextsSubItemsAndParams) {
  EXPECT_EQ(Add("alpha", 10, "1 KB"), 0);
  EXPECT_EQ(Add("beta", 20, "2 KB"), 1);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  char text[16] = {};
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = 1;
  item.iSubItem = 1;
  item.pszText = text;
  item.cchTextMax = 3;  // cut, never overrun
  ASSERT_TRUE(SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  // The limit of 3 includes the terminating null, so two characters of "2 KB" come back.
  EXPECT_STREQ(text, "2 ");
  // The param belongs to the row, so asking for column 1 still gives the 20 that Add stored.
  EXPECT_EQ(item.lParam, 20);
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 60);
  EXPECT_TRUE(SendMessageA(list, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
  item.iItem = 0;
  EXPECT_FALSE(SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

// A row's cells keep their texts whatever order they are set in: a cell
// set past the row's last one adds the cells between, empty; a text that
// grows, shrinks or empties leaves the other cells and rows alone.
TEST_F(ListView, CellsKeepTheirTextsInWhateverOrderTheyAreSet) {
  ASSERT_EQ(Add("first", 1, "1 KB"), 0);
  ASSERT_EQ(Add("second", 2, "2 KB"), 1);
  // Joins the first six cells of a row with bars. The list has only two columns, so cells 2 to 5
  // are kept without a column to show them. The buffer is zeroed for each cell, so a cell that was
  // never set reads as empty.
  auto cells = [&](int row) {
    std::string all;
    for (int column = 0; column < 6; ++column) {
      char text[64] = {};
      LVITEMA item{};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      all += std::string(column ? "|" : "") + text;
    }
    return all;
  };
  // The steps build on each other, and each expected string is row 0 after all steps so far.
  // Setting cell 4 first, for example, gives "first|1 KB|||four|", with cells 2 and 3 empty until
  // a later step fills cell 2. Reordering the steps means working out the strings again.
  const struct {
    int column;
    const char* text;
    const char* cells;
  } steps[] = {
      {4, "four", "first|1 KB|||four|"},
      {2, "two", "first|1 KB|two||four|"},
      {2, "a longer two", "first|1 KB|a longer two||four|"},
      {1, "", "first||a longer two||four|"},
      {0, "renamed", "renamed||a longer two||four|"},
      {5, "five", "renamed||a longer two||four|five"},
      {4, "4", "renamed||a longer two||4|five"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text);
    LVITEMA item{};
    item.iSubItem = step.column;
    item.pszText = const_cast<char*>(step.text);
    ASSERT_TRUE(SendMessageA(list, LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(cells(0), step.cells);
    EXPECT_EQ(cells(1), "second|2 KB||||") << "the other row stays";
  }
}

TEST_F(ListView, MovingTheSelectionNotifiesInWindowsOrder) {
  Add("alpha", 0);
  Add("beta", 0);
  Add("gamma", 0);
  Pump();
  Select(0);
  // Selecting row 0 sends notices too, so they are dropped and the count below covers the click
  // alone.
  heard.clear();
  RECT row = RowRect(2);
  ClickAt(list, 30, (row.top + row.bottom) / 2);
  std::vector<Heard> notes = Notes();
  // Stops the test when the count differs, since the lines below index all five entries.
  ASSERT_EQ(notes.size(), 5u);
  // The old row loses selection and focus, then the new row gains them,
  // each asked first and told after; the click comes last.
  EXPECT_EQ(notes[0].code, static_cast<UINT>(LVN_ITEMCHANGING));
  EXPECT_EQ(notes[0].item, 0);
  EXPECT_EQ(notes[1].code, static_cast<UINT>(LVN_ITEMCHANGED));
  EXPECT_EQ(notes[1].item, 0);
  // Selection and focus leave in one notice that carries both bits, not in one notice for each.
  EXPECT_EQ(notes[1].oldState, static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(notes[1].newState, 0u);
  EXPECT_EQ(notes[2].code, static_cast<UINT>(LVN_ITEMCHANGING));
  EXPECT_EQ(notes[3].code, static_cast<UINT>(LVN_ITEMCHANGED));
  EXPECT_EQ(notes[3].item, 2);
  EXPECT_EQ(notes[3].newState, static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(notes[4].code, static_cast<UINT>(NM_CLICK));
  EXPECT_EQ(notes[4].item, 2);
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);

  // The arrow key moves it back up, after LVN_KEYDOWN.
  heard.clear();
  // The click gave the list the keyboard focus, so the key reaches it; up from row 2 is row 1.
  TwlTestKeyPress(VK_UP);
  Pump();
  notes = Notes();
  ASSERT_GE(notes.size(), 1u);
  EXPECT_EQ(notes[0].code, static_cast<UINT>(LVN_KEYDOWN));
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
}

TEST_F(ListView, DoubleClickSendsNmDblclk) {
  Add("alpha", 0);
  Pump();
  RECT row = RowRect(0);
  POINT p{30, (row.top + row.bottom) / 2};
  ClientToScreen(list, &p);
  // Both clicks land on the same point, one right after the other, which is what makes the second
  // a double click.
  TwlTestClick(p.x, p.y);
  TwlTestClick(p.x, p.y);
  Pump();
  bool doubled = false;
  // Looks through all notices instead of at a fixed place, because the clicks bring others as
  // well.
  for (const Heard& h : Notes()) doubled = doubled || (h.code == static_cast<UINT>(NM_DBLCLK) && h.item == 0);
  EXPECT_TRUE(doubled);
}

TEST_F(ListView, StringWidthAndEnsureVisible) {
  HDC dc = GetDC(list);
  // A fresh DC has a different font selected, so the font the list draws with must go in before
  // measuring for the widths to agree.
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32A(dc, "Quit Player", 11, &size);
  ReleaseDC(list, dc);
  EXPECT_EQ(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("Quit Player")), size.cx);

  for (int i = 0; i < 40; ++i) Add(("row " + std::to_string(i)).c_str(), 0);
  int perPage = static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_LT(perPage, 40);
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 0);
  SendMessageA(list, LVM_ENSUREVISIBLE, 39, FALSE);
  // Scrolling down stops as soon as row 39 is the last full row, so the top is 39 - perPage + 1.
  // Row 3 then lies above the view, and scrolling up stops when it becomes the top row.
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 40 - perPage);
  SendMessageA(list, LVM_ENSUREVISIBLE, 3, FALSE);
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 3);
}

TEST_F(ListView, CustomDrawSetsItemTextColours) {
  Add("ordinary", 0);
  Add("coloured", 1);
  InvalidateRect(list, nullptr, TRUE);
  Pump();
  // Text is anti-aliased: look for orange-ish ink (red over green over
  // blue) in each row of the composed window.
  const Pixels pixels = HostPixels();
  ASSERT_FALSE(pixels.colours.empty());
  // Scans the first column of a row for one pixel whose red exceeds green, and green exceeds blue,
  // by more than 40 each. A pixel of (255, 128, 0) passes; black, white and grey fail because
  // their channels are equal.
  auto rowHasColour = [&](int row, COLORREF) {
    RECT r = RowRect(row);
    POINT origin{0, 0};
    // Maps the list's client corner into the host, since the row is measured in the list but the
    // pixels come from the host.
    MapWindowPoints(list, host, &origin, 1);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = 0; x < 120; ++x) {
        COLORREF c = pixels.At(origin.x + x, origin.y + y);
        if (GetRValue(c) > GetGValue(c) + 40 && GetGValue(c) > GetBValue(c) + 40) return true;
      }
    return false;
  };
  EXPECT_TRUE(rowHasColour(1, kItemColour));
  // The plain row guards against a list that paints every row in the colour.
  EXPECT_FALSE(rowHasColour(0, kItemColour));
}

TEST_F(ListView, AWindowWithButtonEditAndListDumpsToPng) {
  HFONT font = CreateFontA(14, 0, 0, 0, 400, 0, 0, 0, 0, 3, 2, 1, 0x21, "MS Sans Serif");
  HWND button = Make("BUTTON", "Quit Player", BS_PUSHBUTTON | BS_CENTER, 10, 140, 110, 26, 501);
  HWND edit = Make("EDIT", "The problem has been dealt with.", ES_AUTOHSCROLL, 10, 176, 250, 22, 20,
                   WS_EX_CLIENTEDGE);
  HWND label = Make("STATIC", "Full log:", SS_LEFT, 220, 10, 150, 20, 21);
  for (HWND w : {button, edit, label, list}) SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  Add("Player started", 1, "12:00");
  Add("Skin loaded", 0, "12:01");
  Add("Cannot open the sound device", 2, "12:02");
  Select(1);
  Pump();
  std::string path = twltest::MakeTempDir("dump") + "/controls.png";
  ASSERT_TRUE(TwlTestSaveWindowPng(host, path.c_str()));
  // When TWL_KEEP_PNG is set, the picture is also written to that path to be looked at. The test
  // does not depend on that second copy.
  if (const char* keep = std::getenv("TWL_KEEP_PNG")) TwlTestSaveWindowPng(host, keep);
  // The button face is where the button was placed, the edit is white.
  EXPECT_EQ(TwlTestGetWindowPixel(host, 12, 142), GetSysColor(COLOR_BTNFACE));
  // The edit covers x 10 to 260 and y 176 to 198, so this point is well inside its border.
  EXPECT_EQ(TwlTestGetWindowPixel(host, 200, 186), GetSysColor(COLOR_WINDOW));
  DeleteObject(font);
}

TEST_F(ListView, ASubItemHitNamesTheColumnUnderThePointWhateverTheOrder) {
  Add("a.mp3", 0, "3 MB");
  Pump();
  const RECT row = RowRect(0);
  // Returns the row and column the list reports for x, at half the row's height. Only x varies, so
  // a changed answer comes from the columns.
  auto hit = [&](int x) {
    LVHITTESTINFO info{};
    info.pt = POINT{x, (row.top + row.bottom) / 2};
    SendMessageA(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info));
    return std::pair{info.iItem, info.iSubItem};
  };
  // Name spans 0 to 120 and Size 120 to 180, so 10 falls in column 0, 130 in column 1 and 190 in
  // neither.
  EXPECT_EQ(hit(10), (std::pair{0, 0}));
  EXPECT_EQ(hit(130), (std::pair{0, 1}));
  EXPECT_EQ(hit(190), (std::pair{-1, -1})) << "beyond the last column";
  // Size shown first: the point at 10 now lies in column 1, at 70 in 0.
  LVCOLUMNA order{};
  // With only the order in the mask, width and text stay as they are. Size then covers 0 to 60 and
  // Name 60 to 180. The move changes where columns are shown, not their indexes, so Size is still
  // column 1 in the hit results.
  order.mask = LVCF_ORDER;
  order.iOrder = 0;
  ASSERT_TRUE(SendMessageA(list, LVM_SETCOLUMNA, 1, reinterpret_cast<LPARAM>(&order)));
  EXPECT_EQ(hit(10), (std::pair{0, 1}));
  EXPECT_EQ(hit(70), (std::pair{0, 0}));
  order.mask = LVCF_ORDER;
  ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&order)));
  // Only Size was moved, yet Name must report place 1, because the two swap.
  EXPECT_EQ(order.iOrder, 1);
}

TEST_F(ListView, TheHeaderIsAChildOfAReportAndOfNothingElse) {
  const HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(GetParent(header), list);
  char cls[32] = "";
  GetClassNameA(header, cls, sizeof cls);
  EXPECT_STREQ(cls, WC_HEADERA);
  // The header holds one item for each column that SetUp inserted.
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
  HWND names = Make(WC_LISTVIEWA, "", LVS_LIST, 220, 10, 150, 60, 31);
  // A list view in list style has no header, so the message gives a null handle.
  EXPECT_EQ(SendMessageA(names, LVM_GETHEADER, 0, 0), 0);
}

TEST_F(ListView, SortedListsStaySortedAndListViewFillsColumnsDownFirst) {
  HWND names = Make(WC_LISTVIEWA, "", LVS_LIST | LVS_SORTASCENDING, 10, 140, 300, 60, 32);
  const char* inserted[] = {"m", "b", "Z", "a", "k", "c", "q", "d"};
  for (const char* text : inserted) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = 0;  // asked for the top: sorting decides
    item.pszText = const_cast<char*>(text);
    SendMessageA(names, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  std::string order;
  for (int row = 0; row < 8; ++row) {
    char text[8] = "";
    LVITEMA item{};
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(names, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    order += text;
  }
  // "Z" comes after "q", so sorting ignores case; by character codes it would stand before "a".
  EXPECT_EQ(order, "abcdkmqZ");
  Pump();
  // Rows fill the first column top down, then the next one to the right.
  RECT first{LVIR_BOUNDS, 0, 0, 0}, second{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(names, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  SendMessageA(names, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  EXPECT_EQ(second.left, first.left);
  EXPECT_GT(second.top, first.top);
  // The count serves as the number of rows in one column. With 3 rows a column, row 3 would start
  // the second column, level with row 0 and to its right. Staying below 8 makes sure that such a
  // row exists.
  const int perColumn = static_cast<int>(SendMessageA(names, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_LT(perColumn, 8);
  RECT next{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(names, LVM_GETITEMRECT, perColumn, reinterpret_cast<LPARAM>(&next));
  EXPECT_EQ(next.top, first.top);
  EXPECT_GT(next.left, first.left);
}

// A list view's columns are as wide as its widest name, as names come,
// change and go, when the font changes and when a report becomes a list.
TEST_F(ListView, ListColumnsFollowTheWidestNameAsRowsChange) {
  HWND names = Make(WC_LISTVIEWA, "", LVS_LIST, 10, 140, 300, 60, 33);
  // Serves inserts and both kinds of change. LVM_SETITEMTEXTA wants the row in wParam, while the
  // other two read it from the structure and get 0 there.
  auto setItem = [&](UINT message, int row, const char* text) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(text);
    SendMessageA(names, message, message == LVM_SETITEMTEXTA ? row : 0, reinterpret_cast<LPARAM>(&item));
  };
  // In list style a row's bounds are as wide as its column. This measures row 0, so the list must
  // not be empty, which is why the step that deletes every name inserts one straight away.
  auto columnWidth = [&] {
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(names, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&bounds));
    return static_cast<int>(bounds.right - bounds.left);
  };
  auto textWidth = [&](const char* text) {
    return static_cast<int>(SendMessageA(names, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)));
  };
  setItem(LVM_INSERTITEMA, 0, "ab");
  setItem(LVM_INSERTITEMA, 1, "abcd");
  // The space around a name is measured here instead of assumed, with "abcd" as the widest name.
  // Every later width is then the widest text plus this padding.
  const int padding = columnWidth() - textWidth("abcd");
  ASSERT_GT(textWidth("abcd"), textWidth("ab"));
  struct Step {
    const char* what;
    UINT message;
    int row;
    const char* text;
    const char* widest;
  };
  // Each step changes the rows left by the one before. From "ab", "abcd" the third name arrives
  // and shrinks to "a"; row 0 grows to "abcdefgh" and is deleted, leaving "abcd", "a"; then "a"
  // goes too. The widest column gives the name that should set the width at that point.
  const Step steps[] = {
      {"a wider name comes", LVM_INSERTITEMA, 2, "abcdefghij", "abcdefghij"},
      {"the widest name becomes short", LVM_SETITEMTEXTA, 2, "a", "abcd"},
      {"a name grows", LVM_SETITEMA, 0, "abcdefgh", "abcdefgh"},
      {"the widest name goes", LVM_DELETEITEM, 0, nullptr, "abcd"},
      {"a narrower name goes", LVM_DELETEITEM, 1, nullptr, "abcd"},
      {"every name goes and one comes", LVM_DELETEALLITEMS, 0, "x", "x"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.message == LVM_DELETEITEM) {
      SendMessageA(names, LVM_DELETEITEM, static_cast<WPARAM>(step.row), 0);
    } else if (step.message == LVM_DELETEALLITEMS) {
      SendMessageA(names, LVM_DELETEALLITEMS, 0, 0);
      setItem(LVM_INSERTITEMA, 0, step.text);
    } else {
      setItem(step.message, step.row, step.text);
    }
    EXPECT_EQ(columnWidth(), textWidth(step.widest) + padding);
  }
  // Another font measures the names again.
  setItem(LVM_INSERTITEMA, 1, "abcdef");
  const int before = columnWidth();
  HFONT large = CreateFontA(-30, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
  // No redraw is asked for, so the new width must not depend on a repaint.
  SendMessageA(names, WM_SETFONT, reinterpret_cast<WPARAM>(large), FALSE);
  EXPECT_GT(columnWidth(), before);
  // The padding found with the first font still holds, so it does not grow with the text.
  EXPECT_EQ(columnWidth(), textWidth("abcdef") + padding);
  // Filled as a report, which keeps no widest name, then shown as a list.
  const LONG_PTR style = GetWindowLongPtrA(names, GWL_STYLE) & ~static_cast<LONG_PTR>(LVS_TYPEMASK);
  // The view type is a number within the style, not a set of separate flags, so the old type is
  // masked out first. LVS_LIST is 3 and LVS_REPORT is 1: adding 1 to the bits of 3 would leave a
  // list.
  SetWindowLongPtrA(names, GWL_STYLE, style | LVS_REPORT);
  SendMessageA(names, LVM_DELETEALLITEMS, 0, 0);
  setItem(LVM_INSERTITEMA, 0, "ab");
  setItem(LVM_INSERTITEMA, 1, "abcdefghij");
  // Row 0 grows and row 1 shrinks after both were inserted, so the widest name at the switch is
  // one that no insert brought. A width remembered from the inserts would be that of "abcdefghij"
  // and fail.
  setItem(LVM_SETITEMTEXTA, 0, "abcdefghijklmn");
  setItem(LVM_SETITEMTEXTA, 1, "abc");
  SetWindowLongPtrA(names, GWL_STYLE, style | LVS_LIST);
  EXPECT_EQ(columnWidth(), textWidth("abcdefghijklmn") + padding);
  // The window goes before the font it still uses.
  DestroyWindow(names);
  DeleteObject(large);
}

// Selection by mouse and keys in a list of five rows, made afresh for each
// case with some rows selected: each step presses a row (or below the rows)
// with the left button and modifier keys held, maybe drags, and lets go, or
// presses a key. After every step the LVN_ITEMCHANGED notices, replayed over
// the rows' states, must give the rows' states as the list reports them.
TEST_F(ListView, ClicksWithCtrlAndShiftBuildASelectionAndADragCarriesAllOfIt) {
  constexpr UINT kCtrl = 1;
  constexpr UINT kShift = 2;
  constexpr int kBelow = -1;  // a press below the last row
  // When key is set the step is a key press, and row and drag are not used.
  struct Step {
    UINT modifiers;
    int row;
    bool drag = false;
    WPARAM key = 0;  // a key press instead of a click
  };
  struct Case {
    const char* behaviour;
    std::vector<int> selectedBefore;  // the last of them focused
    std::vector<Step> steps;
    std::vector<int> selected;  // after the last step
    int focused;
    DWORD style = 0;
  };
  // An example of a range: clicking 0, Ctrl+clicking 3 and Shift+clicking 1 gives 1 to 3, because
  // the Ctrl+click moved the start to 3, and row 0 drops out. With arrows: from a click on 1,
  // Shift with down, down, up reaches 2, then 3, then 2, leaving 1 and 2 selected with the focus
  // on 2. Focus and selection are separate: a press below the rows clears the selection but leaves
  // the focus on 2.
  const Case cases[] = {
      {"a drag from a selected row carries the whole selection", {0, 2}, {{0, 2, true}}, {0, 2}, 2},
      {"let go without a drag, the pressed row is selected alone", {0, 2}, {{0, 2}}, {2}, 2},
      {"a row outside the selection is selected alone at once", {0, 2}, {{0, 1, true}}, {1}, 1},
      {"a plain press below the rows clears the selection", {0, 2}, {{0, kBelow}}, {}, 2},
      {"Ctrl+click adds a row to the selection", {0, 2}, {{kCtrl, 1}}, {0, 1, 2}, 1},
      {"Ctrl+click on a selected row takes it out", {0, 2}, {{kCtrl, 2}}, {0}, 2},
      {"Ctrl+click on the only selected row leaves none", {3}, {{kCtrl, 3}}, {}, 3},
      {"Ctrl+drag from a selected row carries and keeps the selection", {0, 2}, {{kCtrl, 2, true}}, {0, 2}, 2},
      {"Ctrl+drag from another row adds it and carries all", {0, 2}, {{kCtrl, 3, true}}, {0, 2, 3}, 3},
      {"Ctrl+press below the rows keeps the selection", {0, 2}, {{kCtrl, kBelow}}, {0, 2}, 2},
      {"a click and a Ctrl+click select two rows", {}, {{0, 4}, {kCtrl, 1}}, {1, 4}, 1},
      {"Shift+click selects from the last click to the row", {}, {{0, 1}, {kShift, 3}}, {1, 2, 3}, 3},
      {"Shift+click ranges from the last Ctrl+click and replaces the selection",
       {},
       {{0, 0}, {kCtrl, 3}, {kShift, 1}},
       {1, 2, 3},
       1},
      {"further Shift+clicks range from the same row", {}, {{0, 2}, {kShift, 4}, {kShift, 0}}, {0, 1, 2}, 0},
      {"Ctrl+Shift+click adds the range to the selection", {}, {{0, 0}, {kCtrl, 2}, {kCtrl | kShift, 4}}, {0, 2, 3, 4}, 4},
      {"without a click Shift ranges from the focused row", {1}, {{kShift, 3}}, {1, 2, 3}, 3},
      {"a Shift+drag carries the range", {}, {{0, 3}, {kShift, 1, true}}, {1, 2, 3}, 1},
      {"Shift+arrows extend from the clicked row, an arrow alone moves it",
       {},
       {{0, 1}, {kShift, 0, false, VK_DOWN}, {kShift, 0, false, VK_DOWN}, {kShift, 0, false, VK_UP}},
       {1, 2},
       2},
      {"Shift+arrows range from where an arrow alone went",
       {},
       {{0, 1}, {0, 0, false, VK_DOWN}, {kShift, 0, false, VK_END}, {kShift, 0, false, VK_UP}},
       {2, 3},
       3},
      {"a single selection list keeps one row whatever is held",
       {},
       {{0, 0}, {kCtrl, 2}, {kCtrl | kShift, 4}, {kShift, 0, false, VK_UP}},
       {3},
       3,
       LVS_SINGLESEL},
  };
  // Runs on through all cases, so each press lands 11 pixels from the one before, or back at the
  // start after twelve. The offsets go from 15 to 136, inside the column's 150 pixels.
  int place = 0;
  int id = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    // Storing the new list in the fixture's handle lets Add, Select and RowRect work on it. It
    // stands to the right of the list from SetUp, so neither covers the other.
    list = Make(WC_LISTVIEWA, "", LVS_REPORT | LVS_SHOWSELALWAYS | c.style, 220, 10, 170, 170, id++);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 150;
    column.pszText = const_cast<char*>("Name");
    ASSERT_EQ(SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column)), 0);
    for (const char* text : {"alpha", "beta", "gamma", "delta", "epsilon"}) Add(text, 0);
    LVITEMA item{};
    item.state = LVIS_SELECTED;
    item.stateMask = LVIS_SELECTED;
    // Selects without moving the focus; the Select below then gives the focus to the last of these
    // rows.
    for (int row : c.selectedBefore) SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    if (!c.selectedBefore.empty()) Select(c.selectedBefore.back());
    Pump();
    // The replay starts from the states the list reports after setup. The setup's own notices are
    // dropped when the first step clears heard.
    std::vector<UINT> told(5);
    for (int row = 0; row < 5; ++row)
      told[row] = static_cast<UINT>(SendMessageA(list, LVM_GETITEMSTATE, row, LVIS_SELECTED | LVIS_FOCUSED));
    for (const Step& step : c.steps) {
      heard.clear();
      // The modifiers stay down until the button is up again, because a click may settle the
      // selection only on release, as when a selected row is pressed and let go without a drag.
      if (step.modifiers & kCtrl) TwlTestKey(VK_CONTROL, TRUE);
      if (step.modifiers & kShift) TwlTestKey(VK_SHIFT, TRUE);
      if (step.key) {
        TwlTestKeyPress(static_cast<UINT>(step.key));
      } else {
        const RECT rect = RowRect(step.row == kBelow ? 4 : step.row);
        // Each press elsewhere: two at one place make a double click.
        POINT at{15 + 11 * (place++ % 12), (rect.top + rect.bottom) / 2 + (step.row == kBelow ? 20 : 0)};
        ClientToScreen(list, &at);
        TwlTestMouseButton(VK_LBUTTON, TRUE, at.x, at.y);
        if (step.drag) {
          // Four moves of 5 pixels go well past the small distance the system allows before a
          // press counts as a drag. Pumping here brings the drag notice in while the button is
          // still down.
          for (int move = 1; move <= 4; ++move) TwlTestMouseMove(at.x + 5 * move, at.y);
          Pump();
          // Stays at -1 when no drag begins, which matches no row and fails the check.
          int dragged = -1;
          for (const Heard& h : Notes())
            if (h.code == static_cast<UINT>(LVN_BEGINDRAG)) dragged = h.item;
          EXPECT_EQ(dragged, step.row);
        }
        TwlTestMouseButton(VK_LBUTTON, FALSE, at.x, at.y);
      }
      if (step.modifiers & kShift) TwlTestKey(VK_SHIFT, FALSE);
      if (step.modifiers & kCtrl) TwlTestKey(VK_CONTROL, FALSE);
      Pump();
      for (const Heard& h : Notes()) {
        if (h.code != static_cast<UINT>(LVN_ITEMCHANGED)) continue;
        // A list view may send this notice with item -1 to mean all rows, which would index
        // outside told, so the test stops here on anything but a real row.
        ASSERT_TRUE(h.item >= 0 && h.item < 5);
        // The old state must be what the earlier notices led to, so a lost or repeated notice
        // shows up even when the final states agree.
        EXPECT_EQ(h.oldState, told[h.item]) << "row " << h.item;
        told[h.item] = h.newState;
      }
      for (int row = 0; row < 5; ++row)
        EXPECT_EQ(told[row], SendMessageA(list, LVM_GETITEMSTATE, row, LVIS_SELECTED | LVIS_FOCUSED)) << "row " << row;
    }
    // Read from the replayed states, which were compared with the list's own after every step.
    std::vector<int> selected;
    for (int row = 0; row < 5; ++row)
      if (told[row] & LVIS_SELECTED) selected.push_back(row);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), c.focused);
    // Every case puts its list in the same place, so the old one must go before the next is
    // pressed.
    DestroyWindow(list);
  }
}

// The row a range starts from stays on its row as rows are inserted and
// deleted above it, and is gone with its row.
TEST_F(ListView, TheRangeStartStaysWithItsRow) {
  list = Make(WC_LISTVIEWA, "", LVS_REPORT | LVS_SHOWSELALWAYS, 220, 10, 170, 170, 39);
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 150;
  column.pszText = const_cast<char*>("Name");
  ASSERT_EQ(SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column)), 0);
  for (const char* text : {"alpha", "beta", "gamma", "delta"}) Add(text, 0);
  Pump();
  // Callers pass a different x each time, so that two clicks on one row do not become a double
  // click.
  auto click = [&](int row, int x, bool shift) {
    const RECT rect = RowRect(row);
    POINT at{x, (rect.top + rect.bottom) / 2};
    ClientToScreen(list, &at);
    if (shift) TwlTestKey(VK_SHIFT, TRUE);
    TwlTestClick(at.x, at.y);
    if (shift) TwlTestKey(VK_SHIFT, FALSE);
    Pump();
  };
  auto selected = [&] {
    std::vector<int> rows;
    // The search begins after the row it is given, so -1 starts at the first row and each find is
    // the next starting point. It returns -1 when no selected row is left, which ends the loop.
    for (int row = -1; (row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                                            LVNI_SELECTED))) >= 0;)
      rows.push_back(row);
    return rows;
  };
  click(1, 20, false);  // beta anchors
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  // Inserted directly at the top, as Add can only append.
  item.iItem = 0;
  item.pszText = const_cast<char*>("first");
  ASSERT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
  // The rows are now first, alpha, beta, gamma, delta. A start kept as the plain number 1 would
  // range from alpha and select four rows.
  click(4, 40, true);
  EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4})) << "from beta, now row 2";
  // Taking out "first" moves beta back to row 1, so a Shift+click on alpha covers rows 0 and 1 and
  // leaves the focus on row 0.
  ASSERT_TRUE(SendMessageA(list, LVM_DELETEITEM, 0, 0));
  click(0, 60, true);
  EXPECT_EQ(selected(), (std::vector<int>{0, 1})) << "from beta, now row 1";
  // This deletes beta itself, leaving alpha, gamma and delta. With no range start left, the next
  // Shift+click on row 2 ranges from the focused alpha and takes in all three.
  ASSERT_TRUE(SendMessageA(list, LVM_DELETEITEM, 1, 0));
  click(2, 80, true);
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2})) << "beta gone: from the focused row 0";
}

}  // namespace
