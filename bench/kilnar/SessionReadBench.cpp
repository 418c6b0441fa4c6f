// `kilnartool session` reading a last session of 70,000 files (280 folders
// of 250, made by `xorriso -as mkisofs -J` and recorded onto the emulated
// recorder) against `isoinfo -l -J -T S` listing the same session, both
// timed in each iteration. The counter `ratio` is the session read's speed
// over isoinfo's (isoinfo's time over its time); the goal is at least 0.5.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "kilnar/AgainstDd.h"
#include "support/BigFile.h"

namespace {

constexpr int kFolders = 280;
constexpr int kFilesPerFolder = 250;

// The tree of empty files ("track NNN.mp3" in "album NNN").
bool MakeTree(const std::string& root) {
  if (mkdir(root.c_str(), 0755) != 0) return false;
  for (int folder = 0; folder < kFolders; ++folder) {
    const std::string album = root + "/album " + std::to_string(folder);
    if (mkdir(album.c_str(), 0755) != 0) return false;
    for (int file = 0; file < kFilesPerFolder; ++file) {
      const int fd = open((album + "/track " + std::to_string(file) + ".mp3").c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd < 0) return false;
      close(fd);
    }
  }
  return true;
}

double Seconds(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SessionReadVsIsoinfo(benchmark::State& state) {
  const std::string base = kilnarbench::BenchFolder() + "/kilnar-session-" + std::to_string(getpid());
  const std::string tree = base + ".tree", image = base + ".iso", disc = base + ".disc.img";
  const std::string environment =
      "TWL_HEADLESS=1 TWL_CLOCK=fast TWL_REGISTRY='" + base + ".registry' TWL_RECORDER=emulated:'" + disc + "' ";
  const std::string kilnartool = environment + "'" + benchfile::ProgramPath("kilnartool") + "' ";
  if (!MakeTree(tree) ||
      std::system(("xorriso -as mkisofs -J -quiet -o '" + image + "' '" + tree + "' 2>/dev/null").c_str()) != 0 ||
      std::system((kilnartool + "record --simulation 0 '" + image + "' >/dev/null").c_str()) != 0)
    state.SkipWithError("cannot make the session");
  const std::string session = kilnartool + "session --scheme 1 >'" + base + ".listing'";
  const std::string isoinfo = "isoinfo -i '" + disc + "' -l -J -T 0 >/dev/null 2>&1";
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const double read = Seconds(session);
    const double listed = Seconds(isoinfo);
    if (read < 0 || listed < 0) {
      state.SkipWithError("a read failed");
      break;
    }
    ours += read;
    theirs += listed;
  }
  if (ours > 0 && theirs > 0) {
    state.counters["session_s"] = ours / static_cast<double>(state.iterations());
    state.counters["isoinfo_s"] = theirs / static_cast<double>(state.iterations());
    state.counters["ratio"] = theirs / ours;
  }
  std::system(("rm -rf -- '" + tree + "' '" + image + "' '" + disc + "' '" + disc + ".layout' '" + base +
               ".registry' '" + base + ".listing'")
                  .c_str());
}

BENCHMARK(BM_SessionReadVsIsoinfo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
