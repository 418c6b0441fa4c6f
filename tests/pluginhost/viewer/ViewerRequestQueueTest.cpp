// The viewer's request queue, in process and without a message window: the
// test works the queue itself where the main thread would. Who may post,
// what a request of an older generation gets, what a create gets without a
// provider, and a player's takeover that ends when its create fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowProvider.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"
#include "support/StubViewerProvider.h"
#include "support/StubViewerUser.h"

namespace {

// Each test reads its results from this one log: QueueUser appends a line for every event it gets,
// and Take swaps the lines out, so an expectation sees just what came in since the last Take.
// Posting only queues a request. ProcessRequests then runs it in the test's own thread, and a
// request that went out to a provider is answered after OnProviderRequestDone and another
// ProcessRequests. Both users write here, so the order of lines is the order of events across the
// two slots.
std::vector<std::string> g_QueueEvents;

// Records every event with the thread error that came with it.
class QueueUser : public twltest::StubViewerUser {
 public:
  explicit QueueUser(int slot) : StubViewerUser("user"), m_Slot(slot) {}
  int OnViewerEvent(DWORD event, uintptr_t argument, uintptr_t data) override {
    // The line holds slot, event, argument and data in that order: a create with id 7 that
    // succeeds for slot 2 gives "event 2 1 1 7".
    std::string line = "event " + std::to_string(m_Slot) + " " + std::to_string(event) + " " +
                       std::to_string(argument) + " " + std::to_string(data);
    // The thread error is read inside the callback, since later calls on the thread may replace
    // it. Only a failed answer (argument 0) to event 1, 2 or 5 carries it; event 0 also comes with
    // argument 0, when the viewer is lost, and stays a plain "event 2 0 0 0".
    if ((event == 1 || event == 2 || event == 5) && argument == 0) line += " | " + ThreadErrorLine();
    g_QueueEvents.push_back(line);
    return 1;
  }

  // Joins type, code and text with single spaces. With an empty text the line still ends in a
  // space, which MiscErrorLine repeats so that whole lines compare equal. It is static so that a
  // test can also read the error directly after a refused post, where no event is sent.
  static std::string ThreadErrorLine() {
    const ThreadErrorState* error = GetThreadErrorState();
    return std::to_string(error->type) + " " + std::to_string(error->code) + " " + GetThreadErrorText().c_str();
  }

 private:
  int m_Slot;
};

// Access errors carry only their code; readers take the text from it.
std::string MiscErrorLine(DWORD code) { return std::to_string(THREAD_ERROR_MISC) + " " + std::to_string(code) + " "; }

// Built in the form ThreadErrorLine gives: type, code 0, then the text.
const std::string kNoProvider =
    std::to_string(THREAD_ERROR_GENERAL) + " 0 Unable to create viewer window - no viewer window provider.";

// Mode 2 with the override on, a player in slot 1 and a visualizer in slot
// 2, both enabled, and no provider.
class ViewerRequestQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    system_.LoadSettings();
    system_.SetUser(CControlWindowSystem::kModePlayers, &player_);
    system_.SetUser(CControlWindowSystem::kModeVisualizers, &visualizer_);
    system_.EnableUser(CControlWindowSystem::kModePlayers);
    system_.EnableUser(CControlWindowSystem::kModeVisualizers);
    // Done last, so that neither events from setting and enabling the users nor lines left by an
    // earlier test count as this test's own.
    g_QueueEvents.clear();
  }
  // The users are declared after system_ and are therefore destroyed before it. Taking them out
  // here keeps the system's destructor from running with pointers to users that are gone.
  void TearDown() override {
    system_.SetUser(CControlWindowSystem::kModePlayers, nullptr);
    system_.SetUser(CControlWindowSystem::kModeVisualizers, nullptr);
  }
  // Reading empties the log, so a bare Take() also serves to throw away the events of preparatory
  // steps.
  std::vector<std::string> Take() {
    std::vector<std::string> events;
    events.swap(g_QueueEvents);
    return events;
  }
  // The line of a failed create: event 1, argument 0, and the request's id as data. Done(2, 7, e)
  // gives "event 2 1 0 7 | " followed by e.
  static std::string Done(int slot, int id, const std::string& error) {
    return "event " + std::to_string(slot) + " 1 0 " + std::to_string(id) + " | " + error;
  }

  CControlWindowSystem system_;
  QueueUser player_{1};
  QueueUser visualizer_{2};
};

