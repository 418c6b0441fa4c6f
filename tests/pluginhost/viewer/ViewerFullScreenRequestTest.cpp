// Full screen through the viewer's queue (enter, leave now or later, back
// to the windowed display), events of the provider and of the full-screen
// window on their way to the user, and the host slots in front of them.
// In process: the test works the queue where the main thread would.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowProvider.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"
#include "support/HostViewer.h"
#include "support/StubViewerProvider.h"
#include "support/StubViewerUser.h"

namespace {

using Lines = std::vector<std::string>;

// Both users write into this one list, so a test sees the order of events across slots. It
// outlives each test, which is why the fixtures clear it once their setup is done.
Lines g_ScreenEvents;

// Gives type, code and text of the calling thread's error state, separated by blanks. It only
// reads the state, so an error stays there until something sets another.
std::string ScreenErrorLine() {
  const ThreadErrorState* error = GetThreadErrorState();
  return std::to_string(error->type) + " " + std::to_string(error->code) + " " + GetThreadErrorText().c_str();
}

// What ScreenErrorLine gives for a miscellaneous error with no text; the blank at the end is the
// separator before that empty text, and comparisons fail without it.
std::string MiscLine(DWORD code) { return std::to_string(THREAD_ERROR_MISC) + " " + std::to_string(code) + " "; }

// Records its events; a repaint's rectangle is printed, a failure's error.
class ScreenUser : public twltest::StubViewerUser {
 public:
  // The slot is just a label for the recorded lines: "event 2 3 1 17" is slot 2, event 3, argument
  // 1 and data 17.
  explicit ScreenUser(int slot) : StubViewerUser("screen user"), m_Slot(slot) {}
  int OnViewerEvent(DWORD event, uintptr_t argument, uintptr_t data) override {
    std::string line = "event " + std::to_string(m_Slot) + " " + std::to_string(event) + " ";
    // For these two events the argument is a pointer to a RECT, which must be valid during the
    // call. Its numbers are printed here and now, so the pointer isn't kept; other arguments are
    // printed as plain numbers.
    if (event == 50 || event == 100) {
      const auto* area = reinterpret_cast<const RECT*>(argument);
      line += std::to_string(area->left) + "," + std::to_string(area->top) + "," + std::to_string(area->right) +
              "," + std::to_string(area->bottom);
    } else {
      line += std::to_string(argument);
    }
    line += " " + std::to_string(data);
    // Argument 0 in events 1 to 5 means that a request failed. The reason is read inside the
    // callback because it is thread state that later work may replace. Event 0 stays out of the
    // range, so "event 2 0 0 0" gets no error part.
    if (event >= 1 && event <= 5 && argument == 0) line += " | " + ScreenErrorLine();
    g_ScreenEvents.push_back(line);
    return 1;
  }
  // Goes into the same list as the events, so an unexpected call also shows up in a test that
  // compares the whole list.
  bool SetDisplayMode(int mode) override {
    g_ScreenEvents.push_back("display mode " + std::to_string(m_Slot) + " " + std::to_string(mode));
    return true;
  }

 private:
  int m_Slot;
};

// A full-screen manager that records what it is asked and refuses Enter
// when told to.
class RecordingFullScreen : public CFullScreen {
 public:
  bool Enter(INT width, INT height, INT bits, bool exclusive) override {
    calls.push_back("enter " + std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(bits) +
                    (exclusive ? " exclusive" : " shared"));
    // The attempt is already recorded at this point, so a refused entry still appears in calls.
    // The text set here is the one the user must find in its failure event; active keeps its
    // former value.
    if (refuse) {
      SetThreadError(THREAD_ERROR_GENERAL, 0, "no such mode");
      return false;
    }
    active = true;
    return true;
  }
  // Only records the request and leaves active as it was, so this manager still counts as in full
  // screen until Leave is called. LeavingFullScreen models the waiting.
  void RequestLeave() override { calls.push_back("request leave"); }
  bool Leave() override {
    calls.push_back("leave");
    active = false;
    return true;
  }
  bool IsActive() override { return active; }
  // Not a window, just a value the host slot test can recognise when it comes back.
  HWND GetWindowHandle() override { return reinterpret_cast<HWND>(0x4444); }

