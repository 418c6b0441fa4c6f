// The framework's player views on a host that answers viewer requests: a
// test player supporting both views, the host's answers (late, stale or
// failed), the viewer commands and the drawing calls they lead to.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pluginhost/hostapi/HostApi.h"
#include "plugins/pluginsdk/OstrellMain.h"
#include "plugins/pluginsdk/ViewPlayerObject.h"

namespace {

using pluginsdk::ViewPlayerObject;

// What the replaced viewer slots share: they append each call to the list in order and take their
// answers from the other fields. A test sets those fields before it sends a command and then
// compares the list.
struct ViewerHost {
  std::vector<std::string> calls;
  // The slots that show a view hand out this number and step it, so the last request is
  // nextRequest - 1: after the first one it is 2 and the request was 1.
  DWORD nextRequest = 1;
  // With 0 the player chooses its window view, with 1 the full-screen view if it supports one.
  DWORD playerMode = 0;
  BOOL createAnswer = TRUE;
  DWORD createError = HOST_MISC_NONE;  // set when creating fails
  BOOL beginDrawAnswer = TRUE;
};
// Global because the slots are plain functions and get no pointer to the fixture.
ViewerHost g_Viewer;

const HostApiTable& RealHost() { return *GetHostApiTable(); }

// A refusal sets the error but leaves the id unwritten and uses up no request number.
BOOL FakeCreate(int32_t height, DWORD flags, DWORD* id, PLUGIN_HANDLE) {
  g_Viewer.calls.push_back("create " + std::to_string(height) + " " + std::to_string(flags));
  if (!g_Viewer.createAnswer) {
    RealHost().HOST_SetMiscError(g_Viewer.createError);
    return FALSE;
  }
  *id = g_Viewer.nextRequest++;
  return TRUE;
}
BOOL FakeClose(PLUGIN_HANDLE) {
  g_Viewer.calls.push_back("close");
  return TRUE;
}
// The target is merely some address that is not null; the test player never draws to it.
BOOL FakeBeginDraw(void** target, PLUGIN_HANDLE) {
  g_Viewer.calls.push_back("begin draw");
  *target = &g_Viewer;
  return g_Viewer.beginDrawAnswer;
}
void FakeEndDraw(const RECT*, PLUGIN_HANDLE) {
  g_Viewer.calls.push_back("end draw");
  RealHost().HOST_SetMiscError(HOST_MISC_BUSY);  // must not replace the drawing's error
}
BOOL FakePaintBackground(void*, int32_t x, int32_t y, const RECT*) {
  g_Viewer.calls.push_back("background " + std::to_string(x) + "," + std::to_string(y));
  return TRUE;
}
int32_t FakePlayerMode() { return static_cast<int32_t>(g_Viewer.playerMode); }
// Takes its number from the same counter as FakeCreate, so nextRequest - 1 is the last request
// whichever view was asked for.
BOOL FakeEnterFullScreen(int32_t, int32_t, int32_t, DWORD, DWORD* id, PLUGIN_HANDLE) {
  g_Viewer.calls.push_back("enter full screen");
  *id = g_Viewer.nextRequest++;
  return TRUE;
}
// Takes no number from the counter, so that nextRequest - 1 still names the show request after
// this call.
BOOL FakeLeaveFullScreen(DWORD* id, PLUGIN_HANDLE, BOOL deferred) {
  g_Viewer.calls.push_back("leave full screen " + std::to_string(deferred));
  *id = 0;  // the tests answer the last show request
  return TRUE;
}
// Reports success with a null surface, which works only because the test player's full-screen
// drawing does not touch it.
BOOL FakePrimarySurface(IDirectDrawSurface2** surface) {
  g_Viewer.calls.push_back("primary surface");
  *surface = nullptr;
  return TRUE;
}
void FakeReleasePrimary() { g_Viewer.calls.push_back("release primary"); }
void FakeLogError(const char* text, DWORD category) {
  g_Viewer.calls.push_back(std::string("log ") + text + " " + std::to_string(category));
}

class ViewTestMain : public pluginsdk::OstrellMain {
 public:
  ViewTestMain() : OstrellMain(0x10046, 0x10046) {}
};

// Its switches are public so that a test can withdraw support for a view or make window drawing
// fail between two commands.
class TwoViewPlayer : public ViewPlayerObject {
 public:
  explicit TwoViewPlayer(bool& constructed) : ViewPlayerObject(constructed, "views", "", "two views") {}
  bool SupportsWindowView() override { return window; }
  bool SupportsFullScreenView() override { return fullScreen; }
  bool DrawWindowContent(pluginsdk::HOST_DRAWTARGET, const RECT*) override {
    g_Viewer.calls.push_back("window content");
    // The error is set before the failure is returned, so that a test can see whether this text
    // survives the end of drawing.
    if (failContent) Host().HOST_SetErrorText("content failed");
    return !failContent;
  }
  bool DrawFullScreenContent(IDirectDrawSurface2*, const RECT*) override {
    g_Viewer.calls.push_back("full-screen content");
    return true;
  }
  bool window = true;
  bool fullScreen = true;
  bool failContent = false;
};

PLUGIN_HANDLE const kViewCaller = reinterpret_cast<PLUGIN_HANDLE>(0x3130);

class PlayerViews : public testing::Test {
 protected:
  void SetUp() override {
    g_Viewer = {};
    // Starts as a copy of the real table, so slots not replaced below, such as those for errors,
    // still reach the real host.
    table_ = RealHost();
    table_.HOST_ViewerCreate = &FakeCreate;
    table_.HOST_ViewerClose = &FakeClose;
    table_.HOST_ViewerBeginDraw = &FakeBeginDraw;
    table_.HOST_ViewerEndDraw = &FakeEndDraw;
    table_.HOST_ViewerPaintBackground = &FakePaintBackground;
    table_.HOST_ViewerGetPlayerMode = &FakePlayerMode;
    table_.HOST_ViewerEnterFullScreen = &FakeEnterFullScreen;
    table_.HOST_ViewerLeaveFullScreen = &FakeLeaveFullScreen;
    table_.HOST_GetPrimarySurface = &FakePrimarySurface;
    table_.HOST_ReleasePrimarySurface = &FakeReleasePrimary;
    table_.HOST_LogError = &FakeLogError;
    ASSERT_TRUE(main_.Init(&table_, nullptr));
    // Starts as false, so a constructor that never reports success fails the check below.
    bool constructed = false;
    player_ = std::make_unique<TwoViewPlayer>(constructed);
    ASSERT_TRUE(constructed);
    ASSERT_TRUE(player_->Init(kViewCaller));
  }
  void TearDown() override {
    player_->Exit();
    player_.reset();
    main_.Exit();
  }
  // Also empties the list, so each comparison sees only the calls since the last one.
  std::vector<std::string> TakeCalls() { return std::exchange(g_Viewer.calls, {}); }
  // Shows the window view and answers its request.
  void ShowWindow() {
    // Command 200 makes the request, and command 1 with a 1 and the request's number grants it. A
    // failed ASSERT in this helper leaves only the helper; the calling test goes on.
    EXPECT_EQ(player_->Command(200, 0, 0), true);
    player_->Command(1, 1, g_Viewer.nextRequest - 1);
    ASSERT_EQ(player_->GetWindowView().GetState(), pluginsdk::VIEW_SHOWN);
    TakeCalls();
  }