using Lines = std::vector<std::string>;

TEST_F(ViewerRequestQueue, OnlyAnEnabledKnownUserMayPostAndARefusalQueuesNothing) {
  int32_t id = 0;
  int stranger = 0;
  // The tests name a user by the address of its object, so the address of a plain int matches
  // neither user.
  EXPECT_FALSE(system_.PostCreateRequest(100, 0, &id, &stranger)) << "no user has this handle";
  EXPECT_EQ(QueueUser::ThreadErrorLine(), MiscErrorLine(MISC_ERROR_ACCESS_DENIED));
  system_.DisableUser(2);
  // Disabling the holder tells it that it lost the viewer; that event is dropped here so that the
  // final check sees only what the refused posts left behind.
  Take();
  EXPECT_FALSE(system_.PostCreateRequest(100, 0, &id, &visualizer_)) << "the visualizer's slot is disabled";
  EXPECT_EQ(QueueUser::ThreadErrorLine(), MiscErrorLine(MISC_ERROR_ACCESS_DENIED));
  EXPECT_FALSE(system_.PostCloseRequest(&visualizer_));
  // A refused post that had been queued all the same would be answered now and show up in the log.
  system_.ProcessRequests();
  EXPECT_TRUE(Take().empty()) << "nothing was queued";
}

TEST_F(ViewerRequestQueue, ACreateWithoutProviderFailsWithItsTextAndIdsCountUp) {
  int32_t first = 0;
  int32_t second = 0;
  ASSERT_TRUE(system_.PostCreateRequest(100, 0, &first, &visualizer_));
  ASSERT_TRUE(system_.PostCreateRequest(120, 0, &second, &visualizer_));
  EXPECT_EQ(second, first + 1);
  EXPECT_TRUE(Take().empty()) << "answers come only when the queue is worked";
  system_.ProcessRequests();
  EXPECT_EQ(Take(), (Lines{Done(2, first, kNoProvider), Done(2, second, kNoProvider)})) << "first in, first out";
  EXPECT_FALSE(system_.IsWindowShown());
  EXPECT_EQ(system_.GetBusyCount(), 0) << "the failed operation gave its count back";
}

TEST_F(ViewerRequestQueue, ARequestOfAnOlderGenerationIsRefusedWithoutReachingTheProvider) {
  int32_t id = 0;
  ASSERT_TRUE(system_.PostCreateRequest(100, 0, &id, &visualizer_));
  // Leaving mode 2 and coming back restores the same mode and the same holder, so only the
  // generation still tells the request's time from the present one.
  system_.SetMode(0);
  system_.SetMode(2);
  Take();
  system_.ProcessRequests();
  // There is no provider, so a request that got as far as looking for one would carry kNoProvider.
  // The access error shows that it was stopped earlier.
  EXPECT_EQ(Take(), Lines{Done(2, id, MiscErrorLine(MISC_ERROR_ACCESS_DENIED))})
      << "the visualizer holds the viewer again, but asked in an older generation";
}

