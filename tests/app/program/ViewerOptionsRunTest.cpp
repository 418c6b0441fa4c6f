// `twl` from a program folder as the build makes it: the options window's
// Viewer page lists the program folder's own viewer-window provider as
// the current one, whose key the start stored, and after a restart it is
// still the current one, found again by that key.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>

#include <string>

#include "ProgramFolder.h"
#include "WindowReviewer.h"
#include "support/TestPaths.h"

namespace vieweroptions {

constexpr const char* kProviderName = "Viewpane viewer window";
constexpr int kViewerPageButton = 5;
constexpr int kCurrentProviderText = 7399;

std::string StoredProviderKey() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, programtest::kSettingsPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return "";
  char value[256] = "";
  DWORD size = sizeof value;
  DWORD type = 0;
  const LONG read =
      RegQueryValueExA(key, "CurrentControlWindowProvider", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS && type == REG_SZ ? std::string(value) : std::string();
}

// One start of the folder's program: its Viewer page as a snapshot shows
// it, and its log.
struct ViewerPage {
  std::string text;
  std::string log;
};

ViewerPage ShowViewerPage(const std::string& folder) {
  ViewerPage page;
  const std::string shots = twltest::MakeTempDir("vieweroptionsshots");
  const std::string fifo = folder + "/input";
  std::remove(fifo.c_str());
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string log = programtest::LogName(folder, 0);
  std::remove(log.c_str());
  const pid_t pid = programtest::Start(folder, {}, {"TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo});
  EXPECT_TRUE(programtest::WaitForText(log, programtest::kDone));
  programtest::WindowReviewer reviewer(fifo, shots, "OptionsWindow");
  // Keys typed before the main window takes the front reach nobody.
  const std::string options = reviewer.ShowWithKey("alt+o");
  const std::optional<POINT> button = programtest::SnapshotControlCentre(options, kViewerPageButton);
  EXPECT_TRUE(button) << options;
  if (button) {
    reviewer.Click(*button);
    page.text = reviewer.SnapUntil([](const std::string& text) { return text; },
                                   [](const std::string& text) {
                                     return programtest::Contains(text, "control 5 ") &&
                                            programtest::Contains(text, "Current provider");
                                   });
  }
  EXPECT_EQ(programtest::Stop(pid), 0);
  page.log = programtest::ReadText(log);
  return page;
}

// The text of the page's "current provider" line.
std::string CurrentProvider(const std::string& page) {
  const std::string start = "control " + std::to_string(kCurrentProviderText) + " ";
  const size_t at = page.find(start);
  if (at == std::string::npos) return "";
  const size_t end = page.find('\n', at);
  const std::string line = page.substr(at, end - at);
  // "control ID X Y W H FLAGS TEXT"
  size_t text = 0;
  for (int word = 0; word < 7 && text != std::string::npos; ++word) text = line.find(' ', text + 1);
  return text == std::string::npos ? "" : line.substr(text + 1);
}

TEST(TwlViewerOptions, TheViewerPageListsTheShippedProviderAndItStaysCurrentAfterARestart) {
  const std::string folder = programtest::NewProgramFolder("vieweroptions");
  programtest::InstallBuiltPlugIns(folder);

  const ViewerPage first = ShowViewerPage(folder);
  EXPECT_TRUE(programtest::Contains(first.text, std::string("\t") + kProviderName + "\n")) << "listed\n" << first.text;
  EXPECT_EQ(CurrentProvider(first.text), kProviderName) << first.text;
  EXPECT_EQ(StoredProviderKey(), "Viewpane<window>");

  const ViewerPage second = ShowViewerPage(folder);
  EXPECT_EQ(CurrentProvider(second.text), kProviderName) << second.text;
  EXPECT_FALSE(programtest::Contains(second.log, "Unable to find selected viewer window provider")) << second.log;
  EXPECT_EQ(StoredProviderKey(), "Viewpane<window>");
}

}  // namespace vieweroptions
