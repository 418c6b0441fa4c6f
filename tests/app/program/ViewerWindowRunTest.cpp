// `twl` headless with the fixture visualizer in its PlugIns, and as the
// viewer-window provider the fixture's or the program folder's own: the
// viewer window the provider makes for the visualizer is among the windows
// of a snapshot, named by its caption.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ProgramFolder.h"
#include "support/BuildFolders.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// Asks for snapshots, each once the one before is whole (its screen
// picture comes last), until one holds the file; false after 30 s.
bool SnapUntil(pid_t pid, const std::string& shots, const std::string& prefix) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int round = 1; std::chrono::steady_clock::now() < giveUp; ++round) {
    kill(pid, SIGUSR1);
    const std::string screen = shots + "/screen-" + std::to_string(round) + ".png";
    while (!fs::exists(screen) && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const auto& entry : fs::directory_iterator(shots))
      if (entry.path().filename().string().starts_with(prefix)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(TwlViewerWindow, TheProvidersWindowIsInTheSnapshots) {
  struct Provider {
    std::string module;
    const char* window;  // its caption in the snapshots
  };
  const Provider providers[] = {
      {std::string(TWL_TEST_VIEWER_DIR) + "/TestViewer.dll", "TestViewer-"},
      {std::string(TWL_PLUGIN_BUILD_DIR) + "/Viewpane.dll", "Viewer-"},
  };
  for (const Provider& provider : providers) {
    SCOPED_TRACE(provider.module);
    const std::string folder = twltest::MakeTempDir("viewerwindow");
    programtest::InstallProgram(folder, programtest::BuiltTwl());
    programtest::InstallWavPlayer(folder);
    fs::copy_file(provider.module, folder + "/PlugIns/" + fs::path(provider.module).filename().string());
    fs::copy_file(std::string(TWL_TEST_STREAMS_DIR) + "/TestStreams.dll", folder + "/PlugIns/TestStreams.dll");
    const std::string shots = twltest::MakeTempDir("viewerwindowshots");
    const std::string tone = folder + "/tone.wav";
    programtest::WriteTone(tone, std::chrono::seconds(30));
    const pid_t pid =
        programtest::StartUntilDone(folder, 0, {tone}, {"TWL_SNAPSHOT_DIR=" + shots, "TWL_SOUND_SINK=null"});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(SnapUntil(pid, shots, provider.window))
        << programtest::ReadText(programtest::LogName(folder, 0)) << programtest::ReadText(folder + "/stderr.txt");
    EXPECT_EQ(programtest::Stop(pid), 0);
  }
}

}  // namespace
