// The skinned list and tree views: the skin's list and tree colours on
// rows, header and tree, a new brush for each skin change with the old one
// deleted, the header subclassed in report view only, and the list's own
// item custom draw left to the owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DisplayFixture.h"
#include "display/skinviews/SkinListView.h"
#include "display/skinviews/SkinTreeView.h"

using namespace displaytest;

namespace {

// The owner of the views: records the list's item custom draw and gives
// row 1 its own text colour.
constexpr COLORREF kOwnerRowColour = RGB(0x11, 0xEE, 0x22);
// Outside the fixture because the window procedure has no access to the test object. SetUp empties
// it, so entries from one case do not satisfy the next.
std::vector<DWORD_PTR> itemDrawsSeen;

LRESULT CALLBACK ViewsOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_NOTIFY) return DefWindowProcA(window, message, wParam, lParam);
  // The notification code is checked through the common header first. The fields behind it may be
  // read only once it is known to be NM_CUSTOMDRAW.
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
  if (draw->nmcd.hdr.code != NM_CUSTOMDRAW) return 0;
  // Without this answer at the start of a paint the control sends no stage for the single items,
  // and the recording below would stay empty.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    itemDrawsSeen.push_back(draw->nmcd.dwItemSpec);
    // The control draws with the colour left in the structure, so setting it before returning the
    // default answer is enough.
    if (draw->nmcd.dwItemSpec == 1) draw->clrText = kOwnerRowColour;
  }
  return CDRF_DODEFAULT;
}

class SkinViewsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ui().Skins().SetSkinName(CUserInterface::kDefaultSkinName);
    ASSERT_TRUE(ui().InitSkin());
    itemDrawsSeen.clear();
    WNDCLASSA cls{};
    cls.lpfnWndProc = ViewsOwnerProc;
    cls.lpszClassName = "SkinViewsOwner";
    // The result is not checked: the class stays registered for the whole process, so from the
    // second case on the call fails and the existing class is used.
    RegisterClassA(&cls);
    owner = CreateWindowExA(0, "SkinViewsOwner", "Views", WS_POPUP | WS_VISIBLE, 50, 50, 460, 240, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
  }
  void TearDown() override {
    // Takes the child windows with it, so none is left to paint when the skin that supplies the
    // colours is taken down.
    DestroyWindow(owner);
    ui().ExitSkin();
    DisplayTest::TearDown();
  }
  DWORD Colour(int index) { return ui().Display().GetDDSkin().GetColorSet().GetSourceColor(index); }
  // A pixel of a child, client coordinates.
  static COLORREF At(HWND child, int x, int y) {
    // Pixels are read from the top-level window, so the point goes through screen coordinates. For
    // a view at (10, 10) in the owner at (50, 50), (100, 140) becomes (160, 200) on the screen and
    // (110, 150) in the owner.
    POINT at{x, y};
    ClientToScreen(child, &at);
    RECT top{};
    GetWindowRect(GetAncestor(child, GA_ROOT), &top);
    return TwlTestGetWindowPixel(GetAncestor(child, GA_ROOT), at.x - top.left, at.y - top.top);
  }

  HWND owner = nullptr;
};