  // Must live as long as main_, which is given its address. Being declared first, it is destroyed
  // last.
  HostApiTable table_{};
  ViewTestMain main_;
  std::unique_ptr<TwoViewPlayer> player_;
};

TEST_F(PlayerViews, OnlyTheAnswerToTheLastRequestWhileRequestedShowsTheView) {
  player_->Command(200, 0, 0);
  EXPECT_EQ(player_->GetViewMode(), pluginsdk::VIEWMODE_WINDOW);
  const DWORD request = g_Viewer.nextRequest - 1;
  player_->Command(1, 1, request + 5);  // an older or other request
  EXPECT_EQ(player_->GetWindowView().GetState(), pluginsdk::VIEW_REQUESTED);
  player_->Command(1, 1, request);
  EXPECT_EQ(player_->GetWindowView().GetState(), pluginsdk::VIEW_SHOWN);
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "window content"), calls.end()) << "a first full paint";
  // A refusal carrying the right number, but the view is already shown and no longer waits for an
  // answer, so nothing changes.
  player_->Command(1, 0, request);  // outside state 1
  EXPECT_EQ(player_->GetWindowView().GetState(), pluginsdk::VIEW_SHOWN);
  EXPECT_EQ(player_->GetViewMode(), pluginsdk::VIEWMODE_WINDOW);
}

