// `kilnartool burn` of a 600 MB playlist (60 files of 10 MB) onto the
// emulated recorder, the whole burn from the playlist to the closed
// session, against `xorriso -as mkisofs -J -o` writing the same files to
// an image file, both timed in each iteration with the files in the page
// cache. The counter `ratio` is the burn's speed over xorriso's; the goal
// is at least 0.5.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kilnar/AgainstDd.h"
#include "support/BigFile.h"

namespace {

constexpr uint32_t kFileSize = 10u << 20;
constexpr int kFiles = 60;

void BM_PlaylistBurnVsXorriso(benchmark::State& state) {
  const std::string base = kilnarbench::BenchFolder() + "/kilnar-burn-" + std::to_string(getpid());
  const std::string media = base + ".media";
  mkdir(media.c_str(), 0755);
  std::string files;
  for (int i = 0; i < kFiles; ++i)
    files += " '" + kilnarbench::MakePatternFile(media + "/track " + std::to_string(i) + ".mp3", kFileSize, 11 + i) +
             "'";
  const std::string playlist = base + ".p4u";
  const std::string disc = base + ".disc.img";
  const std::string theirs = base + ".xorriso.iso";
  const std::string environment = "TWL_HEADLESS=1 TWL_CLOCK=fast TWL_REGISTRY='" + base + ".registry' TWL_RECORDER=emulated:'" +
                                  disc + "' ";
  if (std::system((environment + "'" + benchfile::ProgramPath("twltool") + "' playlist write '" + playlist + "'" +
                   files + " >/dev/null")
                      .c_str()) != 0)
    state.SkipWithError("cannot write the playlist");
  const std::string burn = environment + "'" + benchfile::ProgramPath("kilnartool") +
                           "' burn --simulation 0 --installer 0 --autorun 0 -n Big -p '" + playlist + "' >/dev/null 2>&1";
  const std::string xorriso = "xorriso -as mkisofs -J -quiet -o '" + theirs + "' '" + media + "' 2>/dev/null";
  if (std::system(("cat -- '" + media + "'/*.mp3 >/dev/null").c_str()) != 0) state.SkipWithError("cannot read files");
  const double megabytes = static_cast<double>(kFileSize) * kFiles / (1 << 20);
  kilnarbench::TimeAgainstDd(
      state, "burn", [&] { return std::system(burn.c_str()) == 0 ? std::string() : std::string("burn failed"); },
      xorriso, megabytes, [&] {
        unlink(disc.c_str());
        unlink((disc + ".layout").c_str());
        unlink(theirs.c_str());
      });
  std::system(("rm -rf -- '" + media + "' '" + playlist + "' '" + disc + "' '" + disc + ".layout' '" + theirs +
               "' '" + base + ".registry'")
                  .c_str());
}

BENCHMARK(BM_PlaylistBurnVsXorriso)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