TEST_F(SkinViewsTest, RowsHeaderAndTreeTakeTheSkinsColours) {
  CSkinListView list;
  ASSERT_TRUE(list.Create(ui().WindowHost(), "Report", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 10, 200, 150, owner, 1,
                          nullptr));
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  // Leaves 50 of the view's 200 pixels free of columns, so that x = 170 hits the empty part of the
  // header.
  column.cx = 150;
  column.pszText = const_cast<char*>("Title");
  SendMessageA(list.GetWindowHandle(), LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  for (const char* title : {"one", "two"}) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    // An index past the end makes the list append the item. The titles therefore become rows 0 and
    // 1 in this order, and "two" is the row the owner colours.
    item.iItem = 9;
    item.pszText = const_cast<char*>(title);
    SendMessageA(list.GetWindowHandle(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  CSkinTreeView tree;
  ASSERT_TRUE(tree.Create(ui().WindowHost(), "Tree", WS_CHILD | WS_VISIBLE, 220, 10, 200, 150, owner, 2));
  // Lets the views paint. The pixel checks and the recorded item draws below depend on it.
  TwlTestPumpMessages();

  ASSERT_NE(list.GetHeader(), nullptr);
  EXPECT_EQ(list.GetBackgroundColor(), Colour(14));
  EXPECT_EQ(list.GetTextColor(), Colour(15));
  EXPECT_EQ(At(list.GetHeader(), 170, 3), Colour(14)) << "the header band, right of the column";
  EXPECT_EQ(At(list.GetWindowHandle(), 100, 140), Colour(14)) << "below the rows";
  EXPECT_EQ(At(tree.GetWindowHandle(), 100, 140), Colour(17));
  EXPECT_EQ(SendMessageA(tree.GetWindowHandle(), TVM_GETTEXTCOLOR, 0, 0), static_cast<LRESULT>(Colour(18)));

  // The list's own item custom draw reaches the owner unchanged.
  EXPECT_NE(std::find(itemDrawsSeen.begin(), itemDrawsSeen.end(), 1u), itemDrawsSeen.end());
  // The first field is an input here: it selects which rectangle is wanted, and the message then
  // overwrites all four with the answer.
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(list.GetWindowHandle(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  bool ownerColourShown = false;
  // Where the strokes of the text fall depends on the font, so the start of the row is searched
  // until one pixel has exactly the owner's colour.
  for (int x = row.left; x < row.left + 40 && !ownerColourShown; ++x)
    for (int y = row.top; y < row.bottom && !ownerColourShown; ++y)
      ownerColourShown = At(list.GetWindowHandle(), x, y) == kOwnerRowColour;
  EXPECT_TRUE(ownerColourShown) << "row 1's text in the owner's colour";
}

TEST_F(SkinViewsTest, ASkinChangeReplacesTheBrushAndDeletesTheOldOne) {
  CSkinListView list;
  ASSERT_TRUE(list.Create(ui().WindowHost(), "Report", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 10, 200, 150, owner, 1,
                          nullptr));
  const HBRUSH first = list.GetBrush();
  ASSERT_NE(first, nullptr);
  list.UpdateColors();
  EXPECT_NE(list.GetBrush(), nullptr);
  // GetObjectType returns 0 for a handle that no longer names a GDI object. The comparison works
  // on the old handle's value alone and does not use the brush.
  EXPECT_EQ(GetObjectType(first), 0u) << "the old brush is deleted";
  for (int change = 0; change < 20; ++change) list.UpdateColors();
  list.Destroy();
  EXPECT_EQ(list.GetBrush(), nullptr);
}

TEST_F(SkinViewsTest, OnlyAReportSubclassesItsHeader) {
  CSkinListView names;
  ASSERT_TRUE(
      names.Create(ui().WindowHost(), "Names", WS_CHILD | WS_VISIBLE | LVS_LIST, 10, 10, 200, 150, owner, 1, nullptr));
  EXPECT_EQ(names.GetHeader(), nullptr);
  // Switched to a report by its owner: the header comes with the view but
  // is only coloured once the owner asks.
  SetWindowLongPtrA(names.GetWindowHandle(), GWL_STYLE, WS_CHILD | WS_VISIBLE | LVS_REPORT);
  const HWND header = reinterpret_cast<HWND>(SendMessageA(names.GetWindowHandle(), LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  names.SubclassHeader();
  EXPECT_EQ(names.GetHeader(), nullptr) << "made without LVS_REPORT, it never subclasses one";

  CSkinListView report;
  ASSERT_TRUE(report.Create(ui().WindowHost(), "Report", WS_CHILD | WS_VISIBLE | LVS_REPORT, 220, 10, 200, 150, owner,
                            2, nullptr));
  const HWND reportHeader = report.GetHeader();
  ASSERT_NE(reportHeader, nullptr);
  // Taken while the subclass is in place. The header's original procedure is not known to the
  // test, so it can only show that the value changes when the subclass is removed.
  const auto subclassed = GetWindowLongPtrA(reportHeader, GWLP_WNDPROC);
  report.Unsubclass();
  EXPECT_NE(GetWindowLongPtrA(reportHeader, GWLP_WNDPROC), subclassed) << "the header's own procedure is back";
}

}  // namespace
