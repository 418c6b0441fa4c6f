// Burns that end without a closed session: a simulation, a disc too small
// for the image, a write error; each leaves the recorder log without the
// commands it must not hold.
#include <gtest/gtest.h>

#include "kilnar/burn/BurnFolder.h"

namespace kilnartest {
namespace {


struct FailureRow {
  const char* name;
  const char* options;
  const char* environment;
  const char* lastLine;
  bool writes;
  bool keepsTrack;
  // A failed burn's last status says what failed.
  const char* lastStatus;
  const char* folder = "Rock";
};

std::string LastStatus(const std::string& output) {
  const auto statuses = LinesStarting(output, "status ");
  return statuses.empty() ? std::string() : statuses.back();
}

TEST(BurnFailuresTest, EachEndsAsItsCauseSaysAndNeverCloses) {
  const FailureRow rows[] = {
      // A test write: nothing kept, nothing closed, yet the run succeeds.
      {"simulation by default", "", "", "burn ok", true, false, nullptr},
      // The files fit the free blocks, the image with its tables does not.
      {"image larger than the free blocks", "--simulation 0", "TWL_RECORDER_MEDIUM=cdr:1540", "burn failed 10108",
       false, false, "status The CD has too little free space for this album: 4 MB needed, 3 MB free."},
      // Sense key 3 (medium error) of the failing WRITE.
      {"write error", "--simulation 0", "TWL_RECORDER_FAULTS=writeerror=200", "burn failed 10003", true, true,
       "status The disc has a fault or cannot be written at this place. Try another disc."},
      // The album's folder and a file the burn puts beside it share a name.
      {"album folder named as the autorun file", "--simulation 0 --autorun 1", "", "burn failed 10102", false, false,
       "status The name AUTORUN.INF is already taken in this folder.", "autorun.inf"},
  };
  BurnFolder place;
  const std::string intro = place.AddMedia("01 Intro.mp3", 1600000, 5);
  const std::string lied = place.AddMedia("Müller Lied.mp3", 1500000, 6);
  place.WritePlaylist({intro, lied});
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.name);
    twltest::RunCommand("rm -f " + Quoted(place.disc) + " " + Quoted(place.disc + ".layout") + " " +
                        Quoted(place.log) + " " + Quoted(place.folder + "/registry.sqlite"));
    std::string output, error;
    // The program itself: each row begins with a registry of its own.
    const int status =
        place.BurnStarted(std::string(row.options) + " --installer 0 -n " + row.folder, output, error, row.environment);
    EXPECT_EQ(LastLine(output), row.lastLine) << output << error;
    if (row.lastStatus) {
      EXPECT_EQ(LastStatus(output), row.lastStatus) << output;
    }
    EXPECT_EQ(status == 0, std::string(row.lastLine) == "burn ok");
    EXPECT_EQ(place.CountLogged(kWrite12) > 0, row.writes);
    EXPECT_EQ(place.CountLogged(kCloseTrackSession), 0);
    // Blocks before a failing write stay on the disc, in a track never closed.
    EXPECT_EQ(twltest::ReadFile(place.disc + ".layout").find("track ") != std::string::npos, row.keepsTrack);
  }
}

}  // namespace
}  // namespace kilnartest
