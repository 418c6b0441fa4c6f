// The slots that hand the user interface a command and that drive the
// viewer's full screen for a plug-in: what reaches the user interface's
// window (commands a full queue refused held and posted in order), and
// that only the viewer's current user reaches the full-screen manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/MessageWindow.h"
#include "pluginhost/hostapi/HeldCommands.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostUserInterface.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"
#include "support/HostViewer.h"
#include "support/RecordingLogFront.h"
#include "support/StubViewerUser.h"

namespace {

constexpr UINT kPostedCommand = 1354;

class CommandWindowInterface : public CHostUserInterface {
 public:
  CommandWindowInterface() {
    window.Create([](void*, UINT, WPARAM, LPARAM) {}, nullptr);
    HostContext().Install<CHostUserInterface>(*this);
  }
  ~CommandWindowInterface() override { HostContext().Remove<CHostUserInterface>(*this); }
  HWND GetCommandWindow() override { return window.GetWindowHandle(); }

  // Every posted command waiting in the window's queue, as "first second".
  std::vector<std::string> TakePosted() {
    std::vector<std::string> posted;
    MSG message;
    while (PeekMessageA(&message, window.GetWindowHandle(), kPostedCommand, kPostedCommand, PM_REMOVE))
      posted.push_back(std::to_string(message.wParam) + " " + std::to_string(message.lParam));
    return posted;
  }

  CMessageWindow window;
};

TEST(CommandSlot, PostsTheKeyWithItsFlagsAndThePosterAndRefusesWhatDoesNotFit) {
  CommandWindowInterface ui;
  const HostApiTable& host = *GetHostApiTable();
  PLUGIN_HANDLE poster = reinterpret_cast<PLUGIN_HANDLE>(0x4000);

  EXPECT_TRUE(host.HOST_PostCommand(0x21, 0x0B, poster));
  EXPECT_TRUE(host.HOST_PostCommand(0xFFFFFF, 0x1FF, nullptr));
  EXPECT_EQ(ui.TakePosted(), (std::vector<std::string>{std::to_string(0x0B000021) + " " + std::to_string(0x4000),
                                                         std::to_string(0xFFFFFFFFu) + " 0"}));

  // A command with a high bit set would lose it: nothing is posted.
  EXPECT_FALSE(host.HOST_PostCommand(0x1000000, 0, poster));
  EXPECT_EQ(host.HOST_GetMiscErrorCode(), static_cast<DWORD>(HOST_MISC_INVALID_PARAM));
  EXPECT_TRUE(ui.TakePosted().empty());
}

// Fills the window's queue until it takes no more.
void FillQueue(HWND window) {
  int filled = 0;
  while (filled < 100000 && PostMessageA(window, WM_NULL, 0, 0)) ++filled;
  ASSERT_LT(filled, 100000) << "the queue has a limit";
}

// Takes what the queue holds (the posts that filled it).
void EmptyQueue() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

size_t GivenUpLines(const twltest::RecordingLogFront& log) {
  size_t lines = 0;
  for (const auto& entry : log.Entries())
    if (entry.text.find("command 0x000021 was given up") != std::string::npos) ++lines;
  return lines;
}

// A command the full queue refuses is held, and commands after it go
// behind it: once the queue has room they are posted in the order they
// came, and none is lost or named as given up.
TEST(CommandSlot, CommandsTheFullQueueRefusesAreHeldAndPostedInOrderOnceItHasRoom) {
  twltest::RecordingLogFront log;
  CommandWindowInterface ui;
  const HostApiTable& host = *GetHostApiTable();
  FillQueue(ui.window.GetWindowHandle());
  EXPECT_TRUE(host.HOST_PostCommand(0x21, 0x0B, nullptr)) << "held, not refused";
  EmptyQueue();
  EXPECT_TRUE(host.HOST_PostCommand(0x22, 0, nullptr)) << "behind the held one, though the queue has room";
  EXPECT_EQ(hostapi::GetHeldCommandCount(), 2u);
  EXPECT_TRUE(ui.TakePosted().empty());
  hostapi::PostHeldCommands();
  EXPECT_EQ(ui.TakePosted(), (std::vector<std::string>{std::to_string(0x0B000021) + " 0", std::to_string(0x22) + " 0"}));
  EXPECT_EQ(hostapi::GetHeldCommandCount(), 0u);
  EXPECT_EQ(GivenUpLines(log), 0u);
}

// What is held is bounded: past it a plug-in flooding the full queue has
// its command refused and named in the log; the held ones that never ran
// when the user interface goes are named too.
TEST(CommandSlot, PastWhatIsHeldACommandIsGivenUpAndNamedAsAreTheHeldOnesLeft) {
  twltest::RecordingLogFront log;
  CommandWindowInterface ui;
  const HostApiTable& host = *GetHostApiTable();
  FillQueue(ui.window.GetWindowHandle());
  size_t held = 0;
  while (held < 100000 && host.HOST_PostCommand(0x21, 0, nullptr)) ++held;
  ASSERT_LT(held, 100000u) << "holding has a limit";
  EXPECT_EQ(hostapi::GetHeldCommandCount(), held);
  EXPECT_EQ(GivenUpLines(log), 1u) << "the command past the limit is named";
  hostapi::GiveUpHeldCommands();
  EXPECT_EQ(hostapi::GetHeldCommandCount(), 0u);
  EXPECT_EQ(GivenUpLines(log), held + 1) << "each held command left is named";
  EmptyQueue();
  EXPECT_TRUE(ui.TakePosted().empty());
}

TEST(CommandSlot, WithoutAUserInterfaceNothingIsPostedAnywhere) {
  const HostApiTable& host = *GetHostApiTable();
  EXPECT_FALSE(host.HOST_PostCommand(0x21, 0, nullptr));
  MSG message;
  EXPECT_FALSE(PeekMessageA(&message, nullptr, kPostedCommand, kPostedCommand, PM_REMOVE));
}

std::vector<std::string> g_FullScreenCalls;

class RecordingFullScreen : public CFullScreen {
 public:
  void PostActivityOn(DWORD value) override { g_FullScreenCalls.push_back("on " + std::to_string(value)); }
  void ForwardInput(HWND, UINT message, WPARAM wParam, LPARAM) override {
    g_FullScreenCalls.push_back("input " + std::to_string(message) + " " + std::to_string(wParam));
  }
  void PostActivityOff() override { g_FullScreenCalls.push_back("off"); }
};

using ViewerUser = twltest::StubViewerUser;

// A viewer window system installed for the host, in its default mode (visualizers) with
// a visualizer as its current user and a recording full-screen manager.
class FullScreenSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    system_.SetFullScreenManager(&fullScreen_);
    system_.SetUser(CControlWindowSystem::kModeVisualizers, &user_);
    system_.EnableUser(CControlWindowSystem::kModeVisualizers);
    g_FullScreenCalls.clear();
  }
  void TearDown() override {
    system_.SetUser(CControlWindowSystem::kModeVisualizers, nullptr);
    system_.SetFullScreenManager(nullptr);
  }

  CControlWindowSystem system_;
  twltest::HostViewer host_{system_};
  RecordingFullScreen fullScreen_;
  ViewerUser user_;
  ViewerUser stranger_;
};

