// Loading an M3U of 100 000 lines (comments, relative and absolute paths)
// into a playlist, against python3 splitting the same file into lines and
// joining each with the playlist's folder, timed inside python3, its runs
// among the loads. The counter times_python is the best load against
// python3's best; the goal is at most 3.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/filesystem/FileSystem.h"
#include "playback/playlist/PlayList.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "support/PythonSeconds.h"
#include "support/Turns.h"

namespace {

constexpr int kLines = 100000;

// Every tenth line a comment, every fifth an absolute path.
std::string WriteM3U(const std::string& folder) {
  const std::string file = folder + "/many.m3u";
  std::ofstream out(file, std::ios::binary);
  out << "#EXTM3U\r\n";
  for (int i = 1; i < kLines; ++i) {
    if (i % 10 == 0)
      out << "#EXTINF:" << i << ",Artist " << i / 12 << " - Title " << i << "\r\n";
    else if (i % 5 == 0)
      out << "/music/album " << i / 12 << "/track " << i << ".mp3\r\n";
    else
      out << "album " << i / 12 << "/track " << i << ".ogg\r\n";
  }
  return file;
}

// python3's best time of a few rounds, or a negative value when it
// cannot be run.
double PythonSplitSeconds(const std::string& file) {
  const std::string script =
      "import sys, time\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "folder = 'file://' + sys.argv[1].rsplit('/', 1)[0] + '/'\n"
      "best = None\n"
      "for _ in range(5):\n"
      "    start = time.perf_counter()\n"
      "    urls = [folder + line for line in data.decode('utf-8').splitlines() if line and line[0] != '#']\n"
      "    took = time.perf_counter() - start\n"
      "    best = took if best is None or took < best else best\n"
      "print(len(urls), best)\n";
  return benchpython::Seconds(script, {file});
}

void BM_LoadM3U100000Lines(benchmark::State& state) {
  char folder[] = "/tmp/twlbench-XXXXXX";
  if (!mkdtemp(folder)) return state.SkipWithError("no temporary folder");
  const std::string file = WriteM3U(folder);
  const std::string url = "file://" + file;

  CFileInfoDataBase files;
  CFolderInfoDataBase folders;
  CFileSystem disk;
  // The best round against python3's best of five, three runs of python3
  // among the rounds: on a busy machine both sides then lose the same to
  // other programs.
  const benchturns::Bests bests = benchturns::TakeTurns(
      state, 3,
      [&] {
        CPlayList list;
        const auto start = std::chrono::steady_clock::now();
        list.LoadM3U(disk, url.c_str(), files, folders);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (list.GetCount() != kLines - 1 - (kLines - 1) / 10) state.SkipWithError("not every line was loaded");
        return took;
      },
      [&] { return PythonSplitSeconds(file); });

  std::remove(file.c_str());
  rmdir(folder);
  if (bests.yardstick > 0 && !state.error_occurred()) {
    state.counters["python_ms"] = bests.yardstick * 1000;
    state.counters["load_ms"] = bests.ours * 1000;
    state.counters["times_python"] = bests.ours / bests.yardstick;
  }
}
BENCHMARK(BM_LoadM3U100000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
