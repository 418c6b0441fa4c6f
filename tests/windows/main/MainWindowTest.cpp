// The main window on the built-in skin: its controls and shape per mode,
// its places across mode changes, hit tests through the shape, the tick
// that never piles up and the mouse it replays to the other main windows,
// a failing info field draw logged once, and the current entry's
// information followed and let go.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "display/WindowClassOnce.h"
#include "display/controls/DDButtons.h"
#include "display/skincontrols/DDImageControls.h"
#include "display/controls/DDSurfaceText.h"
#include "display/controls/DDTextControls.h"
#include "skins/masks/Mask.h"
#include "display/skinrender/DDSkin.h"
#include "CountingNew.h"
#include "MainWindowFixture.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "skins/mainwindow/MainWindowSkin.h"
#include "windows/main/MainWindowSchedule.h"

namespace maintest {
namespace {

// The search resumes one character after each match, so overlapping occurrences would be counted
// too.
int Count(const std::string& text, const std::string& part) {
  int found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

// The stored value names that end in "_WindowRect", as sqlite3 lists them.
std::string StoredPlaces() {
  // The registry's database file is named by the environment, and the path is passed on to the
  // sqlite3 command line. The query sorts by name so that the result does not depend on the order
  // in which the places were stored.
  const char* database = std::getenv("TWL_REGISTRY");
  EXPECT_NE(database, nullptr);
  std::string output;
  twltest::RunCommand(std::string("sqlite3 '") + database +
                          "' \"select name from registry where name like '%_WindowRect' order by name;\"",
                      &output);
  return output;
}

// One window goes through all the modes in turn, so a change has to remove the controls the new
// mode lacks as well as make those it has.
TEST_F(MainWindowTest, EachModeTakesItsSkinsSizeShapeAndControls) {
  const struct {
    int mode;
    std::vector<int> buttons;
    bool infoField;
    bool timeField;
  } modes[] = {
      {0,
       {CMainWindow::kPlay, CMainWindow::kStop, CMainWindow::kPause, CMainWindow::kNext, CMainWindow::kPrevious,
        CMainWindow::kLoop, CMainWindow::kShuffle, CMainWindow::kPlayList, CMainWindow::kOptions,
        CMainWindow::kMinimize, CMainWindow::kSmall, CMainWindow::kExit, CMainWindow::kMenu, CMainWindow::kMini},
       true, true},
      {1,
       {CMainWindow::kPlay, CMainWindow::kStop, CMainWindow::kNext, CMainWindow::kPrevious, CMainWindow::kMinimize,
        CMainWindow::kSmall, CMainWindow::kExit},
       true, false},
      {2, {CMainWindow::kPlay, CMainWindow::kStop, CMainWindow::kNext, CMainWindow::kMini, CMainWindow::kExit}, false, true},
  };
  Make();
  for (const auto& row : modes) {
    ChangeMode(row.mode);
    SCOPED_TRACE("mode " + std::to_string(row.mode));
    EXPECT_EQ(window.GetMode(), row.mode);
    const SIZE size = SkinSize(row.mode);
    EXPECT_EQ(window.GetWidth(), size.cx);
    EXPECT_EQ(window.GetHeight(), size.cy);
    EXPECT_NE(window.GetWindowRegion(), nullptr) << "the skin has a mask";
    // Every index is looked at, not just the listed ones, so that a button left over from the mode
    // before fails the test. A button's id must equal its index.
    for (int index = 0; index < CMainWindow::kButtonCount; ++index) {
      const bool wanted = std::find(row.buttons.begin(), row.buttons.end(), index) != row.buttons.end();
      EXPECT_EQ(window.GetButton(index) != nullptr, wanted) << "button " << index;
      if (CDDControl* button = window.GetButton(index)) {
        EXPECT_EQ(button->GetId(), index);
      }
    }
    EXPECT_EQ(window.GetInfoField() != nullptr, row.infoField);
    EXPECT_EQ(window.HasSingleTimeField(), row.timeField) << "the built-in skin has Time1 alone or nothing";
    EXPECT_EQ(window.GetTimeField(0) != nullptr, row.timeField);
    if (row.mode == 0) {
      EXPECT_EQ(window.GetTimeField(0)->GetText(), "00:00");
    }
    EXPECT_EQ(window.GetTimeField(1), nullptr);
    // Not playing: Play enabled, Stop and Pause disabled.
    auto* play = dynamic_cast<CDDButtonBase*>(window.GetButton(CMainWindow::kPlay));
    auto* stop = dynamic_cast<CDDButtonBase*>(window.GetButton(CMainWindow::kStop));
    ASSERT_TRUE(play && stop);
    EXPECT_FALSE(play->IsDisabled());
    EXPECT_TRUE(stop->IsDisabled());
  }
  // The loop ended in mode 2, so the window is still in mini mode here.
  EXPECT_EQ(window.GetVolumeTooltip(), CStr()) << "mini mode has no volume bar";
  ChangeMode(0);
  ASSERT_NE(window.GetVolumeBar(), nullptr);
  // Full volume is 256, so the bar may have at most that many steps.
  EXPECT_LE(window.GetVolumeBar()->GetMaximum(), 256);
  EXPECT_STREQ(window.GetVolumeTooltip().c_str(), "Volume: 100 %");
}

// Modes 0 and 1 share one stored place and mode 2 has another. The corner (110, 130), set in mode
// 1, is where mode 0 appears after the visit to mode 2, and (400, 300), set in mode 2, returns
// when that mode does.
TEST_F(MainWindowTest, MiniModeHasItsOwnPlaceAndSmallSharesTheNormalOne) {
  Make();
  window.SetPosition(100, 120);
  ChangeMode(1);
  EXPECT_EQ(window.GetRect().left, 100) << "normal to small keeps the position";
  EXPECT_EQ(window.GetRect().top, 120);
  window.SetPosition(110, 130);
  ChangeMode(2);
  window.SetPosition(400, 300);
  ChangeMode(0);
  EXPECT_EQ(window.GetRect().left, 110) << "out of mini: the normal kind's stored place";
  EXPECT_EQ(window.GetRect().top, 130);
  EXPECT_EQ(window.GetWidth(), SkinSize(0).cx) << "with the new mode's size, not the stored one";
  ChangeMode(2);
  EXPECT_EQ(window.GetRect().left, 400) << "into mini: the mini kind's stored place";
  EXPECT_EQ(window.GetRect().top, 300);
  EXPECT_EQ(StoredPlaces(), "MainWindow_WindowRect\nMiniMainWindow_WindowRect\n");
}

TEST_F(MainWindowTest, AClickInAHoleOfTheSkinMaskMissesTheWindow) {
  Make();
  window.SetPosition(50, 60);
  CMask* mask = ui().Display().GetDDSkin().GetMainWindowSkin(0).GetMask(CMainWindowSkin::kWindowMask);
  ASSERT_NE(mask, nullptr);
  // A negative x means not found yet, so the scan keeps the first transparent and the first solid
  // point it meets.
  POINT hole{-1, -1}, solid{-1, -1};
  for (int y = 0; y < mask->GetHeight(); ++y)
    for (int x = 0; x < mask->GetWidth(); ++x) {
      // The mask has one byte per pixel in rows without padding, and zero is outside the shape.
      const bool in = mask->GetBytes()[y * mask->GetWidth() + x] != 0;
      if (!in && hole.x < 0) hole = POINT{x, y};
      if (in && solid.x < 0) solid = POINT{x, y};
    }
  ASSERT_GE(hole.x, 0) << "the built-in skin's mask has transparent corners";
  ASSERT_GE(solid.x, 0);
  // WindowFromPoint takes screen coordinates, so the window's corner (50, 60) is added to the
  // mask's own.
  EXPECT_NE(WindowFromPoint(POINT{50 + hole.x, 60 + hole.y}), window.GetWindowHandle());
  EXPECT_EQ(WindowFromPoint(POINT{50 + solid.x, 60 + solid.y}), window.GetWindowHandle());
}

TEST_F(MainWindowTest, AThreadBlockedForASecondFindsOneTickWaiting) {
  // The manual clock has to run before Make, so that the window's tick timer lives on it from the
  // start.
  TwlTestUseManualClock(TRUE);
  Make();
  // The window's thread handles nothing for a second: twenty intervals.
  TwlTestAdvanceClock(1000);
  int ticks = 0;
  MSG message;
  // The messages are removed but not dispatched, so the window handles no tick and the loop counts
  // just what was waiting. A Windows timer does not queue one message per elapsed interval.
  while (PeekMessageA(&message, window.GetWindowHandle(), WM_TIMER, WM_TIMER, PM_REMOVE))
    if (message.wParam == CWindow::kTickTimerId) ++ticks;
  EXPECT_EQ(ticks, 1);
  // The ticks end while the manual clock still runs, before the real clock returns.
  window.StopTicks();
  TwlTestUseManualClock(FALSE);
}

TEST_F(MainWindowTest, AFailingInfoFieldDrawIsLoggedOnceAndTheWindowGoesOn) {
  Make();
  // From here on ticks come just from the direct calls below, which keeps their number exact.
  window.StopTicks();
  CDDSurfaceText* field = window.GetInfoField();
  ASSERT_NE(field, nullptr);
  // The text has to be too wide for the field, because the failure under test is in drawing the
  // pager.
  field->SetText("A title far too long for the info field, so that it is shown a page at a time and scrolls");
  ASSERT_TRUE(field->IsPaged());
  // This takes away what the pager draws on, while the window and its field stay alive.
  ui().DestroyPrimarySurface();
  // The hundred ticks together may leave a single entry in the log, not one for each failed draw.
  for (int tick = 0; tick < 100; ++tick) window.OnTick();
  EXPECT_EQ(Count(log.Text(), "Error during paint of window 'MainWindow' (info pager):"), 1) << log.Text();
  EXPECT_EQ(Count(log.Text(), "No primary surface."), 1);
  EXPECT_EQ(Count(log.Text(), "Error during timer"), 0) << "a draw failure does not end the tick";
}

TEST_F(MainWindowTest, TheCurrentEntrysInformationIsFollowedAndLetGoBeforeTheRecordsGo) {
  Make();
  const std::string folder = twltest::MakeTempDir("entries");
  const std::string files[3] = {folder + "/a.wav", folder + "/b.wav", folder + "/name.wav"};
  for (const std::string& file : files) twltest::WriteFile(file, "RIFF");
  const char* urls[3] = {files[0].c_str(), files[1].c_str(), files[2].c_str()};
  ASSERT_EQ(players.AddUrls(nullptr, -1, urls, 3), 0);
  // Entry index 2 appears as (3) in the title, since titles count from one.
  players.SetCurrentEntry(2);
  window.OnCurrentEntryChanged();
  // The pointer is kept to the end of the test, so the listeners can still be looked at after the
  // window has let the record go.
  FileInfoRecord* record = window.GetCurrentFileInfo();
  ASSERT_NE(record, nullptr);
  // The single listener is the window's own registration on the record.
  EXPECT_EQ(record->listeners.size(), 1u);
  EXPECT_STREQ(window.GetTitleText().c_str(), "(3) name.wav");
  ASSERT_NE(window.GetInfoField(), nullptr);
  EXPECT_EQ(window.GetInfoField()->GetText(), "(3) name.wav");

  // The identifier finds the duration on another thread: the listener
  // posts, the window's thread rebuilds the title.
  std::thread([&] { players.GetFileRecords().UpdateFileInfo(record->key, nullptr, 0, 0, 0, 65000, 10); }).join();
  // The thread was joined, so its post is already in the queue, but the title changes when the
  // message is handled here. 65000 ms becomes [01:05].
  TwlTestPumpMessages();
  EXPECT_STREQ(window.GetTitleText().c_str(), "(3) name.wav [01:05]");

  // An entry before the current one goes: the number in the title follows.
  CPlayListEntry* first = players.GetPlayList().GetEntry(0);
  // Removing index 0 moves the current entry from index 2 to 1, so its title number falls from 3
  // to 2 while the duration stays.
  players.RemoveEntries(&first, 1);
  window.OnEntriesRemoved();
  EXPECT_STREQ(window.GetTitleText().c_str(), "(2) name.wav [01:05]");

  // The order matters: PrepareExit detaches the listener, Destroy must not attach it again, and
  // the entries go last because the record is read until then.
  window.PrepareExit();
  EXPECT_EQ(window.GetCurrentFileInfo(), nullptr);
  EXPECT_TRUE(record->listeners.empty()) << "nothing left attached when the records are freed";
  window.Destroy();
  EXPECT_TRUE(record->listeners.empty());
  players.RemoveAllEntries();
}

}  // namespace
}  // namespace maintest

namespace maintest {
namespace {

// The test plays the sender's part: it sets the state in the player system, then sends the
// matching notice to the user interface's message window. SendMessageA returns after the notice
// has been handled, so no messages need pumping.
TEST_F(MainWindowTest, ThePlayerSystemsNoticesReachTheButtonsThroughTheMessageWindow) {
  Make();
  // The window must be registered for the notices to find it, and it is taken out again before the
  // fixture destroys it.
  ui().MainWindows().SetMainWindow(0, &window);
  auto* loop = dynamic_cast<CDDToggleButton*>(window.GetButton(CMainWindow::kLoop));
  auto* shuffle = dynamic_cast<CDDToggleButton*>(window.GetButton(CMainWindow::kShuffle));
  ASSERT_TRUE(loop && shuffle);
  // Both states are on before the first notice goes out, so an unchecked Shuffle button proves
  // that the Loop notice did not refresh it too.
  players.SetLoop(true);
  players.SetShuffle(true);
  SendMessageA(ui().GetMessageWindowHandle(), PLAYER_NOTICE_LOOP, 0, 0);
  EXPECT_TRUE(loop->IsChecked());
  EXPECT_FALSE(shuffle->IsChecked()) << "each notice updates its own button";
  SendMessageA(ui().GetMessageWindowHandle(), PLAYER_NOTICE_SHUFFLE, 0, 0);
  EXPECT_TRUE(shuffle->IsChecked());
  players.SetLoop(false);
  players.SetShuffle(false);
  ui().MainWindows().SetMainWindow(0, nullptr);
}

// Another main window (the playlist's place) that writes down the mouse
// moves its handler gets.
class HoverWindow : public CWindow {
 public:
  using CWindow::CWindow;
  // The window class is registered once per process, so the flag is static and shared by all
  // instances. The window is a borderless popup of 60 by 40 pixels, which makes its client
  // coordinates start at its own corner.
  void Make(int x, int y) {
    static std::atomic<bool> registered{false};
    ASSERT_TRUE(RegisterWindowClassOnce(registered, "Hover Test Class", &CWindow::StaticWindowProc));
    Create("Hover", "hover", "Hover Test Class", WS_POPUP | WS_VISIBLE, 0, x, y, 60, 40, nullptr, nullptr);
  }
  // The move is noted first and then handed to the base class, so its usual handling still takes
  // place.
  void OnMouseMove(int x, int y) override {
    moves.push_back(POINT{x, y});
    CWindow::OnMouseMove(x, y);
  }
  std::vector<POINT> moves;
};

// The ticks of the schedule's longest period, so that every duty is due
// at least once.
void RunEveryDuty(CMainWindow& window) {
  for (int tick = 0; tick < MainWindowSchedule::kPeriods[MainWindowSchedule::kUpdateRetry]; ++tick) window.OnTick();
}

// A second window in slot 1 receives real mouse moves, then the main window runs all its duties. A
// replay is due when the second window has seen a move and the cursor has since gone elsewhere.
// With either condition missing, no replay may come.
TEST_F(MainWindowTest, TheTickReplaysTheMouseOnlyToAWindowTheCursorLeftAfterAMoveOverIt) {
  Make();
  window.StopTicks();
  ui().MainWindows().SetMainWindow(0, &window);
  HoverWindow other{ui().WindowHost()};
  other.Make(600, 500);
  ui().MainWindows().SetMainWindow(1, &other);
  struct Case {
    const char* what;
    bool movedOver;  // the window saw a mouse move since its last replay
    POINT cursor;
    size_t replays;
  };
  // The other window covers x 600 to 659 and y 500 to 539, so (620, 520) lies over it and (1010,
  // 750) outside.
  const Case cases[] = {
      {"no move to replay", false, {1010, 750}, 0},
      {"a move, and the cursor left", true, {1010, 750}, 1},
      {"a move, and the cursor still over it", true, {620, 520}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A real move over the window is what leaves one to replay, and the row is worthless if that
    // did not happen.
    if (c.movedOver) {
      ASSERT_TRUE(TwlTestMouseMove(610, 510));
      TwlTestPumpMessages();
      ASSERT_TRUE(other.HasMouseMoveToReplay());
    }
    TwlTestMouseMove(c.cursor.x, c.cursor.y);  // FALSE where no window takes it
    TwlTestPumpMessages();
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    ASSERT_EQ(cursor.x, c.cursor.x);
    // Moves noted up to here came from real mouse messages. They are dropped so that what remains
    // are replays.
    other.moves.clear();
    const ULONGLONG ordersBefore = TwlTestWindowOrderBuilds();
    RunEveryDuty(window);
    EXPECT_EQ(other.moves.size(), c.replays);
    if (c.replays) {
      // The replay carries the cursor in the window's own coordinates: 1010 - 600 is 410, well
      // outside its width of 60.
      EXPECT_EQ(other.moves[0].x, c.cursor.x - 600);
    }
    if (!c.movedOver) {
      EXPECT_EQ(TwlTestWindowOrderBuilds(), ordersBefore) << "a tick with nothing due puts no windows in order";
    }
    // This uses up a move that is still waiting, as after the row where the cursor stays over the
    // window, so that the rows do not depend on their order.
    other.ReplayMouseMove(1010, 750);
  }
  // Both windows leave the slots before they are destroyed, so the user interface keeps no pointer
  // to either.
  ui().MainWindows().SetMainWindow(1, nullptr);
  ui().MainWindows().SetMainWindow(0, nullptr);
  other.Destroy();
}

TEST_F(MainWindowTest, TicksWithNothingDueAllocateNothing) {
  Make();
  window.StopTicks();
  RunEveryDuty(window);  // what the first pass shows is made once
  // Counting starts after the first full pass, so what is made once is left out and the second
  // pass has to do without any allocation.
  NewCounter counter;
  RunEveryDuty(window);
  EXPECT_EQ(counter.Allocations(), 0) << "nothing plays, nothing changed";
  EXPECT_STREQ(window.GetProgressTooltip().c_str(), "Playback progress: 0 %");
  // A mode change makes the tooltips anew: the new one gets its text too.
  ChangeMode(0);
  // No tick runs between the mode change and this check, so the text must be there without waiting
  // for one.
  EXPECT_STREQ(window.GetProgressTooltip().c_str(), "Playback progress: 0 %");
}

// The folder comes first in the dropped list, yet the song behind it becomes current: folders are
// appended as entries but are passed over in that choice.
TEST_F(MainWindowTest, DroppedFilesAreAppendedAndTheFirstFileBecomesCurrent) {
  Make();
  const std::string folder = twltest::MakeTempDir("dropped");
  twltest::WriteFile(folder + "/song.wav", "RIFF");
  const std::string inner = folder + "/inner/";
  std::filesystem::create_directories(inner);
  const std::string song = folder + "/song.wav";
  const char* dropped[2] = {inner.c_str(), song.c_str()};
  window.OnFilesDropped(dropped, 2);
  ASSERT_EQ(players.GetPlayList().GetCount(), 2);
  ASSERT_NE(players.GetCurrentEntry(), nullptr);
  EXPECT_STREQ(players.GetCurrentEntry()->GetURL(), ("file://" + song).c_str());
  // The list is emptied so that the second drop starts without the song, and a current entry could
  // then come just from the folder.
  players.RemoveAllEntries();
  const char* onlyFolder[1] = {inner.c_str()};
  window.OnFilesDropped(onlyFolder, 1);
  EXPECT_EQ(players.GetCurrentEntry(), nullptr) << "a folder alone leaves the current entry";
  players.RemoveAllEntries();
}

}  // namespace
}  // namespace maintest
