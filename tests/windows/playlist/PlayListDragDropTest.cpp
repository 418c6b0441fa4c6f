// The playlist window's list as drop target and drag source: shell files,
// folders and URLs go to the top level where the drop lands; rows dragged
// with the mouse move inside their holder or, with Ctrl, are copied;
// blocks of another player (built with python3's struct) are copied with
// their volumes, damaged ones refused; and the effect each drop reports.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PlayListWindowFixture.h"
#include "app/core/System.h"
#include "playback/playlist/PlayListEntriesDataObject.h"
#include "support/OfferedBytes.h"
#include "support/TestPaths.h"
#include "twlwin/testing_desktop.h"
#include "twlwin/testing_user.h"

using namespace playlisttest;

namespace {

constexpr DWORD kEveryDropEffect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

using twltest::OfferedBytes;

class PlayListDragDropTest : public PlayListWindowTest {
 protected:
  // A point inside a row, left in its first shown column; a row past the
  // last is the point just below the last row.
  POINT RowPoint(int row) {
    const int count = static_cast<int>(SendMessageA(window.GetList(), LVM_GETITEMCOUNT, 0, 0));
    if (row < count) return CellPoint(row, CPlayListWindow::kNumberColumn);
    POINT point = CellPoint(count - 1, CPlayListWindow::kNumberColumn);
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    SendMessageA(window.GetList(), LVM_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&rect));
    point.y += (rect.bottom - rect.top) / 2 + 3;
    return point;
  }
  // Presses on a row, moves the pointer to the other row's point in steps
  // and lets go there, the keys held throughout.
  void DragRow(int row, int to, std::initializer_list<UINT> held = {}) {
    POINT from = RowPoint(row);
    from.x += (m_Clicks++ % 2) * 6;  // two presses in a row are no double click
    const POINT end = RowPoint(to);
    for (UINT key : held) TwlTestKey(key, TRUE);
    TwlTestMouseMove(from.x, from.y);
    TwlTestMouseButton(VK_LBUTTON, TRUE, from.x, from.y);
    for (int step = 1; step <= 6; ++step)
      TwlTestMouseMove(from.x + (end.x - from.x) * step / 6, from.y + (end.y - from.y) * step / 6);
    TwlTestMouseButton(VK_LBUTTON, FALSE, end.x, end.y);
    for (UINT key : held) TwlTestKey(key, FALSE);
    TwlTestPumpMessages();
  }
  void DropFiles(int row, const std::vector<std::string>& paths) {
    std::vector<const char*> texts;
    for (const std::string& path : paths) texts.push_back(path.c_str());
    const POINT at = RowPoint(row);
    ASSERT_TRUE(TwlTestDropFiles(at.x, at.y, texts.data(), static_cast<int>(texts.size())));
    TwlTestPumpMessages();
  }
  DWORD Drop(IDataObject* data, int row, DWORD keys = 0) {
    return window.OnDrop(data, keys, RowPoint(row), kEveryDropEffect);
  }
  // The first rows' File column.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const std::string& row : Rows()) {
      const size_t start = row.find_first_not_of(' ');
      const size_t name = row.find(' ', start) + 1;
      files.push_back(row.substr(0, start) + row.substr(name, row.find(' ', name) - name));
    }
    return files;
  }
  DWORD ThisInstance() const { return static_cast<DWORD>(system.GetInstanceNumber()); }
};

