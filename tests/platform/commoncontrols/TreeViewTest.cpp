// "SysTreeView32": items under parents, what the parent hears and when
// (expanding before the children show, one selection notice per change),
// the rows a click or a key reaches, and expand buttons.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "SelectionColours.h"
#include "WheelSteps.h"

namespace {

// What the tree's parent heard, as text, and a parent that fills an item's
// children when it expands.
std::vector<std::string> treeNotes;
// The host's window procedure is a plain function with no fixture to ask, so it and TreeText find
// the tree here. SetUp must set it before the first item is added or opened.
HWND treeWindow = nullptr;

// Asks the tree to copy the item's text into a local buffer. The buffer starts empty, so a request
// that fills nothing gives "", and it holds 63 characters and the closing null.
std::string TreeText(HTREEITEM item) {
  char text[64] = "";
  TVITEMA data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = sizeof text;
  SendMessageA(treeWindow, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
  return text;
}

// With `children` true the item claims children that are not there yet, so it can be opened and
// the parent is asked to fill it. The new item's handle comes back, or null if the insert failed.
HTREEITEM AddItem(HWND tree, HTREEITEM parent, const char* text, HTREEITEM after = TVI_LAST, bool children = false) {
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_CHILDREN;
  // The field is not const because the same structure also serves calls that write text into it;
  // an insert only reads it.
  insert.item.pszText = const_cast<char*>(text);
  insert.item.cChildren = children ? 1 : 0;
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Takes the place of the host's procedure. Messages other than WM_NOTIFY go straight to
// DefWindowProcA, not to the procedure the host had before.
LRESULT CALLBACK TreeHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_NOTIFY) return DefWindowProcA(window, message, wParam, lParam);
  // The cast comes before the code is known. That works because the header is the first member of
  // each notice's structure, and `itemNew` is read only in the TVN_ cases.
  auto* info = reinterpret_cast<NMTREEVIEWA*>(lParam);
  switch (info->hdr.code) {
    case TVN_ITEMEXPANDINGA: {
      // Children are made when their parent opens, as a folder tree does.
      const bool empty = !SendMessageA(treeWindow, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(info->itemNew.hItem));
      // `empty` was taken before the item is filled, so the note tells what the tree held when the
      // notice came.
      treeNotes.push_back("expanding " + TreeText(info->itemNew.hItem) + (empty ? " (empty)" : ""));
      // The action is checked so that closing an empty item does not fill it.
      if (empty && info->action == TVE_EXPAND) AddItem(treeWindow, info->itemNew.hItem, "filled");
      // Zero lets the item open or close; any other answer to this notice would forbid it.
      return 0;
    }
    case TVN_ITEMEXPANDEDA: treeNotes.push_back("expanded " + TreeText(info->itemNew.hItem)); return 0;
    case TVN_SELCHANGEDA:
      // The action tells what moved the selection: 0 for a message from the program, 1 for the
      // mouse, 2 for the keyboard.
      treeNotes.push_back("selchanged " + TreeText(info->itemNew.hItem) + " action " + std::to_string(info->action));
      return 0;
    case TVN_BEGINDRAGA: treeNotes.push_back("begindrag " + TreeText(info->itemNew.hItem)); return 0;
    case NM_CLICK: treeNotes.push_back("click"); return 0;
    default: return 0;
  }
}

class TreeView : public ControlsTest {
 protected:
  // The order matters: the host's procedure is replaced before the tree exists, and `treeWindow`
  // is set before anything can send a notice that reads it. Each test starts with root open over
  // music and books, with music claiming children it has not got.
  void SetUp() override {
    ControlsTest::SetUp();
    treeNotes.clear();
    SetWindowLongPtrA(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TreeHostProc));
    tree = Make(WC_TREEVIEWA, "", TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 10, 10, 200, 200, 40);
    treeWindow = tree;
    root = AddItem(tree, TVI_ROOT, "root");
    music = AddItem(tree, root, "music", TVI_LAST, true);
    books = AddItem(tree, root, "books");
    // Root already has two children here, so the host does not add a "filled" item to it.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    Pump();
    // Drops the notes that the set-up itself caused, so that a test can compare the whole list.
    treeNotes.clear();
  }
  // Some codes (root, caret, first visible) need no item, hence the default. Null means that there
  // is no such item.
  HTREEITEM Next(UINT code, HTREEITEM item = nullptr) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  // Gives the rectangle of the item's label, not of its whole row, in the tree's client
  // coordinates. The item must be on show, or the expectation inside fails.
  RECT Rect(HTREEITEM item) {
    RECT rect{};
    // The message reads the item's handle from the start of the very RECT it then fills. An 8-byte
    // handle covers both `left` and `top`, so it is copied in as bytes.
    std::memcpy(&rect, &item, sizeof item);
    EXPECT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)));
    return rect;
  }
  // Returns the state as a set of bits, so callers test one with `&` rather than compare the whole
  // value.
  UINT State(HTREEITEM item) {
    TVITEMA data{};
    data.mask = TVIF_STATE;
    data.hItem = item;
    data.stateMask = TVIS_EXPANDED | TVIS_SELECTED;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    return data.state;
  }

  HWND tree = nullptr;
  HTREEITEM root = nullptr, music = nullptr, books = nullptr;
};