  Lines calls;
  bool refuse = false;
  bool active = false;
};

// A recording manager whose leave waits, as the real one's does, until it
// is due and retried.
class LeavingFullScreen : public RecordingFullScreen {
 public:
  // Entering again cancels a leave that is still waiting, so a later retry finds nothing pending.
  bool Enter(INT width, INT height, INT bits, bool exclusive) override {
    pending = false;
    return RecordingFullScreen::Enter(width, height, bits, exclusive);
  }
  void RequestLeave() override {
    RecordingFullScreen::RequestLeave();
    // Must come before active is cleared, since a leave is pending only if there was a full screen
    // to leave. The old value is kept, so a second request while the first still waits doesn't
    // cancel it.
    pending = pending || active;
    active = false;
  }
  // Recorded whether or not it ends the leave, so the count of "retry" lines is the number of
  // times the system asked. The leave ends only once the test has set due.
  void RetryLeave() override {
    calls.push_back("retry");
    if (pending && due) pending = false;
  }
  // Stays true between the request and the successful retry, while IsActive is already false; the
  // two answers differ only in that span.
  bool IsActiveOrLeaving() override { return active || pending; }

  bool pending = false;
  bool due = false;
};

// Completes every create at once.
class ShowingProvider : public twltest::StubViewerProvider {
 public:
  explicit ShowingProvider(CControlWindowSystem& system) : StubViewerProvider("showing"), m_System(system) {}
  // The completion runs inside this call, before the provider has even returned true. The request
  // pointer must go back unchanged, as it tells the system which operation is done.
  bool CreateWindow(int32_t, DWORD, void* request) override {
    m_System.OnProviderRequestDone(true, request, GetHandle());
    return true;
  }
  bool ResizeWindow(int32_t, void* request) override {
    m_System.OnProviderRequestDone(true, request, GetHandle());
    return true;
  }

 private:
  CControlWindowSystem& m_System;
};

// Keys the provider's window passed on to the program.
class KeyHost : public CControlWindowHost {
 public:
  // Called straight from the forwarded message, so the keys are here without the queue being
  // worked.
  void OnProviderKey(UINT key, LPARAM) override { keys.push_back(key); }
  std::vector<UINT> keys;
};

// Mode 2 with the override on, a player in slot 1 and a visualizer in slot
// 2, both enabled, a recording full-screen manager and a provider whose
// windows come up at once.
class ViewerFullScreenRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    system_.SetHost(&host_);
    system_.SetFullScreenManager(&fullScreen_);
    system_.LoadSettings();
    provider_ = new ShowingProvider(system_);
    system_.AddProvider(provider_);
    system_.SelectProvider(0);
    system_.SetUser(CControlWindowSystem::kModePlayers, &player_);
    system_.SetUser(CControlWindowSystem::kModeVisualizers, &visualizer_);
    system_.EnableUser(CControlWindowSystem::kModePlayers);
    system_.EnableUser(CControlWindowSystem::kModeVisualizers);
    // Setting and enabling the users may already have recorded events; clearing last lets each
    // test start with an empty list.
    g_ScreenEvents.clear();
    // Every change of user asks the manager to leave; not what is tested.
    fullScreen_.calls.clear();
  }
  // The users are declared after system_ and so are destroyed before it. Taking them out here
  // keeps the system from holding pointers to dead users while it is itself destroyed.
  void TearDown() override {
    system_.SetUser(CControlWindowSystem::kModePlayers, nullptr);
    system_.SetUser(CControlWindowSystem::kModeVisualizers, nullptr);
    system_.SetFullScreenManager(nullptr);
  }
  // Swapping hands the list over and empties it in one step, so each expectation sees only what
  // came since the last Take.
  Lines Take() {
    Lines events;
    events.swap(g_ScreenEvents);
    return events;
  }
  // One pass of the queue is enough, because ShowingProvider completes the create within it. The
  // closing Take drops the events of the create, so callers compare only their own.
  void ShowWindowOfVisualizer() {
    int32_t id = 0;
    ASSERT_TRUE(system_.PostCreateRequest(100, 0, &id, &visualizer_));
    system_.ProcessRequests();
    ASSERT_TRUE(system_.IsWindowShown());
    Take();
  }

  // The host and the managers stand before system_, so they are destroyed after it and outlive the
  // pointers it was given.
  KeyHost host_;
  RecordingFullScreen fullScreen_;
  LeavingFullScreen leaving_;  // handed in by the case that needs it
  CControlWindowSystem system_;
  ShowingProvider* provider_ = nullptr;  // the system's
  ScreenUser player_{1};
  ScreenUser visualizer_{2};
};

