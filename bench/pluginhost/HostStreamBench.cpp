// Reading a large file as a plug-in does: host API slot 136 opens it, slot
// 140 reads it in 64 KiB chunks. The same 256 MiB file (in the page cache
// after the first pass) goes through `fndtool cat` three times among the
// slots' passes as the yardstick; the counter percent_of_fndtool_cat is the
// slot's speed against it (best pass against best pass). The goal is at least 90. The slots serve
// plug-ins from the data system the program installs, so the benchmark
// installs one of its own for its run, as the program does at start.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "foundation/filesystem/FileSystem.h"
#include "pluginhost/hostapi/HostApi.h"
#include "support/BigFile.h"
#include "support/Turns.h"
#include "tools/twltool/HostCalls.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kChunk = 64 * 1024;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// One pass of `fndtool cat` to /dev/null, or a negative value when it
// failed.
double FndtoolCatSeconds() {
  static const std::string command = benchfile::ToDevNull(benchfile::ProgramPath("fndtool"), "cat");
  const Clock::time_point start = Clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return Seconds(start);
}

void BM_HostStreamRead64K(benchmark::State& state) {
  const HostApiTable& host = *GetHostApiTable();
  CFileSystem files;
  const twltool::HostDataSystemScope data(files);
  const std::string& path = benchfile::FilePath();
  auto buffer = std::make_unique<char[]>(kChunk);
  // Three passes of `fndtool cat` among the slots' passes.
  const benchturns::Bests bests = benchturns::TakeTurns(
      state, 3,
      [&] {
        const Clock::time_point start = Clock::now();
        HOST_STREAM stream = nullptr;
        if (!host.HOST_OpenStream(path.c_str(), HOST_STREAM_READ | HOST_STREAM_DENY_WRITE, 0, nullptr, &stream)) {
          state.SkipWithError("open failed");
          return -1.0;
        }
        size_t total = 0;
        for (DWORD got = kChunk; got == kChunk;) {
          if (!host.HOST_StreamRead(stream, buffer.get(), kChunk, &got)) got = 0;
          total += got;
        }
        host.HOST_StreamClose(stream);
        benchmark::DoNotOptimize(total);
        const double seconds = Seconds(start);
        if (total != benchfile::kFileSize) state.SkipWithError("short read");
        return seconds;
      },
      FndtoolCatSeconds);
  if (state.error_occurred()) return;
  if (bests.yardstick < 0) return state.SkipWithError("fndtool cat failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(benchfile::kFileSize));
  state.counters["percent_of_fndtool_cat"] = 100.0 * bests.yardstick / bests.ours;
}
BENCHMARK(BM_HostStreamRead64K)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
