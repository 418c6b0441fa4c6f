// The user interface's skin and display on top of its display start: the
// built-in skin built and measured, full-screen modes, a display another
// desktop holds, display changes, the colour-key capability and the
// main windows' part in the shut-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "DisplayFixture.h"
#include "display/skinrender/DDWriter.h"
#include "display/state/DisplayLock.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/errors/ThreadErrorState.h"
#include "support/OwnedUserInterface.h"
#include "support/TestPaths.h"
#include "twlwin/testing.h"
#include "twlwin/testing_display.h"

using namespace displaytest;

namespace {

// Drives the fixture's user interface against a simulated display, whose modes, lock, caps and
// palette are set through global test calls, and checks both the state that results and the text
// the log recorded. Setting the skin name builds nothing: a test that needs skin surfaces calls
// InitSkin or ChangeSkin first, and several look at the state before that call. The colour-key and
// exit tests stand outside the fixture and own their user interface, because they start and end
// parts of it themselves. Since the simulated settings are global, whatever a test changes has to
// be put back before the next one runs.
class UserInterfaceSkin : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ui().Skins().SetSkinName(CUserInterface::kDefaultSkinName);
  }
  // The lock and the mode list are global, so they are reset here even when a test stopped at a
  // failed assertion. The skin goes before the base fixture is torn down, while ui() can still be
  // used.
  void TearDown() override {
    TwlTestLockDisplay(FALSE);
    TwlTestSetDisplayModes(nullptr, 0);
    ui().ExitSkin();
    DisplayTest::TearDown();
  }

  // Writes the preferred mode where InitFullscreenModes looks for it. A failed ASSERT here leaves
  // only this helper; the calling test carries on and fails later on its own checks.
  static void StoreFullscreenMode(DWORD width, DWORD height, DWORD bits) {
    HKEY settings = nullptr;
    ASSERT_TRUE(OpenSettingsKey(KEY_SET_VALUE | KEY_CREATE_SUB_KEY, &settings));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(settings, "DefaultFullscreenMode", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Only the first element names its type; the other two are converted to that same pair of text
    // and DWORD.
    for (const auto& [name, value] : {std::pair{"Width", width}, {"Height", height}, {"BPP", bits}})
      RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    RegCloseKey(settings);
  }
};

}  // namespace

TEST_F(UserInterfaceSkin, FullscreenModesListTheUsableOnesOnceInTheirOrder) {
  // 640x350 and the 4-bit mode must drop out. Modes that differ only in the fourth value count as
  // one, so 800x600x16 with 60 and with 75 gives a single entry. The result runs from small to
  // large, with the greater depth first within a size, behind a leading {0, 0, 0} entry at index
  // 0.
  const TWLTEST_DISPLAYMODE offered[] = {
      {1024, 768, 32, 60}, {800, 600, 16, 60}, {800, 600, 16, 75}, {640, 350, 8, 0},  {1024, 768, 4, 0},
      {800, 600, 32, 60},  {640, 480, 8, 0},   {800, 600, 32, 85}, {1024, 768, 16, 0},
  };
  TwlTestSetDisplayModes(offered, static_cast<int>(std::size(offered)));
  // This mode is not among the offered ones, so the index has to fall back to 0 with a warning.
  StoreFullscreenMode(1280, 1024, 32);
  ui().InitFullscreenModes();
  const std::vector<FullscreenMode> expected = {
      {0, 0, 0}, {640, 480, 8}, {800, 600, 32}, {800, 600, 16}, {1024, 768, 32}, {1024, 768, 16},
  };
  EXPECT_EQ(ui().Display().GetFullscreenModes(), expected);
  EXPECT_EQ(ui().Display().GetFullscreenModeIndex(), 0) << "a stored mode no longer offered";
  int warnings = 0;
  // A matching text under another category adds 100 instead of 1, so the total of 1 proves both a
  // single warning and its category.
  for (const auto& entry : log.Entries())
    if (entry.text ==
        "WARNING: preferred full-screen mode is not available anymore. Switching back to default full-screen mode.\n")
      warnings += entry.category == 0x10000 ? 1 : 100;
  EXPECT_EQ(warnings, 1) << log.Text();

  // Index 2 is 800x600x32 in the list above. Listing the modes again must find it once more and
  // not return to the default.
  ui().SetFullscreenMode(2);
  ui().InitFullscreenModes();
  EXPECT_EQ(ui().Display().GetFullscreenModeIndex(), 2) << "the choice is kept";
  // 800x600 is offered with 32 and 16 bits but not with 24; the depth has to match exactly, and -1
  // means not found.
  EXPECT_EQ(ui().FindFullscreenMode(800, 600, 24), -1);
  // Only the stored values change between the two listings, so the index going from 2 to 0 shows
  // that the settings key is read again each time.
  StoreFullscreenMode(0, 0, 0);
  ui().InitFullscreenModes();
  EXPECT_EQ(ui().Display().GetFullscreenModeIndex(), 0);
}

