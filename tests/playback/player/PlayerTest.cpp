/*
 * Checks what CPlayer adds around a player's own CanPlay: AskCanPlay hands over a zeroed answer,
 * reports whether the reply is a candidate, and derives the exclusive-access permission from it. A
 * scripted player supplies the reply and keeps what it was given. Other cases cover the
 * permission's initial state, its use from two threads and the class records.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/runtime/ClassManager.h"
#include "playback/player/Player.h"
#include "playback/support/StubViewerUsers.h"

namespace {

// A player that gives a prepared answer and notes what it was asked with.
class ScriptedPlayer : public playbacktest::StubPlayer {
 public:
  ScriptedPlayer() : StubPlayer("Scripted") {}

  CanPlayAnswer reply{};
  CanPlayAnswer received{};

  void CanPlay(const char*, CanPlayAnswer& answer) override {
    // Must come before the reply is written, because the answer serves as both input and output.
    received = answer;
    answer = reply;
  }
};

// The permission follows the exclusive-access word alone: any value but 0 grants it, and 0
// withdraws it, even where the verdict makes the answer no candidate.
TEST(Player, AskCanPlaySetsThePermissionWhateverTheVerdict) {
  const struct {
    const char* behaviour;
    DWORD verdict;
    DWORD exclusiveAccess;
    bool candidate;
    bool allowed;
  } cases[] = {
      {"verdict 0 is no candidate but asks for exclusive access", 0, 1, false, true},
      {"verdict 3 is no candidate but asks for exclusive access", 3, 2, false, true},
      {"verdict 1 without exclusive access", 1, 0, true, false},
      {"verdict 2 with an unknown exclusive-access word", 2, 0xFFFFFFFF, true, true},
      {"verdict 0 without exclusive access takes the permission back", 0, 0, false, false},
  };
  for (const auto& c : cases) {
    ScriptedPlayer player;
    player.SetExclusiveAccessAllowed(!c.allowed);  // the answer decides, not what was before
    player.reply = {0, c.verdict, 1, 0, c.exclusiveAccess, 0, 0, 192};
    // Filled with nines so that fields which AskCanPlay failed to clear would reach the player and
    // show up in the sum below.
    CanPlayAnswer answer = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(player.AskCanPlay("file:///a.png", answer), c.candidate) << c.behaviour;
    EXPECT_EQ(player.IsExclusiveAccessAllowed(), c.allowed) << c.behaviour;
    EXPECT_EQ(player.received.verdict + player.received.priority + player.received.reserved, 0u)
        << c.behaviour << ": the player gets a zeroed answer";
    EXPECT_EQ(answer.verdict, c.verdict) << c.behaviour;
  }
}

TEST(Player, ExclusiveAccessIsRefusedUntilAnAnswerAsks) {
  ScriptedPlayer player;
  EXPECT_FALSE(player.IsExclusiveAccessAllowed());
}

// The permission is written on the user-interface thread and read by a
// plug-in thread asking for exclusive file access.
TEST(Player, PermissionIsReadAcrossThreads) {
  ScriptedPlayer player;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) (void)player.IsExclusiveAccessAllowed();
  });
  // The last round has i = 1999, which is odd, so the permission ends as false. The rounds in
  // between give a thread checker overlapping reads and writes to look at.
  for (int i = 0; i < 2000; ++i) player.SetExclusiveAccessAllowed(i % 2 == 0);
  done = true;
  reader.join();
  EXPECT_FALSE(player.IsExclusiveAccessAllowed());
}

TEST(Player, ClassesRegisterTheirBases) {
  const struct {
    const char* name;
    const CClassRecord* record;
    const char* base;
  } cases[] = {
      {"CControlWindowUser", &CControlWindowUser::ClassRecord, "CConfigurableObject"},
      {"CPlayer", &CPlayer::ClassRecord, "CTypedObject"},
  };
  for (const auto& c : cases) {
    // The lookup by name must give the very same record object, not an equal one, since the table
    // holds its address.
    EXPECT_EQ(GetClassManager().FindClass(c.name), c.record) << c.name;
    EXPECT_TRUE(c.record->IsDerivedFrom(GetClassManager().FindClass(c.base))) << c.name;
    EXPECT_EQ(c.record->create, nullptr) << c.name << " is never made by name";
  }
  EXPECT_FALSE(CPlayer::ClassRecord.IsDerivedFrom(&CControlWindowUser::ClassRecord))
      << "a player registers on CTypedObject";
  ScriptedPlayer player;
  EXPECT_TRUE(IsKindOf<CPlayer>(&player));
}

}  // namespace
