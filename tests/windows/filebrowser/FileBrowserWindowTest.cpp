// The file browser in this process, over folders listed slowly by
// TestEnum.dll (batches of 50 with a pause), polled by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "display/controls/DDControl.h"
#include "display/controls/DDControlServices.h"
#include "display/intro/Intro.h"
#include "foundation/appcore/ProgramIcons.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/runtime/CriticalSection.h"
#include "foundation/runtime/Error.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListEntriesBlock.h"
#include "playback/playlist/PlayListEntriesDataObject.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/loading/PlugInLoader.h"
#include "skins/skin/Skin.h"
#include "support/BuildFolders.h"
#include "support/OwnedUserInterface.h"
#include "support/BuiltInSkinDisplay.h"
#include "support/RecordingLogFront.h"
#include "support/TestPaths.h"
#include "twlwin/testing_desktop.h"
#include "twlwin/testing_display.h"
#include "twlwin/testing_gdi.h"
#include "twlwin/testing_user.h"
#include "windows/filebrowser/FileBrowserWindow.h"
#include "windows/filebrowser/PathText.h"
#include "windows/filebrowser/WidthQuotient.h"

namespace {

// Runs a real file browser window inside the test process, with TestEnum.dll loaded to list
// folders, and checks its tree, list, path field, menus, dragging, stored width ratio and
// introduction. SetUp builds the display and plug-in systems, then a test calls Make for the
// window, MakeFolder for directories on disk and AddTreeFolder for a tree item. Expanding or
// selecting that item starts a listing, which PollUntilListed drives with OnTick until it ends.
// Tree items carry pointers to the folder records in infos, so the tests check the same records
// that the listings fill. FileBrowserInputTest adds simulated keys and mouse input, and reads from
// the log what the plug-in heard.
constexpr char kQuotientValue[] = "FileBrowser_TreeListWidthQuotient";

// The code decides what `item` means: the parent for TVGN_CHILD, the preceding sibling for
// TVGN_NEXT. A null result ends the chain.
HTREEITEM NextItem(HWND tree, UINT code, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

// `data` is the item's lParam: either a marker such as kLoadingData or the pointer of a folder
// record.
struct ItemInfo {
  std::string text;
  LPARAM data;
};

// Text longer than 511 characters is cut to the buffer. Both the buffer and the item start zeroed,
// so a failed query gives an empty text and data 0.
ItemInfo InfoOf(HWND tree, HTREEITEM item) {
  char text[512] = "";
  TVITEMA data{};
  data.mask = TVIF_TEXT | TVIF_PARAM | TVIF_HANDLE;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
  return {text, data.lParam};
}

// Takes direct children only, following the sibling links, so the result has the order the tree
// shows. It is empty for an item without children.
std::vector<ItemInfo> ChildrenOf(HWND tree, HTREEITEM item) {
  std::vector<ItemInfo> children;
  for (HTREEITEM child = NextItem(tree, TVGN_CHILD, item); child; child = NextItem(tree, TVGN_NEXT, child))
    children.push_back(InfoOf(tree, child));
  return children;
}

class FileBrowserWindowTest : public ::testing::Test {
 protected:
  // Installed for the window under test, which finds it by itself.
  twltest::OwnedUserInterface owned;

  // The order counts: the enumeration and filter systems are given the loader's manager after the
  // plug-in was loaded into it. A display that does not start ends SetUp with a fatal failure, and
  // the test body is then skipped.
  void SetUp() override {
    ASSERT_TRUE(twltest::StartDisplayWithBuiltInSkin(owned.Get()));
    // The window's rows and the lists' icons come from the user
    // interface's system.
    InitIconManager(system.GetIconManager(), GetModuleHandleA(nullptr));
    const std::string plugIns = twltest::MakeTempDir("plugins");
    std::filesystem::copy_file(std::string(TWL_TEST_ENUM_DIR) + "/TestEnum.dll", plugIns + "/TestEnum.dll");
    loader.LoadPlugIns(plugIns.c_str());
    enumeration.Init(&loader.GetManager(), &infos, environment, disk);
    filters.Init(&loader.GetManager());
  }
  // Takes things down from the user to the used: the window first, then the systems that work with
  // the plug-in, then the DLL, and the skin and display last. It also runs after tests that closed
  // the window themselves and after a failed SetUp, so PrepareExit and Destroy must bear a second
  // call and a window that was not created.
  void TearDown() override {
    window.PrepareExit();
    window.Destroy();
    filters.Exit();
    enumeration.Exit();
    loader.UnloadPlugIns();
    ui.Display().GetDDSkin().Release();
    ui.Display().ExitDisplay();
  }

  // May be called again once PrepareExit and Destroy have closed the window; the tests of stored
  // values reopen the same object this way. Pumping handles the messages that creation and showing
  // left in the queue.
  void Make() {
    window.Create(nullptr);
    window.Show(true);
    TwlTestPumpMessages();
  }

  // A folder of `count` subfolders named so that directory order is no
  // sorted order, and two files; its TestEnum URL.
  std::string MakeFolder(int count) {
    folderPath = twltest::MakeTempDir("slow");
    for (int index = 0; index < count; ++index) {
      // Multiplying by 37 visits each number below `count` once, provided count is no multiple of
      // 37. With 400, the indexes 0, 1 and 2 give d1000, d1037 and d1074, and index 11 gives 407 %
      // 400 = 7, so d1007. The added 1000 keeps the names equally long, so that text order is
      // number order.
      const int scrambled = (index * 37) % count;
      std::filesystem::create_directory(folderPath + "/d" + std::to_string(1000 + scrambled));
    }
    twltest::WriteFile(folderPath + "/one.txt", "1");
    twltest::WriteFile(folderPath + "/two.txt", "2");
    return "tenum://0" + folderPath;
  }

  // Puts a folder into the tree beside the desktop, unlisted: the Dummy
  // child gives it its button, as the window gives every new folder.
  HTREEITEM AddTreeFolder(const std::string& url) {
    // The item holds this bare pointer as its lParam, while the record belongs to infos. As infos
    // is declared before the window, it is destroyed after it.
    FolderInfoRecord* folder = infos.folders.Get(url.c_str());
    TVINSERTSTRUCTA insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>("slow");
    insert.item.lParam = reinterpret_cast<LPARAM>(folder);
    const HWND tree = window.GetTree();
    auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    // The same structure serves for the child: parent, text and marker change, the mask and the
    // insert position stay.
    insert.hParent = item;
    insert.item.pszText = const_cast<char*>("Dummy");
    insert.item.lParam = CFileBrowserWindow::kDummyData;
    SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
    return item;
  }

  // Polls as the ticks would until the item's listing ended; calls
  // `afterPoll` after each poll.
  template <class AfterPoll>
  int PollUntilListed(HTREEITEM item, AfterPoll afterPoll) {
    // Returns the number of ticks made, 0 when nothing was pending. The 30 seconds keep a listing
    // that never ends from hanging the run; the loop then simply stops with the item still
    // pending, and it is the caller's checks that notice.
    int polls = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (window.IsPending(item) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      window.OnTick();
      ++polls;
      // Also runs after the tick that ended the listing, so a callback has to ask IsPending before
      // it expects the loading child.
      afterPoll();
    }
    return polls;
  }

  // The fixture's own user interface, which the display and the window share.
  CUserInterface& ui = owned.Get();
  twltest::RecordingLogFront log;
  CPlugInLoader loader;
  CSystem& system = owned.System();
  InfoDataBases infos;
  // The listings' own icons: none, so each entry shows icon 0.
  CHostEnvironment environment;
  CFileSystem disk;
  CPlayerSystem players{disk, infos.files, infos.folders};
  CFileFilterSystem filters;
  CFileObjectEnumerationSystem enumeration;
  // Declared after the players, filters and enumeration because its constructor takes them; for
  // the same reason it is destroyed before them.
  CFileBrowserWindow window{ui.WindowHost(), ui.WindowParts().help, players, system.GetIconManager(), filters,
                            enumeration};
  std::string folderPath;
};

TEST_F(FileBrowserWindowTest, ExpandingListsSubfoldersUnderTheLoadingChildInOrderWithoutDuplicates) {
  Make();
  const std::string url = MakeFolder(400);
  const HTREEITEM item = AddTreeFolder(url);
  const HWND tree = window.GetTree();
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
  // Expanding only starts the listing. No tick has been made yet, so the item must have exactly
  // one child, the loading one.
  ASSERT_TRUE(window.IsPending(item));
  std::vector<ItemInfo> children = ChildrenOf(tree, item);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0].data, CFileBrowserWindow::kLoadingData) << "the loading child replaces the Dummy";
  size_t growing = 0;
  // Each flag is combined with &= over all polls, so a single bad state in between is remembered
  // even if the final tree is right.
  bool ordered = true, unique = true, loadingFirst = true;
  const int polls = PollUntilListed(item, [&] {
    const std::vector<ItemInfo> now = ChildrenOf(tree, item);
    std::vector<std::string> names;
    // Data above kLoadingData is taken for a folder record's pointer. The loading child is left
    // out, since its text would upset the order check.
    for (const ItemInfo& child : now)
      if (child.data > CFileBrowserWindow::kLoadingData) names.push_back(child.text);
    if (window.IsPending(item)) loadingFirst &= !now.empty() && now[0].data == CFileBrowserWindow::kLoadingData;
    ordered &= std::is_sorted(names.begin(), names.end());
    // The set drops repeated names: d1000, d1000, d1037 would give 2 against 3.
    unique &= std::set<std::string>(names.begin(), names.end()).size() == names.size();
    if (names.size() > growing) growing = names.size();
  });
  // 400 folders in batches of 50 are at least eight batches, so the callback sees the tree half
  // filled, which the three flags depend on.
  EXPECT_GT(polls, 1) << "the listing arrives in several polls";
  EXPECT_TRUE(ordered) << "later folders take their sorted places";
  EXPECT_TRUE(unique) << "a folder already shown is moved, not added again";
  EXPECT_TRUE(loadingFirst);
  children = ChildrenOf(tree, item);
  ASSERT_EQ(children.size(), 400u) << "the loading child is gone";
  EXPECT_EQ(children.front().text, "d1000");
  EXPECT_EQ(children.back().text, "d1399");
  // Held while the record is read and released when the body ends, before TearDown closes the
  // window.
  CriticalSectionLock lock(infos.folders.GetLock());
  const FolderInfoRecord* folder = infos.folders.Find(url.c_str());
  // Compared exactly: expanding in the tree asks for folders only, so the files must not be marked
  // complete.
  EXPECT_EQ(folder->cacheFlags, FOLDERCACHE_FOLDERS_COMPLETE);
  EXPECT_EQ(folder->cachedFolders.size(), 400u);
}