TEST_F(UserInterfaceSkin, ALockedDisplayCountsAsUnsupportedUntilItIsFree) {
  TwlTestLockDisplay(TRUE);
  ui().InitDisplayModeData();
  EXPECT_TRUE(ui().Display().IsDisplayUnsupported());
  bool logged = false;
  // Each match overwrites the flag, so the last such entry has to carry category 0x400.
  for (const auto& entry : log.Entries())
    if (entry.text == "cannot access display (might be locked)\n") logged = entry.category == 0x400;
  EXPECT_TRUE(logged) << log.Text();
  EXPECT_FALSE(ui().InitSkin()) << "no skin surfaces on a display out of reach";
  EXPECT_NE(log.Text().find("Initializing skin...failed (unsupported display mode)\n"), std::string::npos);
  // Freeing the display is followed by another InitDisplayModeData, which has to clear the
  // unsupported state that the first call set.
  TwlTestLockDisplay(FALSE);
  ui().InitDisplayModeData();
  EXPECT_FALSE(ui().Display().IsDisplayUnsupported());
}

TEST_F(UserInterfaceSkin, ADisplayChangeRestoresOnceAndRebuildsTheSkin) {
  ASSERT_TRUE(ui().InitSkin());
  ASSERT_TRUE(ui().Display().GetDDSkin().IsLoaded());
  // A change message without a new mode must leave the surfaces alone, so that the count of 1
  // further down belongs to the real change.
  ui().OnDisplayChange();
  EXPECT_EQ(Count(log.Text(), " --------Restoring surfaces--------\n"), 0) << "the mode did not change";

  ASSERT_TRUE(TwlTestSetDisplayMode(800, 600, 16));
  ui().OnDisplayChange();
  const std::string text = log.Text();
  EXPECT_EQ(Count(text, " --------Restoring surfaces--------\n"), 1) << text;
  EXPECT_EQ(Count(text, " --------all surfaces restored-------- ("), 1) << text;
  const size_t header = text.find(" --------Restoring surfaces--------");
  // The search starts at the header because the first InitSkin has already logged the same line.
  // Were the header missing, every position would be npos and the comparisons below would fail.
  const size_t skin = text.find("skin initialization done\n", header);
  const size_t footer = text.find(" --------all surfaces restored-------- (");
  EXPECT_LT(header, skin);
  EXPECT_LT(skin, footer) << "the skin is rebuilt inside the restoration";
  // The duration between the bracket and the unit varies from run to run, so only the text after
  // it is checked.
  EXPECT_NE(text.find(" ms)\n\n", footer), std::string::npos);
  EXPECT_TRUE(ui().Display().GetDDSkin().IsLoaded());
  EXPECT_FALSE(ui().AreSurfacesLost());
}

TEST_F(UserInterfaceSkin, TextIsMeasuredWithTheSkinsFontsAndWithoutOneIsOne) {
  SkinControlStyle style;
  // Without a skin the call fails and the style holds no font, while the measuring calls answer 1
  // rather than 0.
  EXPECT_FALSE(ui().GetSkinControlStyle(&style));
  EXPECT_EQ(style.fonts[0], nullptr);
  EXPECT_EQ(ui().GetFontHeight(2), 1);
  EXPECT_EQ(ui().GetTextWidth(2, "Play"), 1);

  ASSERT_TRUE(ui().InitSkin());
  ASSERT_TRUE(ui().GetSkinControlStyle(&style));
  // The null entry ends the list of texts.
  const char* texts[] = {"OK", "Cancel", nullptr};
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ui().MeasureTextExtent(style, 3, texts, &width, &height, 10, 4));
  int widest = 0;
  int tallest = 0;
  // Works out the expected extent independently: the widest text in any font and the tallest font,
  // which need not be the same font. The last two arguments of MeasureTextExtent are then added,
  // so a widest text of 40 would give a width of 50.
  for (CDDWriter* font : style.fonts) {
    ASSERT_NE(font, nullptr);
    tallest = std::max(tallest, static_cast<int>(font->GetHeight()));
    widest = std::max({widest, static_cast<int>(font->GetTextWidth("OK")), static_cast<int>(font->GetTextWidth("Cancel"))});
  }
  // Rules out that the fallback value of 1 is what was measured.
  EXPECT_GT(widest, 1);
  EXPECT_EQ(width, widest + 10);
  EXPECT_EQ(height, tallest + 4);

  // One missing font makes the whole measurement fail. Both results are then set to 1, so a caller
  // does not keep the extent of an earlier call.
  SkinControlStyle missing = style;
  missing.fonts[2] = nullptr;
  EXPECT_FALSE(ui().MeasureTextExtent(missing, 3, texts, &width, &height, 10, 4));
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 1);
  EXPECT_EQ(ui().GetControlFont(1), nullptr);
  EXPECT_EQ(GetThreadErrorState()->type, static_cast<DWORD>(THREAD_ERROR_MISC));
  EXPECT_EQ(GetThreadErrorState()->code, static_cast<DWORD>(MISC_ERROR_INVALID_PARAM));
}