TEST_F(FullScreenSlots, OnlyTheViewersCurrentUserReachesTheFullScreenManager) {
  ASSERT_EQ(system_.GetMode(), CControlWindowSystem::kModeVisualizers);
  const HostApiTable& host = *GetHostApiTable();
  for (PLUGIN_HANDLE caller : {static_cast<PLUGIN_HANDLE>(nullptr), stranger_.GetHandle()}) {
    host.HOST_FullScreenActivityOn(7, caller);
    host.HOST_FullScreenForwardInput(nullptr, WM_KEYDOWN, 'A', 0, caller);
    host.HOST_FullScreenActivityOff(caller);
  }
  EXPECT_TRUE(g_FullScreenCalls.empty());

  host.HOST_FullScreenActivityOn(7, user_.GetHandle());
  host.HOST_FullScreenForwardInput(nullptr, WM_KEYDOWN, 'A', 0, user_.GetHandle());
  host.HOST_FullScreenActivityOff(user_.GetHandle());
  EXPECT_EQ(g_FullScreenCalls,
            (std::vector<std::string>{"on 7", "input " + std::to_string(WM_KEYDOWN) + " 65", "off"}));
}

TEST_F(FullScreenSlots, SetDisplayModeTakesModeZeroOrOneFromACaller) {
  const HostApiTable& host = *GetHostApiTable();
  struct Case {
    int32_t mode;
    bool withCaller;
    bool accepted;
  };
  for (const Case& row : {Case{0, true, true}, Case{1, true, true}, Case{2, true, false}, Case{-1, true, false},
                          Case{1, false, false}}) {
    host.HOST_SetMiscError(0);
    const BOOL answer = host.HOST_ViewerSetDisplayMode(row.mode, row.withCaller ? user_.GetHandle() : nullptr);
    EXPECT_EQ(answer != FALSE, row.accepted) << "mode " << row.mode;
    if (!row.accepted) {
      EXPECT_EQ(host.HOST_GetMiscErrorCode(), static_cast<DWORD>(HOST_MISC_INVALID_PARAM));
    }
  }
}

}  // namespace
