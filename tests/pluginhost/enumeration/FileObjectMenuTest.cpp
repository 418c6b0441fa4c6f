// File-object menus in process: items of a plug-in's table added through
// the host API, numbered depth-first when shown, the chosen one executed
// with its own command id, each item data freed once, each submenu
// destroyed once, and what the host refuses of a plug-in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pluginhost/enumeration/EnumerationHandles.h"
#include "pluginhost/enumeration/FileObjectMenu.h"
#include "pluginhost/hostapi/HostApi.h"
#include "twlwin/testing_desktop.h"

namespace {

// Checks a pop-up menu from the adding of plug-in items to the freeing of their data, without a
// user. A fixture adds entries through the host API, a choice is pushed in advance, and TrackPopup
// takes that choice and runs the item it names. The table's functions write each call into one
// shared list, so a test can check what was called, with which data and in what order.
struct MenuCall {
  std::string what;
  PLUGIN_ITEMDATA data;
  DWORD command;
};
// One list for the whole program, since the recording functions are plain pointers without state.
// The fixture's constructor clears it, so create the fixture before anything that records.
std::vector<MenuCall>& MenuCalls() {
  static std::vector<MenuCall> calls;
  return calls;
}

uintptr_t RecordExecute(PLUGIN_ITEMDATA data, DWORD one, DWORD command, HWND) {
  MenuCalls().push_back({"execute", data, command});
  return one;
}
void RecordFree(PLUGIN_ITEMDATA data) { MenuCalls().push_back({"free", data, 0}); }

// The slots not set here stay null, so a menu must get by with these two functions.
FileObjectEnumeratorProviderInterface RecordingTable() {
  FileObjectEnumeratorProviderInterface table{};
  table.FILEENUMPROVIDER_ExecuteCommand = &RecordExecute;
  table.MENUITEM_Free = &RecordFree;
  return table;
}

MENUITEMINFOA Entry(const char* text, UINT command, HMENU submenu = nullptr) {
  MENUITEMINFOA entry{};
  entry.cbSize = sizeof entry;
  // The submenu bit is set only when there is a submenu; hSubMenu counts only if the mask names
  // it.
  entry.fMask = MIIM_TYPE | MIIM_ID | (submenu ? MIIM_SUBMENU : 0);
  entry.fType = MFT_STRING;
  entry.wID = command;
  entry.hSubMenu = submenu;
  entry.dwTypeData = const_cast<char*>(text);
  entry.cch = static_cast<UINT>(std::strlen(text));
  return entry;
}

HMENU SubmenuOf(std::initializer_list<std::pair<const char*, UINT>> entries) {
  HMENU submenu = CreatePopupMenu();
  UINT position = 0;
  for (const auto& [text, command] : entries) {
    MENUITEMINFOA entry = Entry(text, command);
    // TRUE makes the number a position, not a command id, so the entries keep the order of the
    // list.
    InsertMenuItemA(submenu, position++, TRUE, &entry);
  }
  return submenu;
}

struct MenuFixture {
  MenuFixture() {
    MenuCalls().clear();
    TwlTestResetMenus();
    owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ~MenuFixture() { DestroyWindow(owner); }
  // Adds through the host API while the menu is handed out, as a
  // plug-in's AddMenuItems does.
  BOOL Add(CFileObjectMenu& menu, const MENUITEMINFOA& entry, PLUGIN_ITEMDATA data, const void* slots) {
    // The handle is good while this object lives, here for one call. Adding two entries thus uses
    // two hand-outs of the same menu.
    CHandedOutFileObjectMenu handedOut(menu);
    return GetHostApiTable()->HOST_AddMenuItem(handedOut.GetHandle(), &entry, data, slots);
  }
  std::string Shown() {
    char text[1024] = {};
    // Asks for the latest menu shown, so at least one TrackPopup must have reached the display
    // before.
    TwlTestGetMenuTrack(TwlTestMenuTrackCount() - 1, nullptr, text, sizeof text);
    return text;
  }
  HWND owner = nullptr;
  // Items call MENUITEM_Free in this table when they are destroyed. The tests declare the fixture
  // before their menus, so the table outlives them.
  const FileObjectEnumeratorProviderInterface table = RecordingTable();
};

TEST(FileObjectMenu, IdsRunDepthFirstAndTheChosenChildRunsItsOwnCommand) {
  MenuFixture fixture;
  HMENU submenu = SubmenuOf({{"One", 11}, {"Two", 12}, {"Three", 13}});
  {
    CFileObjectMenu menu(fixture.owner);
    ASSERT_TRUE(fixture.Add(menu, Entry("First", 7, submenu), 101, &fixture.table));
    ASSERT_TRUE(fixture.Add(menu, Entry("Second", 8), 102, &fixture.table));
    // The choice is an id given on showing, and it must be pushed before TrackPopup. Counting
    // depth-first gives First 1, One 2, Two 3, Three 4 and Second 5, so 3 picks "Two", whose own
    // command is 12.
    TwlTestPushMenuChoice(3);
    EXPECT_TRUE(menu.TrackPopup(5, 6, TPM_RIGHTBUTTON));
    EXPECT_EQ(fixture.Shown(), "1 First >\n  2 One\n  3 Two\n  4 Three\n5 Second\n");
    TWL_MENU_TRACK track{};
    TwlTestGetMenuTrack(0, &track, nullptr, 0);
    // The caller asked for the right button alone. The other two flags are added by the menu, so
    // that the chosen id comes back as the return value and no command message goes to the owner.
    EXPECT_EQ(track.flags, static_cast<UINT>(TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD));
    EXPECT_EQ(track.owner, fixture.owner);
    ASSERT_EQ(MenuCalls().size(), 1u);
    EXPECT_EQ(MenuCalls()[0].what, "execute");
    EXPECT_EQ(MenuCalls()[0].data, 101u) << "a child shares its entry's data";
    EXPECT_EQ(MenuCalls()[0].command, 12u) << "the entry's identifier before numbering";
    EXPECT_TRUE(IsMenu(submenu)) << "the pop-up only borrowed the submenu";

    TwlTestPushMenuChoice(0);
    EXPECT_FALSE(menu.TrackPopup(5, 6, TPM_RIGHTBUTTON)) << "dismissed";
    EXPECT_EQ(MenuCalls().size(), 1u) << "nothing executed";
  }
  EXPECT_FALSE(IsMenu(submenu)) << "destroyed with its item";
  // One execution and two frees. The three children use their entry's data, 101, and must not free
  // it again.
  ASSERT_EQ(MenuCalls().size(), 3u);
  EXPECT_EQ(MenuCalls()[1].what + std::to_string(MenuCalls()[1].data), "free101") << "once, not per child";
  EXPECT_EQ(MenuCalls()[2].what + std::to_string(MenuCalls()[2].data), "free102");
}

TEST(FileObjectMenu, AnEmptyMenuIsNotShown) {
  MenuFixture fixture;
  CFileObjectMenu menu(fixture.owner);
  EXPECT_TRUE(menu.IsEmpty());
  EXPECT_FALSE(menu.TrackPopup(0, 0, TPM_RIGHTBUTTON));
  EXPECT_EQ(TwlTestMenuTrackCount(), 0);
}

TEST(FileObjectMenu, TheHostRefusesWhatItCannotTakeOver) {
  MenuFixture fixture;
  CFileObjectMenu menu(fixture.owner);
  MENUITEMINFOA shortRecord = Entry("Short", 1);
  shortRecord.cbSize = 44;  // the 32-bit record: its fields are not where this layer's are
  EXPECT_FALSE(fixture.Add(menu, shortRecord, 1, &fixture.table));
  MENUITEMINFOA oldForm = Entry("Old", 1);
  oldForm.cbSize = MENUITEMINFOA_SIZE_WITHOUT_BITMAP;
  EXPECT_FALSE(fixture.Add(menu, oldForm, 1, &fixture.table));
  // Without a table there would be nothing to execute the item with or to free its data.
  EXPECT_FALSE(fixture.Add(menu, Entry("No table", 1), 1, nullptr));
  MENUITEMINFOA notAMenu = Entry("Stale submenu", 1, reinterpret_cast<HMENU>(0x7FFFFFF0));
  EXPECT_FALSE(fixture.Add(menu, notAMenu, 1, &fixture.table));
  MENUITEMINFOA later = Entry("Later", 1);
  HOST_FILEOBJECTMENU stale = nullptr;
  {
    CHandedOutFileObjectMenu handedOut(menu);
    stale = handedOut.GetHandle();
  }
  // The entry is in good form and the menu still exists; the expired handle alone is the reason
  // for the refusal.
  EXPECT_FALSE(GetHostApiTable()->HOST_AddMenuItem(stale, &later, 1, &fixture.table)) << "only during the call";
  EXPECT_TRUE(menu.IsEmpty());
  // Data passes to the host only when an add succeeds. Freeing it on refusal would free it twice
  // once the plug-in does so itself.
  EXPECT_TRUE(MenuCalls().empty()) << "refused data stays the plug-in's";
}

TEST(FileObjectMenu, TheTextIsCopiedBoundedWithItsRealLength) {
  MenuFixture fixture;
  CFileObjectMenu menu(fixture.owner);
  char text[] = "Longer text";
  MENUITEMINFOA overstated = Entry(text, 1);
  overstated.cch = 1000;  // more than the text holds: read to its end only
  MENUITEMINFOA understated = Entry(text, 2);
  // "Longer text" has 11 characters, so a bound of 6 leaves "Longer", while the 1000 above must
  // stop at the terminator after 11.
  understated.cch = 6;  // a bound: the copy stops there
  ASSERT_TRUE(fixture.Add(menu, overstated, 1, &fixture.table));
  ASSERT_TRUE(fixture.Add(menu, understated, 2, &fixture.table));
  std::strcpy(text, "Changed");  // the plug-in's buffer is its own again
  EXPECT_STREQ(menu.GetItem(0)->GetText(), "Longer text");
  EXPECT_STREQ(menu.GetItem(1)->GetText(), "Longer");
  // The choice 0 dismisses the menu, but it was still shown and its text recorded.
  TwlTestPushMenuChoice(0);
  menu.TrackPopup(0, 0, 0);
  EXPECT_EQ(fixture.Shown(), "1 Longer text\n2 Longer\n");
}

TEST(FileObjectMenu, AnItemWithoutCommandFunctionsAnswersZeroAndFreesNothing) {
  MenuFixture fixture;
  const FileObjectEnumeratorProviderInterface empty{};
  {
    CFileObjectMenu menu(fixture.owner);
    // The add succeeds because a table is given, even though its functions are all null; they are
    // looked at when the item is used. Executing then answers 0, and the item's end frees nothing.
    ASSERT_TRUE(fixture.Add(menu, Entry("Inert", 4), 9, &empty));
    EXPECT_EQ(menu.GetItem(0)->Execute(fixture.owner), 0u);
  }
  EXPECT_TRUE(MenuCalls().empty());
}

}  // namespace
