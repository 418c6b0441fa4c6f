// The user interface's display: what its start brings up and logs, modes
// it cannot draw in, the back buffer made on demand, the restoration of
// lost surfaces and the display lock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "DisplayFixture.h"
#include "display/state/DisplayLock.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/ClassManager.h"
#include "foundation/runtime/Error.h"
#include "pluginhost/hostapi/HostContext.h"
#include "support/OwnedUserInterface.h"
#include "twlwin/testing.h"

using namespace displaytest;

namespace {

// dwSize has to be set before the call, because DirectDraw refuses a description whose size it
// does not recognise.
DWORD SurfaceWidth(IDirectDrawSurface2* surface) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  surface->GetSurfaceDesc(&desc);
  return desc.dwWidth;
}

class UserInterfaceDisplay : public DisplayTest {};

}  // namespace

TEST(DisplayClasses, AreRegisteredUnderTheirNamesOnTheirBases) {
  // The creatable column covers both ways the class manager can make an object, on the heap and in
  // given storage. A class has both or neither.
  const struct {
    const char* name;
    const char* base;
    bool creatable;
  } cases[] = {
      // Made over the program's subsystems, never by the class manager.
      {"CUserInterface", "CTypedObject", false},
      {"CPrimaryBlitter", "CTypedObject", true},
      {"CWindowOwner", "CTypedObject", false},
      {"CWindow", "CWindowOwner", false},
  };
  // Keeps the classes' files linked into the test program.
  const CClassRecord* linked[] = {&CUserInterface::ClassRecord, &CPrimaryBlitter::ClassRecord,
                                  &CWindowOwner::ClassRecord, &CWindow::ClassRecord};
  // Compares addresses: the registry has to hand out the class's own static record, not another
  // one under the same name.
  EXPECT_EQ(linked[0], GetClassManager().FindClass("CUserInterface"));
  for (const auto& c : cases) {
    const CClassRecord* record = GetClassManager().FindClass(c.name);
    const CClassRecord* base = GetClassManager().FindClass(c.base);
    ASSERT_NE(record, nullptr) << c.name;
    ASSERT_NE(base, nullptr) << c.base;
    // Guards the next check, which reads ancestors[1], the direct base. A class with a shorter
    // chain would have no such entry.
    ASSERT_GE(record->depth, 2u) << c.name;
    EXPECT_EQ(record->ancestors[1], base->GetClassId()) << c.name << " registers directly on " << c.base;
    EXPECT_EQ(record->create != nullptr, c.creatable) << c.name;
    EXPECT_EQ(record->constructInPlace != nullptr, c.creatable) << c.name;
  }
}

