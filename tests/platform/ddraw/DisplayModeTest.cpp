// Display modes: a change loses every surface (and only surfaces of the new
// mode can come back), injected losses, SetDisplayMode and its give-back,
// the offered modes, the cooperative levels, and the first mode taken from
// TWL_DISPLAY.
#include <atomic>
#include <cstdlib>
#include <thread>

#include "DirectDrawFixture.h"
#include "MessageLog.h"
#include "support/TestPaths.h"

namespace {

using ddtest::DirectDrawTest;

// The display's mode, the modes it offers, its caps and the windows told
// of changes are the process's: each case starts with the windows' news
// unheard and leaves the display as the process started with it.
class DisplayMode : public DirectDrawTest {
 protected:
  // Windows left from an earlier test are destroyed before the base class switches the display, so
  // that this switch has no logging window to tell and the log starts empty.
  void SetUp() override {
    ddtest::MessageLog::Get().Reset();
    DirectDrawTest::SetUp();
  }
  // The base class goes first: the kept surfaces and the DirectDraw object are released before the
  // display is touched. The log windows go before the last mode switch, so that switch is not
  // noted. Passing null drops the mode list and caps a test put in, which other tests rely on when
  // they look at the built-in ones.
  void TearDown() override {
    DirectDrawTest::TearDown();
    ddtest::MessageLog::Get().Reset();
    TwlTestSetDisplayModes(nullptr, 0);
    TwlTestSetDirectDrawCaps(nullptr, nullptr);
    TwlTestSetDisplayMode(1024, 768, 32);
  }

  // A failed call is reported with EXPECT, because ASSERT cannot be used in a function that
  // returns a value. The caller then goes on with a description that was zeroed beforehand.
  DDSURFACEDESC CurrentMode() {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    EXPECT_EQ(draw->GetDisplayMode(&desc), DD_OK);
    return desc;
  }
};

TEST_F(DisplayMode, ForcedChangeLosesEverySurfaceUntilItIsMadeAnew) {
  UseDisplay(32, 1024, 768);
  // Made after UseDisplay has switched to 1024 x 768, so the window hears of just one change, the
  // forced one below.
  HWND window = ddtest::MessageLog::MakeWindow(RECT{0, 0, 50, 50});
  ASSERT_NE(window, nullptr);
  // Not handed to the fixture, since the test itself releases this primary before it makes the
  // next one. A kept one would be released a second time in TearDown.
  IDirectDrawSurface2* primary = MakeOwnPrimary();
  IDirectDrawSurface2* picture = MakeSurface(16, 16);
  ASSERT_TRUE(primary && picture);

  ASSERT_TRUE(TwlTestSetDisplayMode(800, 600, 16));
  // The test runs no message loop, so the news must have reached the window procedure by the time
  // the switch returns.
  std::vector<ddtest::Noted> told = ddtest::MessageLog::Get().Of(WM_DISPLAYCHANGE);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].window, window);
  EXPECT_EQ(told[0].wParam, 16u);
  // The low word is the width and the high word the height: 600 << 16 | 800 is 0x02580320.
  EXPECT_EQ(told[0].lParam, MAKELPARAM(800, 600));

  for (IDirectDrawSurface2* surface : {primary, picture}) {
    // The number is spelled out once to pin the value programs compare with: 0x1C2 is 450, the
    // code of DDERR_SURFACELOST. The other calls use the name.
    EXPECT_EQ(FillColour(surface, nullptr, 0), static_cast<HRESULT>(0x887601C2));
    EXPECT_EQ(surface->Blt(nullptr, picture, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    HDC dc = nullptr;
    EXPECT_EQ(surface->GetDC(&dc), DDERR_SURFACELOST);
    EXPECT_EQ(surface->IsLost(), DDERR_SURFACELOST);
    // Its pixels belong to the earlier mode: it cannot come back.
    EXPECT_EQ(surface->Restore(), DDERR_WRONGMODE);
    // A refused Restore must leave the surface lost, not half revived.
    EXPECT_EQ(surface->IsLost(), DDERR_SURFACELOST);
  }

  DDSURFACEDESC mode = CurrentMode();
  EXPECT_EQ(mode.dwWidth, 800u);
  EXPECT_EQ(mode.dwHeight, 600u);
  // Compared for equality, so a palette flag beside DDPF_RGB would fail too.
  EXPECT_EQ(mode.ddpfPixelFormat.dwFlags, static_cast<DWORD>(DDPF_RGB));
  EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, 16u);
  // The three masks are 5-6-5: five bits of red at the top, six of green, five of blue at the
  // bottom.
  EXPECT_EQ(mode.ddpfPixelFormat.dwRBitMask, 0xF800u);
  EXPECT_EQ(mode.ddpfPixelFormat.dwGBitMask, 0x07E0u);
  EXPECT_EQ(mode.ddpfPixelFormat.dwBBitMask, 0x001Fu);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);

  // Made anew, surfaces work in the new mode; the old primary is let go first.
  primary->Release();
  IDirectDrawSurface2* newPrimary = MakePrimary();
  ASSERT_NE(newPrimary, nullptr);
  IDirectDrawSurface2* newPicture = MakeSurface(16, 16);
  EXPECT_EQ(FillColour(newPicture, nullptr, 0xF800), DD_OK);
  EXPECT_EQ(PixelAt(newPicture, 3, 3), 0xF800u);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(newPrimary->GetSurfaceDesc(&desc), DD_OK);
  // MakeOwnPrimary gives no width or height, so the 800 can only come from the current mode.
  EXPECT_EQ(desc.dwWidth, 800u);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0xF800u);
}

