// Reading a large file as a plug-in does: host API slot 136 opens it, slot
// 140 reads it in 64 KiB chunks. The same 256 MiB file (in the page cache
// after the first pass) goes through `fndtool cat` once as the yardstick;
// the counter percent_of_fndtool_cat is the slot's speed against it (best
// pass against best pass). The goal is at least 90. The slots serve
// plug-ins from the data system the program installs, so the benchmark
// installs one of its own for its run, as the program does at start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <memory>

#include "foundation/filesystem/FileSystem.h"
#include "pluginhost/hostapi/HostApi.h"
#include "support/BigFile.h"
#include "tools/twltool/HostCalls.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kChunk = 64 * 1024;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The best of three passes of `fndtool cat` to /dev/null.
double FndtoolCatSeconds() {
  const std::string command = benchfile::ToDevNull(benchfile::ProgramPath("fndtool"), "cat");
  double best = std::numeric_limits<double>::infinity();
  for (int pass = 0; pass < 3; ++pass) {
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0) return 0;
    best = std::min(best, Seconds(start));
  }
  return best;
}

void BM_HostStreamRead64K(benchmark::State& state) {
  const HostApiTable& host = *GetHostApiTable();
  CFileSystem files;
  const twltool::HostDataSystemScope data(files);
  const std::string& path = benchfile::FilePath();
  static const double catSeconds = FndtoolCatSeconds();
  if (catSeconds == 0) {
    state.SkipWithError("fndtool cat failed");
    return;
  }
  auto buffer = std::make_unique<char[]>(kChunk);
  double best = std::numeric_limits<double>::infinity();
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    HOST_STREAM stream = nullptr;
    if (!host.HOST_OpenStream(path.c_str(), HOST_STREAM_READ | HOST_STREAM_DENY_WRITE, 0, nullptr, &stream)) {
      state.SkipWithError("open failed");
      return;
    }
    size_t total = 0;
    for (DWORD got = kChunk; got == kChunk;) {
      if (!host.HOST_StreamRead(stream, buffer.get(), kChunk, &got)) got = 0;
      total += got;
    }
    host.HOST_StreamClose(stream);
    benchmark::DoNotOptimize(total);
    best = std::min(best, Seconds(start));
    if (total != benchfile::kFileSize) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(benchfile::kFileSize));
  state.counters["percent_of_fndtool_cat"] = 100.0 * catSeconds / best;
}
BENCHMARK(BM_HostStreamRead64K)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
