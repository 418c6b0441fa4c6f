// Moving through the play order with loop and shuffle.
#include <gtest/gtest.h>

#include "PlayerSystemFixture.h"
#include "foundation/filesystem/FileSystem.h"

namespace playertest {
namespace {

// Each case gets its own system, so no position, order or counter carries over from the case
// before.
TEST_F(PlayerSystemTest, NextAndPreviousAtTheEnds) {
  CFileSystem disk;
  // The expected position doubles as the expected entry number, since without shuffle the two are
  // equal. With one file and loop the step counts as moved although it goes from 0 to 0.
  const struct {
    const char* behaviour;
    int files;
    bool loop;
    INT from;
    bool next;
    bool moved;
    INT to;
  } cases[] = {
      {"empty playlist", 0, true, -1, true, false, -1},
      {"one file with loop: the same file again", 1, true, 0, true, true, 0},
      {"one file without loop", 1, false, 0, true, false, 0},
      {"one file backwards with loop", 1, true, 0, false, true, 0},
      {"middle forwards", 3, false, 1, true, true, 2},
      {"past the end without loop", 3, false, 2, true, false, 2},
      {"past the end with loop", 3, true, 2, true, true, 0},
      {"before the start without loop", 3, false, 0, false, false, 0},
      {"before the start with loop", 3, true, 0, false, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    CPlayerSystem fresh(disk, files, folders);
    fresh.SetSessions(&sessions);
    std::vector<std::string> paths;
    for (int i = 0; i < c.files; ++i) paths.push_back("/m/f" + std::to_string(i) + ".mp3");
    // Pointers are taken only after all paths are in place; a growing vector would move the
    // strings and leave earlier pointers dangling.
    std::vector<const char*> texts;
    for (const auto& path : paths) texts.push_back(path.c_str());
    fresh.AddUrls(nullptr, -1, texts.data(), static_cast<INT>(texts.size()));
    fresh.SetLoop(c.loop);
    fresh.SetCurrentPosition(c.from);
    // Read after the loop flag and the start position are set, so only the step under test can
    // account for a change.
    const DWORD counter = fresh.GetPlayCounter();
    EXPECT_EQ(c.next ? fresh.SelectNextFile() : fresh.SelectPreviousFile(), c.moved);
    EXPECT_EQ(fresh.GetPlayPosition(), c.to);
    EXPECT_EQ(fresh.GetCurrentEntryNumber(), c.to);
    if (c.moved) {
      EXPECT_NE(fresh.GetPlayCounter(), counter) << "a new current entry makes older reports stale";
    }
  }
}

TEST_F(PlayerSystemTest, ShuffleSwitchedOnWhilePlayingKeepsThePlayingEntryFirst) {
  AddPlayer("Only");
  AddNumberedFiles(20);
  system.SetCurrentEntry(7);
  ASSERT_TRUE(system.Play(true));
  // Drops the notices from adding, selecting and playing, so the later comparison sees only what
  // SetShuffle sends.
  TakeNotices();
  system.SetShuffle(true);
  // The playing entry 7 moves to the front of the order: its position drops from 7 to 0 while the
  // entry number stays 7 and playback goes on.
  EXPECT_EQ(system.GetPlayOrder().GetFile(0), 7);
  EXPECT_EQ(system.GetPlayPosition(), 0);
  EXPECT_EQ(system.GetCurrentEntryNumber(), 7);
  EXPECT_TRUE(system.IsPlaying());
  EXPECT_EQ(TakeNotices(), std::vector<UINT>{PLAYER_NOTICE_SHUFFLE});

  system.SetShuffle(false);
  EXPECT_EQ(system.GetPlayPosition(), 7) << "the identity again";
  EXPECT_EQ(system.GetPlayOrder().GetFile(13), 13);
}

// With nothing playing there is no entry to keep, so position 0 is selected whatever file the
// shuffle put there. The test reads that file from the order instead of naming it.
TEST_F(PlayerSystemTest, ShuffleSwitchedOnWhileStoppedSelectsTheFirstOfTheNewOrder) {
  AddNumberedFiles(20);
  system.SetShuffle(true);
  EXPECT_EQ(system.GetPlayPosition(), 0);
  EXPECT_EQ(system.GetCurrentEntryNumber(), system.GetPlayOrder().GetFile(0));
}

// The fixture seeds the generator with a fixed number, so the result repeats from run to run.
// Thirty files make it practically impossible that a reshuffle gives the same order by chance.
TEST_F(PlayerSystemTest, LoopingPastTheEndReshufflesTheOrder) {
  AddNumberedFiles(30);
  system.SetShuffle(true);
  system.SetLoop(true);
  system.SelectLastFile();
  const std::vector<DWORD> before = system.GetPlayOrder().GetFiles();
  ASSERT_TRUE(system.SelectNextFile());
  EXPECT_EQ(system.GetPlayPosition(), 0);
  EXPECT_NE(system.GetPlayOrder().GetFiles(), before);
}

TEST_F(PlayerSystemTest, ChangingTheEntryWhilePlayingPlaysTheNewOneAndKeepsThePause) {
  TestPlayer* player = AddPlayer("Only");
  AddNumberedFiles(3);
  ASSERT_TRUE(system.Play(true));
  system.Pause();
  system.SetCurrentEntry(2);
  EXPECT_TRUE(system.IsPlaying());
  EXPECT_TRUE(system.IsPaused());
  EXPECT_EQ(player->played.back(), UrlOf("f2"));
  // One stop for the change of entry: the old file is stopped before the new one plays, and the
  // pause carries over.
  EXPECT_EQ(player->stops, 1);
  EXPECT_EQ(system.GetPlayingInfo().url, CStr(UrlOf("f2").c_str()));
  // Entry -1 means no current entry, which ends playback and empties the playing info.
  system.SetCurrentEntry(-1);
  EXPECT_FALSE(system.IsPlaying());
  EXPECT_TRUE(system.GetPlayingInfo().url.IsEmpty());
}

}  // namespace
}  // namespace playertest
