// The media library (libtwlmedia.so) beside the platform library: a player
// whose folder has none, or a file there that is no library, starts as
// ever, reports the graph it cannot make when a song is to play, says why
// on stderr, and ends in order.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "ProgramFolder.h"
#include "support/BuildFolders.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

TEST(TwlMediaLibrary, APlayWithoutAUsableLibraryFailsWithTheGraphsErrorAndThePlayerRunsOn) {
  const std::string media = twltest::MakeTempDir("media");
  const std::string song = media + "/tone.wav";
  programtest::WriteTone(song, std::chrono::milliseconds(500));
  const std::string url = "file://" + song;
  const struct {
    const char* what;
    std::function<void(const std::string& folder)> spoil;
    bool plays;
    const char* said;  // on stderr
  } cases[] = {
      // First, as an earlier start with the library would, so that the
      // formats' record stands and Screevo takes the song.
      {"the library in place", [](const std::string&) {}, true, ""},
      {"no library", [](const std::string& folder) { fs::remove(folder + "/libtwlmedia.so"); }, false,
       "twl: no media library, nothing can play"},
      {"a file that is no library",
       [](const std::string& folder) {
         fs::remove(folder + "/libtwlmedia.so");
         twltest::WriteFile(folder + "/libtwlmedia.so", "not a library\n");
       },
       false, "twl: no media library, nothing can play"},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.what);
    const std::string folder = programtest::NewProgramFolder("medialibrary");
    fs::copy_file(std::string(TWL_PLUGIN_BUILD_DIR) + "/Screevo.dll", folder + "/PlugIns/Screevo.dll");
    one.spoil(folder);
    const std::string sink = folder + "/sink.wav";
    const pid_t pid = programtest::Start(folder, {song}, {"TWL_SOUND_SINK=wav:" + sink});
    programtest::KillAtExit guard(pid);
    const std::string log = programtest::LogName(folder, 0);
    const std::string outcome = one.plays ? "playing '" + url + "'FINISHED" : "Error creating filter graph object.";
    EXPECT_TRUE(programtest::WaitForText(log, outcome)) << programtest::ReadText(log);
    EXPECT_EQ(programtest::Stop(pid), 0);
    const std::string errors = programtest::ReadText(folder + "/stderr.txt");
    EXPECT_TRUE(programtest::Contains(errors, one.said)) << errors;
    EXPECT_FALSE(programtest::Contains(errors, "Sanitizer")) << errors;
    EXPECT_EQ(fs::exists(sink) && fs::file_size(sink) > 44u + 6000u, one.plays) << "the tone reached the sink";
  }
}

}  // namespace