TEST_F(PlayListDragDropTest, ShellFilesFoldersAndUrlsGoToTheTopLevelWhereTheyLand) {
  Make();
  Add({"/m/a.wav", "/m/b.wav", "/m/c.wav"});
  const std::string folder = twltest::MakeTempDir("drop") + "/Songs";
  std::filesystem::create_directory(folder);
  DropFiles(1, {"/m/x.wav", folder});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 a.wav  100% ", "2 x.wav  100% ", "- Songs DIR - -", "3 b.wav  100% ",
                                              "4 c.wav  100% "}));
  EXPECT_EQ(SendMessageA(window.GetList(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1)
      << "the first new row has the focus";
  const POINT below = RowPoint(5);
  ASSERT_TRUE(TwlTestDropUrl(below.x, below.y, "http://example.invalid/x.ogg"));
  TwlTestPumpMessages();
  EXPECT_EQ(Cell(5, CPlayListWindow::kPathColumn), "http://example.invalid/x.ogg");

  players().RemoveAllEntries();
  TwlTestPumpMessages();
  RECT list{};
  GetWindowRect(window.GetList(), &list);
  const char* one[] = {"/m/y.wav"};
  ASSERT_TRUE(TwlTestDropFiles(list.left + 20, list.top + 40, one, 1)) << "onto the empty list";
  TwlTestPumpMessages();
  EXPECT_EQ(Rows(), std::vector<std::string>{"1 y.wav  100% "});
}

// a.wav, dir (x.wav, y.wav), c.wav
TEST_F(PlayListDragDropTest, NothingIsInsertedBetweenAFoldersRowsButAfterItsLastAtTheTopLevel) {
  Make();
  Add({"/m/a.wav"});
  AddFolderIn(nullptr, "/m/dir", {"x.wav", "y.wav"});
  Add({"/m/c.wav"});
  const int boxes = TwlTestMessageBoxCount();
  DropFiles(3, {"/m/n.wav"});
  ASSERT_EQ(TwlTestMessageBoxCount(), boxes + 1);
  EXPECT_EQ(Box(boxes).substr(0, 66), "Insert entries: You cannot manually insert new entries into playli");
  EXPECT_EQ(Rows().size(), 5u);
  DropFiles(4, {"/m/n.wav"});
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.wav", "dir", "  x.wav", "  y.wav", "n.wav", "c.wav"}));
}

TEST_F(PlayListDragDropTest, DraggedRowsMoveInsideTheirHolderAndCtrlCopiesThem) {
  Make();
  Add({"/m/a.wav", "/m/b.wav", "/m/c.wav"});
  DragRow(0, 3);
  EXPECT_EQ(Files(), (std::vector<std::string>{"b.wav", "c.wav", "a.wav"}));
  // The moved a.wav stays selected: a click selects b.wav alone, so that
  // the Ctrl+drag copies that one row.
  ClickCell(0, CPlayListWindow::kNumberColumn, VK_LBUTTON);
  DragRow(0, 3, {VK_CONTROL});
  EXPECT_EQ(Files(), (std::vector<std::string>{"b.wav", "c.wav", "a.wav", "b.wav"})) << "a copy, the original stays";
}

// a.wav, dir (x.wav, y.wav, z.wav), other (w.wav)
TEST_F(PlayListDragDropTest, RowsOfAFolderMoveOnlyInsideIt) {
  Make();
  Add({"/m/a.wav"});
  AddFolderIn(nullptr, "/m/dir", {"x.wav", "y.wav", "z.wav"});
  AddFolderIn(nullptr, "/m/other", {"w.wav"});
  DragRow(2, 4);
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.wav", "dir", "  y.wav", "  x.wav", "  z.wav", "other", "  w.wav"}));

  const int boxes = TwlTestMessageBoxCount();
  TwlTestPushMessageBoxAnswer(IDNO);
  DragRow(2, 7);
  ASSERT_EQ(TwlTestMessageBoxCount(), boxes + 1) << "onto the top level: copies?";
  EXPECT_EQ(Box(boxes).substr(0, 42), "Move entries: You can only move playlist e");
  EXPECT_EQ(Rows().size(), 7u);
  TwlTestPushMessageBoxAnswer(IDYES);
  DragRow(2, 7);
  EXPECT_EQ(Files().back(), "y.wav") << "Yes copies it to the top level";

  DragRow(2, 6);  // onto w.wav's row, inside the other folder
  ASSERT_EQ(TwlTestMessageBoxCount(), boxes + 3);
  EXPECT_NE(Box(boxes + 2).find("It is not possible to move them into another folder."), std::string::npos);
  EXPECT_EQ(Rows().size(), 8u);
}

TEST_F(PlayListDragDropTest, BlocksOfAnotherPlayerAreCopiedAndDamagedOnesRefused) {
  Make();
  Add({"/m/a.wav"});
  const std::string folder = twltest::MakeTempDir("blocks");
  ASSERT_EQ(twltest::RunCommand("python3 '" + twltest::SourceDir() + "/tests/windows/playlist/entries_blocks.py' '" +
                                folder + "' " + std::to_string(ThisInstance() + 1)),
            0);
  const CLIPFORMAT format = CPlayListEntriesDataObject::GetClipboardFormat();
  const struct {
    const char* name;
    size_t rows;
  } cases[] = {{"empty", 1},           {"cut_short", 1},        {"record_past_end", 1},
               {"url_past_record", 1}, {"url_without_zero", 1}, {"more_records_than_bytes", 1},
               {"unusable_kind", 1},   {"url_only_zero", 1},    {"folder_url_only_zero", 1},
               {"url_zero_first", 1},  {"foreign", 4}};
  for (const auto& c : cases) {
    OfferedBytes data(format, twltest::ReadFile(folder + "/" + c.name + ".bin"));
    EXPECT_EQ(Drop(&data, 1), static_cast<DWORD>(DROPEFFECT_LINK)) << c.name;
    EXPECT_EQ(Rows().size(), c.rows) << c.name;
  }
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 a.wav  100% ", "2 a.ogg  100% ", "- dir DIR - -", "3 b.wav  40% "}))
      << "volumes clamped to 100";
}

TEST_F(PlayListDragDropTest, EachDropReportsTheEffectItPerformed) {
  Make();
  Add({"/m/a.wav", "/m/b.wav"});
  CPlayListEntry* first = players().GetPlayList().GetEntry(0);
  const CPlayListEntry* entries[] = {first};
  auto* own = new CPlayListEntriesDataObject(ThisInstance(), entries, 1);
  EXPECT_EQ(Drop(own, 2), static_cast<DWORD>(DROPEFFECT_MOVE));
  EXPECT_EQ(Files(), (std::vector<std::string>{"b.wav", "a.wav"}));
  EXPECT_EQ(Drop(own, 0, MK_CONTROL), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.wav", "b.wav", "a.wav"}));
  // The entry goes while it is being dragged: it comes back by its URL.
  CPlayListEntry* gone = players().GetPlayList().GetEntry(1);
  const CPlayListEntry* dragged[] = {gone};
  auto* stale = new CPlayListEntriesDataObject(ThisInstance(), dragged, 1);
  players().RemoveEntries(&gone, 1);
  EXPECT_EQ(Drop(stale, 2), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.wav", "a.wav", "b.wav"}));
  // Text that is none of the formats inserts nothing, and says link.
  OfferedBytes text(1, "hello");
  EXPECT_EQ(Drop(&text, 0), static_cast<DWORD>(DROPEFFECT_LINK));
  EXPECT_EQ(Rows().size(), 3u);
  own->Release();
  stale->Release();
}

}  // namespace
