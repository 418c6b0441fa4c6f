// The controls dialogs bring: the progress bar, the combo box's search by
// prefix, menu items appended, and the stored template form.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/resources/DialogFormat.h"

namespace {

// Creates bare controls, a menu and a dialog template block, and checks their answers through the
// messages and functions a program would use. The control windows are ownerless popups, so they
// need no parent dialog, and each test destroys what it made. The template test works on memory
// alone: it builds a block, reads it back and then feeds the reader damaged copies.
HWND MakeChild(const char* className, DWORD style) {
  return CreateWindowExA(0, className, "", WS_POPUP | style, 0, 0, 120, 20, nullptr, nullptr, nullptr, nullptr);
}

TEST(DialogControlsTest, ProgressBarKeepsItsPositionInItsRange) {
  HWND bar = MakeChild(PROGRESS_CLASSA, 0);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 0);
  EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 50, 0), 0);
  // PBM_SETPOS returns the position before the call, here 50. The new one is held to the default
  // range of 0 to 100, so 150 is stored as 100.
  EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 150, 0), 50);
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 100);
  SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(-5), 0);
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 0);
  // The low word is the minimum and the high word the maximum. The position 0 now lies below the
  // range and is raised to 10.
  SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(10, 20));
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 10);
  DestroyWindow(bar);
}

TEST(DialogControlsTest, ComboBoxSelectsByPrefix) {
  // Without CBS_SORT the entries keep the order they are added in, so "1x" is 0, "10x" 1, "2x" 2
  // and "4x" 3.
  HWND combo = MakeChild(WC_COMBOBOXA, CBS_DROPDOWNLIST);
  for (const char* speed : {"1x", "10x", "2x", "4x"})
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(speed));
  struct Case {
    const char* why;
    // The search begins at the entry after this index and comes to the index itself last; -1
    // starts at the top.
    int after;
    const char* text;
    LRESULT found;
  };
  const Case cases[] = {
      {"a whole entry", -1, "2x", 2},
      {"a prefix finds the first that begins with it", -1, "1", 0},
      {"after an index the search goes on from there", 0, "1", 1},
      {"and wraps past the end", 1, "1", 0},
      {"case does not matter", -1, "4X", 3},
      {"no entry begins with it", -1, "8x", CB_ERR},
  };
  for (const Case& c : cases) {
    // Selects a known entry first, so that a search that finds nothing can be seen to leave the
    // selection at 3.
    SendMessageA(combo, CB_SETCURSEL, 3, 0);
    const LRESULT found = SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(c.after),
                                       reinterpret_cast<LPARAM>(c.text));
    EXPECT_EQ(found, c.found) << c.why;
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.found == CB_ERR ? 3 : c.found) << c.why;
  }
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("1")), CB_ERR);
  DestroyWindow(combo);
}

TEST(DialogControlsTest, AppendedMenuItemsComeLast) {
  HMENU menu = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 5, "first"));
  ASSERT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenuA(menu, MF_STRING | MF_GRAYED, 16, "About"));
  EXPECT_EQ(GetMenuItemCount(menu), 3);
  MENUITEMINFOA info{};
  // The size must be filled in before the call, and fMask names the fields to be fetched.
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID;
  // TRUE makes the 1 a position, counted from 0. The separator was given the id 0, so it is looked
  // up by its place.
  ASSERT_TRUE(GetMenuItemInfoA(menu, 1, TRUE, &info));
  EXPECT_EQ(info.fType & MFT_SEPARATOR, static_cast<UINT>(MFT_SEPARATOR));
  ASSERT_TRUE(GetMenuItemInfoA(menu, 2, TRUE, &info));
  EXPECT_EQ(info.wID, 16u);
  EXPECT_EQ(info.fState & MFS_GRAYED, static_cast<UINT>(MFS_GRAYED));
  char text[16] = {};
  GetMenuStringA(menu, 16, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "About");
  DestroyMenu(menu);
}

TEST(DialogControlsTest, TemplateBlocksAreReadBackOrRefused) {
  twl::resources::DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION;
  dialog.rect = {1, 2, 267, 241};
  dialog.font = "MS Sans Serif";
  dialog.caption = "Kilnar";
  twl::resources::DialogControl control;
  control.className = "BUTTON";
  control.id = 1015;
  control.caption = "Schließen";
  // The negative x checks that coordinates are read back as signed values.
  control.rect = {-3, 219, 80, 13};
  // Two equal controls: finding the second intact shows that the reader stepped over the first one
  // and its texts correctly.
  dialog.controls = {control, control};
  const std::vector<uint8_t> block = twl::resources::BuildDialogBlock(dialog);
  const auto read = twl::resources::ReadDialogBlock(block.data(), block.size());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->caption, "Kilnar");
  ASSERT_EQ(read->controls.size(), 2u);
  EXPECT_EQ(read->controls[1].caption, "Schließen");
  EXPECT_EQ(read->controls[1].rect.x, -3);
  EXPECT_EQ(read->controls[1].id, 1015);
  // Cut anywhere, or with a byte too many, the block is refused.
  for (size_t size = 0; size < block.size(); ++size)
    EXPECT_FALSE(twl::resources::ReadDialogBlock(block.data(), size)) << size;
  std::vector<uint8_t> longer = block;
  // Even a zero byte at the end is refused, so a block has to be used up exactly.
  longer.push_back(0);
  EXPECT_FALSE(twl::resources::ReadDialogBlock(longer.data(), longer.size()));
  EXPECT_FALSE(twl::resources::ReadDialogBlock(nullptr, 0));
}

}  // namespace