TEST_F(PlayerViews, TheHostTakingTheViewAwayClosesBothAndDeselects) {
  ShowWindow();
  player_->Command(0, 0, 0);
  EXPECT_EQ(player_->GetWindowView().GetState(), pluginsdk::VIEW_CLOSED);
  EXPECT_EQ(player_->GetFullScreenView().GetState(), pluginsdk::VIEW_CLOSED);
  EXPECT_EQ(player_->GetViewMode(), pluginsdk::VIEWMODE_NONE);
}

TEST_F(PlayerViews, DrawCommandsDrawOnlyTheSelectedShownView) {
  g_Viewer.playerMode = 1;
  player_->Command(200, 0, 0);
  // The full-screen request is answered with command 3, where the window's is answered with
  // command 1.
  player_->Command(3, 1, g_Viewer.nextRequest - 1);
  ASSERT_EQ(player_->GetViewMode(), pluginsdk::VIEWMODE_FULLSCREEN);
  TakeCalls();
  // Drawing a view that is not selected counts as success and makes no host call.
  EXPECT_TRUE(player_->Command(100, 0, 0));
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{}) << "the window view is not the one shown";
  EXPECT_TRUE(player_->Command(50, 0, 0));
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"primary surface", "full-screen content", "release primary"}));
}

TEST_F(PlayerViews, FullScreenModeWithoutFullScreenSupportUsesTheWindow) {
  g_Viewer.playerMode = 1;
  player_->fullScreen = false;
  player_->Command(200, 0, 0);
  EXPECT_EQ(player_->GetViewMode(), pluginsdk::VIEWMODE_WINDOW);
  // The first call must already be the window's: full screen is not tried and then given up.
  EXPECT_EQ(TakeCalls().front(), "create 0 0");
}

TEST_F(PlayerViews, BeingAskedTwiceToBeVisibleShowsOnce) {
  player_->Command(0, 1, 0);
  player_->Command(0, 1, 0);
  int creates = 0;
  // rfind from position 0 tests whether the text begins with "create", and a match adds 1. The
  // first request is still unanswered when the second command comes, so a pending request has to
  // be enough to prevent another.
  for (const std::string& call : TakeCalls()) creates += call.rfind("create", 0) == 0;
  EXPECT_EQ(creates, 1);
}

TEST_F(PlayerViews, AViewThatCannotBeShownIsLoggedUnlessAccessWasDenied) {
  struct Case {
    DWORD error;
    bool logged;
  };
  // Both cases use the same player. The failed first try leaves no view selected, so the second
  // command 200 tries to create one again.
  for (const Case c : {Case{HOST_MISC_BUSY, true}, Case{HOST_MISC_ACCESS_DENIED, false}}) {
    g_Viewer.createAnswer = FALSE;
    g_Viewer.createError = c.error;
    player_->Command(200, 0, 0);
    EXPECT_EQ(player_->GetViewMode(), pluginsdk::VIEWMODE_NONE);
    bool logged = false;
    for (const std::string& call : TakeCalls()) logged |= call == "log Error showing view. 256";
    EXPECT_EQ(logged, c.logged) << c.error;
  }
}

TEST_F(PlayerViews, ADrawingFailureKeepsItsErrorAcrossTheEndOfDrawing) {
  ShowWindow();
  player_->failContent = true;
  // The corner 4,6 comes back in the "background 4,6" call, which shows that the rectangle passed
  // as an address in the command reached the painting.
  const RECT update{4, 6, 20, 30};
  EXPECT_FALSE(player_->Command(100, reinterpret_cast<uintptr_t>(&update), 0));
  // Drawing is ended although the content failed. FakeEndDraw then sets an error of its own, so
  // the text checked next is still there only if the player puts it back.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"begin draw", "background 4,6", "window content", "end draw"}));
  EXPECT_STREQ(RealHost().HOST_GetErrorText(), "content failed");
}

}  // namespace
