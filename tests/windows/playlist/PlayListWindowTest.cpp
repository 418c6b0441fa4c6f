// The playlist window in-process over the program's player system: rows
// and cells mirror the playlist (folders nested, Nr counting files only),
// the remove and integrate rules, find, go to current, volume clicks with
// Ctrl and Alt, the information listener's index, the stored column
// widths and the introduction's targets.
#include <windows.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "display/intro/Intro.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "twlwin/testing_desktop.h"
#include "twlwin/testing_user.h"
#include "windows/playlist/PlayListColumns.h"

#include "PlayListWindowFixture.h"

using namespace playlisttest;

namespace {

// Each expected string is a row's cells joined by spaces: number, name, title, volume, length,
// with two leading spaces per nesting level. A folder row shows DIR as its title and dashes
// elsewhere, and it takes a row index but no number. So dir sits at index 2, and x.wav after it is
// file 3.
TEST_F(PlayListWindowTest, RowsMirrorThePlayListWithFoldersNestedAndFilesNumbered) {
  Make();
  for (int id : {CPlayListWindow::kRemoveButton, CPlayListWindow::kRemoveAllButton,
                 CPlayListWindow::kIntegrateFolderButton, CPlayListWindow::kIntegrateTreeButton,
                 CPlayListWindow::kCurrentButton})
    EXPECT_FALSE(IsEnabled(id)) << "an empty playlist: " << id;

  Add({"/m/a.wav", "/m/b.wav"});
  AddFolder("/m/dir", {"x.wav"});
  Add({"/m/c.wav"});
  // The title and length go into the shared file records, not into the window, so messages are
  // pumped before the cells are read. 3723000 ms is 3723 s, shown as 01:02:03.
  players().GetFileRecords().UpdateFileInfo("file:///m/b.wav", "Bee", 128, 0, 0, 3723000, 128);
  TwlTestPumpMessages();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 a.wav  100% ", "2 b.wav Bee 100% 01:02:03", "- dir DIR - -",
                                              "  3 x.wav  100% ", "4 c.wav  100% "}));
  EXPECT_EQ(Cell(2, CPlayListWindow::kPathColumn), "file:///m/dir");
  EXPECT_TRUE(IsEnabled(CPlayListWindow::kRemoveButton));
  EXPECT_TRUE(IsEnabled(CPlayListWindow::kCurrentButton)) << "the first file became current";
  // Nothing here sets a current entry: adding the first file to the empty playlist is enough to
  // highlight row 0.
  EXPECT_EQ(window.GetCurrentRow(), 0);
}

// 3599000 ms is the last whole second shown without hours. 360000000 ms is exactly 100 hours,
// which wraps to 0 and so falls back to the short form. INT_MAX is 596 h 31 min 23 s, and 596
// modulo 100 gives the 96. A negative length gives an empty text.
TEST(PlayListColumns, LengthTextsCountMinutesThenHours) {
  const struct {
    int milliseconds;
    const char* text;
  } rows[] = {{-1, ""}, {0, "00:00"}, {3599000, "59:59"}, {3600000, "01:00:00"}, {3723000, "01:02:03"},
              {360000000, "00:00"} /* hours count modulo 100 */, {INT_MAX, "96:31:23"}};
  for (const auto& row : rows) EXPECT_EQ(playlistcolumns::LengthText(row.milliseconds), row.text) << row.milliseconds;
}

// Rows 0 to 2 are the files, row 3 is the folder, and rows 4 and 5 are its contents. The steps
// build on each other, so every later selection counts from the rows that the step before left
// behind.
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
  // Row 5 is a content row like the refused row 4, but here its folder is selected too, which
  // makes the removal acceptable.
  Click(CPlayListWindow::kRemoveButton);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 a.wav  100% ", "2 b.wav  100% ", "3 c.wav  100% "}));
  // Delete in the list removes the selected file and renumbers.
  Select({1});
  // A list view reports keys to its parent with LVN_KEYDOWN. Building the notification by hand
  // tests the window's handler without needing keyboard focus.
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
  // The answer has to be queued before the click, because the box opens while the click is being
  // handled. With No, the single file stays.
  TwlTestPushMessageBoxAnswer(IDNO);
  Click(CPlayListWindow::kRemoveAllButton);
  EXPECT_EQ(TwlTestMessageBoxCount(), boxes + 1);
  EXPECT_EQ(Rows().size(), 1u);
}

