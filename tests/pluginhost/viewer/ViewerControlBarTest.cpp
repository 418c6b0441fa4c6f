// The viewer's control bar in process, on the display with the built-in
// skin: the bar's own window for a user that asked for none, a late
// completion of a bar window that was ended, the bar window held back while
// the user's picture fills the screen, the mode menu and its choice,
// and the bar drawn into the user's target below the content; and the
// bar's class, which its name makes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/UserInterface.h"
#include "display/controls/DDControlServices.h"
#include "display/frames/FramePainting.h"
#include "display/fullscreen/FullScreen.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/runtime/ClassManager.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowProvider.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"
#include "skins/skin/Skin.h"
#include "support/OwnedUserInterface.h"
#include "support/RegistryTree.h"
#include "support/StubViewerProvider.h"
#include "support/StubViewerUser.h"
#include "twlwin/ddraw.h"
#include "twlwin/testing_desktop.h"
#include "twlwin/testing_display.h"

namespace {

class BarUser : public twltest::StubViewerUser {
 public:
  BarUser() : StubViewerUser("bar user") {}
  int OnViewerEvent(DWORD event, uintptr_t argument, uintptr_t) override {
    events.push_back(std::to_string(event) + " " + std::to_string(argument));
    return 1;
  }
  std::vector<std::string> events;
};

// Holds every window operation's record until the test completes it, and
// lends a surface of the window's size as its drawing target.
class BarProvider : public twltest::StubViewerProvider {
 public:
  BarProvider() : StubViewerProvider("bar provider") {}
  bool CreateWindow(int32_t height, DWORD flags, void* request) override {
    calls.push_back("create " + std::to_string(height) + " " + std::to_string(flags));
    records.push_back(request);
    heights.push_back(height);
    return true;
  }
  bool ResizeWindow(int32_t height, void* request) override {
    calls.push_back("resize " + std::to_string(height));
    records.push_back(request);
    heights.push_back(height);
    return true;
  }
  bool CloseWindow() override {
    calls.push_back("close");
    return true;
  }
  bool BeginDraw(void** target) override {
    *target = target_;
    return target_ != nullptr;
  }

  std::vector<std::string> calls;
  std::vector<void*> records;
  std::vector<int32_t> heights;
  IDirectDrawSurface2* target_ = nullptr;
};

// The viewer as wide as the skin's frame, on a main window of a kind the
// test sets.
class BarHost : public CControlWindowHost {
 public:
  // The frame column is painted in the skin of `windows`' user interface.
  explicit BarHost(CWindowHost& windows) : m_Windows(windows) {}
  int GetMainWindowKind() override { return kind; }
  INT GetControlWindowDefaultWidth() override { return GetControlWindowColumnWidth(m_Windows); }
  CDisplaySurfaces* FindDisplaySurfaces() override { return m_Windows.FindDisplaySurfaces(); }
  HRESULT PaintControlWindowColumn(IDirectDrawSurface2* surface, INT x, INT y, const RECT* clip, INT height) override {
    return ::PaintControlWindowColumn(m_Windows, surface, x, y, clip, height);
  }
  bool PaintControlWindowColumnMask(INT height, BYTE* bytes, INT pitch, INT x, INT y, const RECT* clip) override {
    return ::PaintControlWindowColumnMask(m_Windows, height, bytes, pitch, x, y, clip);
  }
  HWND GetMenuOwner() override { return owner; }
  int kind = 0;
  HWND owner = nullptr;

 private:
  CWindowHost& m_Windows;
};

// A full-screen manager the test switches on and off.
class SwitchedFullScreen : public CFullScreen {
 public:
  bool Enter(INT, INT, INT, bool) override {
    active = true;
    return true;
  }
  void RequestLeave() override { active = false; }
  bool Leave() override {
    active = false;
    return true;
  }
  bool IsActive() override { return active; }
  bool IsActiveOrLeaving() override { return active; }
  bool active = false;
};

// A window of this thread that owns the menus, as the main window does.
HWND MakeMenuOwner() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "viewer bar test owner";
  RegisterClassA(&windowClass);
  return CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

void RunQueuedMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

class ViewerControlBar : public ::testing::Test {
 protected:
  // Installed for the viewer's windows, which draw with its skin.
  twltest::OwnedUserInterface ui_;

