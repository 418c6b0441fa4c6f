// Window places in the settings key: stored as left, top, width, height,
// read back as a rectangle; the default place when none is stored; keeping
// a place on the screen.
#include <gtest/gtest.h>
#include <windows.h>
#include <twlwin/testing_user.h>

#include <cstdint>
#include <string>

#include "foundation/appcore/SettingsKey.h"
#include "foundation/appcore/MainWindow.h"
#include "foundation/appcore/WindowRect.h"
#include "support/RegistryTree.h"

namespace {

// Checks how window places are saved, read back, replaced by a default and brought back onto the
// screen. SaveWindowRect turns edges into a corner and a size, and ReadWindowRect turns them back;
// LoadWindowRectOrDefault is asked for a value that was not saved, so it has to work out a place.
// The tests share the settings key, which the fixture deletes after each of them, and those that
// depend on the screen first set it to 1024 x 768. RECT has no comparison of its own, so this
// operator supplies the one the checks use.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A missing key, a missing value and one longer than 64 bytes all give an empty string. The
// value's type is not looked at.
std::string StoredBytes(const char* name) {
  HKEY key = nullptr;
  if (!OpenSettingsKey(KEY_QUERY_VALUE, &key)) return "";
  char data[64];
  DWORD size = sizeof data;
  const LONG result = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? std::string(data, size) : "";
}

// The places are stored in the settings key of the process: each case
// starts without one.
class WindowRect : public ::testing::Test {
 protected:
  // Also runs after a failed ASSERT_, so a test that stops early does not leave its key to the
  // next one.
  void TearDown() override { twltest::DeleteKeyTree(GetSettingsRoot(), GetSettingsPath().c_str()); }
};

TEST_F(WindowRect, ValueNameFollowsTheWindowName) {
  EXPECT_EQ(std::string(WindowRectValueName("LogWindow")), "LogWindow_WindowRect");
}

TEST_F(WindowRect, StoredAsLeftTopWidthHeightAndReadBackAsRectangle) {
  const RECT place{-20, 30, 480, 330};
  ASSERT_TRUE(SaveWindowRect("Test_WindowRect", &place));
  // Left -20 is EC FF FF FF and top 30 is 1E; width 480 - (-20) = 500 is F4 01 and height 330 - 30
  // = 300 is 2C 01. The explicit length is needed because the text contains zero bytes.
  const std::string expected("\xEC\xFF\xFF\xFF\x1E\0\0\0\xF4\x01\0\0\x2C\x01\0\0", 16);
  EXPECT_EQ(StoredBytes("Test_WindowRect"), expected);

  RECT read{};
  bool found = false;
  ASSERT_TRUE(ReadWindowRect("Test_WindowRect", &read, &found));
  EXPECT_TRUE(found);
  EXPECT_TRUE(read == place);
}

TEST_F(WindowRect, UnreadableKeyAndMissingValueAreTold) {
  // Starting values that differ from the expected ones: a read that left its outputs untouched
  // would be noticed.
  RECT read{1, 2, 3, 4};
  bool found = true;
  EXPECT_FALSE(ReadWindowRect("Test_WindowRect", &read, &found)) << "no settings key yet";
  EXPECT_FALSE(found);
  EXPECT_TRUE(read == (RECT{0, 0, 0, 0}));

  const RECT other{0, 0, 10, 10};
  // Saving another name creates the key. From here on the read succeeds although the value is
  // missing: the result tells whether the key could be read, found whether the value was there.
  ASSERT_TRUE(SaveWindowRect("Other_WindowRect", &other));
  read = RECT{1, 2, 3, 4};
  EXPECT_TRUE(ReadWindowRect("Test_WindowRect", &read, &found));
  EXPECT_FALSE(found);
  EXPECT_TRUE(read == (RECT{0, 0, 0, 0}));
}

TEST_F(WindowRect, DefaultPlaceIsCentredAndShifted) {
  TwlTestSetScreen(1024, 768, 32);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "WindowRectReference";
  RegisterClassA(&windowClass);
  // Its centre is at 300, 200, so a 200 x 100 place centred on it runs from 200, 150 to 400, 250.
  const HWND reference = CreateWindowExA(0, "WindowRectReference", "", WS_POPUP, 100, 50, 400, 300, nullptr,
                                         nullptr, nullptr, nullptr);
  ASSERT_NE(reference, nullptr);
  // The program's owner window: no area, off the screen.
  const HWND owner = CreateWindowExA(0, "WindowRectReference", "", WS_POPUP | WS_VISIBLE, -500, -500, 0, 0, nullptr,
                                     nullptr, nullptr, nullptr);
  const HWND nearCorner = CreateWindowExA(0, "WindowRectReference", "", WS_POPUP, 900, 700, 100, 50, nullptr,
                                          nullptr, nullptr, nullptr);
  // The place is centred, then held on the screen, then shifted. A width of 2000 would start at
  // (1024 - 2000) / 2 = -488, is held at 0 and only then moved to -5. Around nearCorner, centre
  // 950, 725, a 300 x 200 place would start at 800, 625 and is pulled back to 1024 - 300 = 724 and
  // 768 - 200 = 568.
  const struct {
    const char* behaviour;
    int width;
    int height;
    HWND reference;
    int dx;
    int dy;
    RECT expected;
  } cases[] = {
      {"centred on the screen", 350, 220, nullptr, 0, 0, {337, 274, 687, 494}},
      {"centred on a window", 200, 100, reference, 0, 0, {200, 150, 400, 250}},
      {"then shifted", 200, 100, reference, 15, -30, {215, 120, 415, 220}},
      {"wider than the screen starts at 0", 2000, 1000, nullptr, 0, 0, {0, 0, 2000, 1000}},
      {"kept at 0 before the shift", 2000, 1000, nullptr, -5, 7, {-5, 7, 1995, 1007}},
      {"kept inside the screen's right and bottom", 300, 200, nearCorner, 0, 0, {724, 568, 1024, 768}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    RECT place{};
    LoadWindowRectOrDefault("Missing_WindowRect", &place, c.width, c.height, c.reference, c.dx, c.dy);
    EXPECT_TRUE(place == c.expected) << place.left << "," << place.top << "," << place.right << "," << place.bottom;
  }
  // A reference with no area on the screen stands for the program: its main
  // window where that shows, the screen while it does not.
  const struct {
    const char* behaviour;
    HWND main;
    RECT expected;
  } owned[] = {
      {"centred on the main window", reference, {200, 150, 400, 250}},
      {"centred on the screen without a main window", nullptr, {412, 334, 612, 434}},
      {"centred on the screen while the main window is off it", owner, {412, 334, 612, 434}},
  };
  for (const auto& c : owned) {
    SCOPED_TRACE(c.behaviour);
    // Has to be set before each load, since the owner passed as reference has no area and the main
    // window decides instead. Without a usable one, 200 x 100 is centred on the screen: (1024 -
    // 200) / 2 = 412, (768 - 100) / 2 = 334.
    SetMainWindowHandle(c.main);
    RECT place{};
    LoadWindowRectOrDefault("Missing_WindowRect", &place, 200, 100, owner, 0, 0);
    EXPECT_TRUE(place == c.expected) << place.left << "," << place.top << "," << place.right << "," << place.bottom;
  }
  // The handle outlives this test, so it is cleared before the window it may name is destroyed.
  SetMainWindowHandle(nullptr);
  for (HWND window : {reference, owner, nearCorner}) DestroyWindow(window);
}

TEST_F(WindowRect, PlaceOffTheScreenComesBack) {
  TwlTestSetScreen(1024, 768, 32);
  // More than 10 pixels have to remain visible on each axis: a left edge at 1013 leaves 11 and
  // stays, 1014 leaves 10 and is moved. The axis that fails starts at 0 again and keeps its
  // length, so -400 to 10 becomes 0 to 410; the other axis is untouched.
  const struct {
    const char* behaviour;
    RECT place;
    RECT expected;
  } cases[] = {
      {"on the screen stays", {100, 100, 500, 400}, {100, 100, 500, 400}},
      {"right of the screen", {1014, 100, 1414, 400}, {0, 100, 400, 400}},
      {"just inside the right edge stays", {1013, 100, 1413, 400}, {1013, 100, 1413, 400}},
      {"left of the screen", {-400, 100, 10, 400}, {0, 100, 410, 400}},
      {"below the screen", {100, 758, 500, 900}, {100, 0, 500, 142}},
      {"above the screen", {100, -300, 500, 10}, {100, 0, 500, 310}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    // A copy, because KeepRectOnScreen changes the rectangle in place and the table is constant.
    RECT place = c.place;
    KeepRectOnScreen(&place);
    EXPECT_TRUE(place == c.expected) << place.left << "," << place.top << "," << place.right << "," << place.bottom;
  }
}

}  // namespace