// The rows are a.wav (0), b.wav (1), bdir (2) and x.wav (3). Folder rows are never hits, so bdir
// is passed over although its name contains the text.
TEST_F(PlayListWindowTest, FindSelectsTheNextFileByNameOrTitleAndWraps) {
  Make();
  Add({"/m/a.wav", "/m/b.wav"});
  AddFolder("/m/bdir", {"x.wav"});
  players().GetFileRecords().UpdateFileInfo("file:///m/x.wav", nullptr, 0, 0, 0, 0, 0);
  // Neither the name x.wav nor the text of the other titles contains a "b", so row 3 can only be
  // hit through this title.
  players().GetFileRecords().UpdateFileInfo("file:///m/bdir/x.wav", "Bossa", 128, 0, 0, 0, 0);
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
  // The order of the steps matters, because a repeated text continues after the last hit. A
  // changed text starts from the top again: the empty text selects row 0, although continuing from
  // row 1 would have reached row 3.
  for (const auto& step : steps) {
    SetWindowTextA(window.GetFindField(), step.text);
    Click(CPlayListWindow::kFindButton);
    EXPECT_EQ(Selected(), step.selected) << step.behaviour;
  }
  // Stops the test when no beep was recorded, since the next line would otherwise ask for index
  // -1.
  ASSERT_GE(TwlTestBeepCount(), 1);
  EXPECT_EQ(TwlTestGetBeep(TwlTestBeepCount() - 1), static_cast<UINT>(MB_ICONASTERISK)) << "the asterisk beep";
}

// The find field draws in the control font, which the skin's button font
// need not match: it is one line of its own font high, or the lower part of
// every letter is cut.
TEST_F(PlayListWindowTest, TheFindFieldIsOneLineOfItsOwnFontHigh) {
  Make();
  RECT field{};
  ASSERT_TRUE(GetClientRect(window.GetFindField(), &field));
  // The height is checked twice: exactly, against the program's own font measure plus two pixels,
  // and then against the metrics that GDI reports for the same font.
  const int fontHeight = CAuxWindow::CalcSize(window.GetFindField());
  EXPECT_EQ(field.bottom - field.top, fontHeight + 2);
  HDC dc = GetDC(window.GetFindField());
  // A fresh device context holds a default font, so the field's own font must be selected first or
  // the metrics would describe the wrong one. The previous object goes back before the context is
  // released.
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window.GetFindField(), WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics{};
  ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
  SelectObject(dc, previous);
  ReleaseDC(window.GetFindField(), dc);
  EXPECT_GE(field.bottom - field.top, metrics.tmHeight) << "descenders and commas show";
}

// The clicks add up on the first file: 80, 90, 91, 81, 91. The second file stays at its initial
// 100, so the right click would show if it reached the wrong file, and the Alt click shows the
// upper limit.
TEST_F(PlayListWindowTest, VolumeClicksStepByTenOrOneAndAltChangesEveryFile) {
  Make();
  Add({"/m/a.wav", "/m/b.wav"});
  // The casts hold because only files were added, so both top-level entries are file entries.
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

// The same path is listed twice, at row 0 directly and at row 2 inside the folder of row 1. Both
// rows share one record, so a single update must change both titles.
TEST_F(PlayListWindowTest, RowsOfOneFileHearItsTitleAndLetGoBeforeTheExit) {
  Make();
  Add({"/m/a.wav"});
  AddFolder("/m", {"a.wav"});
  FileObjectInfoRecord* record = players().GetFileRecords().Find("file:///m/a.wav");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(window.CountRowsOf(record), 2u);
  players().GetFileRecords().UpdateFileInfo("file:///m/a.wav", "Aria", 128, 0, 0, 0, 0);
  TwlTestPumpMessages();
  EXPECT_EQ(Cell(0, CPlayListWindow::kTitleColumn), "Aria");
  EXPECT_EQ(Cell(2, CPlayListWindow::kTitleColumn), "Aria");
  // After this call the window has no rows registered for the record, and the record has no
  // listeners that could still point at rows.
  window.PrepareExit();
  EXPECT_EQ(window.CountRowsOf(record), 0u);
  // The listener list is read under the records' lock, which is held until the test body ends.
  CriticalSectionLock lock(players().GetFileRecords().GetLock());
  EXPECT_TRUE(record->listeners.empty()) << "nothing left for the records' release to find";
}

TEST_F(PlayListWindowTest, ColumnWidthsAreStoredAsTwentyFourBytesAndAShortValueIsIgnored) {
  HKEY key = nullptr;
  ASSERT_TRUE(OpenSettingsKey(KEY_WRITE, &key));
  const BYTE shortValue[20] = {200};
  // The value must be in the registry before the window is made, because the widths are taken over
  // at creation. It is four bytes short of a full value, and its first byte would make column 0
  // 200 pixels wide if it were used.
  ASSERT_TRUE(SetRegistryBinary(key, "PlayListEditor_ColumnWidths", shortValue, sizeof shortValue));
  RegCloseKey(key);
  Make();
  EXPECT_NE(SendMessageA(window.GetList(), LVM_GETCOLUMNWIDTH, 0, 0), 200) << "the defaults were taken";
  SendMessageA(window.GetList(), LVM_SETCOLUMNWIDTH, 0, 123);
  // Destroying the window is what writes the widths, so this has to come before the value is read
  // back.
  window.Destroy();
  ASSERT_TRUE(OpenSettingsKey(KEY_READ, &key));
  std::vector<BYTE> stored;
  bool found = false;
  ASSERT_TRUE(GetRegistryBinaryAlloc(key, "PlayListEditor_ColumnWidths", stored, found));
  RegCloseKey(key);
  ASSERT_EQ(stored.size(), 24u);
  // The width is stored with its low byte first: 123 fits in one byte, so stored[0] is 123 and
  // stored[1] is 0.
  EXPECT_EQ(stored[0] | stored[1] << 8, 123);
  // A second window closes the circle: it must start with the width that the first one stored.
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
  // From here on dir counts as still being listed, which is what brings up the question. The rows
  // themselves do not change.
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
  // The rows are a.wav (0), dir (1), x.wav (2), sub (3), y.wav (4) and c.wav (5). All three cases
  // show exactly one box and leave the rows alone, but only the last box is a question that needs
  // an answer queued.
  for (const auto& refusal : refusals) {
    const int boxes = TwlTestMessageBoxCount();
    Select(refusal.selected);
    if (refusal.answer) TwlTestPushMessageBoxAnswer(refusal.answer);
    Click(CPlayListWindow::kIntegrateFolderButton);
    // This must hold before the next line, which reads the text of the box just opened by its
    // index.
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
  // Takes back the effect of the Yes so that the No starts from the same state. The listing is
  // still running, so the same click asks again.
  dir->SetExpandPending(false);
  // No integrates now: one level, the nested folder stays a folder.
  Select({1});
  TwlTestPushMessageBoxAnswer(IDNO);
  Click(CPlayListWindow::kIntegrateFolderButton);
  // x.wav and sub move up one level and y.wav moves with its folder. The files keep their order,
  // so their numbers stay 1 to 4.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 a.wav  100% ", "2 x.wav  100% ", "- sub DIR - -",
                                              "  3 y.wav  100% ", "4 c.wav  100% "}));
}