TEST_F(TreeView, ItemsAreWalkedInTheirOrder) {
  EXPECT_EQ(Next(TVGN_ROOT), root);
  EXPECT_EQ(Next(TVGN_CHILD, root), music);
  EXPECT_EQ(Next(TVGN_NEXT, music), books);
  EXPECT_EQ(Next(TVGN_NEXT, books), nullptr);
  EXPECT_EQ(Next(TVGN_PARENT, books), root);
  EXPECT_EQ(Next(TVGN_PARENT, root), nullptr);
  EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), root);
  EXPECT_EQ(Next(TVGN_CARET), nullptr);
  // Sorted and first places among siblings.
  AddItem(tree, root, "art", TVI_SORT);
  // "art" was sorted in before "music"; "zero" now goes ahead of it although it sorts last, since
  // TVI_FIRST ignores the text.
  AddItem(tree, root, "zero", TVI_FIRST);
  std::vector<std::string> order;
  for (HTREEITEM item = Next(TVGN_CHILD, root); item; item = Next(TVGN_NEXT, item)) order.push_back(TreeText(item));
  EXPECT_EQ(order, (std::vector<std::string>{"zero", "art", "music", "books"}));
  // Root, music, books, art and zero.
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 5);
  // Deleting a parent deletes its children; the caret inside goes too.
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(books));
  EXPECT_TRUE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(root)));
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Next(TVGN_CARET), nullptr);
  // `books` is now a stale handle: the tree has to recognise that and refuse, not follow it.
  EXPECT_FALSE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(books))) << "already gone";
}

TEST_F(TreeView, ExpandingComesBeforeTheChildrenShow) {
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(music));
  // The host adds "filled" while it handles the first notice, so the child exists by the time the
  // second one comes.
  EXPECT_EQ(treeNotes, (std::vector<std::string>{"expanding music (empty)", "expanded music"}));
  EXPECT_TRUE(State(music) & TVIS_EXPANDED);
  const HTREEITEM filled = Next(TVGN_CHILD, music);
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(TreeText(filled), "filled");
  EXPECT_LT(Rect(music).top, Rect(filled).top);
  EXPECT_LT(Rect(filled).top, Rect(books).top) << "the child shows between its parent and the next sibling";

  treeNotes.clear();
  EXPECT_FALSE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(music))) << "already open";
  EXPECT_TRUE(treeNotes.empty());
  SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(music));
  EXPECT_FALSE(State(music) & TVIS_EXPANDED);
  RECT hidden{};
  // Rect() would fail the test on a hidden item, so the request is made by hand and expected to be
  // refused.
  std::memcpy(&hidden, &filled, sizeof filled);
  EXPECT_FALSE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&hidden))) << "not on show";

  // The expand button: a click on it opens the item again.
  treeNotes.clear();
  const RECT label = Rect(music);
  // Ten pixels left of the label and at half its height is where the expand button is expected.
  ClickAt(tree, label.left - 10, (label.top + label.bottom) / 2);
  EXPECT_TRUE(State(music) & TVIS_EXPANDED);
  // No "(empty)" this time: closing music kept its child. Only the first note is compared, as the
  // click may bring others after it.
  EXPECT_EQ(treeNotes.front(), "expanding music");
}

