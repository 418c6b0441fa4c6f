// The playlist window in-process over the program's player system: rows
// and cells mirror the playlist (folders nested, Nr counting files only),
// the remove and integrate rules, find, go to current, volume clicks with
// Ctrl and Alt, the information listener's index, the stored column
// widths and the introduction's targets.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/UserInterface.h"
#include "display/controls/DDButtons.h"
#include "display/controls/DDControlServices.h"
#include "display/intro/Intro.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/kernel/Error.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/hostapi/HostApi.h"
#include "skins/skin/Skin.h"
#include "support/BuiltInSkinDisplay.h"
#include "support/RecordingLogFront.h"
#include "support/TestPaths.h"
#include "twlwin/testing_desktop.h"
#include "twlwin/testing_display.h"
#include "twlwin/testing_user.h"
#include "windows/playlist/PlayListColumns.h"
#include "windows/playlist/PlayListWindow.h"

namespace {

constexpr int kPlayListSlot = 1;

// The player system's reports straight to the window, as the user
// interface passes them on.
class WindowForwarder : public CPlayListObserver {
 public:
  explicit WindowForwarder(CPlayListWindowNotices& window) : m_Window(window) {}
  void OnPlayListCleared() override { m_Window.OnPlayListCleared(); }
  void OnPlayListStateChanged() override { m_Window.OnPlayListReplaced(); }
  void OnEntriesInserted(CPlayListEntryHolder* holder, INT count, INT index) override {
    m_Window.OnEntriesInserted(holder, count, index);
  }
  void OnEntriesRemoved(CPlayListEntry* const* entries, INT count) override { m_Window.OnEntriesRemoved(entries, count); }
  void OnEntryMoved(CPlayListEntry* entry, const Positions& old) override { m_Window.OnEntryMoved(entry, old); }
  void OnEntryRemoved(CPlayListFolderEntry* folder, bool recursive) override {
    m_Window.OnFolderIntegrated(folder, recursive);
  }
  void OnEntryChanged(CPlayListEntry* entry, INT) override { m_Window.OnEntryChanged(entry); }