TEST_F(ViewerRequestQueue, APlayerThatMayNotTakeOverIsRefusedAndOneThatMayGetsTheModeBackOnFailure) {
  int32_t id = 0;
  ASSERT_TRUE(system_.PostCreateRequest(100, 0, &id, &player_));
  system_.ProcessRequests();
  EXPECT_EQ(Take(), Lines{Done(1, id, MiscErrorLine(MISC_ERROR_ACCESS_DENIED))}) << "no takeover flag";

  // Flag 2 asks for the takeover; the same request with flags 0 was refused just above.
  ASSERT_TRUE(system_.PostCreateRequest(100, 2, &id, &player_));
  system_.ProcessRequests();
  // The whole exchange happens within one ProcessRequests. The answer to the create comes last,
  // after the visualizer has been given the viewer back.
  EXPECT_EQ(Take(), (Lines{"event 2 0 0 0", "event 2 0 1 0", "event 1 200 0 0", Done(1, id, kNoProvider)}))
      << "the visualizer loses the viewer to the player and, the create failing, gets it back; the player hears "
         "no event 0, only that the viewer is held elsewhere";
  EXPECT_EQ(system_.GetMode(), 2);
  EXPECT_EQ(system_.GetSelectedMode(), 2);

  system_.SetPlayerModeOverride(false);
  Take();
  // The flag alone is not enough. The refusal comes before any takeover starts, so the visualizer
  // gets no event 0 this time.
  ASSERT_TRUE(system_.PostCreateRequest(100, 2, &id, &player_));
  system_.ProcessRequests();
  EXPECT_EQ(Take(), Lines{Done(1, id, MiscErrorLine(MISC_ERROR_ACCESS_DENIED))}) << "the override is off";
}

TEST_F(ViewerRequestQueue, DisablingAUserAnswersItsQueuedRequestsBeforeItReturns) {
  int32_t mine = 0;
  int32_t other = 0;
  ASSERT_TRUE(system_.PostCreateRequest(100, 0, &mine, &visualizer_));
  ASSERT_TRUE(system_.PostCreateRequest(100, 0, &other, &player_));
  system_.DisableUser(2);
  // ProcessRequests has not run yet, so this answer came from DisableUser itself. The user first
  // hears that it lost the viewer and then what became of its request.
  EXPECT_EQ(Take(), (Lines{"event 2 0 0 0", Done(2, mine, MiscErrorLine(MISC_ERROR_ACCESS_DENIED))}));
  system_.ProcessRequests();
  EXPECT_EQ(Take(), Lines{Done(1, other, MiscErrorLine(MISC_ERROR_ACCESS_DENIED))}) << "the player's stayed queued";
}

}  // namespace

namespace {

// Accepts every window operation and keeps the record it was handed, as a
// provider whose window comes up later would.
class HoldingProvider : public twltest::StubViewerProvider {
 public:
  HoldingProvider() : StubViewerProvider("holding") {}
  // Returning true means that the operation was accepted, not that it is finished. The request
  // stays open and keeps its busy count until a test hands the record back through
  // OnProviderRequestDone.
  bool CreateWindow(int32_t height, DWORD flags, void* request) override {
    calls.push_back("create " + std::to_string(height) + " " + std::to_string(flags));
    // The pointer is only remembered, never read or freed: the record belongs to the system and
    // may be gone once it has been completed.
    records.push_back(request);
    return true;
  }
  bool ResizeWindow(int32_t height, void* request) override {
    calls.push_back("resize " + std::to_string(height));
    records.push_back(request);
    return true;
  }
  // A close comes without a record, so there is nothing to complete later; the system counts the
  // window as gone as soon as the call has been made.
  bool CloseWindow() override {
    calls.push_back("close");
    return true;
  }

