// What the new session holds: a missing autostart program is left off,
// equal file names get numbered names used by both playlists, and the
// program folder gets nothing but the diagnostic log.
#include <gtest/gtest.h>

#include "kilnar/burn/BurnFolder.h"

namespace kilnartest {
namespace {

// The playlists in the program folder (other tests' programs write their
// own logs there meanwhile, so only what a burn could leave is looked at).
std::string ProgramFolderPlaylists() {
  std::string out;
  twltest::RunCommand("cd \"$(dirname '" + twltest::ProgramPath("kilnartool") +
                          "')\" && ls -A | grep -iE '[.](p4u|m3u|pls)$'",
                      &out);
  return out;
}

TEST(BurnLayoutTest, MissingStartProgramIsSkippedAndNotOnTheCd) {
  BurnFolder place;
  place.WritePlaylist({place.AddMedia("a.mp3", 2200000, 12)});
  std::string output, error;
  // The program itself: the start program is missing beside it.
  ASSERT_EQ(place.BurnStarted("--simulation 0 --installer 0 --autorun 1 -n Rock", output, error), 0) << output << error;
  EXPECT_NE(output.find("status Skipping missing file: " + twltest::ProgramPath("START.EXE") + "\n"),
            std::string::npos)
      << output;
  const std::string found = place.Find();
  EXPECT_EQ(found.find("START.EXE"), std::string::npos) << found;
  EXPECT_NE(found.find("'/MAIN.ICO'\n"), std::string::npos) << found;
}

TEST(BurnLayoutTest, EqualFileNamesAreNumberedAlikeOnTheCdAndInBothPlaylists) {
  BurnFolder place;
  const std::string first = place.AddMedia("one/a.mp3", 1200000, 13);
  const std::string second = place.AddMedia("two/a.mp3", 1200000, 14);
  place.WritePlaylist({first, second});
  // What lies there already was left by others (a player run from the
  // build's folder keeps its last playlist there): only this burn counts.
  const std::string playlistsBefore = ProgramFolderPlaylists();
  std::string output, error;
  ASSERT_EQ(place.Burn("--simulation 0 --installer 0 --autorun 0 -n Rock", output, error), 0) << output << error;
  ASSERT_TRUE(place.Extract());
  EXPECT_TRUE(place.Same(place.extracted + "/Rock/a.mp3", first));
  EXPECT_TRUE(place.Same(place.extracted + "/Rock/a(2).mp3", second));
  for (const std::string& copy : {place.extracted + "/CDPLAYLIST.P4U", place.extracted + "/Rock/Rock.P4U"}) {
    const std::string entries = place.ReadPlaylist(copy);
    const auto files = LinesStarting(entries, "file ");
    ASSERT_EQ(files.size(), 2u) << entries;
    // Each entry names the file that lies under its name beside the copy.
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_TRUE(place.Same(PathOfEntryLine(files[i]), i == 0 ? first : second)) << copy << ": " << files[i];
    }
  }
  // The CD playlist and the album's copy were written elsewhere.
  EXPECT_EQ(ProgramFolderPlaylists(), playlistsBefore);
}

// On a disc with data an unmerged session holds only its own album, in
// the second session.
TEST(BurnLayoutTest, SecondSessionUnmergedHoldsOnlyItsOwnAlbum) {
  BurnFolder place;
  place.WritePlaylist({place.AddMedia("rock.mp3", 2200000, 21)});
  std::string output, error;
  ASSERT_EQ(place.Burn("--simulation 0 --installer 0 --autorun 0 -n Rock", output, error), 0) << output << error;
  place.WritePlaylist({place.AddMedia("jazz.mp3", 2200000, 22)});

  ASSERT_EQ(place.Burn("--simulation 0 --installer 0 --autorun 0 --multisession 0 -n Jazz", output, error), 0)
      << output << error;
  const std::string layout = twltest::ReadFile(place.disc + ".layout");
  const size_t track = layout.find("track 2 session 2 start ");
  ASSERT_NE(track, std::string::npos) << layout;
  const std::string start = std::to_string(std::stoul(layout.substr(track + 24)));
  // The second session read from its own volume descriptors.
  const std::string session = "-load sbsector " + start + " -indev " + Quoted(place.disc);
  std::string second;
  twltest::RunCommand("xorriso " + session + " -find / -type f 2>/dev/null", &second);
  EXPECT_NE(second.find("'/Jazz/jazz.mp3'"), std::string::npos) << second;
  EXPECT_EQ(second.find("Rock"), std::string::npos) << second;
  ASSERT_EQ(twltest::RunCommand("osirrox " + session + " -extract /CDPLAYLIST.P4U " +
                                Quoted(place.folder + "/second.p4u") + " >/dev/null 2>&1"),
            0);
  const auto entries = LinesStarting(place.ReadPlaylist(place.folder + "/second.p4u"), "file ");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].find("Jazz"), std::string::npos) << entries[0];
}

}  // namespace
}  // namespace kilnartest
