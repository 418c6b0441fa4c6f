// Adding a folder's worth of files to the playlist: AddUrls of 20 000 paths
// in one call with shuffle on (every file gets its random place in the
// play order), against python3's struct module parsing a native playlist
// of 20 000 titled entries. The counter times_python is the first against
// the second; the goal is at most 3.
#include <benchmark/benchmark.h>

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

namespace {

constexpr int kFiles = 20000;

// Seconds python3 takes to parse a 20 000-entry file, or a negative value
// when python3 cannot be run.
double PythonParseSeconds() {
  char folder[] = "/tmp/twlbench-XXXXXX";
  if (!mkdtemp(folder)) return -1;
  const std::string file = std::string(folder) + "/many.p4u";
  const double seconds = benchplaylist::WriteP4u(file, kFiles) ? benchplaylist::PythonParseSeconds(file) : -1;
  std::remove(file.c_str());
  std::remove(folder);
  return seconds;
}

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
  double added = 0;  // seconds spent in AddUrls
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    system.AddUrls(nullptr, -1, pointers.data(), kFiles);
    added += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    if (system.GetPlayList().GetCounts()[1] != kFiles) state.SkipWithError("not every file was added");
    system.RemoveAllEntries();
    state.ResumeTiming();
  }
  system.Exit();

  const double python = PythonParseSeconds();
  if (python > 0) {
    state.counters["python_ms"] = python * 1000;
    state.counters["times_python"] = added / static_cast<double>(state.iterations()) / python;
  }
}
BENCHMARK(BM_AddUrls20000Shuffled)->Unit(benchmark::kMillisecond);

}  // namespace