  void SetUp() override {
    ASSERT_TRUE(TwlTestSetDisplayMode(1024, 768, 32));
    CUserInterface& ui = ui_.Get();
    CUserInterfaceDisplay& display = ui.Display();
    display.InitDisplay();
    ui.LoadDefaultSkin(skin_);
    ASSERT_TRUE(
        SUCCEEDED(display.GetDDSkin().Create(display.FindDisplayState(), display.FindDisplaySurfaces(), skin_)));
    InitDDControls(GetHostApiTable(), GetModuleHandleA(nullptr));
    host_.owner = MakeMenuOwner();
    system_.SetHost(&host_);
    system_.SetFullScreenManager(&fullScreen_);
    system_.LoadSettings();
    system_.Init(nullptr);
    provider_ = new BarProvider;
    system_.AddProvider(provider_);
    system_.SelectProvider(0);
    system_.SetUser(CControlWindowSystem::kModeVisualizers, &visualizer_);
    system_.EnableUser(CControlWindowSystem::kModeVisualizers);
    TwlTestResetMenus();
  }
  void TearDown() override {
    system_.SetUser(CControlWindowSystem::kModeVisualizers, nullptr);
    system_.Exit();
    if (host_.owner) DestroyWindow(host_.owner);
    if (provider_target_) provider_target_->Release();
    ui_.Get().Display().GetDDSkin().Release();
    ui_.Get().Display().ExitDisplay();
    ExitDDControls();
    // The bar's settings are saved at its exit into the process's settings
    // key; the next case starts from none.
    twltest::DeleteKeyTree(GetSettingsRoot(), GetSettingsPath().c_str());
  }
  CControlWindowController& Bar() { return system_.GetController(); }
  // The bar window asked for and reported ready.
  void ShowBarWindow() {
    ASSERT_TRUE(Bar().IsArmed());
    Bar().OnTimer(CControlWindowController::kBarTimerId);
    ASSERT_EQ(provider_->records.size(), 1u);
    system_.OnProviderRequestDone(true, provider_->records.back(), provider_->GetHandle());
    RunQueuedMessages();
    ASSERT_TRUE(Bar().IsBarShown());
  }

  CSkin skin_;
  BarHost host_{ui_.Get().WindowHost()};
  SwitchedFullScreen fullScreen_;  // before the system that asks it
  CControlWindowSystem system_;
  BarProvider* provider_ = nullptr;  // the system's
  IDirectDrawSurface2* provider_target_ = nullptr;
  BarUser visualizer_;
};

// The bar is a registered class its name makes: a bar of no kind and
// without provider, as the system's own is before the system starts.
TEST(ViewerControlBarClass, ItsNameMakesABarOfNoKind) {
  const CClassRecord* record = GetClassManager().FindClass("CControlWindowController");
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->create, nullptr) << "made by its name";
  EXPECT_TRUE(record->IsDerivedFrom(GetClassManager().FindClass("CTypedObject")));
  CControlWindowSystem system;
  EXPECT_TRUE(IsKindOf<CControlWindowController>(&system.GetController()));
  std::unique_ptr<CTypedObject> object(record->create());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetClassRecord(), record);
  const auto* bar = dynamic_cast<const CControlWindowController*>(object.get());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetKind(), -1);
  EXPECT_EQ(bar->GetProvider(), nullptr);
}