  std::vector<std::string> calls;
  std::vector<void*> records;
};

class ViewerRequestQueueWithProvider : public ViewerRequestQueue {
 protected:
  void SetUp() override {
    ViewerRequestQueue::SetUp();
    // AddProvider hands the object to the system, which is why no test deletes it. The raw pointer
    // kept here is for looking at calls and records while the system lives.
    provider_ = new HoldingProvider;
    system_.AddProvider(provider_);
    system_.SelectProvider(0);
    Take();
  }
  HoldingProvider* provider_ = nullptr;  // the system's
};

TEST_F(ViewerRequestQueueWithProvider, TheProvidersCompletionShowsTheWindowAndOnlyItsOwnCounts) {
  int32_t id = 0;
  ASSERT_TRUE(system_.PostCreateRequest(100, 3, &id, &visualizer_));
  system_.ProcessRequests();
  // The posted flags 3 are 1 plus the takeover flag 2. The takeover is the system's own business,
  // so the provider sees 3 - 2 = 1.
  EXPECT_EQ(provider_->calls, Lines{"create 100 1"}) << "without a skin the window is the content; bit 1 cleared";
  EXPECT_TRUE(Take().empty()) << "the window is not up yet";
  // The count stays up for as long as the provider has the record, and the completion brings it
  // back to 0.
  EXPECT_EQ(system_.GetBusyCount(), 1);
  ASSERT_EQ(provider_->records.size(), 1u);
  void* record = provider_->records[0];

  int stranger = 0;
  system_.OnProviderRequestDone(true, &stranger, provider_->GetHandle());
  system_.ProcessRequests();
  EXPECT_TRUE(Take().empty()) << "a record the host never handed out is ignored";

  system_.OnProviderRequestDone(true, record, provider_->GetHandle());
  system_.ProcessRequests();
  EXPECT_EQ(Take(), Lines{"event 2 1 1 " + std::to_string(id)});
  EXPECT_TRUE(system_.IsWindowShown());
  EXPECT_EQ(system_.GetBusyCount(), 0);
  EXPECT_EQ(system_.GetViewerExtent(true), 100);

  system_.OnProviderRequestDone(true, record, provider_->GetHandle());
  system_.ProcessRequests();
  EXPECT_TRUE(Take().empty()) << "a second completion of the same record is no news";

  ASSERT_TRUE(system_.PostCloseRequest(&visualizer_));
  system_.ProcessRequests();
  EXPECT_EQ(provider_->calls.back(), "close");
  EXPECT_FALSE(system_.IsWindowShown());
  EXPECT_TRUE(Take().empty()) << "there is no close event";
}

TEST_F(ViewerRequestQueueWithProvider, ACompletionWithAForeignHandleIsNotForwardedAndItsRecordIsFreedAtExit) {
  int32_t id = 0;
  ASSERT_TRUE(system_.PostCreateRequest(100, 0, &id, &visualizer_));
  system_.ProcessRequests();
  ASSERT_EQ(provider_->records.size(), 1u);
  int stranger = 0;
  // The record is genuine and only the handle is wrong, so it is the handle alone that stops this
  // completion.
  system_.OnProviderRequestDone(true, provider_->records[0], &stranger);
  system_.ProcessRequests();
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(system_.IsWindowShown());
  EXPECT_EQ(system_.GetBusyCount(), 1) << "still out at the provider as far as the host knows";
  // The system's destructor frees the listed record; the leak checker
  // watches.
}

TEST_F(ViewerRequestQueueWithProvider, AFailedCompletionCarriesTheProvidersErrorToTheUser) {
  int32_t id = 0;
  ASSERT_TRUE(system_.PostCreateRequest(100, 0, &id, &visualizer_));
  system_.ProcessRequests();
  ASSERT_EQ(provider_->records.size(), 1u);
  SetThreadError(THREAD_ERROR_GENERAL, 0, "test refusal");
  system_.OnProviderRequestDone(false, provider_->records[0], provider_->GetHandle());
  // Wiped before the queue is worked, so the text in the answer must have been kept when the
  // completion was reported; it cannot be something still lying on the thread.
  SetThreadError(THREAD_ERROR_NONE, 0, nullptr);
  system_.ProcessRequests();
  EXPECT_EQ(Take(), Lines{Done(2, id, std::to_string(THREAD_ERROR_GENERAL) + " 0 test refusal")});
  EXPECT_FALSE(system_.IsWindowShown());
  EXPECT_EQ(system_.GetBusyCount(), 0);
}

TEST_F(ViewerRequestQueueWithProvider, ACompletionArrivingAfterAModeChangeIsRefused) {
  int32_t id = 0;
  ASSERT_TRUE(system_.PostCreateRequest(100, 0, &id, &visualizer_));
  system_.ProcessRequests();
  ASSERT_EQ(provider_->records.size(), 1u);
  // The create passed its generation check and went out before the mode changed. The generation
  // must therefore be compared again when the completion arrives, or the window would come up for
  // a holder of the past.
  system_.SetMode(0);
  system_.SetMode(2);
  Take();
  system_.OnProviderRequestDone(true, provider_->records[0], provider_->GetHandle());
  system_.ProcessRequests();
  EXPECT_EQ(Take(), Lines{Done(2, id, MiscErrorLine(MISC_ERROR_ACCESS_DENIED))});
  EXPECT_FALSE(system_.IsWindowShown()) << "a window of an older generation is not shown";
}

}  // namespace