TEST_F(ViewerFullScreenRequests, TheCurrentUserEntersAndLeavesAndHearsOfEach) {
  int32_t id = 0;
  // The id is filled in when the request is posted, and the same number comes back as the event's
  // data, which is how a caller matches an answer to its request.
  ASSERT_TRUE(system_.PostEnterFullScreenRequest(800, 600, 16, 0, &id, &visualizer_));
  EXPECT_TRUE(fullScreen_.calls.empty()) << "nothing happens before the queue is worked";
  system_.ProcessRequests();
  EXPECT_EQ(fullScreen_.calls, Lines{"enter 800x600x16 exclusive"});
  EXPECT_EQ(Take(), Lines{"event 2 3 1 " + std::to_string(id)});

  // 0x10000 is bit 16 alone. The zero size and depth reach the manager unchanged as 0x0x0.
  ASSERT_TRUE(system_.PostEnterFullScreenRequest(0, 0, 0, 0x10000, &id, &visualizer_));
  system_.ProcessRequests();
  EXPECT_EQ(fullScreen_.calls.back(), "enter 0x0x0 shared") << "bit 16 asks for a full screen that is not exclusive";
  Take();

  ASSERT_TRUE(system_.PostLeaveFullScreenRequest(&id, &visualizer_, false));
  system_.ProcessRequests();
  EXPECT_EQ(fullScreen_.calls.back(), "request leave") << "not immediately: the manager leaves a second later";
  EXPECT_EQ(Take(), Lines{"event 2 4 1 " + std::to_string(id)});
  // With true as the last argument the manager's Leave is called instead of RequestLeave. The user
  // hears the same event 4 with success in both cases.
  ASSERT_TRUE(system_.PostLeaveFullScreenRequest(&id, &visualizer_, true));
  system_.ProcessRequests();
  EXPECT_EQ(fullScreen_.calls.back(), "leave");
  EXPECT_EQ(Take(), Lines{"event 2 4 1 " + std::to_string(id)});
}

// The main window's tick retries a leave only while one is owed: from the
// request until a retry finds the manager left, or entered again.
TEST_F(ViewerFullScreenRequests, ALeaveIsOwedFromItsRequestUntilARetryFindsItDone) {
  LeavingFullScreen& leaving = leaving_;
  system_.SetFullScreenManager(&leaving);
  // The first of the four retries counted at the end: the newly handed-in manager is asked once,
  // has nothing pending, and the debt is gone.
  system_.RetryFullScreenLeave();
  EXPECT_FALSE(system_.IsFullScreenLeaveOwed()) << "the manager handed in had no leave pending";
  int32_t id = 0;
  // Posts and works the queue in one step, and checks the manager itself rather than the system's
  // view of it.
  auto enter = [&] {
    ASSERT_TRUE(system_.PostEnterFullScreenRequest(800, 600, 16, 0, &id, &visualizer_));
    system_.ProcessRequests();
    ASSERT_TRUE(leaving.active);
  };
  auto requestLeave = [&] {
    ASSERT_TRUE(system_.PostLeaveFullScreenRequest(&id, &visualizer_, false));
    system_.ProcessRequests();
    ASSERT_TRUE(leaving.pending);
  };
  enter();
  EXPECT_FALSE(system_.IsFullScreenLeaveOwed()) << "in full screen, no leave asked for";
  requestLeave();
  EXPECT_TRUE(system_.IsFullScreenLeaveOwed());
  system_.RetryFullScreenLeave();
  EXPECT_TRUE(system_.IsFullScreenLeaveOwed()) << "not yet due: still owed";
  // Stays true for the rest of the test. The retry after it clears pending, and only then does the
  // system stop owing the leave.
  leaving.due = true;
  system_.RetryFullScreenLeave();
  EXPECT_FALSE(system_.IsFullScreenLeaveOwed()) << "left";

  enter();
  requestLeave();
  // No retry runs between the request and this entry, so it is Enter that clears pending, not the
  // due flag left on from before. The next retry finds the manager active with no leave waiting.
  enter();
  system_.RetryFullScreenLeave();
  EXPECT_FALSE(system_.IsFullScreenLeaveOwed()) << "entered again before the leave was due";
  // Retries one to four are the one after the hand-over, the one not yet due, the one that leaves
  // and the one after the second entry. Each found a leave owed, so each reached the manager.
  EXPECT_EQ(std::count(leaving.calls.begin(), leaving.calls.end(), "retry"), 4);
}

