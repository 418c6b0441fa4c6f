// twl given pictures runs them as a slide show with Pictolan: each picture
// plays for the display time stored in Pictolan's data key, then the next.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ProgramFolder.h"
#include "support/BuildFolders.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// Where the log says the file played to its end ("playing 'URL'", then,
// after any lines of its own, "FINISHED"); npos when it does not.
size_t FinishedAt(const std::string& log, const std::string& url) {
  const size_t playing = log.find("playing '" + url + "'");
  if (playing == std::string::npos) return std::string::npos;
  const size_t next = log.find("playing '", playing + 1);
  const size_t finished = log.find("FINISHED", playing);
  return finished < next ? playing : std::string::npos;
}

// Waits until the log says the file played to its end; false after 60 s.
bool WaitUntilFinished(const std::string& path, const std::string& url) {
  return twltest::PollUntil([&] { return FinishedAt(programtest::ReadText(path), url) != std::string::npos; },
                            twltest::kPatience, std::chrono::milliseconds(100));
}

TEST(TwlSlideShow, PicturesOnTheCommandLinePlayOneAfterTheOther) {
  const std::string folder = programtest::NewProgramFolder("slideshow");
  fs::copy_file(std::string(TWL_PLUGIN_BUILD_DIR) + "/Pictolan.dll", folder + "/PlugIns/Pictolan.dll");
  ASSERT_EQ(twltest::RunCommand("cd '" + folder +
                                "' && convert -size 40x30 xc:red a.jpg && convert -size 30x40 xc:blue b.png"),
            0);
  programtest::StoreDisplayTime(300);
  const std::string a = folder + "/a.jpg";
  const std::string b = folder + "/b.png";
  const pid_t pid = programtest::Start(folder, {a, b}, {"TWL_SOUND_SINK=null"});
  const std::string log = programtest::LogName(folder, 0);
  // No viewer-window provider here: each picture's view is refused (the
  // log says so) and the slide show goes on.
  const bool ended = WaitUntilFinished(log, "file://" + b);
  EXPECT_EQ(0, programtest::Stop(pid));
  programtest::ForgetDisplayTime();
  const std::string text = programtest::ReadText(log);
  ASSERT_TRUE(ended) << text << programtest::ReadText(folder + "/stderr.txt");
  const size_t first = FinishedAt(text, "file://" + a);
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_LT(first, FinishedAt(text, "file://" + b)) << text;
}

}  // namespace