TEST_F(ViewerControlBar, AUserWithoutAWindowGetsTheBarsOwnWindowAndALateOneIsFreed) {
  EXPECT_TRUE(Bar().IsArmed()) << "the visualizer got the viewer";
  EXPECT_GT(Bar().GetBarHeight(), 0) << "the skin gives the bar its height";
  Bar().OnTimer(CControlWindowController::kBarTimerId);
  const INT height = system_.GetWindowHeightFor(0, nullptr);
  ASSERT_EQ(provider_->calls, std::vector<std::string>{"create " + std::to_string(height) + " 0"})
      << "a window of the bar alone, flags 0";
  EXPECT_TRUE(Bar().IsBarWindowPending());

  system_.SetMode(0);  // the bar window ends before the provider completes it
  EXPECT_FALSE(Bar().IsBarWindowPending());
  EXPECT_EQ(provider_->calls.back(), "close");
  system_.OnProviderRequestDone(true, provider_->records.back(), provider_->GetHandle());
  RunQueuedMessages();
  system_.ProcessRequests();
  EXPECT_FALSE(Bar().IsBarShown()) << "a late completion is ignored";
  // Its record was freed with it; the leak checker watches.
}

// A user whose picture fills the screen has no bar window beside it, in
// either order of the bar's tick and the entry; the bar window comes once
// full screen is left without a window asked for.
TEST_F(ViewerControlBar, TheBarWindowWaitsWhileTheUsersPictureFillsTheScreen) {
  const std::string create = "create " + std::to_string(system_.GetWindowHeightFor(0, nullptr)) + " 0";
  int32_t id = 0;
  ASSERT_TRUE(system_.PostEnterFullScreenRequest(0, 0, 0, 0, &id, &visualizer_));
  system_.ProcessRequests();
  ASSERT_TRUE(fullScreen_.active);
  Bar().OnTimer(CControlWindowController::kBarTimerId);
  EXPECT_TRUE(provider_->calls.empty()) << "no bar window in full screen";
  EXPECT_TRUE(Bar().IsArmed()) << "it waits for the end of full screen";
  fullScreen_.active = false;
  Bar().OnTimer(CControlWindowController::kBarTimerId);
  EXPECT_EQ(provider_->calls, std::vector<std::string>{create});
  system_.OnProviderRequestDone(true, provider_->records.back(), provider_->GetHandle());
  RunQueuedMessages();
  ASSERT_TRUE(Bar().IsBarShown());

  // The bar window already up when the picture goes full screen.
  provider_->calls.clear();
  ASSERT_TRUE(system_.PostEnterFullScreenRequest(0, 0, 0, 0, &id, &visualizer_));
  system_.ProcessRequests();
  EXPECT_EQ(provider_->calls, std::vector<std::string>{"close"});
  EXPECT_FALSE(Bar().IsBarShown());
  EXPECT_FALSE(Bar().IsBarWindowPending());
  Bar().OnTimer(CControlWindowController::kBarTimerId);
  EXPECT_EQ(provider_->calls.size(), 1u) << "not asked again in full screen";
  fullScreen_.active = false;
  Bar().OnTimer(CControlWindowController::kBarTimerId);
  EXPECT_EQ(provider_->calls.back(), create) << "back after full screen";
  system_.OnProviderRequestDone(true, provider_->records.back(), provider_->GetHandle());
  RunQueuedMessages();
}

TEST_F(ViewerControlBar, TheModeMenuChoosesModeAndOverrideAndTheMiniWindowMarksItsDefault) {
  host_.kind = 2;
  ShowBarWindow();
  ASSERT_NE(Bar().FindControl(CControlWindowController::kModeId), nullptr) << "the bar's controls are made";
  system_.SetPlayerModeOverride(false);
  TwlTestPushMenuChoice(5);
  Bar().OnControlClicked(CControlWindowController::kModeId);
  EXPECT_EQ(system_.GetMode(), 0);
  EXPECT_TRUE(system_.GetPlayerModeOverride());
  ASSERT_EQ(TwlTestMenuTrackCount(), 1);
  char menu[2048] = {};
  TWL_MENU_TRACK track{};
  ASSERT_TRUE(TwlTestGetMenuTrack(0, &track, menu, sizeof menu));
  const std::string text = menu;
  EXPECT_NE(text.find("Deactivate, allow movies/images (default)"), std::string::npos) << text;
  EXPECT_NE(text.find("Players and visualizers"), std::string::npos) << text;
  EXPECT_EQ(text.find("Players and visualizers (default)"), std::string::npos) << text;
  EXPECT_TRUE(track.flags & TPM_RETURNCMD);
}