TEST_F(ViewerFullScreenRequests, OthersAreRefusedAndAStaleRequestNeverReachesTheManager) {
  int32_t id = 0;
  // Posting succeeds even for a user that may not enter. The refusal comes when the queue is
  // worked, as event 3 with argument 0 and the error behind it.
  ASSERT_TRUE(system_.PostEnterFullScreenRequest(0, 0, 0, 0, &id, &player_));
  system_.ProcessRequests();
  EXPECT_EQ(Take(), Lines{"event 1 3 0 " + std::to_string(id) + " | " + MiscLine(MISC_ERROR_ACCESS_DENIED)})
      << "a player without the takeover flag in the visualizers' mode";
  ASSERT_TRUE(system_.PostLeaveFullScreenRequest(&id, &player_, true));
  system_.ProcessRequests();
  EXPECT_EQ(Take(), Lines{"event 1 4 0 " + std::to_string(id) + " | " + MiscLine(MISC_ERROR_ACCESS_DENIED)});

  ASSERT_TRUE(system_.PostEnterFullScreenRequest(0, 0, 0, 0, &id, &visualizer_));
  // Leaving mode 2 and coming back makes the same user current again, yet the request belongs to
  // the time before the change and must be refused all the same.
  system_.SetMode(0);
  system_.SetMode(2);
  // The mode changes record events and calls to the manager of their own. Both lists are emptied
  // before the queue is worked, so what follows comes from the stale request alone.
  Take();
  fullScreen_.calls.clear();
  system_.ProcessRequests();
  EXPECT_EQ(Take(), Lines{"event 2 3 0 " + std::to_string(id) + " | " + MiscLine(MISC_ERROR_ACCESS_DENIED)});
  EXPECT_TRUE(fullScreen_.calls.empty());
}

TEST_F(ViewerFullScreenRequests, APlayerTakesTheViewerOverForFullScreenAndGivesItBackWhenRefused) {
  int32_t id = 0;
  // The flag 2 is the takeover flag: the same player was denied with flags 0. The visualizer first
  // gets event 0 with argument 0, then the player hears of its entry, and the mode goes from 2 to
  // 1.
  ASSERT_TRUE(system_.PostEnterFullScreenRequest(640, 480, 32, 2, &id, &player_));
  system_.ProcessRequests();
  EXPECT_EQ(system_.GetMode(), 1);
  EXPECT_EQ(Take(), (Lines{"event 2 0 0 0", "event 1 3 1 " + std::to_string(id)}));

  ASSERT_TRUE(system_.PostLeaveFullScreenRequest(&id, &player_, true));
  system_.ProcessRequests();
  EXPECT_EQ(system_.GetMode(), 2) << "without a window the takeover ends with the full screen";
  Take();

  fullScreen_.refuse = true;
  ASSERT_TRUE(system_.PostEnterFullScreenRequest(640, 480, 32, 2, &id, &player_));
  system_.ProcessRequests();
  EXPECT_EQ(system_.GetMode(), 2);
  // The attempt changes the mode there and back, which may record other events first, so only the
  // last is compared. Its error text was read in the callback, after the mode went back.
  const Lines events = Take();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "event 1 3 0 " + std::to_string(id) + " | " + std::to_string(THREAD_ERROR_GENERAL) +
                               " 0 no such mode")
      << "the manager's reason survives the mode going back";
}