// Here the mode stays the same, so unlike after a forced change Restore succeeds.
TEST_F(DisplayMode, InjectedLossEndsWithRestore) {
  IDirectDrawSurface2* picture = MakeSurface(4, 4);
  ASSERT_EQ(FillColour(picture, nullptr, 0x123456), DD_OK);
  TwlTestLoseSurfaces();
  EXPECT_EQ(FillColour(picture, nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(picture->Restore(), DD_OK);
  EXPECT_EQ(picture->IsLost(), DD_OK);
  // The old value shows two things: the fill with 0 that was refused wrote nothing, and the pixels
  // outlived the loss and the Restore.
  EXPECT_EQ(PixelAt(picture, 1, 1), 0x123456u);
  EXPECT_EQ(FillColour(picture, nullptr, 0), DD_OK);
}

// The loss strikes the surfaces that exist when it is injected and leaves no state behind for
// later ones.
TEST_F(DisplayMode, SurfacesMadeAfterALossAreNotLost) {
  TwlTestLoseSurfaces();
  IDirectDrawSurface2* picture = MakeSurface(4, 4);
  EXPECT_EQ(picture->IsLost(), DD_OK);
}

TEST_F(DisplayMode, ThreadsBlittingWhileTheModeChangesSeeTheirSurfacesLost) {
  // Each thread uses its own surfaces, as each plug-in thread would under
  // the display lock; only the display mode is shared.
  IDirectDrawSurface2* sources[2] = {MakeSurface(64, 64), MakeSurface(64, 64)};
  IDirectDrawSurface2* targets[2] = {MakeSurface(64, 64), MakeSurface(64, 64)};
  std::atomic<int> started{0};
  // Each thread writes only its own element, and the test reads them after both joins, so plain
  // arrays need no lock.
  HRESULT lastBlt[2] = {DD_OK, DD_OK};
  HRESULT restore[2] = {DD_OK, DD_OK};
  auto work = [&](int i) {
    ++started;
    HRESULT result = DD_OK;
    // The loop ends at the first failing blit. The bound keeps a loss that never shows from
    // hanging the test: the thread then ends with DD_OK and the check on lastBlt fails.
    for (int n = 0; n < 1000000 && result == DD_OK; ++n)
      result = targets[i]->Blt(nullptr, sources[i], nullptr, DDBLT_WAIT, nullptr);
    lastBlt[i] = result;
    restore[i] = targets[i]->Restore();
  };
  std::thread first(work, 0);
  std::thread second(work, 1);
  while (started < 2) std::this_thread::yield();
  // Switched only after both threads have counted themselves in, so that the change can fall among
  // their blits. Restore comes after the loss was seen, hence in the new mode, which gives
  // DDERR_WRONGMODE.
  ASSERT_TRUE(TwlTestSetDisplayMode(800, 600, 16));
  first.join();
  second.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(lastBlt[i], DDERR_SURFACELOST);
    EXPECT_EQ(restore[i], DDERR_WRONGMODE);
  }
}

TEST_F(DisplayMode, SetDisplayModeTakesOnlyOfferedModesAndGivesTheModeBack) {
  const TWLTEST_DISPLAYMODE offered[] = {{640, 480, 32, 60}, {800, 600, 16, 60}, {800, 600, 32, 75}};
  TwlTestSetDisplayModes(offered, 3);
  // Four refusals, each for another reason: the size is not offered, 800 x 600 is not offered at
  // 24 bits, 800 x 600 x 32 is offered at 75 Hz but not at 60, and the last mode is offered but
  // the flags are not 0. A rate of 0 accepts whatever rate is offered.
  EXPECT_EQ(draw->SetDisplayMode(1024, 768, 32, 0, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(draw->SetDisplayMode(800, 600, 24, 0, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(draw->SetDisplayMode(800, 600, 32, 60, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(draw->SetDisplayMode(800, 600, 16, 0, 1), DDERR_INVALIDPARAMS);
  ASSERT_EQ(draw->SetDisplayMode(800, 600, 16, 0, 0), DD_OK);
  EXPECT_EQ(CurrentMode().dwWidth, 800u);
  // The cast reaches the older method with three arguments, which names no rate. The only 800 x
  // 600 x 32 mode offered runs at 75, so that is what the display reports.
  ASSERT_EQ(static_cast<IDirectDraw*>(draw)->SetDisplayMode(800, 600, 32), DD_OK);
  EXPECT_EQ(CurrentMode().dwRefreshRate, 75u);
  // The mode was changed twice, yet one call goes back to 640 x 480 x 32, the mode before the
  // first change, and not to 800 x 600 x 16.
  ASSERT_EQ(draw->RestoreDisplayMode(), DD_OK);
  EXPECT_EQ(CurrentMode().dwWidth, 640u);
  EXPECT_EQ(CurrentMode().ddpfPixelFormat.dwRGBBitCount, 32u);

  // An object that changed the mode gives it back when it goes.
  auto create = ddtest::DirectDrawExport<LPDIRECTDRAWCREATE>("DirectDrawCreate");
  LPDIRECTDRAW other = nullptr;
  ASSERT_EQ(create(nullptr, &other, nullptr), DD_OK);
  // A new object has no cooperative level yet and must set one before it may change the mode, even
  // to an offered one.
  EXPECT_EQ(other->SetDisplayMode(800, 600, 16), DDERR_NOCOOPERATIVELEVELSET);
  ASSERT_EQ(other->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  ASSERT_EQ(other->SetDisplayMode(800, 600, 16), DD_OK);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  // This is the object's last reference. No RestoreDisplayMode was called, so the return to 640
  // comes from the release alone.
  other->Release();
  EXPECT_EQ(CurrentMode().dwWidth, 640u);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
}

TEST_F(DisplayMode, ExclusiveLevelBelongsToOneObjectWithAWindow) {
  HWND window = ddtest::MessageLog::MakeWindow(RECT{0, 0, 100, 100});
  ASSERT_NE(window, nullptr);
  const DWORD fullScreen = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;
  // Pins the flag values that programs have built in: 0x10 | 0x01.
  EXPECT_EQ(fullScreen, 17u);
  // Exclusive needs both a window and DDSCL_FULLSCREEN. The normal level takes a null window, but
  // not a handle that names no window.
  EXPECT_EQ(draw->SetCooperativeLevel(nullptr, fullScreen), DDERR_INVALIDPARAMS);
  EXPECT_EQ(draw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);
  EXPECT_EQ(draw->SetCooperativeLevel(reinterpret_cast<HWND>(0x7FFFFFF0), DDSCL_NORMAL), DDERR_INVALIDPARAMS);
  ASSERT_EQ(draw->SetCooperativeLevel(window, fullScreen), DD_OK);

  auto create = ddtest::DirectDrawExport<LPDIRECTDRAWCREATE>("DirectDrawCreate");
  LPDIRECTDRAW other = nullptr;
  ASSERT_EQ(create(nullptr, &other, nullptr), DD_OK);
  // The same window does not help: the level is held by the object, and draw has it.
  EXPECT_EQ(other->SetCooperativeLevel(window, fullScreen), DDERR_EXCLUSIVEMODEALREADYSET);
  ASSERT_EQ(other->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  // Another object's exclusive level blocks mode changes even for an object that has set its own
  // level.
  EXPECT_EQ(other->SetDisplayMode(800, 600, 16), DDERR_NOEXCLUSIVEMODE);

  // Going back to normal gives the exclusive level up, so the other object can take it at once.
  ASSERT_EQ(draw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(other->SetCooperativeLevel(window, fullScreen), DD_OK);
  other->Release();
  DestroyWindow(window);
}

TEST_F(DisplayMode, EnumDisplayModesListsTheOfferedModesInOrder) {
  const TWLTEST_DISPLAYMODE offered[] = {
      {1024, 768, 16, 60}, {800, 600, 32, 60}, {800, 600, 32, 75}, {640, 480, 8, 0}, {640, 350, 4, 0}};
  TwlTestSetDisplayModes(offered, 5);
  struct Seen {
    std::vector<std::tuple<DWORD, DWORD, DWORD, DWORD>> modes;
    // More than the five modes offered, so by default the callback never cancels.
    size_t stopAfter = 100;
  };
  auto note = [](LPDDSURFACEDESC desc, LPVOID context) -> HRESULT {
    auto* seen = static_cast<Seen*>(context);
    // The rate counts only when its flag says it was filled in; otherwise 0 is noted.
    seen->modes.emplace_back(desc->dwWidth, desc->dwHeight, desc->ddpfPixelFormat.dwRGBBitCount,
                             (desc->dwFlags & DDSD_REFRESHRATE) ? desc->dwRefreshRate : 0);
    return seen->modes.size() >= seen->stopAfter ? DDENUMRET_CANCEL : DDENUMRET_OK;
  };
  Seen all;
  ASSERT_EQ(draw->EnumDisplayModes(0, nullptr, &all, note), DD_OK);
  using Mode = std::tuple<DWORD, DWORD, DWORD, DWORD>;
  // The order is that of the list, unsorted, and the two 800 x 600 x 32 modes that differ only in
  // rate are both listed.
  EXPECT_EQ(all.modes, (std::vector<Mode>{
                           {1024, 768, 16, 60}, {800, 600, 32, 60}, {800, 600, 32, 75}, {640, 480, 8, 0}, {640, 350, 4, 0}}));

  Seen wide;
  DDSURFACEDESC filter{};
  filter.dwSize = sizeof filter;
  // Only flagged fields filter. The height stays 0 without its flag and does not matter, so both
  // modes 800 wide match.
  filter.dwFlags = DDSD_WIDTH;
  filter.dwWidth = 800;
  ASSERT_EQ(draw->EnumDisplayModes(0, &filter, &wide, note), DD_OK);
  EXPECT_EQ(wide.modes.size(), 2u);

  Seen first;
  first.stopAfter = 1;
  // A callback that cancels ends the listing early, but the call still counts as a success.
  ASSERT_EQ(draw->EnumDisplayModes(0, nullptr, &first, note), DD_OK);
  EXPECT_EQ(first.modes.size(), 1u);
  EXPECT_EQ(draw->EnumDisplayModes(0, nullptr, nullptr, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DisplayMode, BuiltInModesReachUpToTheFirstModeAtEveryDepth) {
  std::vector<std::pair<DWORD, DWORD>> sizes;
  std::vector<DWORD> depthsOf640;
  struct Seen {
    std::vector<std::pair<DWORD, DWORD>>* sizes;
    std::vector<DWORD>* depths;
  } seen{&sizes, &depthsOf640};
  auto note = [](LPDDSURFACEDESC desc, LPVOID context) -> HRESULT {
    auto* s = static_cast<Seen*>(context);
    s->sizes->emplace_back(desc->dwWidth, desc->dwHeight);
    if (desc->dwWidth == 640) s->depths->push_back(desc->ddpfPixelFormat.dwRGBBitCount);
    return DDENUMRET_OK;
  };
  ASSERT_EQ(draw->EnumDisplayModes(0, nullptr, &seen, note), DD_OK);
  // The process started in 1024 x 768 (no TWL_DISPLAY in tests).
  EXPECT_EQ(sizes.front(), (std::pair<DWORD, DWORD>{640, 480}));
  // SetUp has already switched to 640 x 480, yet the list goes up to 1024 x 768: its upper end
  // follows the mode the process started in, not the current one.
  EXPECT_EQ(sizes.back(), (std::pair<DWORD, DWORD>{1024, 768}));
  // Sizes repeat once per depth. Exact equality also rules out a second height at width 640, which
  // would add its depths again.
  EXPECT_EQ(depthsOf640, (std::vector<DWORD>{8, 16, 24, 32}));
}

TEST_F(DisplayMode, CapsAreWhatTheTestSet) {
  DDCAPS driver{};
  driver.dwSize = sizeof driver;
  DDCAPS emulation{};
  emulation.dwSize = sizeof emulation;
  EXPECT_EQ(sizeof(DDCAPS), 316u);
  ASSERT_EQ(draw->GetCaps(&driver, &emulation), DD_OK);
  EXPECT_TRUE(driver.dwCaps & DDCAPS_COLORKEY);
  EXPECT_TRUE(driver.dwCKeyCaps & DDCKEYCAPS_SRCBLT);

  DDCAPS plain{};
  // dwSize is left at 0 here, while GetCaps must still report the full size below, so the size is
  // not taken from the caps a test sets.
  plain.dwCaps = DDCAPS_BLT;
  TwlTestSetDirectDrawCaps(&plain, nullptr);
  ASSERT_EQ(draw->GetCaps(&driver, &emulation), DD_OK);
  EXPECT_EQ(driver.dwCaps, static_cast<DWORD>(DDCAPS_BLT));
  EXPECT_EQ(driver.dwCKeyCaps, 0u);
  EXPECT_EQ(driver.dwSize, sizeof(DDCAPS));
  // Null for the emulation caps keeps the built-in ones.
  EXPECT_TRUE(emulation.dwCaps & DDCAPS_COLORKEY);

  EXPECT_EQ(draw->GetCaps(nullptr, nullptr), DDERR_INVALIDPARAMS);
  // The caller's dwSize is checked: 100 is not the size of DDCAPS.
  driver.dwSize = 100;
  EXPECT_EQ(draw->GetCaps(&driver, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DisplayMode, EntryPointsRefuseWhatTheyCannotMake) {
  auto create = ddtest::DirectDrawExport<LPDIRECTDRAWCREATE>("DirectDrawCreate");
  auto createEx = ddtest::DirectDrawExport<LPDIRECTDRAWCREATEEX>("DirectDrawCreateEx");
  auto enumerate = ddtest::DirectDrawExport<LPDIRECTDRAWENUMERATEA>("DirectDrawEnumerateA");
  auto clipper = ddtest::DirectDrawExport<LPDIRECTDRAWCREATECLIPPER>("DirectDrawCreateClipper");
  ASSERT_TRUE(create && createEx && enumerate && clipper);

  GUID someDriver{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  LPDIRECTDRAW object = nullptr;
  EXPECT_EQ(create(&someDriver, &object, nullptr), DDERR_INVALIDDIRECTDRAWGUID);
  EXPECT_EQ(create(nullptr, &object, reinterpret_cast<IUnknown*>(draw)), CLASS_E_NOAGGREGATION);
  // Neither refused call may have stored anything in the out pointer.
  EXPECT_EQ(object, nullptr);

  void* seventh = nullptr;
  // DirectDrawCreateEx hands out IDirectDraw7 only. The older interface is had from the resulting
  // object through QueryInterface, with a reference of its own to release.
  EXPECT_EQ(createEx(nullptr, &seventh, IID_IDirectDraw2, nullptr), DDERR_INVALIDPARAMS);
  ASSERT_EQ(createEx(nullptr, &seventh, IID_IDirectDraw7, nullptr), DD_OK);
  void* second = nullptr;
  ASSERT_EQ(static_cast<IUnknown*>(seventh)->QueryInterface(IID_IDirectDraw2, &second), DD_OK);
  static_cast<IUnknown*>(second)->Release();
  static_cast<IUnknown*>(seventh)->Release();

  int drivers = 0;
  // The default driver comes with a null GUID, for which the callback asks for more, so a second
  // driver would raise the count to 2.
  auto count = [](GUID* guid, LPSTR, LPSTR, LPVOID context) -> BOOL {
    ++*static_cast<int*>(context);
    return guid == nullptr;
  };
  ASSERT_EQ(enumerate(count, &drivers), DD_OK);
  EXPECT_EQ(drivers, 1);
  EXPECT_EQ(enumerate(nullptr, nullptr), DDERR_INVALIDPARAMS);

  LPDIRECTDRAWCLIPPER made = nullptr;
  EXPECT_EQ(clipper(1, &made, nullptr), DDERR_INVALIDPARAMS);
  ASSERT_EQ(clipper(0, &made, nullptr), DD_OK);
  made->Release();

  HMODULE input = LoadLibraryA("dinput.dll");
  ASSERT_NE(input, nullptr);
  EXPECT_NE(GetProcAddress(input, "DirectInputCreateA"), nullptr);
  // The export disappears from GetProcAddress even though the module is already loaded. It is
  // shown again at the end because the hiding outlasts this test otherwise.
  TwlTestHideSystemExport("ddraw.dll", "DirectDrawCreateEx", TRUE);
  EXPECT_EQ(GetProcAddress(LoadLibraryA("ddraw.dll"), "DirectDrawCreateEx"), nullptr);
  TwlTestHideSystemExport("ddraw.dll", "DirectDrawCreateEx", FALSE);
}

// ---- the first mode, from TWL_DISPLAY, in a fresh process ------------------

// Exits 0 when the display started in the mode the arguments name:
// width, height, bit count, red mask (hex), palettized (0/1).
TWLTEST_CHILD(report_first_mode) {
  auto create = ddtest::DirectDrawExport<LPDIRECTDRAWCREATE>("DirectDrawCreate");
  LPDIRECTDRAW object = nullptr;
  // Codes from 10 up mean the mode could not be read at all; 1 to 5 tell which property differs
  // from the arguments.
  if (!create || create(nullptr, &object, nullptr) != DD_OK) return 10;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  if (object->GetDisplayMode(&desc) != DD_OK) return 11;
  object->Release();
  // The description is the child's own copy, so it stays readable after the object is released.
  const bool palettized = desc.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8;
  if (desc.dwWidth != std::stoul(args.at(0)) || desc.dwHeight != std::stoul(args.at(1))) return 1;
  if (desc.ddpfPixelFormat.dwRGBBitCount != std::stoul(args.at(2))) return 2;
  if (desc.ddpfPixelFormat.dwRBitMask != std::stoul(args.at(3), nullptr, 16)) return 3;
  if (palettized != (args.at(4) == "1")) return 4;
  if (GetSystemMetrics(SM_CXSCREEN) != static_cast<int>(desc.dwWidth)) return 5;
  return 0;
}

TEST(FirstDisplayMode, ComesFromTwlDisplayWhenItIsSound) {
  struct Case {
    const char* value;
    std::vector<std::string> expected;
  };
  // A depth of 15 is reported as 16 bits, so the red mask has to tell them apart: 7C00 is 5-5-5
  // and F800 is 5-6-5. At 8 bits the mask is 0 and the palette flag is set.
  const Case cases[] = {
      {"800x600x15", {"800", "600", "16", "7C00", "0"}},
      {"800x600x16", {"800", "600", "16", "F800", "0"}},
      {"1280x1024x24", {"1280", "1024", "24", "FF0000", "0"}},
      {"640x480x8", {"640", "480", "8", "0", "1"}},
      {"", {"1024", "768", "32", "FF0000", "0"}},
      // Unsound values leave the default and say why on stderr.
      {"800x600", {"1024", "768", "32", "FF0000", "0"}},
      {"800x600x12", {"1024", "768", "32", "FF0000", "0"}},
      {"0x600x16", {"1024", "768", "32", "FF0000", "0"}},
      {"99999x600x16", {"1024", "768", "32", "FF0000", "0"}},
      {"800x600x16junk", {"1024", "768", "32", "FF0000", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Set before the child is spawned, since it inherits the environment and takes its first mode
    // from it. This process has long had its own mode, which is why each case needs a fresh one.
    setenv("TWL_DISPLAY", c.value, 1);
    int status = twltest::WaitChild(twltest::SpawnChild("report_first_mode", c.expected));
    unsetenv("TWL_DISPLAY");
    // Tells a child that crashed from one that returned a code; the exit status means something
    // only after a normal exit.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