// The driver itself must offer source keying in both its caps and its key caps. Beyond that, one
// of two ways is enough: keyed blits from system to video memory, or emulated keying together with
// either video to system blits or overlays. In the last case the first way fails because
// svbKeyCaps is 0, and the second because emuCaps is 0 although DDCAPS_BLT is there.
TEST(UserInterfaceColorKey, HardwareKeyingNeedsTheDriversSourceKeyAndOneWayToBlitKeyed) {
  const DWORD key = DDCAPS_COLORKEY;
  const DWORD src = DDCKEYCAPS_SRCBLT;
  const struct Case {
    const char* what;
    DWORD caps, keyCaps, svbCaps, svbKeyCaps, vsbCaps, emuCaps, emuKeyCaps;
    bool expected;
  } cases[] = {
      {"no driver keying", 0, src, key, src, 0, 0, 0, false},
      {"system to video keyed", key, src, key, src, 0, 0, 0, true},
      {"emulated keying and video to system blits", key, src, 0, 0, DDCAPS_BLT, key, src, true},
      {"emulated keying and overlays", key | DDCAPS_OVERLAY, src, 0, 0, 0, key, src, true},
      {"emulated keying alone", key, src, 0, 0, 0, key, src, false},
      {"neither way", key, src, key, 0, DDCAPS_BLT, 0, 0, false},
  };
  // Declared before the user interface and so destroyed after it, which lets the log outlast
  // everything that may still write to it.
  twltest::RecordingLogFront log;
  twltest::OwnedUserInterface owned;
  CUserInterface& ui = owned.Get();
  for (const Case& c : cases) {
    DDCAPS driver{};
    driver.dwCaps = c.caps;
    driver.dwCKeyCaps = c.keyCaps;
    driver.dwSVBCaps = c.svbCaps;
    driver.dwSVBCKeyCaps = c.svbKeyCaps;
    driver.dwVSBCaps = c.vsbCaps;
    DDCAPS emulation{};
    emulation.dwCaps = c.emuCaps;
    emulation.dwCKeyCaps = c.emuKeyCaps;
    // The caps have to be in place before InitDirectDraw, which works out the capability. The
    // ExitDirectDraw at the end of the round lets the next case start afresh.
    TwlTestSetDirectDrawCaps(&driver, &emulation);
    ui.InitDirectDraw();
    EXPECT_EQ(ui.Display().HasHardwareColorKey(), c.expected) << c.what;
    ui.ExitDirectDraw();
  }
  // The simulated caps are global and would otherwise reach later tests.
  TwlTestSetDirectDrawCaps(nullptr, nullptr);
}

namespace {

// A main window that listens to information records and must let go of
// them before they are freed.
class ListeningWindow : public CWindow {
 public:
  ListeningWindow(CWindowHost& host, std::vector<int>& prepared, int index)
      : CWindow(host), m_Prepared(prepared), m_Index(index) {}
  // Notes the order of the calls in the test's own vector, which is held by reference and must
  // outlive the window.
  void PrepareExit() override { m_Prepared.push_back(m_Index); }
  void Destroy() override {
    destroyed = true;
    CWindow::Destroy();
  }
  // Static because the windows are deleted during Exit, before the test can look. It tells that
  // some window was destroyed, not which one.
  inline static bool destroyed = false;

 private:
  std::vector<int>& m_Prepared;
  int m_Index;
};

}  // namespace