TEST_F(ViewerFullScreenRequests, ResetTheDisplayModeOnlyForTheCurrentUserOfThisGeneration) {
  // Both posts are accepted; the player's is dropped when the queue is worked because the
  // visualizer is current in mode 2. The one line left is slot 2 set to display mode 0.
  ASSERT_TRUE(system_.PostResetDisplayModeRequest(&player_));
  ASSERT_TRUE(system_.PostResetDisplayModeRequest(&visualizer_));
  system_.ProcessRequests();
  EXPECT_EQ(Take(), Lines{"display mode 2 0"});
  // The same user is current again after the two mode changes, so only the generation of the
  // request can rule it out.
  ASSERT_TRUE(system_.PostResetDisplayModeRequest(&visualizer_));
  system_.SetMode(0);
  system_.SetMode(2);
  Take();
  system_.ProcessRequests();
  EXPECT_TRUE(Take().empty()) << "asked in an older generation";
}

TEST_F(ViewerFullScreenRequests, ProviderEventsComeFromTheCurrentProviderAndReachTheUserWhileTheWindowShows) {
  RECT area{1, 2, 30, 40};
  // The address of area serves as a handle that isn't the provider's. The other arguments are
  // acceptable, so the refusal can only be about the handle.
  EXPECT_FALSE(system_.PostProviderEvent(120, 0, 0, &area)) << "not the provider's handle";
  EXPECT_EQ(ScreenErrorLine(), MiscLine(MISC_ERROR_ACCESS_DENIED));
  EXPECT_FALSE(system_.PostProviderEvent(99, 0, 0, provider_->GetHandle()));
  EXPECT_EQ(ScreenErrorLine(), MiscLine(MISC_ERROR_INVALID_PARAM));
  EXPECT_FALSE(system_.PostProviderEvent(100, 0, 0, provider_->GetHandle())) << "a repaint without its rectangle";
  EXPECT_EQ(ScreenErrorLine(), MiscLine(MISC_ERROR_INVALID_PARAM));

  // The post succeeds without a window; whether one shows is checked when the queue is worked, and
  // the event is then dropped.
  ASSERT_TRUE(system_.PostProviderEvent(120, 7, 8, provider_->GetHandle()));
  system_.ProcessRequests();
  EXPECT_TRUE(Take().empty()) << "no window shows";

  ShowWindowOfVisualizer();
  ASSERT_TRUE(system_.PostProviderEvent(100, reinterpret_cast<uintptr_t>(&area), 3, provider_->GetHandle()));
  // Wiped between posting and delivery: had the queue kept only the pointer, the user would be
  // given 0,0,0,0 instead of 1,2,30,40.
  area = RECT{};
  ASSERT_TRUE(system_.PostProviderEvent(120, 7, 8, provider_->GetHandle()));
  system_.ProcessRequests();
  EXPECT_EQ(Take(), (Lines{"event 2 100 1,2,30,40 3", "event 2 120 7 8"})) << "the rectangle was copied when posted";
}

