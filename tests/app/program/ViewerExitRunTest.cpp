// `twl` with a picture that fails after its viewer window was asked for
// (a GIF of 65535 x 65535 pixels, refused as too large), ended by SIGTERM:
// every run ends with exit code 0 and no crash log, and the tests'
// provider never outlives its window.
// The picture player asks for its window only when the picture has taken
// longer than its loading time to come, and a local file of this picture
// is refused long before that. So the held runs play it from a server
// that sends it only once the provider was asked for the window (or has
// made it): the refusal comes after the request every time, and with the
// provider that completes only when it is unprepared, the request is still
// out when the program exits. A couple of runs per provider play the
// picture from a file, as a user's would.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "ProgramFolder.h"
#include "support/BuildFolders.h"
#include "support/LoopbackPeer.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// 35 bytes: a logical screen and one image of 65535 x 65535 pixels.
void WriteHugeGif(const std::string& path) {
  static const unsigned char kGif[] = {'G',  'I',  'F',  '8',  '9',  'a',  0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0,
                                       0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0x2C, 0,    0,    0,    0,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0,    0x02, 0x02, 0x4C, 0x01, 0,    0x3B};
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(kGif), sizeof kGif);
}

bool HasCrashLog(const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("CrashLog")) return true;
  return false;
}

// Whether the process shows a top-level window of the class.
bool ShowsWindow(pid_t pid, const char* className) {
  struct Search {
    DWORD pid;
    const char* className;
    bool found;
  } search{static_cast<DWORD>(pid), className, false};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(parameter);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        search.found = owner == search.pid && std::string(name) == search.className;
        return !search.found;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits until the process shows such a window; false after 60 s.
bool WaitForWindow(pid_t pid, const char* className) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!ShowsWindow(pid, className)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// How a run brings the picture: from a file in the program folder, or
// from a server that holds it until the log shows `logText` or the
// program shows a window of `windowClass`.
struct Row {
  const char* name;
  std::string module;
  const char* logText;
  const char* windowClass;
  int runs;
  bool Held() const { return logText || windowClass; }
};

// One run, ended by SIGTERM once the picture was refused.
void RunOnHugePicture(const Row& row, const std::string& folder) {
  const std::string log = programtest::LogName(folder, 0);
  fs::remove(log);
  const std::string go = folder + "/go";
  fs::remove(go);
  std::unique_ptr<twltest::LoopbackPeer> server;
  std::string picture = folder + "/huge.gif";
  if (row.Held()) {
    server = std::make_unique<twltest::LoopbackPeer>("http_peer.py", std::vector<std::string>{"held", picture, go});
    ASSERT_GT(server->Port(), 0);
    picture = "http://127.0.0.1:" + std::to_string(server->Port()) + "/huge.gif";
  }
  const pid_t pid = programtest::Start(folder, {picture}, {"TWL_SOUND_SINK=null"});
  ASSERT_GT(pid, 0);
  programtest::KillAtExit killer(pid);
  if (row.logText) {
    EXPECT_TRUE(programtest::WaitForText(log, row.logText)) << programtest::ReadText(log);
  }
  if (row.windowClass) {
    EXPECT_TRUE(WaitForWindow(pid, row.windowClass)) << programtest::ReadText(log);
  }
  if (row.Held()) twltest::WriteFile(go, "");
  const bool refused = programtest::WaitForText(log, "The bitmap is too large");
  const int exitCode = programtest::Stop(pid);
  const std::string text = programtest::ReadText(log);
  const std::string why = text + programtest::ReadText(folder + "/stderr.txt");
  EXPECT_TRUE(refused) << why;
  if (row.logText) {
    EXPECT_LT(text.find(row.logText), text.find("The bitmap is too large")) << why;
  }
  EXPECT_EQ(exitCode, 0) << why;
  EXPECT_FALSE(HasCrashLog(folder)) << why;
  EXPECT_FALSE(programtest::Contains(why, "unloaded with its window open")) << why;
}

TEST(TwlViewerExit, APictureThatFailsAfterItsWindowWasAskedForEndsCleanly) {
  const std::string testViewer = std::string(TWL_TEST_VIEWER_DIR) + "/TestViewer.dll";
  const std::string heldViewer = std::string(TWL_HELD_VIEWER_DIR) + "/HeldViewer.dll";
  const std::string viewpane = std::string(TWL_PLUGIN_BUILD_DIR) + "/Viewpane.dll";
  const Row rows[] = {
      {"refused while the window is out, which it still is at the exit", heldViewer, "HeldViewer: create", nullptr, 2},
      {"refused after the window was made", testViewer, "TestViewer: complete 1", nullptr, 1},
      {"refused after the program folder's own provider made its window", viewpane, nullptr, "Viewpane viewer window",
       1},
      {"the tests' provider, a file", testViewer, nullptr, nullptr, 2},
      {"the tests' provider completing at its end, a file", heldViewer, nullptr, nullptr, 2},
      {"the program folder's own provider, a file", viewpane, nullptr, nullptr, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string folder = programtest::NewProgramFolder("viewerexit");
    for (const char* plugIn : {"Pictolan.dll", "Netvarra.dll"})
      fs::copy_file(std::string(TWL_PLUGIN_BUILD_DIR) + "/" + plugIn, folder + "/PlugIns/" + plugIn);
    fs::copy_file(row.module, folder + "/PlugIns/" + fs::path(row.module).filename().string());
    WriteHugeGif(folder + "/huge.gif");
    for (int run = 0; run < row.runs; ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      RunOnHugePicture(row, folder);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
