// Last sessions that are no clean previous session, as failed burns (or a
// disc written elsewhere) leave them: a session never closed, a session of
// two tracks, a closed track cut short under its tree. The session reader
// says what it found and fails, and a burn onto such a disc writes nothing.
#include <gtest/gtest.h>

#include "kilnar/session/SessionFolder.h"

namespace kilnartest {
namespace {

constexpr const char* kOntoTheDisc = "--simulation 0 --installer 0 --multisession 1";

struct Unsound {
  const char* name;
  // Faults of the first burn; then a change of the disc's layout file.
  const char* faults;
  const char* layoutFrom;
  const char* layoutTo;
  const char* reason;
  const char* burnEnd;
};

TEST(UnsoundSessionTest, TheReaderSaysWhatItFoundAndABurnWritesNothing) {
  const Unsound rows[] = {
      {"never closed", "TWL_RECORDER_FAULTS=writeerror=200", "", "",
       "reason Could not read last session from CD! No session on this CD is closed: a burn that failed left "
       "session 1 open.\n",
       "burn refused"},
      {"two tracks in one session", "", "track 1 session 1 start 0 length 1306 data\n",
       "track 1 session 1 start 0 length 1306 data\ntrack 2 session 1 start 1306 length 40 data\n",
       "reason Could not read last session from CD! Its session holds more than one track, from track 1 on.\n",
       "burn failed 10102"},
      {"closed track cut short", "TWL_RECORDER_FAULTS=writeerror=200", "session 1 open", "session 1 appendable",
       "reason Could not read last session from CD! A file's data runs past the session's written blocks.\n",
       "burn failed 10102"},
  };
  for (const Unsound& row : rows) {
    SCOPED_TRACE(row.name);
    SessionFolder place;
    std::string output, error;
    place.WritePlaylist({place.AddMedia("a.mp3", 2600000, 111)});
    place.Burn(std::string(kOntoTheDisc) + " -n Rock", output, error, row.faults);
    std::string layout = twltest::ReadFile(place.disc + ".layout");
    if (*row.layoutFrom) {
      const size_t at = layout.find(row.layoutFrom);
      ASSERT_NE(at, std::string::npos) << layout;
      layout.replace(at, std::string(row.layoutFrom).size(), row.layoutTo);
      twltest::WriteFile(place.disc + ".layout", layout);
    }
    EXPECT_NE(place.Session("", output), 0);
    EXPECT_NE(output.find(row.reason), std::string::npos) << output;
    EXPECT_EQ(LastLine(output), "session failed 10102") << output;

    const std::string disc = place.Digest(place.disc), kept = place.Digest(place.disc + ".layout");
    place.WritePlaylist({place.AddMedia("b.mp3", 2500000, 112)});
    EXPECT_NE(place.Burn(std::string(kOntoTheDisc) + " -n Jazz", output, error), 0);
    EXPECT_EQ(LastLine(output), row.burnEnd) << output << error;
    EXPECT_EQ(place.Digest(place.disc), disc);
    EXPECT_EQ(place.Digest(place.disc + ".layout"), kept);
  }
}

}  // namespace
}  // namespace kilnartest