TEST(UserInterfaceExit, MainWindowsPrepareFromTheLastAndAreDestroyedAndDeleted) {
  twltest::RecordingLogFront log;
  twltest::OwnedUserInterface owned;
  CUserInterface& ui = owned.Get();
  std::vector<int> prepared;
  // The windows are handed over here: the test keeps no pointer and deletes nothing. Slots 1 and 2
  // stay empty, so the walk from the last slot down has to step over them to give 3, then 0.
  ui.MainWindows().SetMainWindow(0, new ListeningWindow(ui.WindowHost(), prepared, 0));
  ui.MainWindows().SetMainWindow(3, new ListeningWindow(ui.WindowHost(), prepared, 3));
  ui.PrepareExit();
  EXPECT_EQ(prepared, (std::vector<int>{3, 0}));
  ui.Exit();
  EXPECT_TRUE(ListeningWindow::destroyed);
  // Covers every slot, also those that were never filled, so no pointer to a deleted window is
  // left behind.
  for (int index = 0; index < CUserInterface::kMainWindowCount; ++index)
    EXPECT_EQ(ui.MainWindows().GetMainWindow(index), nullptr);
  EXPECT_NE(log.Text().find("deinitializing skin...done\n"), std::string::npos) << log.Text();
}

// A plug-in's thread reads the display and the skin under the display lock
// while the user-interface thread restores everything after mode changes.
TEST_F(UserInterfaceSkin, AnotherThreadReadsTheDisplayWhileItIsRestored) {
  ASSERT_TRUE(ui().InitSkin());
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    // The body runs before the condition is tested, so there is at least one read even if all
    // restorations finish before this thread starts.
    do {
      {
        // Held from fetching the state to the last use of the fonts, since a restoration on the
        // other thread may replace both. The inner block ends it before AreSurfacesLost, which is
        // asked without the lock.
        DisplayLockScope lock;
        const CDisplayState* display = ui().Display().FindDisplayState();
        // A failure here leaves only the lambda and so ends this thread, not the test.
        ASSERT_NE(display, nullptr);
        const DWORD width = display->GetModeWidth();
        EXPECT_TRUE(width == 1024 || width == 800) << width;
        (void)display->GetColorKey();
        (void)display->GetPixelFormat().dwRGBBitCount;
        SkinControlStyle style;
        // Having no skin at this moment is accepted; only a style that was obtained must have
        // usable fonts.
        if (ui().GetSkinControlStyle(&style)) {
          EXPECT_GT(style.fonts[0]->GetHeight(), 0);
        }
      }
      (void)ui().AreSurfacesLost();
      ++reads;
    } while (!done.load());
  });
  // The rounds set 800x600x16, 1024x768x32 and 800x600x16 again, so each one is a real change of
  // mode and depth. That gives the three restorations counted at the end.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(TwlTestSetDisplayMode(round % 2 ? 1024 : 800, round % 2 ? 768 : 600, round % 2 ? 32 : 16));
    EXPECT_TRUE(ui().RestoreSurfaces());
  }
  // Must come before the join, as the reader loops until it sees this.
  done = true;
  reader.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(Count(log.Text(), " --------all surfaces restored-------- ("), 3);
}

namespace {

// A top-level window that counts the palette changes it hears of.
class PaletteListener : public CWindow {
 public:
  using CWindow::CWindow;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PALETTECHANGED) ++changes;
    return CWindow::WindowProc(message, wParam, lParam);
  }
  int changes = 0;
};

}  // namespace

TEST_F(UserInterfaceSkin, AnEightBitSkinRealisesItsPaletteAndTheWindowsHearOfIt) {
  UseDisplay(800, 600, 8);
  // The system palette afresh: one an earlier case realised may already
  // hold the skin's colours, and realising them again changes nothing.
  TwlTestSetSystemPaletteSize(256);
  // The window has to exist before InitSkin, because Windows sends the palette message to the
  // top-level windows present when the palette is realised.
  PaletteListener window{ui().WindowHost()};
  window.Create("Listener", "", kClassName, WS_POPUP, 0, 0, 0, 40, 40, nullptr, nullptr);
  ASSERT_TRUE(ui().InitSkin());
  EXPECT_GE(window.changes, 1);
  // The realised palette is on the screen: the system palette holds the
  // first fixed colour.
  HDC screen = GetDC(nullptr);
  // The colour is searched for in all entries returned, so the test does not depend on the index
  // it was given.
  PALETTEENTRY entries[256]{};
  const UINT count = GetSystemPaletteEntries(screen, 0, 256, entries);
  ReleaseDC(nullptr, screen);
  bool found = false;
  for (UINT at = 0; at < count; ++at)
    found |= entries[at].peRed == 0xC0 && entries[at].peGreen == 0 && entries[at].peBlue == 0;
  EXPECT_TRUE(found);
  window.Destroy();
}

