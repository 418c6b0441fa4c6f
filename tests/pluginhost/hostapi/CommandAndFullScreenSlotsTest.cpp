// The slots that hand the user interface a command and that drive the
// viewer's full screen for a plug-in: what reaches the user interface's
// window, and that only the viewer's current user reaches the full-screen
// manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/MessageWindow.h"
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

// A command the full queue refuses fails the call and is named in the log,
// whatever the plug-in does with the answer.
TEST(CommandSlot, ACommandTheFullQueueRefusesIsNamedInTheLog) {
  twltest::RecordingLogFront log;
  CommandWindowInterface ui;
  const HostApiTable& host = *GetHostApiTable();
  int filled = 0;
  while (filled < 100000 && PostMessageA(ui.window.GetWindowHandle(), WM_NULL, 0, 0)) ++filled;
  ASSERT_LT(filled, 100000) << "the queue has a limit";
  EXPECT_FALSE(host.HOST_PostCommand(0x21, 0x0B, nullptr));
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
  bool named = false;
  for (const auto& entry : log.Entries())
    named = named || entry.text.find("command 0x000021 was given up") != std::string::npos;
  EXPECT_TRUE(named) << "the log names the command";
  EXPECT_TRUE(host.HOST_PostCommand(0x21, 0x0B, nullptr)) << "posted again once there is room";
  EXPECT_EQ(ui.TakePosted().size(), 1u);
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