TEST_F(ViewerFullScreenRequests, TheProvidersWindowPassesMouseAndKeysOn) {
  ShowWindowOfVisualizer();
  // The position travels as one number, x in the low word and y in the high one: 34 * 65536 + 12 =
  // 2228236, the argument expected in each row below.
  const LPARAM at = MAKELPARAM(12, 34);
  struct Case {
    UINT message;
    WPARAM wParam;
    const char* expected;
  };
  // The last number is the button for events 101 and 102 (0 left, 1 right, 2 middle) and the
  // wheel's turn for 104, taken from the high word of wParam: MAKEWPARAM(0, 120) gives 120.
  const Case cases[] = {
      {WM_MOUSEMOVE, 0, "event 2 103 2228236 0"},
      {WM_LBUTTONDOWN, 0, "event 2 101 2228236 0"},
      {WM_RBUTTONUP, 0, "event 2 102 2228236 1"},
      {WM_MBUTTONDOWN, 0, "event 2 101 2228236 2"},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), "event 2 104 2228236 120"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    system_.ForwardProviderMessage(nullptr, c.message, c.wParam, at, provider_->GetHandle());
    system_.ProcessRequests();
    EXPECT_EQ(Take(), Lines{c.expected});
  }
  system_.ForwardProviderMessage(nullptr, WM_LBUTTONDOWN, 0, at, nullptr);
  system_.ProcessRequests();
  EXPECT_TRUE(Take().empty()) << "a message without the provider's handle is ignored";
  // Keys take another way than the mouse: they go to the host within the call, with no
  // ProcessRequests in between, and both a key going down and a system key coming up are passed
  // on.
  system_.ForwardProviderMessage(nullptr, WM_KEYDOWN, 'P', 0, provider_->GetHandle());
  system_.ForwardProviderMessage(nullptr, WM_SYSKEYUP, VK_F4, 0, provider_->GetHandle());
  EXPECT_EQ(host_.keys, (std::vector<UINT>{'P', VK_F4}));
}

TEST_F(ViewerFullScreenRequests, FullScreenEventsReachTheUserOnlyWhileFullScreenIsActive) {
  RECT area{0, 0, 64, 48};
  // Accepted while full screen is off, then dropped when the queue is worked. It isn't kept for
  // later: after the switch below, only the second post arrives.
  ASSERT_TRUE(system_.PostFullScreenEvent(50, reinterpret_cast<uintptr_t>(&area), 0));
  system_.ProcessRequests();
  EXPECT_TRUE(Take().empty());
  // Set directly rather than through a request, so no event 3 mixes into the list.
  fullScreen_.active = true;
  ASSERT_TRUE(system_.PostFullScreenEvent(50, reinterpret_cast<uintptr_t>(&area), 0));
  system_.ProcessRequests();
  EXPECT_EQ(Take(), Lines{"event 2 50 0,0,64,48 0"});
}

TEST_F(ViewerFullScreenRequests, DisablingTheCurrentUserDeliversItsPendingEventsFirst) {
  ShowWindowOfVisualizer();
  ASSERT_TRUE(system_.PostProviderEvent(120, 1, 2, provider_->GetHandle()));
  // The event posted above is still in the queue here. Nothing else works the queue before Take,
  // so what is taken was recorded by DisableUser itself.
  system_.DisableUser(2);
  const Lines events = Take();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "event 2 0 0 0");
  system_.ProcessRequests();
  EXPECT_TRUE(Take().empty()) << "worked while the user was disabled; nothing left";
}

}  // namespace

namespace {

// The slots in front of the system, on a system installed for the host.
class ViewerHostSlots : public ::testing::Test {
 protected:
  // No provider is added, so no viewer window can come up in these tests; requests and refusals
  // are all they look at.
  void SetUp() override {
    system_.SetFullScreenManager(&screen_);
    system_.LoadSettings();
    system_.SetUser(CControlWindowSystem::kModePlayers, &player_);
    system_.SetUser(CControlWindowSystem::kModeVisualizers, &visualizer_);
    system_.EnableUser(CControlWindowSystem::kModePlayers);
    system_.EnableUser(CControlWindowSystem::kModeVisualizers);
    g_ScreenEvents.clear();
    screen_.calls.clear();
  }
  // The manager and the users are declared after system_ and are destroyed first, so all three
  // pointers must be taken back here. In the other fixture only the users need this.
  void TearDown() override {
    system_.SetUser(CControlWindowSystem::kModePlayers, nullptr);
    system_.SetUser(CControlWindowSystem::kModeVisualizers, nullptr);
    system_.SetFullScreenManager(nullptr);
  }
  static DWORD MiscCode() { return GetHostApiTable()->HOST_GetMiscErrorCode(); }
  static Lines Take() {
    Lines events;
    events.swap(g_ScreenEvents);
    return events;
  }