namespace {

TEST_F(ViewerRequestQueue, AResizeWithoutProviderFailsWithItsOwnText) {
  int32_t id = 0;
  // The visualizer holds the viewer, so the request passes the check of its user and fails only
  // for want of a provider. Event 2 answers a resize as event 1 answers a create.
  ASSERT_TRUE(system_.PostResizeRequest(80, &id, &visualizer_));
  system_.ProcessRequests();
  EXPECT_EQ(Take(), Lines{"event 2 2 0 " + std::to_string(id) + " | " + std::to_string(THREAD_ERROR_GENERAL) +
                          " 0 Unable to resize viewer window - no viewer window provider."});
}

TEST_F(ViewerRequestQueueWithProvider, OnlyTheCurrentUserResizesAndTheWindowTakesTheNewHeight) {
  int32_t id = 0;
  ASSERT_TRUE(system_.PostCreateRequest(100, 0, &id, &visualizer_));
  system_.ProcessRequests();
  system_.OnProviderRequestDone(true, provider_->records.back(), provider_->GetHandle());
  system_.ProcessRequests();
  Take();

  // Each post overwrites id, so every expectation below names the request posted last.
  ASSERT_TRUE(system_.PostResizeRequest(150, &id, &player_));
  system_.ProcessRequests();
  EXPECT_EQ(Take(), Lines{"event 1 2 0 " + std::to_string(id) + " | " + MiscErrorLine(MISC_ERROR_ACCESS_DENIED)})
      << "a player may not resize the visualizer's window, takeover or not";

  ASSERT_TRUE(system_.PostResizeRequest(150, &id, &visualizer_));
  system_.ProcessRequests();
  EXPECT_EQ(provider_->calls.back(), "resize 150");
  EXPECT_TRUE(system_.IsWindowShown()) << "the window stays up while it is resized";
  EXPECT_EQ(system_.GetBusyCount(), 1);
  system_.OnProviderRequestDone(true, provider_->records.back(), provider_->GetHandle());
  system_.ProcessRequests();
  EXPECT_EQ(Take(), Lines{"event 2 2 1 " + std::to_string(id)});
  // The extent was 100 from the create and is 150 once the provider has reported the resize done.
  EXPECT_EQ(system_.GetViewerExtent(true), 150);
  EXPECT_EQ(system_.GetBusyCount(), 0);
}

}  // namespace