TEST_F(ViewerControlBar, EachModeMenuChoiceSetsItsModeAndOverride) {
  ShowBarWindow();
  struct Case {
    UINT choice;
    int mode;
    bool override;
  };
  // The visualizers' mode keeps the bar up; the last choice leaves it.
  const Case cases[] = {{2, 2, false}, {1, 2, true}, {0, 2, true}, {6, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    ASSERT_NE(Bar().FindControl(CControlWindowController::kModeId), nullptr);
    TwlTestPushMenuChoice(c.choice);
    Bar().OnControlClicked(CControlWindowController::kModeId);
    EXPECT_EQ(system_.GetMode(), c.mode);
    EXPECT_EQ(system_.GetPlayerModeOverride(), c.override);
  }
}

TEST_F(ViewerControlBar, EveryEndDrawPutsTheBarBelowTheContent) {
  int32_t id = 0;
  ASSERT_TRUE(system_.PostCreateRequest(100, 0, &id, &visualizer_));
  system_.ProcessRequests();
  ASSERT_EQ(provider_->heights.size(), 1u);
  const int32_t height = provider_->heights[0];
  const INT width = GetControlWindowColumnWidth(ui_.Get().WindowHost());
  ASSERT_GT(width, 0);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  IDirectDraw2* draw = GetHostApiTable()->HOST_LockDirectDraw();
  IDirectDrawSurface* first = nullptr;
  ASSERT_TRUE(draw && SUCCEEDED(draw->CreateSurface(&desc, &first, nullptr)));
  first->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&provider_target_));
  first->Release();
  GetHostApiTable()->HOST_UnlockDirectDraw();
  provider_->target_ = provider_target_;
  system_.OnProviderRequestDone(true, provider_->records.back(), provider_->GetHandle());
  system_.ProcessRequests();
  ASSERT_TRUE(system_.IsWindowShown());

  void* target = nullptr;
  ASSERT_TRUE(system_.BeginDraw(&target, &visualizer_));
  DDBLTFX fill{};
  fill.dwSize = sizeof fill;
  fill.dwFillColor = 0x00FF00;
  static_cast<IDirectDrawSurface2*>(target)->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);
  system_.EndDraw(nullptr, &visualizer_);

  const RECT bar = Bar().GetBarRect();
  EXPECT_LE(bar.right - bar.left, 320);
  EXPECT_GE(bar.top, 100) << "below the content";
  EXPECT_EQ(bar.bottom - bar.top, Bar().GetBarHeight());
  DDSURFACEDESC locked{};
  locked.dwSize = sizeof locked;
  ASSERT_TRUE(SUCCEEDED(provider_target_->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr)));
  const auto pixel = [&](int x, int y) {
    const auto* row = static_cast<const BYTE*>(locked.lpSurface) + static_cast<size_t>(y) * locked.lPitch;
    return *reinterpret_cast<const DWORD*>(row + static_cast<size_t>(x) * 4) & 0xFFFFFF;
  };
  int green = 0;
  for (int y = bar.top; y < bar.bottom; ++y)
    for (int x = bar.left; x < bar.right && x < width; ++x) green += pixel(x, y) == 0x00FF00 ? 1 : 0;
  const DWORD above = pixel(bar.left, bar.top - 1);
  provider_target_->Unlock(nullptr);
  EXPECT_EQ(green, 0) << "the bar covers its rectangle";
  EXPECT_EQ(above, 0x00FF00u) << "and nothing above it";
}

}  // namespace
