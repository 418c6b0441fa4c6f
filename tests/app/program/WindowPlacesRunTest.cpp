// `twl` headless: a window with no stored place opens centred on the main
// window (wherever the user left that), never at the screen's corner
// where the program's hidden owner window would put it; the file browser
// opens beside the screen's middle.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFolder.h"
#include "WindowReviewer.h"
#include "support/TestPaths.h"

namespace {

using programtest::ReadText;

struct Place {
  int x = 0, y = 0, width = 0, height = 0;
};

// The "window X Y W H TEXT" line of a snapshot text.
Place PlaceOf(const std::string& text) {
  std::istringstream words(text);
  std::string kind;
  Place place;
  words >> kind >> place.x >> place.y >> place.width >> place.height;
  return kind == "window" ? place : Place{};
}

// The main window's place as a user left it, away from the screen's middle.
void StoreMainWindowPlace(int left, int top) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, programtest::kSettingsPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  std::vector<BYTE> bytes;
  for (int32_t field : {left, top, 100, 100})
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(static_cast<uint32_t>(field) >> (8 * i)));
  RegSetValueExA(key, "MainWindow_WindowRect", 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  RegCloseKey(key);
}

TEST(TwlWindowPlaces, WindowsWithoutAStoredPlaceOpenCentredOnTheMainWindowTheBrowserBesideTheScreensMiddle) {
  StoreMainWindowPlace(300, 250);
  const programtest::ReviewedRun run = programtest::StartReviewed("places");
  programtest::KillAtExit ending(run.pid);
  ASSERT_TRUE(programtest::WaitForText(run.folder + "/Log.txt", programtest::kDone))
      << ReadText(run.folder + "/stderr.txt");
  programtest::WindowReviewer reviewer(run.fifo, run.shots, "MainWindow");
  const Place main = PlaceOf(reviewer.SnapUntil([](const std::string& text) { return text; },
                                                [](const std::string& text) { return !text.empty(); }));
  ASSERT_GT(main.width, 0);
  EXPECT_EQ(main.x, 300);
  const int middleX = main.x + main.width / 2, middleY = main.y + main.height / 2;

  // The file browser's first opening stands 80 pixels right of and 20
  // below the screen's middle instead.
  const int screenX = GetSystemMetrics(SM_CXSCREEN) / 2, screenY = GetSystemMetrics(SM_CYSCREEN) / 2;
  const struct {
    const char* key;
    const char* window;
    int x, y;  // where its middle stands
  } windows[] = {{"alt+p", "PlayListEditor", middleX, middleY},
                 {"alt+o", "OptionsWindow", middleX, middleY},
                 {"alt+s", "SkinBrowser", middleX, middleY},
                 {"alt+f", "FileBrowser", screenX + 80, screenY + 20}};
  for (const auto& opened : windows) {
    SCOPED_TRACE(opened.window);
    // Keys reach no window until the start brought the main window forward.
    const std::string text = reviewer.ShowWithKey(opened.key, opened.window);
    const Place place = PlaceOf(text);
    ASSERT_GT(place.width, 0) << text;
    // Centred to the pixel (halves round down on either side).
    EXPECT_LE(std::abs(place.x + place.width / 2 - opened.x), 1) << text;
    EXPECT_LE(std::abs(place.y + place.height / 2 - opened.y), 1) << text;
  }
  EXPECT_EQ(programtest::Stop(run.pid), 0);
}

}  // namespace