  CControlWindowSystem system_;
  // Installs system_ as the viewer the host slots find. Declared after it, so it is destroyed
  // before the system it refers to.
  twltest::HostViewer host_{system_};
  RecordingFullScreen screen_;
  ScreenUser player_{1};
  ScreenUser visualizer_{2};
};

TEST_F(ViewerHostSlots, ANullCallerIsRefusedAsEachSlotSays) {
  const HostApiTable& host = *GetHostApiTable();
  DWORD id = 0;
  void* target = nullptr;
  HWND window = nullptr;
  // The expected code is part of each row because the slots differ: drawing, the window handle and
  // the full-screen handle report denied access, the others an invalid parameter.
  struct Case {
    const char* slot;
    std::function<BOOL()> call;
    DWORD expected;
  };
  const Case cases[] = {
      {"create", [&] { return host.HOST_ViewerCreate(100, 0, &id, nullptr); }, MISC_ERROR_INVALID_PARAM},
      {"resize without id", [&] { return host.HOST_ViewerResize(100, nullptr, &visualizer_); },
       MISC_ERROR_INVALID_PARAM},
      {"resize", [&] { return host.HOST_ViewerResize(100, &id, nullptr); }, MISC_ERROR_INVALID_PARAM},
      {"close", [&] { return host.HOST_ViewerClose(nullptr); }, MISC_ERROR_INVALID_PARAM},
      {"begin draw", [&] { return host.HOST_ViewerBeginDraw(&target, nullptr); }, MISC_ERROR_ACCESS_DENIED},
      {"window handle", [&] { return host.HOST_ViewerGetWindowHandle(0, nullptr); }, MISC_ERROR_ACCESS_DENIED},
      {"enter full screen", [&] { return host.HOST_ViewerEnterFullScreen(0, 0, 0, 0, &id, nullptr); },
       MISC_ERROR_INVALID_PARAM},
      {"leave full screen", [&] { return host.HOST_ViewerLeaveFullScreen(&id, nullptr, TRUE); },
       MISC_ERROR_INVALID_PARAM},
      {"full-screen window of another", [&] { return host.HOST_GetFullScreenWindowHandle(&window, &player_); },
       MISC_ERROR_ACCESS_DENIED},
      {"provider event", [&] { return host.HOST_ViewerPostProviderEvent(120, 0, 0, nullptr); },
       MISC_ERROR_INVALID_PARAM},
      {"mask without width", [&] {
         BYTE* mask = nullptr;
         return host.HOST_ViewerGetMask(&mask, 10, nullptr);
       },
       MISC_ERROR_INVALID_PARAM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    // Clears the error before each call; otherwise a slot that failed without setting a code would
    // pass on the code of the row before.
    host.HOST_SetError(0, 0, nullptr);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(MiscCode(), c.expected);
  }
  // The slot that refused the player answers the current user, and does so though nothing entered
  // full screen in this test.
  ASSERT_TRUE(host.HOST_GetFullScreenWindowHandle(&window, &visualizer_));
  EXPECT_EQ(window, reinterpret_cast<HWND>(0x4444));
}

TEST_F(ViewerHostSlots, RequestsGoThroughTheQueueWithTheirIdsAndLeavingTakesTheDeferredFlag) {
  const HostApiTable& host = *GetHostApiTable();
  DWORD first = 0;
  DWORD second = 0;
  ASSERT_TRUE(host.HOST_ViewerEnterFullScreen(1024, 768, 32, 0, &first, &visualizer_));
  // The slot's flag is the reverse of the queue method's last argument: TRUE defers and gives
  // "request leave", FALSE leaves at once and gives "leave".
  ASSERT_TRUE(host.HOST_ViewerLeaveFullScreen(&second, &visualizer_, TRUE));
  EXPECT_EQ(second, first + 1);
  // A dropped id is still used up: with first as 5, second is 6 and this request is 7, the number
  // its event carries.
  ASSERT_TRUE(host.HOST_ViewerLeaveFullScreen(nullptr, &visualizer_, FALSE)) << "the id may be dropped";
  system_.ProcessRequests();
  EXPECT_EQ(screen_.calls, (Lines{"enter 1024x768x32 exclusive", "request leave", "leave"}));
  EXPECT_EQ(Take(), (Lines{"event 2 3 1 " + std::to_string(first), "event 2 4 1 " + std::to_string(second),
                           "event 2 4 1 " + std::to_string(second + 1)}));
  EXPECT_EQ(host.HOST_ViewerGetHeight(FALSE), 0) << "no window";
}

// With no viewer window system installed (before the program hands its
// own, after it went) every slot answers failure and says why; none
// reaches a system of its own making.
TEST(ViewerHostSlotsWithoutAViewer, EverySlotFailsWithTheReason) {
  const HostApiTable& host = *GetHostApiTable();
  // The test means nothing if a system is still installed, so it stops here rather than testing
  // that one.
  ASSERT_EQ(HostContext().Find<CControlWindowSystem>(), nullptr) << "no test left one installed";
  twltest::StubViewerUser caller;
  PLUGIN_HANDLE handle = caller.GetHandle();
  DWORD id = 0;
  void* target = nullptr;
  HWND window = nullptr;
  HRGN region = nullptr;
  BYTE* mask = nullptr;
  int32_t width = 0;
  struct Case {
    const char* slot;
    std::function<BOOL()> call;
  };
  // Slots that return a number are cast to BOOL, so 0 counts as their failure. Handles and
  // pointers are valid here, which leaves the absent system as the reason.
  const Case cases[] = {
      {"create", [&] { return host.HOST_ViewerCreate(100, 0, &id, handle); }},
      {"resize", [&] { return host.HOST_ViewerResize(100, &id, handle); }},
      {"close", [&] { return host.HOST_ViewerClose(handle); }},
      {"height", [&] { return static_cast<BOOL>(host.HOST_ViewerGetHeight(TRUE)); }},
      {"begin draw", [&] { return host.HOST_ViewerBeginDraw(&target, handle); }},
      {"window handle", [&] { return host.HOST_ViewerGetWindowHandle(0, handle); }},
      {"enter full screen", [&] { return host.HOST_ViewerEnterFullScreen(0, 0, 0, 0, &id, handle); }},
      {"leave full screen", [&] { return host.HOST_ViewerLeaveFullScreen(&id, handle, TRUE); }},
      {"full-screen window", [&] { return host.HOST_GetFullScreenWindowHandle(&window, handle); }},
      {"reset mode", [&] { return host.HOST_ViewerResetMode(handle); }},
      {"region", [&] { return host.HOST_ViewerCreateRegion(&region, 10); }},
      {"mask", [&] { return host.HOST_ViewerGetMask(&mask, 10, &width); }},
      {"provider event", [&] { return host.HOST_ViewerPostProviderEvent(120, 0, 0, handle); }},
      {"display mode", [&] { return host.HOST_ViewerSetDisplayMode(1, handle); }},
      {"player mode", [&] { return static_cast<BOOL>(host.HOST_ViewerGetPlayerMode()); }},
      {"visualizer mode", [&] { return static_cast<BOOL>(host.HOST_ViewerGetVisualizerMode()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    // Wipes the text of the row before, so each slot must set the reason itself.
    host.HOST_SetError(0, 0, nullptr);
    EXPECT_FALSE(c.call());
    EXPECT_STREQ(GetThreadErrorText().c_str(), "the host has no viewer window system");
  }
  // What answers nothing does nothing.
  int32_t margins[4] = {1, 2, 3, 4};
  // The array starts with values other than zero, so a slot that filled in zeros would show: the
  // first must still be 1.
  host.HOST_ViewerGetBarMargins(margins);
  EXPECT_EQ(margins[0], 1);
  // These slots return nothing to compare; the check is that each call comes back without a system
  // behind it.
  host.HOST_ViewerEndDraw(nullptr, handle);
  host.HOST_ViewerReleaseWindowHandle(handle);
  host.HOST_ViewerRequestDone(TRUE, nullptr, handle);
  host.HOST_ViewerForwardMessage(nullptr, WM_PAINT, 0, 0, 0, handle);
  host.HOST_FullScreenActivityOn(7, handle);
  host.HOST_FullScreenForwardInput(nullptr, WM_KEYDOWN, 'A', 0, handle);
  host.HOST_FullScreenActivityOff(handle);
}

}  // namespace
