// Who holds the viewer, in process: the events users get at mode and user
// changes, suspension, the player's takeover and the override, the
// settings of the main window kind not shown, the generation's wrap, and
// the window height arithmetic, which must survive any skin.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"
#include "pluginhost/viewer/ViewerGeometry.h"
#include "support/StubViewerUser.h"

namespace {

// Checks which user holds the viewer and what each one is told when that changes. Two recording
// users write to one shared list, so a comparison covers the order of events across both as well
// as their content. The fixture's host lets a test change the main window kind by hand and counts
// announced generations. Tests act on the system, take the events since the last look, and compare
// mode and generation. The last two tests need no users and cover height arithmetic alone.
std::vector<std::string> g_ViewerEvents;

// Entries read "event slot event argument data": "event 1 200 0 0" is event 200 sent to slot 1
// with argument 0 and data 0.
class RecordingUser : public twltest::StubViewerUser {
 public:
  explicit RecordingUser(int slot) : StubViewerUser("user"), m_Slot(slot) {}
  int OnViewerEvent(DWORD event, uintptr_t argument, uintptr_t data) override {
    g_ViewerEvents.push_back("event " + std::to_string(m_Slot) + " " + std::to_string(event) + " " +
                             std::to_string(argument) + " " + std::to_string(data));
    return 1;
  }
  bool SetDisplayMode(int mode) override {
    g_ViewerEvents.push_back("display " + std::to_string(m_Slot) + " " + std::to_string(mode));
    return true;
  }

 private:
  int m_Slot;
};

// The tests use kind 0 for the normal main window, 1 for small and 2 for mini. A test sets the
// kind directly, and the system asks for it through GetMainWindowKind.
class ChangingKindHost : public CControlWindowHost {
 public:
  int GetMainWindowKind() override { return kind; }
  void PostNewGeneration() override { ++generations; }
  int kind = 0;
  int generations = 0;
};

// A system with its settings at their defaults (mode 2, override on), a
// player in slot 1 and a visualizer in slot 2, both enabled.
class ControlWindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system_.SetHost(&host_);
    system_.LoadSettings();
    system_.SetUser(CControlWindowSystem::kModePlayers, &player_);
    system_.SetUser(CControlWindowSystem::kModeVisualizers, &visualizer_);
    system_.EnableUser(CControlWindowSystem::kModePlayers);
    system_.EnableUser(CControlWindowSystem::kModeVisualizers);
    // Drops whatever enabling the users produced, so a test sees just the events it causes.
    g_ViewerEvents.clear();
  }
  // Members are destroyed in reverse order, so both users go before system_. Clearing the slots
  // here keeps the system from holding pointers to destroyed users.
  void TearDown() override {
    system_.SetUser(CControlWindowSystem::kModePlayers, nullptr);
    system_.SetUser(CControlWindowSystem::kModeVisualizers, nullptr);
  }
  // Swapping empties the shared list, so a second call returns only what came after the first.
  std::vector<std::string> TakeEvents() {
    std::vector<std::string> events;
    events.swap(g_ViewerEvents);
    return events;
  }

  // Declared before system_ so that it outlives the system that points to it.
  ChangingKindHost host_;
  CControlWindowSystem system_;
  RecordingUser player_{1};
  RecordingUser visualizer_{2};
};

using Events = std::vector<std::string>;

TEST_F(ControlWindowSystemTest, ModeChangesTellTheOldUserTheNewUserAndThePlayerHeldElsewhere) {
  struct Step {
    int mode;
    Events events;
    const char* why;
  };
  // The steps build on each other, starting from mode 2. Event 0 carries 1 for gaining the viewer
  // and 0 for losing it; event 200 tells the player that it is held elsewhere. The loser is told
  // before the winner.
  const Step steps[] = {
      {0, {"event 2 0 0 0", "event 1 200 0 0"}, "the visualizer loses it; the player hears it is held elsewhere"},
      {2, {"event 2 0 1 0", "event 1 200 0 0"}, "the visualizer gains it"},
      {2, {}, "the same mode again changes nothing"},
      {1, {"event 2 0 0 0", "event 1 0 1 0"}, "the player gains it and hears nothing of other modes"},
      {0, {"event 1 0 0 0", "event 1 200 0 0"}, "the player loses it"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.why);
    const int generation = system_.GetGeneration();
    system_.SetMode(step.mode);
    EXPECT_EQ(TakeEvents(), step.events);
    EXPECT_EQ(system_.GetMode(), step.mode);
    // Both sides are conditions: the generation must move when there were events and must stay
    // when there were none.
    EXPECT_EQ(system_.GetGeneration() != generation, !step.events.empty()) << "a new generation with every change";
  }
}

