// The display-time dialog through the player's Configure and the viewer's
// button, headless: another thread plays the user, typing into the edit
// and pressing keys while the dialog's modal run goes on; message boxes
// take scripted answers.
#include <gtest/gtest.h>
#include <twlwin/testing_user.h>

#include <strings.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "PictolanHost.h"
#include "ViewerHost.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/loading/PlugInRegistry.h"
#include "support/OwnedUserInterface.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

using namespace pictolantest;

PLUGIN_HANDLE const kDialogCaller = reinterpret_cast<PLUGIN_HANDLE>(0x7190);
constexpr int kEditId = 444;
constexpr const char* kDataKey = "Software\\Velbrook\\Velbrook Tunewell\\PluginData\\Pictolan";
constexpr UINT kSecondConfigure = WM_APP + 9;

// The dialog's edit while one is shown; null otherwise.
HWND FindDisplayTimeEdit() {
  HWND windows[256];
  const int count = std::min(TwlTestListWindows(windows, 256), 256);
  for (int i = 0; i < count; ++i) {
    char name[16] = {};
    GetClassNameA(windows[i], name, sizeof name);
    if (strcasecmp(name, "EDIT") == 0 && GetDlgCtrlID(windows[i]) == kEditId && IsWindowVisible(windows[i]) &&
        IsWindowVisible(GetParent(windows[i])))
      return windows[i];
  }
  return nullptr;
}

struct StoredTime {
  LONG result = -1;
  DWORD type = 0;
  DWORD size = 0;
  DWORD value = 0;
};

StoredTime ReadStoredTime() {
  StoredTime stored;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDataKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return stored;
  BYTE bytes[16] = {};
  stored.size = sizeof bytes;
  stored.result = RegQueryValueExA(key, "DisplayTime", nullptr, &stored.type, bytes, &stored.size);
  stored.value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<DWORD>(bytes[3]) << 24;
  RegCloseKey(key);
  return stored;
}

std::string MessageBoxCaption(int index) {
  char caption[128] = {};
  TwlTestGetMessageBox(index, nullptr, 0, caption, sizeof caption, nullptr, nullptr);
  return caption;
}

// What a user does while the dialog is open, from a thread of its own.
class DialogUser {
 public:
  // Waits until the dialog shows its edit; false after 30 s.
  bool WaitForDialog() {
    return WaitUntil([&] { return (m_Edit = FindDisplayTimeEdit()) != nullptr; });
  }
  std::string Text() {
    char text[64] = {};
    GetWindowTextA(m_Edit, text, sizeof text);
    return text;
  }
  // Sent to the dialog's thread: done when it returns.
  void Type(const char* text) { SetWindowTextA(m_Edit, text); }
  // Enter or Escape: waits until the dialog answered with a message box
  // or closed.
  bool Press(UINT key) {
    const int boxes = TwlTestMessageBoxCount();
    TwlTestKeyPress(key);
    return WaitUntil([&] { return TwlTestMessageBoxCount() > boxes || !IsOpen(); });
  }
  bool IsOpen() { return FindDisplayTimeEdit() != nullptr; }

 private:
  static bool WaitUntil(const std::function<bool()>& done) {
    return twltest::PollUntil(done, std::chrono::seconds(30), std::chrono::milliseconds(5));
  }
  HWND m_Edit = nullptr;
};

class DisplayTimeDialogTest : public testing::Test {
 protected:
  // Installed for the dialog and the views the player makes.
  twltest::OwnedUserInterface ui_;
  void SetUp() override {
    ASSERT_TRUE(StartDisplay(ui_.Get(), 1024, 768, 32));
    TwlTestResetMessageBoxes();
    Reports().Take();
    ResetViewer();
  }
  void StartPlayer() {
    ASSERT_TRUE(viewed_.Start());
    player_ = viewed_.Get();
    context_ = viewed_.Context();
  }
  void TearDown() override {
    viewed_.Stop();
    StopDisplay(ui_.Get());
    StoreDisplayTime(nullptr, 0, 0);
    TwlTestUseManualClock(FALSE);
    Recording() = {};
  }
  // Runs Configure on this thread while `user` acts on another.
  bool Configure(const std::function<void(DialogUser&)>& user) {
    DialogUser actor;
    std::atomic<bool> found{false};
    std::thread thread([&] {
      if (!actor.WaitForDialog()) return;
      found = true;
      user(actor);
    });
    const bool configured = player_->head.OBJECT_Configure(context_, nullptr) != FALSE;
    thread.join();
    EXPECT_TRUE(found) << "the dialog never showed its edit";
    return configured;
  }

  ViewedPlayer viewed_{kDialogCaller};
  const PlayerInterface2* player_ = nullptr;
  PLUGIN_CONTEXT context_ = 0;
};