TEST_F(PlayListWindowTest, IntegrateTreeDissolvesTheFolderAndTheFoldersInside) {
  Make();
  Add({"/m/a.wav"});
  CPlayListFolderEntry* dir = AddFolderIn(nullptr, "/m/dir", {"x.wav"});
  CPlayListFolderEntry* sub = AddFolderIn(&dir->GetContents(), "/m/dir/sub", {"y.wav"});
  // Only the nested folder is being listed while dir itself is not, so the question can come only
  // from looking below the selected folder.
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
  // Row 3 is the nested folder. It is accepted because its top folder, row 1, is selected as well,
  // and No integrates both at once despite the running listing.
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
  // File numbers start at 0 here and skip folders, while row indexes count them. With dir at row
  // 1, file 2 (y.wav) is row 3 and file 3 (c.wav) is row 4.
  const struct {
    int file;  // running number made current
    int row;
  } steps[] = {{0, 0}, {2, 3}, {3, 4}};
  for (const auto& step : steps) {
    players().SetCurrentEntry(step.file);
    // The test changes the player directly, so it also has to tell the window, which then moves
    // its highlight.
    window.OnCurrentEntryChanged();
    // Starts from an unrelated selection of two rows, so the check proves that the button clears
    // the old selection as well as adding the new one.
    Select({0, 1});
    Click(CPlayListWindow::kCurrentButton);
    EXPECT_EQ(Selected(), std::vector<int>{step.row}) << step.file;
    EXPECT_EQ(window.GetCurrentRow(), step.row) << "the highlighted row";
    // The focus must move along with the selection. A start index of -1 searches from the first
    // row.
    EXPECT_EQ(SendMessageA(window.GetList(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), step.row);
  }
}

TEST_F(PlayListWindowTest, IntroductionPagesPointAtTheirControls) {
  Make();
  CIntro& intro = window.GetIntro();
  EXPECT_EQ(intro.GetName(), "Playlist Manager");
  // The position in this list is the page number, and -1 means that the page names no control. The
  // count is asserted first because the loop indexes the list by page.
  const std::vector<int> controls = {-1, 10, 100, 101, 102, 103, 104, 105, 106, 50, 11, 12, 13, 107, -1};
  ASSERT_EQ(intro.GetPageCount(), static_cast<int>(controls.size()));
  for (int page = 0; page < intro.GetPageCount(); ++page)
    EXPECT_EQ(intro.GetPage(page)->GetControlId(), controls[static_cast<size_t>(page)]) << page;
  EXPECT_EQ(intro.GetPage(0)->GetText().substr(0, 18), "Playlist Manager:\n");
  EXPECT_FALSE(intro.GetPage(0)->HasTarget()) << "the first page explains the whole window";
  const auto rectOf = [this](HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    // Window rectangles are in screen coordinates and the introduction's targets in client
    // coordinates, so both corners are converted before comparing.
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
  // This page has control id -1 like the first one and still has a target, so a missing id does
  // not mean a missing target.
  EXPECT_EQ(targetOf(14), buttonOf(CPlayListWindow::kAddButton)) << "the last page points at Add";
  EXPECT_TRUE(intro.GetPage(2)->HasTarget());
}

}  // namespace