TEST_F(ControlWindowSystemTest, SuspendRemembersTheFirstModeAndResumeAloneChangesNothing) {
  system_.Resume();
  EXPECT_EQ(system_.GetMode(), 2) << "resume without suspend";
  EXPECT_TRUE(TakeEvents().empty());
  // Mode 3 stands for suspended. If the second call recorded the current mode again, it would
  // remember 3 and Resume could not get back to 2.
  system_.Suspend();
  system_.Suspend();
  EXPECT_EQ(system_.GetMode(), 3);
  EXPECT_EQ(system_.GetSelectedMode(), 2) << "the second suspend keeps the first remembered mode";
  system_.Resume();
  EXPECT_EQ(system_.GetMode(), 2);
  // A remembered mode 0 must not be mistaken for having nothing remembered.
  system_.SetMode(0);
  system_.Suspend();
  system_.Resume();
  EXPECT_EQ(system_.GetMode(), 0) << "mode 0 comes back as 0";
}

TEST_F(ControlWindowSystemTest, ATakeOverEndsAtOnceWhenTheOverrideGoesOffAndIsForgottenWhenChosen) {
  // A takeover changes the mode in effect to 1 but leaves the selected mode at 2, which is where
  // it returns.
  ASSERT_TRUE(system_.BeginPlayerTakeOver(true, true));
  EXPECT_EQ(system_.GetMode(), 1);
  EXPECT_EQ(system_.GetSelectedMode(), 2) << "the user chose visualizers";
  TakeEvents();
  system_.SetPlayerModeOverride(false);
  EXPECT_EQ(system_.GetMode(), 2) << "back to the recorded mode at once";
  EXPECT_EQ(TakeEvents(), (Events{"event 1 0 0 0", "event 2 0 1 0", "event 1 200 0 0"}));
  EXPECT_EQ(system_.EndPlayerTakeOver(true, true), -1) << "nothing recorded any more";

  system_.SetPlayerModeOverride(true);
  ASSERT_TRUE(system_.BeginPlayerTakeOver(true, true));
  // The mode in effect is already 1, yet this call is not without effect: it turns the takeover
  // into the user's own choice, so ending it finds no record and answers -1.
  system_.SetMode(1);
  EXPECT_EQ(system_.GetSelectedMode(), 1) << "choosing the players' mode forgets the takeover";
  EXPECT_EQ(system_.EndPlayerTakeOver(true, true), -1);

  system_.Suspend();
  EXPECT_FALSE(system_.BeginPlayerTakeOver(true, true)) << "refused while suspended";
}

TEST_F(ControlWindowSystemTest, DisablingTheCurrentUserTellsItAndTheOtherSlotOnlyIsMarked) {
  // The player stays disabled for the rest of this test and gets no events from the changes below.
  system_.DisableUser(1);
  EXPECT_TRUE(TakeEvents().empty()) << "slot 1 is not the current mode";
  system_.DisableUser(2);
  EXPECT_EQ(TakeEvents(), Events{"event 2 0 0 0"});
  system_.DisableUser(2);
  EXPECT_TRUE(TakeEvents().empty()) << "already disabled";
  system_.EnableUser(2);
  EXPECT_EQ(TakeEvents(), Events{"event 2 0 1 0"});
  EXPECT_EQ(system_.GetCurrentUser(), &visualizer_);
  EXPECT_TRUE(system_.IsCurrentUser(&visualizer_));
  EXPECT_FALSE(system_.IsCurrentUser(&player_));
  // Null counts as the current user even while the visualizer holds the viewer.
  EXPECT_TRUE(system_.IsCurrentUser(nullptr));
}