TEST_F(DisplayTimeDialogTest, AStoredTimeShowsInWholeSecondsAndOkStoresWholeSeconds) {
  const DWORD stored = 2500;
  StoreDisplayTime(&stored, sizeof stored, REG_DWORD);
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  std::string shown;
  EXPECT_TRUE(Configure([&](DialogUser& user) {
    shown = user.Text();
    user.Press(VK_RETURN);  // 2 s asks first; the box's default is Yes
  }));
  EXPECT_EQ(shown, "2");
  ASSERT_EQ(TwlTestMessageBoxCount(), 1);
  EXPECT_EQ(MessageBoxCaption(0), "Very short display time.");
  StoredTime time = ReadStoredTime();
  EXPECT_EQ(time.result, ERROR_SUCCESS);
  EXPECT_EQ(time.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(time.size, 4u);
  EXPECT_EQ(time.value, 2000u);

  EXPECT_TRUE(Configure([](DialogUser& user) {
    user.Type(" \t7 \t");
    user.Press(VK_RETURN);
  }));
  EXPECT_EQ(ReadStoredTime().value, 7000u);
  EXPECT_EQ(TwlTestMessageBoxCount(), 1) << "7 s asks nothing";
}

TEST_F(DisplayTimeDialogTest, RefusedNumbersAndANoToTheShortTimeKeepTheDialogOpen) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  const char* const refused[] = {"7a", "-1", "1.5", "", "4294968"};
  std::vector<std::string> stillOpen;
  EXPECT_TRUE(Configure([&](DialogUser& user) {
    for (const char* text : refused) {
      user.Type(text);
      user.Press(VK_RETURN);
      if (user.IsOpen()) stillOpen.push_back(text);
    }
    TwlTestPushMessageBoxAnswer(IDNO);
    user.Type("2");
    user.Press(VK_RETURN);
    if (user.IsOpen()) stillOpen.push_back("2, No");
    user.Type("3");
    user.Press(VK_RETURN);
  }));
  EXPECT_EQ(stillOpen, (std::vector<std::string>{"7a", "-1", "1.5", "", "4294968", "2, No"}));
  ASSERT_EQ(TwlTestMessageBoxCount(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(MessageBoxCaption(i), "Invalid display time.") << refused[i];
  EXPECT_EQ(MessageBoxCaption(5), "Very short display time.");
  EXPECT_EQ(ReadStoredTime().value, 3000u) << "3 s was taken without a question";
}

TEST_F(DisplayTimeDialogTest, EscapeCancelsWithoutStoringAndASecondConfigureReturnsAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  // A window of this thread through which the user's thread asks for a
  // second dialog while the first runs.
  static std::atomic<int> secondResult{-1};
  static const PlayerInterface2* player = nullptr;
  static PLUGIN_CONTEXT context = 0;
  player = player_;
  context = context_;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM w, LPARAM l) -> LRESULT {
    if (message == kSecondConfigure) {
      secondResult = player->head.OBJECT_Configure(context, nullptr);
      return 0;
    }
    return DefWindowProcA(window, message, w, l);
  };
  windowClass.lpszClassName = "Pictolan second configure";
  RegisterClassA(&windowClass);
  HWND asker = CreateWindowExA(0, "Pictolan second configure", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(asker, nullptr);

  EXPECT_TRUE(Configure([&](DialogUser& user) {
    SendMessageA(asker, kSecondConfigure, 0, 0);
    user.Type("9");
    user.Press(VK_ESCAPE);
  }));
  EXPECT_EQ(secondResult.load(), 1) << "the second call returned true at once, inside the first's run";
  EXPECT_NE(ReadStoredTime().result, ERROR_SUCCESS) << "Cancel stores nothing";
  DestroyWindow(asker);
}

TEST_F(DisplayTimeDialogTest, TheViewersButtonHoldsTheSlideWhileTheDialogRunsAndOkSetsTheNewEnd) {
  TwlTestUseManualClock(TRUE);
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  const std::string path = twltest::MakeTempDir("dialog slide") + "/a.png";
  ASSERT_EQ(twltest::RunCommand("convert -size 320x40 xc:navy '" + path + "'"), 0);
  ASSERT_EQ(player_->PLAYER_Play(context_, path.c_str()), 1);
  ASSERT_TRUE(Reports().WaitFor(1));
  Reports().Take();
  twltest::PollUntil(
      [&] {
        TwlTestPumpMessages();
        return Viewer().creates != 0;
      },
      std::chrono::seconds(30));
  ASSERT_EQ(Viewer().creates, 1);
  player_->PLAYER_Command(context_, 1, 1, Viewer().requestId);
  TwlTestPumpMessages();

  // A click on the right end of the bar, in the viewer's coordinates.
  const int barHeight = Viewer().contentHeight - 40;
  const LPARAM point = MAKELPARAM(Viewer().origin[0] + 316, Viewer().origin[1] + barHeight / 2);
  player_->PLAYER_Command(context_, 103, static_cast<uintptr_t>(point), 0);
  player_->PLAYER_Command(context_, 101, static_cast<uintptr_t>(point), 0);
  size_t reportsWhileOpen = 99;
  DialogUser actor;
  std::atomic<bool> found{false};
  std::thread user([&] {
    if (!actor.WaitForDialog()) return;
    found = true;
    TwlTestAdvanceClock(20000);  // far beyond the 5 s
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    reportsWhileOpen = Reports().Count();
    actor.Type("3");
    actor.Press(VK_RETURN);
  });
  player_->PLAYER_Command(context_, 102, static_cast<uintptr_t>(point), 0);  // the click: the dialog runs
  user.join();
  ASSERT_TRUE(found) << "the button did not open the dialog";
  EXPECT_EQ(reportsWhileOpen, 0u) << "the slide ran on while the dialog was open";
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  TwlTestAdvanceClock(2999);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Reports().Count(), 0u) << "3 s have not passed outside the dialog";
  TwlTestAdvanceClock(1);
  ASSERT_TRUE(Reports().WaitFor(1)) << "the new display time ends the slide";
  EXPECT_EQ(Reports().Take().front().rfind("finished 0", 0), 0u);
  EXPECT_EQ(ReadStoredTime().value, 3000u);
}

}  // namespace
