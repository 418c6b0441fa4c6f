// The playlist window in-process over a player system of the test's own, on
// the display with the built-in skin: the fixture its tests share, with
// helpers that read the rows as a user sees them and act on the list.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "display/controls/DDButtons.h"
#include "foundation/filesystem/FileSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "support/OwnedUserInterface.h"
#include "support/BuiltInSkinDisplay.h"
#include "support/RecordingLogFront.h"
#include "twlwin/testing_user.h"
#include "windows/playlist/PlayListWindow.h"
#include "support/OwnedSystem.h"

namespace playlisttest {

inline constexpr int kPlayListSlot = 1;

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
  void OnEntriesRemoved(CPlayListEntry* const* entries, INT count) override {
    m_Window.OnEntriesRemoved(entries, count);
  }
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
  // Installed for the window under test, which finds it by itself.
  twltest::OwnedUserInterface owned;

  void SetUp() override {
    ASSERT_TRUE(twltest::StartDisplayWithBuiltInSkin(owned.Get()));
    players().SetLastPlayListFolder("");
    players().Init(nullptr);
    ui().MainWindows().SetMainWindow(kPlayListSlot, &window);
    players().SetPlayListObserver(&forwarder);
    TwlTestResetMessageBoxes();
  }
  void TearDown() override {
    window.Destroy();
    ui().MainWindows().SetMainWindow(kPlayListSlot, nullptr);
    players().SetPlayListObserver(nullptr);
    players().RemoveAllEntries();
    players().Exit();
    ui().Display().GetDDSkin().Release();
    ui().Display().ExitDisplay();
  }

  CUserInterface& ui() { return owned.Get(); }
  CPlayerSystem& players() { return playerSystem; }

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
    for (const auto& url : urls) entries.push_back(new CPlayListFileEntry(players().GetFileRecords().Get(url.c_str()), 100));
    players().InsertEntries(&folder->GetContents(), -1, entries.data(), static_cast<INT>(entries.size()));
    return folder;
  }

  // A folder entry at the end of `holder` (null: the playlist) holding
  // files of the given names. Nothing lists folders here: a test that
  // needs a listing running counts one on the entry.
  CPlayListFolderEntry* AddFolderIn(CPlayListEntryHolder* holder, const std::string& path,
                                    const std::vector<std::string>& names) {
    auto* folder = new CPlayListFolderEntry(players().GetFolderRecords().Get(("file://" + path).c_str()));
    CPlayListEntry* made[] = {folder};
    players().InsertEntries(holder, -1, made, 1);
    std::vector<CPlayListEntry*> entries;
    for (const auto& name : names)
      entries.push_back(
          new CPlayListFileEntry(players().GetFileRecords().Get(("file://" + path + "/" + name).c_str()), 100));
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
      rows.push_back(std::string(static_cast<size_t>(item.iIndent) * 2, ' ') + Cell(row, 1) + " " + Cell(row, 0) + " " +
                     Cell(row, 2) + " " + Cell(row, 3) + " " + Cell(row, 4));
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
    for (int row = -1; (row = static_cast<int>(SendMessageA(window.GetList(), LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                                            LVNI_SELECTED))) >= 0;)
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
  twltest::OwnedSystem ownedSystem;
  CSystem& system = ownedSystem.Get();
  InfoDataBases infos;
  CFileSystem disk;
  CPlayerSystem playerSystem{disk, infos.files, infos.folders};
  CPlayListWindow window{ui().WindowHost(), ui().WindowParts().windows, system, playerSystem};
  WindowForwarder forwarder{window};
  int m_Clicks = 0;
};

}  // namespace playlisttest