TEST_F(TreeView, OneSelectionNoticePerChange) {
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(music));
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(music));
  EXPECT_EQ(treeNotes, (std::vector<std::string>{"selchanged music action 0"})) << "selecting it again is no change";
  EXPECT_EQ(Next(TVGN_CARET), music);
  EXPECT_TRUE(State(music) & TVIS_SELECTED);

  treeNotes.clear();
  const RECT label = Rect(books);
  // Three pixels inside the label, so the click lands on the item and not on its button.
  ClickAt(tree, label.left + 3, (label.top + label.bottom) / 2);
  EXPECT_EQ(treeNotes, (std::vector<std::string>{"selchanged books action 1", "click"}));
  EXPECT_FALSE(State(music) & TVIS_SELECTED);

  // Keys: up to music, left to root, right opens root's child again.
  treeNotes.clear();
  // Keys go to the window with the focus. The caret stands on books from the click, and music is
  // its sibling just above.
  SetFocus(tree);
  TwlTestKeyPress(VK_UP);
  Pump();
  TwlTestKeyPress(VK_LEFT);
  Pump();
  // Music is closed here, so Left has nothing to close and moves to its parent instead.
  EXPECT_EQ(treeNotes, (std::vector<std::string>{"selchanged music action 2", "selchanged root action 2"}));
  TwlTestKeyPress(VK_LEFT);
  Pump();
  EXPECT_FALSE(State(root) & TVIS_EXPANDED) << "Left closes an open item";
  TwlTestKeyPress(VK_RIGHT);
  Pump();
  EXPECT_TRUE(State(root) & TVIS_EXPANDED) << "Right opens it";

  // Collapsing the caret's parent moves the caret onto it, once.
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(books));
  treeNotes.clear();
  SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root));
  EXPECT_EQ(Next(TVGN_CARET), root);
  // `rfind` with position 0 matches only at the start of the note. The notices about root closing
  // are in the list too, so only those on the selection are counted.
  EXPECT_EQ(std::count_if(treeNotes.begin(), treeNotes.end(), [](const std::string& n) { return n.rfind("selchanged", 0) == 0; }), 1);
}

TEST_F(TreeView, AnItemIsScrolledToTheTopAsFarAsTheRowsBelowFillThePage) {
  // Forty more children under root: far more than the 200-pixel page shows.
  std::vector<HTREEITEM> extra;
  // Root is open, so each new child is a row on show: 43 in all, with root, music and books above
  // item0.
  for (int i = 0; i < 40; ++i) extra.push_back(AddItem(tree, root, ("item" + std::to_string(i)).c_str()));
  // Thirty rows, item10 to item39, are left from here on. They fill 200 pixels as soon as a row is
  // 7 pixels high, so item10 can be the top row.
  ASSERT_TRUE(SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(extra[10])));
  EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), extra[10]);
  EXPECT_TRUE(treeNotes.empty()) << "scrolling selects nothing";
  EXPECT_EQ(Next(TVGN_CARET), nullptr);
  // The last item cannot be the top row: the page stays full.
  ASSERT_TRUE(SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(extra.back())));
  const HTREEITEM top = Next(TVGN_FIRSTVISIBLE);
  EXPECT_NE(top, extra.back());
  // The page is 200 pixels high and `bottom` lies just past the rectangle, so 200 is the largest
  // value that is still fully on show.
  EXPECT_LT(Rect(extra.back()).bottom, 201) << "the last item on the page's last row";
  // An item inside a closed parent is not on show and cannot be the top.
  const HTREEITEM hidden = AddItem(tree, books, "inside");
  EXPECT_FALSE(SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(hidden)));
  // A refused request must leave the scroll position as it was.
  EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), top);
}