TEST_F(ControlWindowSystemTest, TheOtherKindsSettingsAreOnlyStoredUntilTheMainWindowBecomesThatKind) {
  system_.SetModeFor(2, 1);
  EXPECT_EQ(system_.GetMode(), 2) << "the normal main window is shown";
  EXPECT_EQ(system_.GetModeFor(2), 1);
  EXPECT_EQ(system_.GetModeFor(0), 2);
  system_.SetPlayerModeOverrideFor(2, false);
  EXPECT_TRUE(system_.GetPlayerModeOverride());

  // The kind has to change between Begin and End: the outgoing kind's settings are kept, then End
  // applies those of the kind the host now reports.
  system_.BeginMainWindowModeChange();
  host_.kind = 2;
  system_.EndMainWindowModeChange();
  EXPECT_EQ(system_.GetMode(), 1) << "the mini settings apply";
  EXPECT_FALSE(system_.GetPlayerModeOverride());

  system_.BeginMainWindowModeChange();
  host_.kind = 1;
  system_.EndMainWindowModeChange();
  EXPECT_EQ(system_.GetMode(), 2) << "small shares the normal settings";
  EXPECT_TRUE(system_.GetPlayerModeOverride());
  EXPECT_EQ(system_.GetModeFor(2), 1) << "the mini mode was kept at the switch";
}

TEST_F(ControlWindowSystemTest, TheGenerationWrapsFromItsLargestValueToOneAndIsAnnounced) {
  // One more step from INT_MAX would overflow a signed int, so counting restarts at 1; neither 0
  // nor a negative value appears. Each of the two changes is announced once.
  system_.SetGenerationForTesting(INT_MAX);
  const int announced = host_.generations;
  system_.SetMode(0);
  EXPECT_EQ(system_.GetGeneration(), 1);
  system_.SetMode(2);
  EXPECT_EQ(system_.GetGeneration(), 2);
  EXPECT_EQ(host_.generations, announced + 2);
}

TEST_F(ControlWindowSystemTest, DisplayModesGoToTheUserOfTheirModeOnly) {
  // The value is stored although the player is not told, because the viewer is in the visualizers'
  // mode.
  system_.SetPlayerDisplayMode(1);
  EXPECT_TRUE(TakeEvents().empty()) << "the player is not shown";
  EXPECT_EQ(system_.GetPlayerDisplayMode(), 1);
  system_.SetVisualizerDisplayMode(1);
  EXPECT_EQ(TakeEvents(), Events{"display 2 1"});
  // Toggle acts on the display mode of the current viewer mode, here the visualizer's, from 1 to
  // 0.
  system_.ToggleDisplayMode();
  EXPECT_EQ(system_.GetVisualizerDisplayMode(), 0);
  EXPECT_EQ(TakeEvents(), Events{"display 2 0"});
  // Unlike SetMode, setting the same display mode again still reaches the user.
  system_.SetDisplayMode(0);
  EXPECT_EQ(TakeEvents(), Events{"display 2 0"}) << "told even when unchanged";
}

TEST(ViewerWindowHeight, TheMiddleGrowsToWholeTilesOnlyWhenThereIsATileAndAMiddle) {
  struct Row {
    ViewerFrame frame;
    INT content;
    INT bar;
    INT expected;
    const char* why;
  };
  // Second row: 100 + 20 + 4 for margins is 124. Less the fixed parts 10 and 6, the middle is 108,
  // which rounds up to 112 in tiles of 8, giving 128. Third row: 112 - 16 = 96 is twelve tiles
  // already. Fourth: a tile of 0 rows must not be divided by. Fifth: 19 - 70 is negative, so the
  // height stays 19.
  const Row rows[] = {
      {{10, 8, 6, 4, false}, 100, 20, 124, "cut tiles: as asked, plus the margins"},
      {{10, 8, 6, 4, true}, 100, 20, 128, "whole tiles: 108 rows of middle become 112"},
      {{10, 8, 6, 4, true}, 92, 16, 112, "a middle that is whole already stays"},
      {{10, 0, 6, 4, true}, 100, 20, 124, "a middle part without rows has nothing to round to"},
      {{40, 8, 30, 4, true}, 10, 5, 19, "no middle to fill: nothing is rounded"},
      {{0, 0, 0, 0, true}, 0, 0, 0, "an empty frame"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(ViewerWindowHeight(row.frame, row.content, row.bar), row.expected);
  }
}

TEST(ControlWindowGeometry, WithoutASkinTheWindowIsTheContentAndTheBar) {
  CControlWindowSystem system;
  // Starts at -1 so that the 0 below proves the value was written.
  INT nonContent = -1;
  EXPECT_EQ(system.GetWindowHeightFor(240, &nonContent), 240);
  EXPECT_EQ(nonContent, 0);
}

}  // namespace
