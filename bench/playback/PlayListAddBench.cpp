// Adding a folder's worth of files to the playlist: AddUrls of 20 000 paths
// in one call with shuffle on (every file gets its random place in the
// play order), against python3's struct module parsing a native playlist
// of 20 000 titled entries, python3's runs among the adds. The counter
// times_python is the fastest add against python3's fastest parse; the
// goal is at most 3.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/filesystem/FileSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "support/PythonPlayList.h"
#include "support/Turns.h"

namespace {

constexpr int kFiles = 20000;

void BM_AddUrls20000Shuffled(benchmark::State& state) {
  std::vector<std::string> texts;
  for (int i = 0; i < kFiles; ++i)
    texts.push_back("/music/album " + std::to_string(i / 12) + "/track " + std::to_string(i) + ".mp3");
  std::vector<const char*> pointers;
  for (const auto& text : texts) pointers.push_back(text.c_str());

  CFileInfoDataBase files;
  CFolderInfoDataBase folders;
  CFileSystem disk;
  CPlayerSystem system(disk, files, folders);
  system.SeedRandom(1);
  system.Init(nullptr);
  system.SetShuffle(true);

  char folder[] = "/tmp/twlbench-XXXXXX";
  const bool made = mkdtemp(folder) != nullptr;
  const std::string file = std::string(folder) + "/many.p4u";
  const bool written = made && benchplaylist::WriteP4u(file, kFiles);
  // The fastest AddUrls against python3's fastest parse, three runs of
  // python3 among the rounds.
  const benchturns::Bests bests = benchturns::TakeTurns(
      state, written ? 3 : 1,
      [&] {
        const auto start = std::chrono::steady_clock::now();
        system.AddUrls(nullptr, -1, pointers.data(), kFiles);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        const bool all = system.GetPlayList().GetCounts()[1] == kFiles;
        system.RemoveAllEntries();
        state.ResumeTiming();
        if (!all) state.SkipWithError("not every file was added");
        return took;
      },
      [&] { return written ? benchplaylist::PythonParseSeconds(file) : -1; });
  system.Exit();
  if (written) std::remove(file.c_str());
  if (made) rmdir(folder);

  if (bests.yardstick > 0 && !state.error_occurred()) {
    state.counters["python_ms"] = bests.yardstick * 1000;
    state.counters["times_python"] = bests.ours / bests.yardstick;
  }
}
BENCHMARK(BM_AddUrls20000Shuffled)->Unit(benchmark::kMillisecond);

}  // namespace