// The wheel over the tree scrolls it while another control has the focus.
TEST_F(TreeView, TheWheelScrollsTheTreeUnderThePointer) {
  // Empties the tree, so an item's index in `rows` is also its row number. The fixture's root,
  // music and books are stale from here on.
  SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  std::vector<HTREEITEM> rows;
  for (int i = 0; i < 40; ++i) rows.push_back(AddItem(tree, TVI_ROOT, ("item" + std::to_string(i)).c_str()));
  HWND other = Make("EDIT", "", ES_AUTOHSCROLL, 220, 10, 100, 22, 41);
  SetFocus(other);
  Pump();
  const RECT first = Rect(rows[0]);
  // Guards the division that follows against a height of zero.
  ASSERT_GT(first.bottom, first.top);
  // Only whole rows count. With rows of 16 pixels this is 200 / 16 = 12, and the last possible top
  // row would be 40 - 12 = 28.
  const int perPage = 200 / (first.bottom - first.top);
  POINT at{50, 60};
  ClientToScreen(tree, &at);
  // Gives the index of the top row, or 40 if the tree names an item that is not in `rows`, which
  // no step expects.
  auto top = [&] {
    const HTREEITEM first = Next(TVGN_FIRSTVISIBLE);
    return static_cast<int>(std::find(rows.begin(), rows.end(), first) - rows.begin());
  };
  wheeltest::TurnWheel(at, [] { Pump(); }, top, 40 - perPage);
  EXPECT_EQ(GetFocus(), other);
}

// The selected item of a tree without the focus stands out and its text
// reads well on it, whatever colours the tree was given.
TEST_F(TreeView, AnInactiveSelectionKeepsItsTextReadable) {
  SetWindowLongPtrA(tree, GWL_STYLE, GetWindowLongPtrA(tree, GWL_STYLE) | TVS_SHOWSELALWAYS);
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(books));
  HWND other = Make("EDIT", "", ES_AUTOHSCROLL, 220, 10, 100, 22, 41);
  selectiontest::CheckInactiveSelection(
      [&](const selectiontest::ListColours& colours) {
        SendMessageA(tree, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(colours.text));
        SendMessageA(tree, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(colours.background));
        // The focus is moved away in each round before painting, so that the row is drawn as an
        // inactive selection.
        SetFocus(other);
        // New colours are seen in the pixel read only after a repaint, which the Pump below
        // carries out.
        InvalidateRect(tree, nullptr, TRUE);
        Pump();
      },
      [&] {
        // Inside the item's label, right of its text.
        const RECT label = Rect(books);
        // `right` is just outside the label, so two pixels back is inside it, on the background
        // and clear of the letters.
        POINT at{label.right - 2, (label.top + label.bottom) / 2};
        ClientToScreen(tree, &at);
        // The pixel is read from the host, not the tree, so the point goes by way of the screen
        // and then loses the host's offset.
        return TwlTestGetWindowPixel(host, at.x - kLeft, at.y - kTop);
      });
}

TEST_F(TreeView, DraggingAnItemTellsTheParentOnce) {
  const RECT label = Rect(books);
  POINT from{label.left + 3, (label.top + label.bottom) / 2};
  ClientToScreen(tree, &from);
  TwlTestMouseButton(VK_LBUTTON, TRUE, from.x, from.y);
  Pump();
  // The first move has to be far enough to count as a drag; the second, with the button still
  // down, must not start another.
  TwlTestMouseMove(from.x + 10, from.y + 10);
  Pump();
  TwlTestMouseMove(from.x + 20, from.y + 20);
  Pump();
  TwlTestMouseButton(VK_LBUTTON, FALSE, from.x + 20, from.y + 20);
  Pump();
  // Counts this note alone, so other notices caused by the press or the release do not matter.
  EXPECT_EQ(std::count(treeNotes.begin(), treeNotes.end(), "begindrag books"), 1);
}

}  // namespace