TEST_F(UserInterfaceDisplay, StartBringsUpTheSurfacesAndInstallsTheDisplayState) {
  // The same state and surfaces are reached by several routes: the display itself, the window host
  // and the host context. All must lead to one object, and after ExitDisplay all must lead to
  // none.
  EXPECT_EQ(ui().Display().FindDisplayState(), &ui().Display().GetDisplayState());
  EXPECT_EQ(ui().WindowHost().FindDisplayState(), &ui().Display().GetDisplayState()) << "the windows' way to it";
  CDisplaySurfaces* surfaces = ui().Display().FindDisplaySurfaces();
  ASSERT_NE(surfaces, nullptr);
  EXPECT_EQ(ui().WindowHost().FindDisplaySurfaces(), surfaces) << "the windows' way to them";
  EXPECT_EQ(HostContext().Find<CDisplaySurfaces>(), surfaces) << "the host slots' way to them";
  EXPECT_EQ(surfaces->GetPrimarySurface(), ui().Display().GetPrimarySurface());
  EXPECT_NE(ui().Display().GetDisplayState().GetDirectDraw(), nullptr);
  EXPECT_NE(ui().Display().GetPrimarySurface(), nullptr);
  EXPECT_FALSE(ui().Display().IsDisplayUnsupported());
  EXPECT_TRUE(ui().Display().GetPrimaryBlitter().IsInitialized());
  // A 32-bit RGB mode is copied directly, so the blitter is ready without a conversion surface.
  EXPECT_FALSE(ui().Display().GetPrimaryBlitter().IsConversionActive());
  EXPECT_EQ(ui().GetMode(), 0);
  EXPECT_FALSE(ui().Display().GetDDSkin().IsLoaded());
  EXPECT_NE(ui().GetMessageWindowHandle(), nullptr);
  const std::string text = log.Text();
  EXPECT_NE(text.find("initializing DirectDraw...done\n"), std::string::npos) << text;
  EXPECT_NE(text.find("display mode: 1024 x 768 x 32\n"), std::string::npos) << text;
  EXPECT_NE(text.find("creating primary surface...done\n"), std::string::npos) << text;

  // The lookups below return null when nothing is installed, so they may still be called after the
  // display has gone.
  ui().Display().ExitDisplay();
  EXPECT_EQ(ui().Display().FindDisplayState(), nullptr);
  EXPECT_EQ(ui().WindowHost().FindDisplayState(), nullptr);
  EXPECT_EQ(ui().Display().FindDisplaySurfaces(), nullptr);
  EXPECT_EQ(ui().WindowHost().FindDisplaySurfaces(), nullptr);
  EXPECT_EQ(HostContext().Find<CDisplaySurfaces>(), nullptr);
  EXPECT_EQ(ui().Display().GetPrimarySurface(), nullptr);
  EXPECT_NE(log.Text().find("deinitializing DirectDraw...done\n"), std::string::npos);
}

TEST_F(UserInterfaceDisplay, ClipListIsOneRectangleOfTheBackBuffer) {
  const RGNDATA* list = ui().Display().GetClipList();
  EXPECT_EQ(list->rdh.dwSize, 32u);
  EXPECT_EQ(list->rdh.iType, static_cast<DWORD>(RDH_RECTANGLES));
  EXPECT_EQ(list->rdh.nCount, 1u);
  // One rectangle of four 32-bit values. Together with the 32 bytes of the header it makes the 48
  // that the clipper reports below.
  EXPECT_EQ(list->rdh.nRgnSize, 16u);
  const RECT whole{0, 0, 640, 480};
  EXPECT_TRUE(EqualRect(&list->rdh.rcBound, &whole));
  RECT first{};
  // Buffer is a plain array of characters, so the rectangle is copied out and not read through a
  // cast pointer.
  std::memcpy(&first, list->Buffer, sizeof first);
  EXPECT_TRUE(EqualRect(&first, &whole));

  // The clipper holds the list and the back buffer carries the clipper.
  DWORD size = 0;
  // With no buffer given, the call only reports how many bytes the list needs.
  ASSERT_EQ(ui().Display().GetClipper()->GetClipList(nullptr, nullptr, &size), DD_OK);
  EXPECT_EQ(size, 48u);
  IDirectDrawClipper* attached = nullptr;
  ASSERT_EQ(ui().GetBackBuffer()->GetClipper(&attached), DD_OK);
  EXPECT_EQ(attached, ui().Display().GetClipper());
  // GetClipper adds a reference for its caller, which has to be given back.
  attached->Release();
}

TEST_F(UserInterfaceDisplay, BackBufferIsMadeOnDemandAtItsFixedSize) {
  IDirectDrawSurface2* first = ui().GetBackBuffer();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SurfaceWidth(first), 640u);
  EXPECT_EQ(ui().GetBackBuffer(), first) << "one back buffer for every window";
  // Drops the buffer so that the next request has to make one; asking again is all a caller has to
  // do.
  ui().DestroyBackBuffer();
  IDirectDrawSurface2* again = ui().GetBackBuffer();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(SurfaceWidth(again), 640u);

  // When it cannot be made, the reason is the thread's error.
  ui().DestroyBackBuffer();
  // While the display is locked no surface can be created, which gives the demand a reason to
  // fail. The existing buffer had to be destroyed first, or it would simply be returned.
  TwlTestLockDisplay(TRUE);
  EXPECT_EQ(ui().GetBackBuffer(), nullptr);
  EXPECT_EQ(GetThreadErrorState()->type, static_cast<DWORD>(THREAD_ERROR_DIRECTDRAW));
  EXPECT_EQ(GetThreadErrorState()->code, static_cast<DWORD>(DDERR_UNSUPPORTEDMODE));
  TwlTestLockDisplay(FALSE);
  // The failure is not remembered: once the lock is gone, the next request succeeds.
  EXPECT_NE(ui().GetBackBuffer(), nullptr);
}

