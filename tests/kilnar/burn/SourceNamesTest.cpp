// Sources whose names this system tells apart where Windows could not: two
// files whose names differ only in case, and a backslash inside a name.
// Each file on the disc holds exactly its own source's bytes.
#include <gtest/gtest.h>

#include "kilnar/burn/BurnFolder.h"

namespace kilnartest {
namespace {

constexpr const char* kBurn = "--simulation 0 --installer 0 --autorun 0 -n Rock";

// The playlist names one of two files whose names differ only in case;
// its twin of another size lies beside it. Both ways round: a size taken
// from the twin cut the file short, or ended the burn half-way.
TEST(SourceNamesTest, ACaseTwinBesideTheSourceLendsItNeitherSizeNorBytes) {
  struct Row {
    const char* why;
    size_t named;
    size_t twin;
  };
  const Row rows[] = {
      {"twin smaller", 2600000, 2500000},
      {"twin larger", 2500000, 2600000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    BurnFolder place;
    const std::string song = place.AddMedia("song.mp3", row.named, 21);
    place.AddMedia("Song.mp3", row.twin, 22);
    place.WritePlaylist({song});
    std::string output, error;
    ASSERT_EQ(place.Burn(kBurn, output, error), 0) << output << error;
    ASSERT_TRUE(place.Extract());
    EXPECT_TRUE(place.Same(place.extracted + "/Rock/song.mp3", song));
    EXPECT_EQ(FileSize(place.extracted + "/Rock/Song.mp3"), -1);
  }
}

// A backslash is part of a name here: the file is burned, its name on the
// disc with the backslash replaced as the name rules replace characters
// they do not allow, and both playlists name it there.
TEST(SourceNamesTest, ABackslashInANameIsPartOfItAndReplacedOnTheDisc) {
  BurnFolder place;
  const std::string odd = place.AddMedia("back\\slash.mp3", 1300000, 23);
  const std::string plain = place.AddMedia("plain.mp3", 1200000, 24);
  place.WritePlaylist({odd, plain});
  for (const char* scheme : {"1", "2"}) {
    SCOPED_TRACE(std::string("scheme ") + scheme);
    twltest::RunCommand("rm -f " + Quoted(place.disc) + " " + Quoted(place.disc + ".layout"));
    std::string output, error;
    ASSERT_EQ(place.Burn(std::string(kBurn) + " --scheme " + scheme, output, error), 0) << output << error;
    ASSERT_TRUE(place.Extract());
    EXPECT_TRUE(place.Same(place.extracted + "/Rock/back_slash.mp3", odd));
    EXPECT_TRUE(place.Same(place.extracted + "/Rock/plain.mp3", plain));
    const auto entries = LinesStarting(place.ReadPlaylist(place.extracted + "/Rock/Rock.P4U"), "file ");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(place.Same(PathOfEntryLine(entries[0]), odd)) << entries[0];
  }
}

}  // namespace
}  // namespace kilnartest