 private:
  CPlayListWindowNotices& m_Window;
};

class PlayListWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(twltest::StartDisplayWithBuiltInSkin());
    players().SetLastPlayListFolder("");
    players().Init(nullptr);
    ui().SetMainWindow(kPlayListSlot, &window);
    players().SetPlayListObserver(&forwarder);
    TwlTestResetMessageBoxes();
  }
  void TearDown() override {
    window.Destroy();
    ui().SetMainWindow(kPlayListSlot, nullptr);
    players().SetPlayListObserver(nullptr);
    players().RemoveAllEntries();
    players().Exit();
    ui().GetDDSkin().Release();
    ui().ExitDisplay();
  }

  static CUserInterface& ui() { return GetUserInterface(); }
  static CPlayerSystem& players() { return GetPlayerSystem(); }

  void Make() {
    window.Create(nullptr);
    ASSERT_NE(window.GetWindowHandle(), nullptr);
    window.Show(true);
  }
  void Add(const std::vector<std::string>& texts) {
    std::vector<const char*> pointers;
    for (const auto& text : texts) pointers.push_back(text.c_str());
    players().AddUrls(nullptr, -1, pointers.data(), static_cast<INT>(pointers.size()));
  }
  // A folder entry at the end holding files of the given names.
  CPlayListFolderEntry* AddFolder(const std::string& path, const std::vector<std::string>& names) {
    const std::string text = path + "/";
    const char* texts[] = {text.c_str()};
    CPlayListEntry* made = nullptr;
    players().AddUrls(nullptr, -1, texts, 1, &made);
    auto* folder = static_cast<CPlayListFolderEntry*>(made);
    std::vector<std::string> urls;
    for (const auto& name : names) urls.push_back("file://" + path + "/" + name);
    std::vector<CPlayListEntry*> entries;
    for (const auto& url : urls) entries.push_back(new CPlayListFileEntry(GetFileInfoDataBase().Get(url.c_str()), 100));
    players().InsertEntries(&folder->GetContents(), -1, entries.data(), static_cast<INT>(entries.size()));
    return folder;
  }

  // A folder entry at the end of `holder` (null: the playlist) holding
  // files of the given names. Nothing lists folders here: a test that
  // needs a listing running counts one on the entry.
  CPlayListFolderEntry* AddFolderIn(CPlayListEntryHolder* holder, const std::string& path,
                                    const std::vector<std::string>& names) {
    auto* folder = new CPlayListFolderEntry(GetFolderInfoDataBase().Get(("file://" + path).c_str()));
    CPlayListEntry* made[] = {folder};
    players().InsertEntries(holder, -1, made, 1);
    std::vector<CPlayListEntry*> entries;
    for (const auto& name : names)
      entries.push_back(new CPlayListFileEntry(GetFileInfoDataBase().Get(("file://" + path + "/" + name).c_str()), 100));
    players().InsertEntries(&folder->GetContents(), -1, entries.data(), static_cast<INT>(entries.size()));
    return folder;
  }
  // The caption and the start of the text of message box `index`.
  std::string Box(int index) const {
    char text[2048] = "", caption[256] = "";
    UINT type = 0;
    int answer = 0;
    if (!TwlTestGetMessageBox(index, text, sizeof text, caption, sizeof caption, &type, &answer)) return "none";
    return std::string(caption) + ": " + std::string(text).substr(0, std::string(text).find('\n'));
  }

  std::string Cell(int row, int column) const {
    char text[512] = "";
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(window.GetList(), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  // Nr, File, Name, Volume, Length per row, as a user reads them.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    const int count = static_cast<int>(SendMessageA(window.GetList(), LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      LVITEMA item{};
      item.mask = LVIF_INDENT;
      item.iItem = row;
      SendMessageA(window.GetList(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
      rows.push_back(std::string(static_cast<size_t>(item.iIndent) * 2, ' ') + Cell(row, 1) + " " + Cell(row, 0) +
                     " " + Cell(row, 2) + " " + Cell(row, 3) + " " + Cell(row, 4));
    }
    return rows;
  }
  void Select(const std::vector<int>& rows) {
    LVITEMA none{};
    none.stateMask = LVIS_SELECTED;
    SendMessageA(window.GetList(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    for (int row : rows) {
      LVITEMA item{};
      item.stateMask = LVIS_SELECTED;
      item.state = LVIS_SELECTED;
      SendMessageA(window.GetList(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
  }
  std::vector<int> Selected() const {
    std::vector<int> rows;
    for (int row = -1; (row = static_cast<int>(SendMessageA(window.GetList(), LVM_GETNEXTITEM,
                                                            static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0;)
      rows.push_back(row);
    return rows;
  }
  void Click(int id) {
    CDDControl* button = window.GetControls().FindById(id);
    ASSERT_NE(button, nullptr) << id;
    window.OnControlClicked(button);
  }
  bool IsEnabled(int id) {
    auto* button = dynamic_cast<CDDButtonBase*>(window.GetControls().FindById(id));
    return button && !button->IsDisabled();
  }
  // The screen point of a cell's left part.
  POINT CellPoint(int row, int column) const {
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    SendMessageA(window.GetList(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    // The columns show Nr first, then File, then the rest in order.
    const int order[] = {1, 0, 2, 3, 4, 5};
    int x = rect.left;
    for (int shown : order) {
      if (shown == column) break;
      x += static_cast<int>(SendMessageA(window.GetList(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(shown), 0));
    }
    POINT point{x + 4, (rect.top + rect.bottom) / 2};
    ClientToScreen(window.GetList(), &point);
    return point;
  }
  // Clicks land a few pixels apart, so that two in a row are not taken
  // for a double click.
  void ClickCell(int row, int column, int button, std::initializer_list<UINT> held = {}) {
    POINT at = CellPoint(row, column);
    at.x += (m_Clicks++ % 2) * 6;
    for (UINT key : held) TwlTestKey(key, TRUE);
    TwlTestMouseMove(at.x, at.y);
    TwlTestMouseButton(button, TRUE, at.x, at.y);
    TwlTestMouseButton(button, FALSE, at.x, at.y);
    for (UINT key : held) TwlTestKey(key, FALSE);
    TwlTestPumpMessages();
  }

  twltest::RecordingLogFront log;
  CPlayListWindow window;
  WindowForwarder forwarder{window};
  int m_Clicks = 0;
};

TEST_F(PlayListWindowTest, RowsMirrorThePlayListWithFoldersNestedAndFilesNumbered) {
  Make();
  for (int id : {CPlayListWindow::kRemoveButton, CPlayListWindow::kRemoveAllButton,
                 CPlayListWindow::kIntegrateFolderButton, CPlayListWindow::kIntegrateTreeButton,
                 CPlayListWindow::kCurrentButton})
    EXPECT_FALSE(IsEnabled(id)) << "an empty playlist: " << id;

  Add({"/m/a.wav", "/m/b.wav"});
  AddFolder("/m/dir", {"x.wav"});
  Add({"/m/c.wav"});
  GetFileInfoDataBase().UpdateFileInfo("file:///m/b.wav", "Bee", 128, 0, 0, 3723000, 128);
  TwlTestPumpMessages();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 a.wav  100% ", "2 b.wav Bee 100% 01:02:03", "- dir DIR - -",
                                              "  3 x.wav  100% ", "4 c.wav  100% "}));
  EXPECT_EQ(Cell(2, CPlayListWindow::kPathColumn), "file:///m/dir");
  EXPECT_TRUE(IsEnabled(CPlayListWindow::kRemoveButton));
  EXPECT_TRUE(IsEnabled(CPlayListWindow::kCurrentButton)) << "the first file became current";
  EXPECT_EQ(window.GetCurrentRow(), 0);
}

TEST(PlayListColumns, LengthTextsCountMinutesThenHours) {
  const struct {
    int milliseconds;
    const char* text;
  } rows[] = {{-1, ""}, {0, "00:00"}, {3599000, "59:59"}, {3600000, "01:00:00"}, {3723000, "01:02:03"},
              {360000000, "00:00"} /* hours count modulo 100 */};
  for (const auto& row : rows) EXPECT_EQ(playlistcolumns::LengthText(row.milliseconds), row.text) << row.milliseconds;
}

TEST_F(PlayListWindowTest, RemoveTakesTopLevelRowsAndRefusesRowsBoundToAFolder) {
  Make();
  Add({"/m/a.wav", "/m/b.wav", "/m/c.wav"});
  AddFolder("/m/dir", {"x.wav", "y.wav"});
  // A content row without its folder: refused, nothing removed.
  Select({4});
  Click(CPlayListWindow::kRemoveButton);
  EXPECT_EQ(TwlTestMessageBoxCount(), 1);
  EXPECT_EQ(Rows().size(), 6u);
  // The folder with one of its rows: the folder goes, with its contents.
  Select({3, 5});
  Click(CPlayListWindow::kRemoveButton);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 a.wav  100% ", "2 b.wav  100% ", "3 c.wav  100% "}));
  // Delete in the list removes the selected file and renumbers.
  Select({1});
  NMLVKEYDOWN key{};
  key.hdr.hwndFrom = window.GetList();
  key.hdr.idFrom = CPlayListWindow::kListId;
  key.hdr.code = LVN_KEYDOWN;
  key.wVKey = VK_DELETE;
  SendMessageA(window.GetWindowHandle(), WM_NOTIFY, CPlayListWindow::kListId, reinterpret_cast<LPARAM>(&key));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 a.wav  100% ", "2 c.wav  100% "}));
  // Every row selected: all go without a question; Remove All asks.
  const int boxes = TwlTestMessageBoxCount();
  Select({0, 1});
  Click(CPlayListWindow::kRemoveButton);
  EXPECT_EQ(TwlTestMessageBoxCount(), boxes);
  EXPECT_TRUE(Rows().empty());
  Add({"/m/a.wav"});
  TwlTestPushMessageBoxAnswer(IDNO);
  Click(CPlayListWindow::kRemoveAllButton);
  EXPECT_EQ(TwlTestMessageBoxCount(), boxes + 1);
  EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(PlayListWindowTest, FindSelectsTheNextFileByNameOrTitleAndWraps) {
  Make();
  Add({"/m/a.wav", "/m/b.wav"});
  AddFolder("/m/bdir", {"x.wav"});
  GetFileInfoDataBase().UpdateFileInfo("file:///m/x.wav", nullptr, 0, 0, 0, 0, 0);
  GetFileInfoDataBase().UpdateFileInfo("file:///m/bdir/x.wav", "Bossa", 128, 0, 0, 0, 0);
  const struct {
    const char* behaviour;
    const char* text;
    std::vector<int> selected;
  } steps[] = {
      {"a name, without case", "B", {1}},
      {"again: a title inside a folder, never the folder row", "B", {3}},
      {"again: wraps to the start", "B", {1}},
      {"an empty text matches every file", "", {0}},
      {"again: the next file, past the folder row", "", {1}},
      {"no match selects nothing", "zzz", {}},
  };
  for (const auto& step : steps) {
    SetWindowTextA(window.GetFindField(), step.text);
    Click(CPlayListWindow::kFindButton);
    EXPECT_EQ(Selected(), step.selected) << step.behaviour;
  }
  ASSERT_GE(TwlTestBeepCount(), 1);
  EXPECT_EQ(TwlTestGetBeep(TwlTestBeepCount() - 1), static_cast<UINT>(MB_ICONASTERISK)) << "the asterisk beep";
}

TEST_F(PlayListWindowTest, VolumeClicksStepByTenOrOneAndAltChangesEveryFile) {
  Make();
  Add({"/m/a.wav", "/m/b.wav"});
  auto* first = static_cast<CPlayListFileEntry*>(players().GetPlayList().GetEntry(0));
  auto* second = static_cast<CPlayListFileEntry*>(players().GetPlayList().GetEntry(1));
  players().SetEntryVolume(first, 80);
  const struct {
    const char* behaviour;
    int button;
    std::initializer_list<UINT> held;
    int first;
    int second;
  } clicks[] = {
      {"a click raises by ten", VK_LBUTTON, {}, 90, 100},
      {"with Ctrl by one", VK_LBUTTON, {VK_CONTROL}, 91, 100},
      {"a right click lowers by ten", VK_RBUTTON, {}, 81, 100},
      {"with Alt every file, none above 100", VK_LBUTTON, {VK_MENU}, 91, 100},
  };
  for (const auto& click : clicks) {
    ClickCell(0, CPlayListWindow::kVolumeColumn, click.button, click.held);
    EXPECT_EQ(first->GetVolume(), click.first) << click.behaviour;
    EXPECT_EQ(second->GetVolume(), click.second) << click.behaviour;
    EXPECT_EQ(Cell(0, CPlayListWindow::kVolumeColumn), std::to_string(click.first) + "%") << click.behaviour;
  }
}

TEST_F(PlayListWindowTest, RowsOfOneFileHearItsTitleAndLetGoBeforeTheExit) {
  Make();
  Add({"/m/a.wav"});
  AddFolder("/m", {"a.wav"});
  FileObjectInfoRecord* record = GetFileInfoDataBase().Find("file:///m/a.wav");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(window.CountRowsOf(record), 2u);
  GetFileInfoDataBase().UpdateFileInfo("file:///m/a.wav", "Aria", 128, 0, 0, 0, 0);
  TwlTestPumpMessages();
  EXPECT_EQ(Cell(0, CPlayListWindow::kTitleColumn), "Aria");
  EXPECT_EQ(Cell(2, CPlayListWindow::kTitleColumn), "Aria");
  window.PrepareExit();
  EXPECT_EQ(window.CountRowsOf(record), 0u);
  CriticalSectionLock lock(GetFileInfoDataBase().GetLock());
  EXPECT_TRUE(record->listeners.empty()) << "nothing left for the records' release to find";
}

TEST_F(PlayListWindowTest, ColumnWidthsAreStoredAsTwentyFourBytesAndAShortValueIsIgnored) {
  HKEY key = nullptr;
  ASSERT_TRUE(OpenSettingsKey(KEY_WRITE, &key));
  const BYTE shortValue[20] = {200};
  ASSERT_TRUE(SetRegistryBinary(key, "PlayListEditor_ColumnWidths", shortValue, sizeof shortValue));
  RegCloseKey(key);
  Make();
  EXPECT_NE(SendMessageA(window.GetList(), LVM_GETCOLUMNWIDTH, 0, 0), 200) << "the defaults were taken";
  SendMessageA(window.GetList(), LVM_SETCOLUMNWIDTH, 0, 123);
  window.Destroy();
  ASSERT_TRUE(OpenSettingsKey(KEY_READ, &key));
  std::vector<BYTE> stored;
  bool found = false;
  ASSERT_TRUE(GetRegistryBinaryAlloc(key, "PlayListEditor_ColumnWidths", stored, found));
  RegCloseKey(key);
  ASSERT_EQ(stored.size(), 24u);
  EXPECT_EQ(stored[0] | stored[1] << 8, 123);
  Make();
  EXPECT_EQ(SendMessageA(window.GetList(), LVM_GETCOLUMNWIDTH, 0, 0), 123);
}

// a.wav, dir (x.wav, sub (y.wav)), c.wav; dir still being listed.
TEST_F(PlayListWindowTest, IntegrateRefusesFilesAndNestedFoldersAndAsksWhileAFolderIsListed) {
  Make();
  Add({"/m/a.wav"});
  CPlayListFolderEntry* dir = AddFolderIn(nullptr, "/m/dir", {"x.wav"});
  AddFolderIn(&dir->GetContents(), "/m/dir/sub", {"y.wav"});
  Add({"/m/c.wav"});
  dir->AddRunningEnumeration();
  const std::vector<std::string> before = {"1 a.wav  100% ", "- dir DIR - -", "  2 x.wav  100% ",
                                           "  - sub DIR - -", "    3 y.wav  100% ", "4 c.wav  100% "};
  ASSERT_EQ(Rows(), before);
  const struct {
    const char* behaviour;
    std::vector<int> selected;
    int answer;  // to the question, 0: none asked
    std::string box;
  } refusals[] = {
      {"only file rows", {0, 2}, 0, "No selection: You have not selected any folders in the list."},
      {"a folder inside an unselected folder", {3}, 0,
       "Cannot integrate subfolders: Only top level folders can be integrated. If you want to integrate a folder that "
       "is nested within another folder you have to integrate that folder too."},
      {"Cancel to the question", {1}, IDCANCEL,
       "Enumeration in progress: The content of at least one of the folders you selected is still being enumerated. "
       "Do you want to skip these folders now and let the player automatically integrate them when their enumeration "
       "has been finished?"},
  };
  for (const auto& refusal : refusals) {
    const int boxes = TwlTestMessageBoxCount();
    Select(refusal.selected);
    if (refusal.answer) TwlTestPushMessageBoxAnswer(refusal.answer);
    Click(CPlayListWindow::kIntegrateFolderButton);
    ASSERT_EQ(TwlTestMessageBoxCount(), boxes + 1) << refusal.behaviour;
    EXPECT_EQ(Box(boxes), refusal.box) << refusal.behaviour;
    EXPECT_EQ(Rows(), before) << refusal.behaviour;
  }
  // Yes leaves the folder until its listing ends.
  Select({1});
  TwlTestPushMessageBoxAnswer(IDYES);
  Click(CPlayListWindow::kIntegrateFolderButton);
  EXPECT_EQ(Rows(), before);
  EXPECT_TRUE(dir->IsExpandPending());
  dir->SetExpandPending(false);
  // No integrates now: one level, the nested folder stays a folder.
  Select({1});
  TwlTestPushMessageBoxAnswer(IDNO);
  Click(CPlayListWindow::kIntegrateFolderButton);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 a.wav  100% ", "2 x.wav  100% ", "- sub DIR - -",
                                              "  3 y.wav  100% ", "4 c.wav  100% "}));
}

TEST_F(PlayListWindowTest, IntegrateTreeDissolvesTheFolderAndTheFoldersInside) {
  Make();
  Add({"/m/a.wav"});
  CPlayListFolderEntry* dir = AddFolderIn(nullptr, "/m/dir", {"x.wav"});
  CPlayListFolderEntry* sub = AddFolderIn(&dir->GetContents(), "/m/dir/sub", {"y.wav"});
  sub->AddRunningEnumeration();
  // The whole tree's listings count: a folder inside still listed asks.
  Select({1});
  TwlTestPushMessageBoxAnswer(IDCANCEL);
  Click(CPlayListWindow::kIntegrateTreeButton);
  ASSERT_EQ(TwlTestMessageBoxCount(), 1);
  EXPECT_EQ(Box(0).substr(0, 23), "Enumeration in progress");
  EXPECT_EQ(Rows().size(), 5u);
  // The nested folder selected with its top folder goes with it.
  Select({1, 3});
  TwlTestPushMessageBoxAnswer(IDNO);
  Click(CPlayListWindow::kIntegrateTreeButton);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 a.wav  100% ", "2 x.wav  100% ", "3 y.wav  100% "}));
  EXPECT_EQ(players().GetPlayList().GetCount(), 3);
}

TEST_F(PlayListWindowTest, GoToCurrentSelectsOnlyTheCurrentRowAlsoInsideAFolder) {
  Make();
  Add({"/m/a.wav"});
  AddFolderIn(nullptr, "/m/dir", {"x.wav", "y.wav"});
  Add({"/m/c.wav"});
  const struct {
    int file;  // running number made current
    int row;
  } steps[] = {{0, 0}, {2, 3}, {3, 4}};
  for (const auto& step : steps) {
    players().SetCurrentEntry(step.file);
    window.OnCurrentEntryChanged();
    Select({0, 1});
    Click(CPlayListWindow::kCurrentButton);
    EXPECT_EQ(Selected(), std::vector<int>{step.row}) << step.file;
    EXPECT_EQ(window.GetCurrentRow(), step.row) << "the highlighted row";
    EXPECT_EQ(SendMessageA(window.GetList(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), step.row);
  }
}

TEST_F(PlayListWindowTest, IntroductionPagesPointAtTheirControls) {
  Make();
  CIntro& intro = window.GetIntro();
  EXPECT_EQ(intro.GetName(), "Playlist Manager");
  const std::vector<int> controls = {-1, 10, 100, 101, 102, 103, 104, 105, 106, 50, 11, 12, 13, 107, -1};
  ASSERT_EQ(intro.GetPageCount(), static_cast<int>(controls.size()));
  for (int page = 0; page < intro.GetPageCount(); ++page)
    EXPECT_EQ(intro.GetPage(page)->GetControlId(), controls[static_cast<size_t>(page)]) << page;
  EXPECT_EQ(intro.GetPage(0)->GetText().substr(0, 18), "Playlist Manager:\n");
  EXPECT_FALSE(intro.GetPage(0)->HasTarget()) << "the first page explains the whole window";
  const auto rectOf = [this](HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(window.GetWindowHandle(), &corners[0]);
    ScreenToClient(window.GetWindowHandle(), &corners[1]);
    return std::vector<LONG>{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  };
  const auto targetOf = [&intro](int page) {
    const RECT& rect = intro.GetPage(page)->GetTarget();
    return std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom};
  };
  const auto buttonOf = [this](int id) {
    const RECT& rect = window.GetControls().FindById(id)->GetRect();
    return std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom};
  };
  EXPECT_EQ(targetOf(1), rectOf(window.GetList()));
  EXPECT_EQ(targetOf(10), rectOf(window.GetFindField()));
  EXPECT_EQ(targetOf(9), buttonOf(CPlayListWindow::kBurnButton));
  EXPECT_EQ(targetOf(13), buttonOf(CPlayListWindow::kCloseButton));
  EXPECT_EQ(targetOf(14), buttonOf(CPlayListWindow::kAddButton)) << "the last page points at Add";
  EXPECT_TRUE(intro.GetPage(2)->HasTarget());
}

}  // namespace