TEST_F(UserInterfaceDisplay, ModesWithoutRGBOrWithFewerThanEightBitsAreLoggedAndGetNoPrimarySurface) {
  const struct {
    DDPIXELFORMAT format;
    const char* line;
  } cases[] = {
      {Format(DDPF_RGB | DDPF_PALETTEINDEXED4, 4),
       "unsupported display mode (800 x 600 x 4, palette=true, RGB=true, YUV=false)\n"},
      {Format(DDPF_PALETTEINDEXED8, 8),
       "unsupported display mode (800 x 600 x 8, palette=true, RGB=false, YUV=false)\n"},
      {Format(DDPF_YUV, 16), "unsupported display mode (800 x 600 x 16, palette=false, RGB=false, YUV=true)\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.line);
    // The display is up from the fixture or from the previous row, so it is taken down first. Its
    // log lines are cleared before the new start writes its own.
    ui().Display().ExitDisplay();
    log.Clear();
    ASSERT_TRUE(TwlTestSetDisplayPixelFormat(800, 600, &row.format));
    // The start returns normally in such a mode. The display is then marked as unsupported and has
    // no primary surface, and a caller has to ask for that state.
    ui().Display().InitDisplay();
    EXPECT_TRUE(ui().Display().IsDisplayUnsupported());
    EXPECT_EQ(ui().Display().GetPrimarySurface(), nullptr);
    bool found = false;
    // The line has to appear word for word and in the right category; the text alone does not
    // count.
    for (const auto& entry : log.Entries())
      if (entry.text == row.line) found = entry.category == 0x400;
    EXPECT_TRUE(found) << log.Text();
    EXPECT_NE(log.Text().find("creating primary surface...failed (unsupported display mode)\n"), std::string::npos);
    // An explicit request fails as well, and this time the reason is left in the thread's error,
    // as a general one and not as a DirectDraw code.
    EXPECT_FALSE(ui().CreatePrimarySurface());
    EXPECT_EQ(GetThreadErrorState()->type, static_cast<DWORD>(THREAD_ERROR_GENERAL));
    EXPECT_STREQ(GetThreadErrorState()->text, "Unsupported display mode.");
    // An unchanged mode keeps its verdict.
    ui().InitDisplayModeData();
    EXPECT_TRUE(ui().Display().IsDisplayUnsupported());
  }
}

TEST_F(UserInterfaceDisplay, ModeDataIsTakenAgainOnlyWhenTheModeChanged) {
  DDSURFACEDESC mode{};
  // The structure is filled in even when the answer is no, as the width read next shows.
  EXPECT_FALSE(ui().HasDisplayModeChanged(&mode));
  EXPECT_EQ(mode.dwWidth, 1024u);
  ui().InitDisplayModeData();
  // The one line comes from the start. Asking again in an unchanged mode logs nothing, so the
  // count tells whether the data was taken again.
  EXPECT_EQ(Count(log.Text(), "display mode: "), 1);

  ASSERT_TRUE(TwlTestSetDisplayMode(800, 600, 8));
  EXPECT_TRUE(ui().HasDisplayModeChanged(&mode));
  ui().InitDisplayModeData();
  EXPECT_EQ(Count(log.Text(), "display mode: "), 2);
  EXPECT_NE(log.Text().find("display mode: 800 x 600 x 8\n"), std::string::npos);
  EXPECT_EQ(ui().Display().GetDisplayState().GetModeWidth(), 800u);
  // On an 8-bit display the key is a palette index, the same entry 10 that the blitter's
  // translation table turns into its own key.
  EXPECT_EQ(ui().Display().GetDisplayState().GetColorKey(), 10u);
  EXPECT_TRUE(ui().Display().GetPrimaryBlitter().IsConversionActive()) << "the blitter hears of the new format";
  EXPECT_NE(ui().Display().GetPrimaryBlitter().GetConvertSurface(), nullptr);
}

TEST_F(UserInterfaceDisplay, LostSurfacesAreRestoredAndAModeChangeRemakesThem) {
  TwlTestLoseSurfaces();
  EXPECT_EQ(ui().Display().GetPrimarySurface()->IsLost(), DDERR_SURFACELOST);
  // The address is taken while the surface is lost, so that the later comparison can tell a
  // restored surface from a new one.
  IDirectDrawSurface2* primary = ui().Display().GetPrimarySurface();
  EXPECT_TRUE(ui().RestoreSurfaces());
  EXPECT_EQ(ui().Display().GetPrimarySurface(), primary) << "restored, not remade";
  EXPECT_EQ(primary->IsLost(), DD_OK);
  // GetBackBuffer would also make a missing buffer, so this check alone does not prove a
  // restoration; the log line for the back buffer does.
  EXPECT_EQ(ui().GetBackBuffer()->IsLost(), DD_OK);
  EXPECT_FALSE(ui().AreSurfacesLost());
  std::string text = log.Text();
  EXPECT_NE(text.find(" --------Restoring surfaces--------\n"), std::string::npos) << text;
  EXPECT_NE(text.find("restoring primary surface...done\n"), std::string::npos) << text;
  EXPECT_NE(text.find("restoring window back buffer...done\n"), std::string::npos) << text;
  EXPECT_NE(text.find("**** restoring viewer bar surfaces ****\n"), std::string::npos) << "the viewer too: " << text;
  EXPECT_NE(text.find(" --------all surfaces restored-------- ("), std::string::npos) << text;

  log.Clear();
  // Surfaces of the old mode cannot be restored in a new one. Both have to be made again, and the
  // new pixel depth below shows that they were.
  ASSERT_TRUE(TwlTestSetDisplayMode(800, 600, 16));
  EXPECT_TRUE(ui().RestoreSurfaces());
  text = log.Text();
  EXPECT_NE(text.find("can't restore primary surface - it will be recreated.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("can't restore window back buffer - it will be recreated.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("display mode: 800 x 600 x 16\n"), std::string::npos) << text;
  DDPIXELFORMAT format{};
  format.dwSize = sizeof format;
  ASSERT_EQ(ui().Display().GetPrimarySurface()->GetPixelFormat(&format), DD_OK);
  EXPECT_EQ(format.dwRGBBitCount, 16u);
  ASSERT_EQ(ui().GetBackBuffer()->GetPixelFormat(&format), DD_OK);
  EXPECT_EQ(format.dwRGBBitCount, 16u);
}

TEST_F(UserInterfaceDisplay, AFailedRestorationLeavesTheSurfacesLostUntilOneSucceeds) {
  // The changed mode rules out restoring in place, and the lock rules out making new surfaces, so
  // both ways are closed and the attempt has to fail.
  ASSERT_TRUE(TwlTestSetDisplayMode(800, 600, 32));
  TwlTestLockDisplay(TRUE);
  EXPECT_FALSE(ui().RestoreSurfaces());
  // The lost state is kept so that a later call tries again. Clearing it after a failure would
  // leave the display without usable surfaces.
  EXPECT_TRUE(ui().AreSurfacesLost());
  EXPECT_NE(log.Text().find(" --------RESTORING SURFACES FAILED--------\n\n"), std::string::npos) << log.Text();
  TwlTestLockDisplay(FALSE);
  EXPECT_TRUE(ui().RestoreSurfaces());
  EXPECT_FALSE(ui().AreSurfacesLost());
}

namespace {

// A main window that asks for another restoration twice while one runs.
class AskingWindow : public CWindow {
 public:
  explicit AskingWindow(CUserInterface& ui) : CWindow(ui.WindowHost()), m_UserInterface(ui) {}
  // The first call asks again in two ways, directly and by a posted message. The condition is
  // needed because the follow-up restoration comes through here too and would otherwise request
  // another one each time.
  bool RestoreSurfaces() override {
    ++restorations;
    if (restorations == 1) {
      m_UserInterface.RestoreSurfaces();
      PostMessageA(m_UserInterface.GetMessageWindowHandle(), CUserInterface::kRestoreSurfacesMessage, 0, 0);
    }
    return CWindow::RestoreSurfaces();
  }
  int restorations = 0;

 private:
  CUserInterface& m_UserInterface;
};

}  // namespace

TEST_F(UserInterfaceDisplay, RequestsDuringARestorationLeadToOneMoreAfterIt) {
  AskingWindow window{ui()};
  // Puts the window among those a restoration visits. It lives on this test's stack, so it has to
  // be taken out again before the test returns.
  ui().MainWindows().SetMainWindow(0, &window);
  EXPECT_TRUE(ui().RestoreSurfaces());
  // The nested request was made inside this window's call, yet the count is 1: a restoration that
  // is running is not entered a second time.
  EXPECT_EQ(window.restorations, 1);
  // Delivers what was postponed. The two requests are merged into one further run, so the count
  // goes to 2 and not to 3.
  TwlTestPumpMessages();
  EXPECT_EQ(window.restorations, 2);
  EXPECT_EQ(Count(log.Text(), " --------Restoring surfaces--------"), 2);
  ui().MainWindows().SetMainWindow(0, nullptr);
}

// Does without the fixture, which would already have started a display. The library is hidden
// before the user interface is made, so the start cannot find it.
TEST(UserInterfaceStart, WithoutDirectDrawTheStartFailsAndLeavesNothing) {
  twltest::RecordingLogFront log;
  TwlTestHideSystemLibrary("ddraw.dll", TRUE);
  twltest::OwnedUserInterface owned;
  CUserInterface& ui = owned.Get();
  // Errors are thrown as pointers, so the catcher owns the object and has to dispose of it. The
  // pointer is carried out of the handler so that a start without an error also fails the test.
  CError* caught = nullptr;
  try {
    ui.Display().InitDisplay();
  } catch (CError* error) {
    caught = error;
  }
  ASSERT_NE(caught, nullptr);
  DisposeError(caught);
  EXPECT_EQ(ui.GetMessageWindowHandle(), nullptr);
  EXPECT_EQ(ui.Display().FindDisplayState(), nullptr);
  bool logged = false;
  for (const auto& entry : log.Entries())
    if (entry.text.rfind("failed (", 0) == 0) logged = entry.category == 0x100;
  EXPECT_TRUE(logged) << log.Text();
  // The switch is not tied to this test's objects, so it is put back for the cases that follow.
  TwlTestHideSystemLibrary("ddraw.dll", FALSE);
}

TEST(DisplayLock, ReentersOnOneThreadAndKeepsOthersOutUntilLeftAsOftenAsEntered) {
  EXPECT_EQ(CDisplayLock::GetDepth(), 0);
  CDisplayLock::Enter();
  CDisplayLock::Enter();
  EXPECT_EQ(CDisplayLock::GetDepth(), 2);
  std::atomic<bool> entered{false};
  // The thread blocks in the scope's constructor until the lock is free, so its flag stays false
  // as long as this thread holds even one level.
  std::thread other([&] {
    DisplayLockScope lock;
    EXPECT_EQ(CDisplayLock::GetDepth(), 1) << "each thread counts its own holding";
    entered = true;
  });
  // Gives up one of two levels. The depth falls to 1, and the lock must still keep the other
  // thread out.
  CDisplayLock::Leave();
  EXPECT_EQ(CDisplayLock::GetDepth(), 1);
  // Still held once: the other thread cannot have entered.
  for (int i = 0; i < 50; ++i) std::this_thread::yield();
  EXPECT_FALSE(entered.load());
  // The last level has to be given up before the join, or both threads would wait for each other.
  CDisplayLock::Leave();
  other.join();
  EXPECT_TRUE(entered.load());
  EXPECT_EQ(CDisplayLock::GetDepth(), 0);
}