namespace {

// What the user interface does around a new skin.
void ChangeSkin(CControlWindowSystem& system) {
  system.BeginSkinChange();
  // This count is not given back here. The system settles it, at the latest when the rebuild or a
  // waiting close is done, so the tests below check that the count ends at 0.
  system.IncBusyCount();
  system.EndSkinChange();
}

TEST_F(ViewerRequestQueueWithProvider, ASkinChangeWhileACreateIsOutIssuesItAgainAndTheUserHearsBoth) {
  int32_t id = 0;
  ASSERT_TRUE(system_.PostCreateRequest(100, 1, &id, &visualizer_));
  system_.ProcessRequests();
  ASSERT_EQ(provider_->records.size(), 1u);
  void* first = provider_->records[0];
  ChangeSkin(system_);
  EXPECT_EQ(provider_->calls, (Lines{"create 100 1", "create 100 1"})) << "the same create, with its flags";
  EXPECT_EQ(system_.GetBusyCount(), 1) << "the re-issue took over the count of the one it replaced";
  ASSERT_EQ(provider_->records.size(), 2u);

  system_.OnProviderRequestDone(true, provider_->records[1], provider_->GetHandle());
  // The replaced record is completed after the new one. If it still counted, the user would get a
  // second answer or the busy count would drop once too often.
  system_.OnProviderRequestDone(true, first, provider_->GetHandle());
  system_.ProcessRequests();
  // Event 5 reports the rebuild and comes first. The answer to the create follows with the id from
  // the original post, although it was the second record that completed.
  EXPECT_EQ(Take(), (Lines{"event 2 5 1 0", "event 2 1 1 " + std::to_string(id)}))
      << "the replaced create's late completion is no news";
  EXPECT_EQ(system_.GetBusyCount(), 0);
  EXPECT_TRUE(system_.IsWindowShown());
}

TEST_F(ViewerRequestQueueWithProvider, ASkinChangeRebuildsAShownWindowSilentlyOrLeavesItToAQueuedClose) {
  int32_t id = 0;
  ASSERT_TRUE(system_.PostCreateRequest(100, 0, &id, &visualizer_));
  system_.ProcessRequests();
  system_.OnProviderRequestDone(true, provider_->records.back(), provider_->GetHandle());
  system_.ProcessRequests();
  Take();

  ChangeSkin(system_);
  EXPECT_EQ(provider_->calls.back(), "resize 100") << "the window is made again at its height";
  EXPECT_EQ(system_.GetBusyCount(), 1);
  system_.OnProviderRequestDone(true, provider_->records.back(), provider_->GetHandle());
  system_.ProcessRequests();
  EXPECT_EQ(Take(), Lines{"event 2 5 1 0"}) << "the user asked nothing, so it hears only of the rebuild";
  EXPECT_EQ(system_.GetBusyCount(), 0);

  // The close is posted but not yet worked when the skin changes. An unchanged number of calls
  // shows that the provider was asked for no resize in between.
  const size_t calls = provider_->calls.size();
  ASSERT_TRUE(system_.PostCloseRequest(&visualizer_));
  ChangeSkin(system_);
  EXPECT_EQ(provider_->calls.size(), calls) << "nothing rebuilt: the close runs with the new skin";
  system_.ProcessRequests();
  EXPECT_EQ(provider_->calls.back(), "close");
  EXPECT_EQ(Take(), Lines{"event 2 5 1 0"}) << "the close ends the skin change's rebuild";
  EXPECT_EQ(system_.GetBusyCount(), 0);
}

TEST_F(ViewerRequestQueueWithProvider, DisablingAUserDropsWhatItHasOutAtTheProviderAndAnswersIt) {
  int32_t id = 0;
  ASSERT_TRUE(system_.PostCreateRequest(100, 0, &id, &visualizer_));
  system_.ProcessRequests();
  ASSERT_EQ(provider_->records.size(), 1u);
  int stranger = 0;
  // The wrong handle leaves the create listed as out, which lets the same user have a resize out
  // beside it: two records and two busy counts.
  system_.OnProviderRequestDone(true, provider_->records[0], &stranger);  // answered for another provider
  ASSERT_TRUE(system_.PostResizeRequest(80, &id, &visualizer_));
  system_.ProcessRequests();
  ASSERT_EQ(provider_->records.size(), 2u);
  EXPECT_EQ(system_.GetBusyCount(), 2);

  system_.DisableUser(2);
  // Requests dropped while out at the provider are answered with 0 as data, unlike requests still
  // in the queue, which are answered with their id. The resize went out last and is answered
  // first.
  EXPECT_EQ(Take(), (Lines{"event 2 0 0 0", "event 2 2 0 0 | " + MiscErrorLine(MISC_ERROR_ACCESS_DENIED),
                           "event 2 1 0 0 | " + MiscErrorLine(MISC_ERROR_ACCESS_DENIED)}))
      << "newest first";
  EXPECT_EQ(system_.GetBusyCount(), 0) << "drawing is possible again";

  system_.OnProviderRequestDone(true, provider_->records[1], provider_->GetHandle());
  system_.ProcessRequests();
  EXPECT_TRUE(Take().empty()) << "a dropped record's completion is no news";
  // Both records are freed once: the answered one when it was dropped, the
  // other with its late completion; the leak checker watches.
}

}  // namespace