TEST_F(FileBrowserWindowTest, SelectingAFolderWhoseSubfoldersAreListedExtendsThatListing) {
  Make();
  const std::string url = MakeFolder(300);
  const HTREEITEM item = AddTreeFolder(url);
  const HWND tree = window.GetTree();
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
  // One tick lets the folder listing get under way before the selection asks for the files as
  // well.
  window.OnTick();
  const size_t before = window.GetPendingCount();
  // "All files (*.*)", the last entry: the text files are shown too.
  const HWND filters = window.GetFilterCombo();
  // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so the filter is chosen before the folder is
  // selected.
  SendMessageA(filters, CB_SETCURSEL, static_cast<WPARAM>(SendMessageA(filters, CB_GETCOUNT, 0, 0) - 1), 0);
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  ASSERT_EQ(window.GetCurrentFolder(), item);
  EXPECT_EQ(window.GetPendingCount(), before) << "no second listing of the folder";
  std::vector<std::string> rows = window.DescribeRows();
  // The tree's listing now serves the list too, which shows a single loading row until it ends.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "loading"), 1);
  PollUntilListed(item, [] {});
  rows = window.DescribeRows();
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "loading"), 0);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind("folder ", 0) == 0; }),
            300);
  // The files come after all folders, though the listing was begun for the folders alone.
  const std::vector<std::string> tail(rows.end() - 2, rows.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"file one.txt", "file two.txt"}));
  // Both flags are expected here: the one listing completed the folders and the files.
  CriticalSectionLock lock(infos.folders.GetLock());
  EXPECT_EQ(infos.folders.Find(url.c_str())->cacheFlags,
            FOLDERCACHE_FILES_COMPLETE | FOLDERCACHE_FOLDERS_COMPLETE);
}

