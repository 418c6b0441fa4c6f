// `twl` with a picture that fails after its viewer window may have been
// asked for (a GIF of 65535 x 65535 pixels, refused as too large), ended
// by SIGTERM while a busy loop shares its processor core, with the tests'
// provider and with the program folder's own: every run ends with exit
// code 0 and no crash log, and the tests' provider never outlives its
// window. The busy loop delays the decoder's refusal past the window
// request, which an idle machine often does not.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramFolder.h"
#include "support/BuildFolders.h"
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

// A process that spins on the calling process's one core until killed;
// the calling process is pinned to that core too, and so is what it
// starts.
class CoreHog {
 public:
  CoreHog() {
    sched_getaffinity(0, sizeof m_Saved, &m_Saved);
    const int core = sched_getcpu();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core < 0 ? 0 : core, &one);
    sched_setaffinity(0, sizeof one, &one);
    m_Pid = fork();
    if (m_Pid == 0) {
      for (;;) asm volatile("" ::: "memory");
    }
  }
  ~CoreHog() {
    if (m_Pid > 0) {
      kill(m_Pid, SIGKILL);
      waitpid(m_Pid, nullptr, 0);
    }
    sched_setaffinity(0, sizeof m_Saved, &m_Saved);
  }
  CoreHog(const CoreHog&) = delete;
  CoreHog& operator=(const CoreHog&) = delete;

 private:
  cpu_set_t m_Saved{};
  pid_t m_Pid = -1;
};

bool HasCrashLog(const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("CrashLog")) return true;
  return false;
}

TEST(TwlViewerExit, APictureThatFailsAfterItsWindowWasAskedForEndsCleanly) {
  struct Provider {
    const char* name;
    std::string module;
    int runs;
  };
  const Provider providers[] = {
      {"the tests' provider", std::string(TWL_TEST_VIEWER_DIR) + "/TestViewer.dll", 20},
      // Its completion comes after the refusal every time.
      {"the tests' provider completing late", std::string(TWL_SLOW_VIEWER_DIR) + "/SlowViewer.dll", 4},
      {"the program folder's own provider", std::string(TWL_PLUGIN_BUILD_DIR) + "/Viewpane.dll", 20},
  };
  for (const Provider& provider : providers) {
    SCOPED_TRACE(provider.name);
    const std::string folder = programtest::NewProgramFolder("viewerexit");
    fs::copy_file(std::string(TWL_PLUGIN_BUILD_DIR) + "/Pictolan.dll", folder + "/PlugIns/Pictolan.dll");
    fs::copy_file(provider.module, folder + "/PlugIns/" + fs::path(provider.module).filename().string());
    const std::string picture = folder + "/huge.gif";
    WriteHugeGif(picture);
    const std::string log = programtest::LogName(folder, 0);
    CoreHog hog;
    for (int run = 0; run < provider.runs; ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      fs::remove(log);
      const pid_t pid = programtest::Start(folder, {picture}, {"TWL_SOUND_SINK=null"});
      ASSERT_GT(pid, 0);
      const bool refused = programtest::WaitForText(log, "The bitmap is too large");
      const int exitCode = programtest::Stop(pid);
      const std::string why = programtest::ReadText(log) + programtest::ReadText(folder + "/stderr.txt");
      EXPECT_TRUE(refused) << why;
      ASSERT_EQ(exitCode, 0) << why;
      ASSERT_FALSE(HasCrashLog(folder)) << why;
      ASSERT_FALSE(programtest::Contains(why, "unloaded with its window open")) << why;
    }
  }
}

}  // namespace