namespace {

// A copy of the built-in skin's folder, without its mini main window when
// asked.
std::string CopyBuiltinSkin(const std::string& hint, bool withMini) {
  // The trailing slash is part of the skin name that ChangeSkin receives and stores, so the
  // comparisons in the test include it.
  const std::string folder = twltest::MakeTempDir(hint.c_str()) + "/skin/";
  std::filesystem::copy(twltest::SourceDir() + "/resources/skins/builtin", folder);
  if (!withMini)
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename().string().rfind("MiniMainWindow", 0) == 0) std::filesystem::remove(entry.path());
  return folder;
}

// The two markers tell a missing key from a value that could not be read. A name too long for the
// buffer also ends as the second one.
std::string StoredSkinName() {
  HKEY key = nullptr;
  if (!OpenSettingsKey(KEY_QUERY_VALUE, &key)) return "<no key>";
  char text[1024] = {};
  DWORD size = sizeof text;
  const LONG result = RegQueryValueExA(key, "Skin", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? text : "<none>";
}

}  // namespace

TEST_F(UserInterfaceSkin, ChangingTheSkinBuildsItCompletesItsMiniModeAndStoresIt) {
  const std::string full = CopyBuiltinSkin("fullskin", true);
  const std::string noMini = CopyBuiltinSkin("nomini", false);
  // The second folder lacks the mini main window's files, yet skin 2 must be created for it as
  // well. Each folder also has to replace the name the previous one stored.
  for (const std::string& folder : {full, noMini}) {
    ui().ChangeSkin(folder.c_str());
    EXPECT_EQ(std::string(ui().GetSkinName().c_str()), folder);
    EXPECT_EQ(StoredSkinName(), folder);
    EXPECT_TRUE(ui().Display().GetDDSkin().IsLoaded()) << folder;
    EXPECT_TRUE(ui().Display().GetDDSkin().GetMainWindowSkin(2).IsCreated()) << folder << ": the mini main window";
    EXPECT_FALSE(ui().Skins().IsChangingSkin());
  }
  // A skin that cannot be read gives way to the built-in one.
  ui().ChangeSkin((full + "nowhere/").c_str());
  // The fallback changes the stored name too, so the unreadable folder is not kept in the
  // settings.
  EXPECT_EQ(std::string(ui().GetSkinName().c_str()), "<default>");
  EXPECT_EQ(StoredSkinName(), "<default>");
  EXPECT_TRUE(ui().Display().GetDDSkin().IsLoaded());
  EXPECT_NE(log.Text().find("\nThe default skin will be used instead...\n\n"), std::string::npos) << log.Text();
}

TEST_F(UserInterfaceSkin, MinimizeAllMinimizesEveryMainWindowOnceAndRestoreAllBringsThemBack) {
  // Created on the heap because the main windows take them over; DestroyWindows at the end clears
  // their slots, and the test deletes neither.
  auto* main = new CWindow(ui().WindowHost());
  auto* options = new CWindow(ui().WindowHost());
  main->Create("Main", "", kClassName, WS_POPUP | WS_VISIBLE, 0, 0, 0, 40, 40, nullptr, nullptr);
  options->Create("Options", "", kClassName, WS_POPUP | WS_VISIBLE, 0, 50, 0, 40, 40, nullptr, nullptr);
  ui().MainWindows().SetMainWindow(0, main);
  ui().MainWindows().SetMainWindow(4, options);
  EXPECT_FALSE(ui().ShowWindowByIndex(2, true)) << "no file browser";
  EXPECT_TRUE(ui().ShowWindowByIndex(4, true));

  ui().MinimizeAll(true);
  EXPECT_TRUE(ui().IsMinimized());
  EXPECT_TRUE(ui().IsMinimizedToTray());
  EXPECT_TRUE(main->IsMinimized());
  EXPECT_TRUE(options->IsMinimized());
  // The windows are already minimized, so this second call changes only where they are minimized
  // to. A single RestoreAll must still bring everything back.
  ui().MinimizeAll(false);
  EXPECT_FALSE(ui().IsMinimizedToTray()) << "minimized again, now to the taskbar";

  ui().RestoreAll();
  EXPECT_FALSE(ui().IsMinimized());
  EXPECT_FALSE(main->IsMinimized());
  EXPECT_FALSE(options->IsMinimized());
  ui().DestroyWindows();
  EXPECT_EQ(ui().MainWindows().GetMainWindow(0), nullptr);
}