TEST_F(FileBrowserWindowTest, ClosingWhileListingsRunEndsThemAndCachesNothing) {
  Make();
  // 2000 folders are 40 batches, so the listing is still running after the one tick below.
  const std::string url = MakeFolder(2000);
  const HTREEITEM item = AddTreeFolder(url);
  SendMessageA(window.GetTree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  window.OnTick();
  ASSERT_TRUE(window.HasPendingEnumerations());
  window.PrepareExit();
  window.Destroy();
  EXPECT_FALSE(window.HasPendingEnumerations());
  EXPECT_FALSE(window.IsTicking());
  // Whatever the providers had not delivered is gone with their listing.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The pause gives late batches time to arrive, and pumping handles messages posted meanwhile;
  // neither may change the record any more.
  TwlTestPumpMessages();
  CriticalSectionLock lock(infos.folders.GetLock());
  const FolderInfoRecord* folder = infos.folders.Find(url.c_str());
  // A listing cut short must not count as complete, or the partial contents would pass for the
  // whole folder.
  EXPECT_EQ(folder->cacheFlags, 0);
  EXPECT_TRUE(folder->listeners.empty()) << "no row or tree item listens any more";
}

// Input as a user gives it: keys to the focused control of the window,
// clicks at a row's centre on the screen.
class FileBrowserInputTest : public FileBrowserWindowTest {
 protected:
  // The listed folder of three subfolders and two files, current, all
  // files shown; at the tree's top level, so without an up row.
  void ShowListedFolder() {
    Make();
    const HTREEITEM item = AddTreeFolder(MakeFolder(3));
    const HWND filters = window.GetFilterCombo();
    SendMessageA(filters, CB_SETCURSEL, static_cast<WPARAM>(SendMessageA(filters, CB_GETCOUNT, 0, 0) - 1), 0);
    SendMessageA(window.GetTree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    PollUntilListed(item, [] {});
    // The input tests address rows by these positions: 0 is the control item, 1 to 3 are the
    // folders, 4 is one.txt and 5 is two.txt.
    ASSERT_EQ(window.DescribeRows(), (std::vector<std::string>{"item TestEnum item", "folder d1000", "folder d1001",
                                                               "folder d1002", "file one.txt", "file two.txt"}));
    // Simulated keys go to the focused control of the foreground window, so the list has to be it
    // before a test presses anything.
    SetForegroundWindow(window.GetWindowHandle());
    SetFocus(window.GetList());
  }
  // Changes only the bits in `mask`: LVIS_FOCUSED for both moves the focus to a row and leaves its
  // selection alone.
  void SetRowState(int row, UINT state, UINT mask) {
    LVITEMA item{};
    item.state = state;
    item.stateMask = mask;
    SendMessageA(window.GetList(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
  // Ctrl is held down around the key. Pumping at the end makes the window handle the input before
  // the test looks at the result.
  void Press(UINT key, bool ctrl = false) {
    if (ctrl) TwlTestKey(VK_CONTROL, TRUE);
    TwlTestKeyPress(key);
    if (ctrl) TwlTestKey(VK_CONTROL, FALSE);
    TwlTestPumpMessages();
  }
  POINT RowCentre(int row) {
    // LVM_GETITEMRECT reads from `left` which part of the row is wanted, then overwrites the whole
    // rectangle with the answer.
    RECT rect{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(window.GetList(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(window.GetList(), &centre);
    return centre;
  }
  // The presses are queued without pumping in between, so two of them at the same point reach the
  // list as a double click.
  void Click(int button, int row, int times) {
    const POINT at = RowCentre(row);
    for (int click = 0; click < times; ++click) {
      TwlTestMouseButton(button, TRUE, at.x, at.y);
      TwlTestMouseButton(button, FALSE, at.x, at.y);
    }
    TwlTestPumpMessages();
  }
  // Counts matches anywhere in the whole log so far, so a line's beginning counts all lines that
  // share it, and the numbers add up during a test.
  size_t Count(const std::string& line) const {
    const std::string text = log.Text();
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count;
  }
};

TEST_F(FileBrowserInputTest, AControlItemHearsKeysOnItsRowAndDoubleClicks) {
  ShowListedFolder();
  SetRowState(0, LVIS_FOCUSED, LVIS_FOCUSED);
  Press(VK_F2);
  Press(VK_RETURN);
  Click(VK_LBUTTON, 0, 2);
  // 113 is VK_F2 and 13 is VK_RETURN. The double click comes as event 1 with key 0.
  EXPECT_EQ(Count("TestEnum: item 1 event 2 key 113\n"), 1u) << log.Text();
  EXPECT_EQ(Count("TestEnum: item 1 event 2 key 13\n"), 1u) << log.Text();
  EXPECT_EQ(Count("TestEnum: item 1 event 1 key 0\n"), 1u) << log.Text();
  // Keys on a folder's row reach no item.
  SetRowState(1, LVIS_FOCUSED, LVIS_FOCUSED);
  Press(VK_F2);
  // Still the three lines from above: F2 on the folder's row added none.
  EXPECT_EQ(Count("TestEnum: item "), 3u);
}

TEST_F(FileBrowserInputTest, CtrlASelectsEveryRowAndThePathNamesTheFoldersAndFiles) {
  ShowListedFolder();
  Press('A');
  EXPECT_EQ(SendMessageA(window.GetList(), LVM_GETSELECTEDCOUNT, 0, 0), 0) << "A alone selects nothing";
  Press('A', true);
  // All six rows, the control item included.
  EXPECT_EQ(SendMessageA(window.GetList(), LVM_GETSELECTEDCOUNT, 0, 0), 6);
  char text[4096] = "";
  GetWindowTextA(window.GetPathEdit(), text, sizeof text);
  const std::vector<std::string> items = ReadPathItems(text);
  // One fewer than the selected rows, as the control item contributes no path. Folder URLs end in
  // a slash here, file URLs do not.
  ASSERT_EQ(items.size(), 5u) << text;
  EXPECT_EQ(items.front(), "file://" + folderPath + "/d1000/");
  EXPECT_EQ(items.back(), "file://" + folderPath + "/two.txt");
}

TEST_F(FileBrowserInputTest, TheContextMenuOffersTheSelectionElseTheRowClicked) {
  ShowListedFolder();
  // Dismissed each time: what the providers were offered is in the log.
  TwlTestSetMenuScript([](HMENU, UINT, int, int, void*) { return 0; }, nullptr);
  Click(VK_RBUTTON, 5, 1);  // two.txt, nothing selected
  EXPECT_EQ(Count("TestEnum: menu for 1 files 0 folders\n"), 1u) << log.Text();
  Click(VK_RBUTTON, 0, 1);  // a control item is neither file nor folder
  // The shorter text matches a menu line of any counts, so a total of 1 shows that the click on
  // the control item added none.
  EXPECT_EQ(Count("TestEnum: menu for "), 1u) << log.Text();
  SetRowState(1, LVIS_SELECTED, LVIS_SELECTED);
  SetRowState(4, LVIS_SELECTED, LVIS_SELECTED);
  Click(VK_RBUTTON, 5, 1);  // the selection, not the row clicked
  // Row 1 is the folder and row 4 the file. Had the clicked row been offered instead, the log
  // would have a second line for 1 files 0 folders.
  EXPECT_EQ(Count("TestEnum: menu for 1 files 1 folders\n"), 1u) << log.Text();
  TwlTestSetMenuScript(nullptr, nullptr);
}

// A drop target that keeps the effects it was offered and the entries block
// of the drop; it takes nothing (answers no effect).
class EntriesTarget final : public IDropTarget {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    *object = (iid == IID_IUnknown || iid == IID_IDropTarget) ? this : nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  // Only counts and never deletes: the object stands on the test's stack and has to stay there
  // until RevokeDragDrop.
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }
  // On entry the effect holds what the source allows. It is left unchanged, which accepts the
  // drag; with DROPEFFECT_NONE, OLE would not call Drop.
  HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    offered = *effect;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
    offered = *effect;
    return S_OK;
  }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    offered = *effect;
    *effect = DROPEFFECT_LINK;
    FORMATETC format{CPlayListEntriesDataObject::GetClipboardFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    // Data without the entries format leaves `dropped` false, which the test reports as a failure.
    if (data->GetData(&format, &medium) != S_OK) return S_OK;
    // The block is read while the memory is locked, and unlocked before ReleaseStgMedium frees it.
    // GlobalSize can exceed the size once asked for, so it is an upper limit for the reader.
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(medium.hGlobal));
    dropped = ReadPlayListEntriesBlock(bytes, GlobalSize(medium.hGlobal), block);
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return S_OK;
  }

  ULONG references = 1;
  DWORD offered = 0;
  bool dropped = false;
  PlayListEntriesBlock block;
};

TEST_F(FileBrowserInputTest, DraggedRowsLeaveAsNewEntriesOfNoInstanceOfferedForLinkingOnly) {
  ShowListedFolder();
  // Covers x 0 to 99 and y 700 to 759 on the screen, so the drop point 50, 730 below lies at its
  // middle.
  const HWND target = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 700, 100, 60, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(target, nullptr);
  EntriesTarget recorder;
  ASSERT_EQ(RegisterDragDrop(target, &recorder), S_OK);
  const std::vector<std::string> before = window.DescribeRows();
  // Pressed on a row (which selects it), moved in steps onto the target,
  // let go there: the drag follows the queued input.
  struct Case {
    int row;
    DWORD kind;
    std::string url;
  };
  // Kind 0 is a file and kind 1 a folder. Unlike in the path field, the folder's URL has no slash
  // at its end.
  const Case cases[] = {{5, 0, "file://" + folderPath + "/two.txt"}, {1, 1, "file://" + folderPath + "/d1000"}};
  for (const Case& c : cases) {
    // Reset for each case, so that a drop that never arrives cannot pass with the results of the
    // case before.
    recorder.dropped = false;
    recorder.offered = 0;
    recorder.block = {};
    const POINT from = RowCentre(c.row);
    const POINT to{50, 730};
    // The whole gesture is queued before pumping: OLE's drag loop keeps control until the button
    // is released, so the release must already be waiting.
    TwlTestMouseButton(VK_LBUTTON, TRUE, from.x, from.y);
    // Twenty even steps, computed from the start each time so that rounding does not add up: from
    // x 250 to 50, step 1 is at 240 and step 20 exactly at 50.
    for (int step = 1; step <= 20; ++step)
      TwlTestMouseMove(from.x + (to.x - from.x) * step / 20, from.y + (to.y - from.y) * step / 20);
    TwlTestMouseButton(VK_LBUTTON, FALSE, to.x, to.y);
    TwlTestPumpMessages();
    EXPECT_EQ(recorder.offered, DROPEFFECT_LINK) << c.url;
    ASSERT_TRUE(recorder.dropped) << c.url;
    EXPECT_EQ(recorder.block.source, 0xFFFFFFFFu) << "no instance: the playlist window inserts copies";
    ASSERT_EQ(recorder.block.records.size(), 1u);
    EXPECT_EQ(recorder.block.records[0].kind, c.kind);
    EXPECT_EQ(recorder.block.records[0].url, c.url);
    if (c.kind == 0) {
      EXPECT_EQ(recorder.block.records[0].volume, 100u);
    }
  }
  EXPECT_EQ(window.DescribeRows(), before) << "nothing moves in the browser";
  // Revoked while the window and the recorder still exist, since OLE holds a pointer to the
  // recorder until then.
  RevokeDragDrop(target);
  DestroyWindow(target);
}

// Writes the bytes as they are, whatever their length or meaning, so that a test can store a value
// the window would not write.
void SeedQuotient(const std::vector<BYTE>& bytes) {
  HKEY key = nullptr;
  ASSERT_TRUE(OpenSettingsKey(KEY_WRITE, &key));
  ASSERT_EQ(RegSetValueExA(key, kQuotientValue, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

std::vector<BYTE> StoredQuotient() {
  HKEY key = nullptr;
  std::vector<BYTE> bytes;
  if (!OpenSettingsKey(KEY_READ, &key)) return bytes;
  DWORD size = 0;
  // The first query asks only for the size, the second fetches the data. A missing key or value
  // gives an empty vector, which equals no encoded quotient.
  if (RegQueryValueExA(key, kQuotientValue, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    bytes.resize(size);
    RegQueryValueExA(key, kQuotientValue, nullptr, nullptr, bytes.data(), &size);
  }
  RegCloseKey(key);
  return bytes;
}

TEST_F(FileBrowserWindowTest, ABrokenStoredQuotientGivesTheDefaultWhichIsStoredAtTheEnd) {
  // Two kinds of damage: a value of the right length that is no number, and one whose last byte is
  // missing.
  const std::vector<BYTE> nan = EncodeWidthQuotient(std::numeric_limits<double>::quiet_NaN());
  const std::vector<BYTE> seven(nan.begin(), nan.end() - 1);
  for (const auto& seeded : {nan, seven}) {
    SeedQuotient(seeded);
    Make();
    EXPECT_EQ(window.GetTreeWeight(), 0.5);
    EXPECT_EQ(window.GetListWeight(), 1.0);
    window.PrepareExit();
    window.Destroy();
    // The quotient is the tree's weight over the list's, 0.5 / 1.0, and closing the window must
    // have replaced the broken bytes with it.
    EXPECT_EQ(StoredQuotient(), EncodeWidthQuotient(0.5));
  }
}

TEST_F(FileBrowserWindowTest, TheSplitterStaysInsideTheClientAndItsRatioComesBack) {
  Make();
  const RECT splitter = window.GetSplitterRect();
  const int y = (splitter.top + splitter.bottom) / 2;
  const int x = splitter.left + 1;
  window.OnMouseButtonDown(0, x, y);
  // Far beyond either edge, so the splitter must stop at its limit. Both weights have to stay
  // above zero, or the ratio stored later would be zero or have no finite value.
  window.OnMouseMove(x - 5000, y);
  EXPECT_GE(window.GetSplitterRect().left, window.GetMargin(0)) << "not left of the left border";
  EXPECT_GT(window.GetTreeWeight(), 0);
  window.OnMouseMove(x + 5000, y);
  EXPECT_LE(window.GetSplitterRect().left, window.GetMargin(0) + window.GetClientWidth())
      << "not right of the client's right edge";
  EXPECT_GT(window.GetListWeight(), 0);
  window.OnMouseMove(x + 60, y);
  window.OnMouseButtonUp(0, x + 60, y);
  const double ratio = window.GetTreeWeight() / window.GetListWeight();
  // Makes sure the drag had an effect; with the default ratio, the comparison after reopening
  // would prove nothing.
  EXPECT_NE(ratio, 0.5);
  window.PrepareExit();
  window.Destroy();
  Make();
  EXPECT_DOUBLE_EQ(window.GetTreeWeight() / window.GetListWeight(), ratio);
}

// Where a control stands in the window's client area, as a tour's target.
RECT ClientRectOf(HWND control, HWND window) {
  RECT place{};
  GetWindowRect(control, &place);
  // A null source window means screen coordinates, and the count of 2 converts the rectangle as
  // its two corner points.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(FileBrowserWindowTest, TheIntroductionExplainsEachControlWhereItStands) {
  Make();
  const CIntro& intro = window.GetIntro();
  EXPECT_EQ(intro.GetName(), "File Browser");
  // In the order of the pages; -1 marks a page that points at no control. Each opening is compared
  // with the start of the page's text only.
  const struct {
    int control;
    const char* opening;
  } pages[] = {
      {-1, "The File Browser:\nEnables you to browse media files"},
      {CFileBrowserWindow::kTreeId, "Folder Tree:\n"},
      {CFileBrowserWindow::kListId, "File List:\n"},
      {CFileBrowserWindow::kAddButton, "Add Button:\n"},
      {CFileBrowserWindow::kAddAndPlayButton, "Add + Play Button:\n"},
      {CFileBrowserWindow::kRefreshButton, "Refresh Button:\n"},
      {CFileBrowserWindow::kPathEditId, "Path Field:\n"},
      {CFileBrowserWindow::kFilterComboId, "Filter List:\n"},
      {CFileBrowserWindow::kCloseButton, "Close Button:\nCloses the File Browser"},
      {-1, "That's the end of the file browser quick introduction."},
  };
  // Fatal, because checkTargets uses the introduction's page numbers as indexes into this array.
  ASSERT_EQ(intro.GetPageCount(), static_cast<int>(std::size(pages)));
  const HWND handle = window.GetWindowHandle();
  auto targetOf = [&](int control) -> RECT {
    switch (control) {
      case CFileBrowserWindow::kTreeId: return ClientRectOf(window.GetTree(), handle);
      case CFileBrowserWindow::kListId: return ClientRectOf(window.GetList(), handle);
      case CFileBrowserWindow::kPathEditId: return ClientRectOf(window.GetPathEdit(), handle);
      case CFileBrowserWindow::kFilterComboId: return ClientRectOf(window.GetFilterCombo(), handle);
      default: {
        // The buttons have no window handle to ask, so their place comes from the control list. An
        // unknown id gives an empty rectangle, which the width check in checkTargets rejects.
        const CDDControl* button = window.GetControls().FindById(control);
        return button ? button->GetRect() : RECT{};
      }
    }
  };
  auto checkTargets = [&](const char* when) {
    for (int index = 0; index < intro.GetPageCount(); ++index) {
      const CIntroPage* page = intro.GetPage(index);
      SCOPED_TRACE(std::string(when) + ": page " + std::to_string(index));
      EXPECT_EQ(page->GetControlId(), pages[index].control);
      EXPECT_EQ(page->GetText().rfind(pages[index].opening, 0), 0u) << page->GetText();
      EXPECT_TRUE(page->IsAvailable());
      if (pages[index].control < 0) {
        EXPECT_FALSE(page->HasTarget());
        continue;
      }
      const RECT expected = targetOf(pages[index].control);
      EXPECT_TRUE(expected.right > expected.left && SameRect(page->GetTarget(), expected))
          << page->GetTarget().left << "," << page->GetTarget().top << " " << page->GetTarget().right << ","
          << page->GetTarget().bottom;
    }
  };
  checkTargets("shown");

  // The splitter moves the tree and the list: their pages follow.
  const RECT splitter = window.GetSplitterRect();
  const int y = (splitter.top + splitter.bottom) / 2;
  window.OnMouseButtonDown(0, splitter.left + 1, y);
  window.OnMouseMove(splitter.left + 61, y);
  window.OnMouseButtonUp(0, splitter.left + 61, y);
  checkTargets("after the splitter moved");
  // So does a new size.
  const RECT& place = window.GetRect();
  // Grows by 80 by 40 with the upper-left corner kept; the messages are pumped before the targets
  // are compared again.
  MoveWindow(handle, place.left, place.top, place.right - place.left + 80, place.bottom - place.top + 40, TRUE);
  TwlTestPumpMessages();
  checkTargets("after a resize");
}

// The path field's and the filter list's brushes: one that cannot be made
// is a warning, and the window goes on.
TEST_F(FileBrowserWindowTest, ABrushThatCannotBeMadeIsAWarningOnly) {
  const std::string warning = "Warning: Unable to create brush. Wrong colors might result.\n";
  // A first run with working brushes shows that the warning does not appear without cause; the log
  // is then cleared for the failing run.
  Make();
  EXPECT_EQ(log.Text().find(warning), std::string::npos) << log.Text();
  window.PrepareExit();
  window.Destroy();
  log.Clear();
  TwlTestFailSolidBrushes(1000);  // every brush while the window is made
  Make();
  TwlTestFailSolidBrushes(0);
  int warnings = 0;
  // Compares whole entries, so other log lines do not disturb the count: one warning for the path
  // field and one for the filter list.
  for (const auto& entry : log.Entries()) warnings += entry.text == warning ? 1 : 0;
  EXPECT_EQ(warnings, 2) << log.Text();
  EXPECT_NE(window.GetWindowHandle(), nullptr);
  EXPECT_TRUE(IsWindowVisible(window.GetWindowHandle()));
}

}  // namespace
