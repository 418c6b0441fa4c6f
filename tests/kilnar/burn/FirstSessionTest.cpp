// A playlist the player wrote, burned with kilnartool burn onto the
// emulated recorder as one closed session that xorriso and isoinfo read.
#include <gtest/gtest.h>

#include "kilnar/burn/BurnFolder.h"

namespace kilnartest {
namespace {

// Gives one line per matching row, the value's type and its bytes in hex, and an empty string when
// there is no row. The path is matched by a part of it, so a second key holding the same name
// would add a line and fail the callers' exact comparison.
std::string RegistryValue(const BurnFolder& place, const std::string& name) {
  std::string out;
  twltest::RunCommand("sqlite3 " + Quoted(place.folder + "/registry.sqlite") +
                          " \"select type || ' ' || hex(data) from registry where path like '%Velbrook Kilnar! "
                          "Add-On%' and name = '" + name + "'\"",
                      &out);
  return out;
}

TEST(FirstSessionTest, PlaylistBurnsAsOneClosedSessionThatReadersRead) {
  BurnFolder place;
  // Neither file alone exceeds the 2097152 bytes a burn must pass, but together they make 3100000.
  const std::string intro = place.AddMedia("01 Intro.mp3", 1600000, 1);
  const std::string lied = place.AddMedia("Müller Lied.mp3", 1500000, 2);
  place.WritePlaylist({intro, lied});
  std::string output, error;
  // The program itself, whose settings land in the folder's registry.
  ASSERT_EQ(place.BurnStarted("--simulation 0 --autorun 1 --installer 0 -n Rock", output, error), 0) << output << error;

  const std::vector<std::string> phases{"phase 1", "phase 4", "phase 5"};
  // The complete list is compared in order, so a phase 2 or 3 showing up fails as much as a
  // missing one.
  EXPECT_EQ(LinesStarting(output, "phase "), phases) << output;
  EXPECT_EQ(LastLine(output), "burn ok");
  EXPECT_NE(twltest::ReadFile(place.disc + ".layout").find("track 1 session 1 start 0 "), std::string::npos);

  std::string volume;
  twltest::RunCommand("isoinfo -d -i " + Quoted(place.disc), &volume);
  EXPECT_NE(volume.find("Volume id: Velbrook Kilnar! Media CD"), std::string::npos) << volume;
  EXPECT_NE(volume.find("Joliet with"), std::string::npos) << volume;

  const std::string found = place.Find();
  // The quotes and the newline pin each path from its root to its end. The umlaut is spelled out
  // on the disc: "Müller Lied.mp3" becomes "Mueller Lied.mp3".
  for (const char* path : {"'/Rock/01 Intro.mp3'", "'/Rock/Mueller Lied.mp3'", "'/Rock/Rock.P4U'",
                           "'/CDPLAYLIST.P4U'", "'/AUTORUN.INF'", "'/MAIN.ICO'"})
    EXPECT_NE(found.find(std::string(path) + "\n"), std::string::npos) << path << " in\n" << found;

  ASSERT_TRUE(place.Extract());
  EXPECT_TRUE(place.Same(place.extracted + "/Rock/01 Intro.mp3", intro));
  EXPECT_TRUE(place.Same(place.extracted + "/Rock/Mueller Lied.mp3", lied));
  EXPECT_TRUE(place.Same(place.extracted + "/AUTORUN.INF", twltest::ProgramPath("AUTORUN.INF")));
  // Both playlists name the files beside them once read where they lie.
  for (const std::string& copy : {place.extracted + "/CDPLAYLIST.P4U", place.extracted + "/Rock/Rock.P4U"}) {
    const std::string entries = place.ReadPlaylist(copy);
    SCOPED_TRACE(copy + ":\n" + entries);
    const auto files = LinesStarting(entries, "file 100 ");
    // Stops here on a wrong count, since the loop below indexes both entries. An entry with
    // another number than 100 after "file" is not collected and shows up as a missing one.
    ASSERT_EQ(files.size(), 2u);
    for (const auto& [line, name] : {std::pair{files[0], "01 Intro.mp3"}, std::pair{files[1], "Mueller Lied.mp3"}}) {
      EXPECT_TRUE(place.Same(PathOfEntryLine(line), place.extracted + "/Rock/" + name)) << line;
    }
  }

  // The options given on the command line were stored. Type 4 is a registry DWORD with its lowest
  // byte first, so 1 reads as 01000000.
  EXPECT_EQ(RegistryValue(place, "Simulation"), "4 00000000\n");
  EXPECT_EQ(RegistryValue(place, "AutoRun"), "4 01000000\n");
}

// The name schemes: 0 gives ISO level-1 names alone, 1 (the default) ISO
// names with Joliet names, 2 the long names as ISO names without Joliet.
// The files read back equal in each.
TEST(FirstSessionTest, EachNameSchemeBurnsReadableNames) {
  struct Row {
    const char* scheme;
    bool joliet;
    const char* introPath;
  };
  // The row with an empty scheme passes no option and so tests the default. Under scheme 0 the
  // folder and file names lose their blank and go to upper case: "01 Intro.mp3" becomes
  // "01INTRO.MP3".
  const Row rows[] = {
      {"--scheme 0", false, "'/ROCK/01INTRO.MP3'"},
      {"", true, "'/Rock/01 Intro.mp3'"},
      {"--scheme 2", false, "'/Rock/01 Intro.mp3'"},
  };
  BurnFolder place;
  const std::string intro = place.AddMedia("01 Intro.mp3", 1600000, 3);
  const std::string lied = place.AddMedia("Müller Lied.mp3", 1500000, 4);
  place.WritePlaylist({intro, lied});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scheme);
    // The disc and its layout go before each round; otherwise the next burn would find the
    // previous round's data and add a second session instead of writing the first.
    twltest::RunCommand("rm -f " + Quoted(place.disc) + " " + Quoted(place.disc + ".layout"));
    std::string output, error;
    ASSERT_EQ(place.Burn(std::string(row.scheme) + " --simulation 0 --installer 0 -n Rock", output, error), 0)
        << output << error;
    std::string volume;
    twltest::RunCommand("isoinfo -d -i " + Quoted(place.disc), &volume);
    EXPECT_EQ(volume.find("Joliet with") != std::string::npos, row.joliet) << volume;
    const std::string found = place.Find();
    EXPECT_NE(found.find(std::string(row.introPath) + "\n"), std::string::npos) << found;
    ASSERT_TRUE(place.Extract());
    std::string sums;
    // Names differ from scheme to scheme, so the contents are matched by checksum alone. The disc
    // also holds playlists, which is why the sources' sums are looked for among the others rather
    // than compared as a list.
    twltest::RunCommand("cd " + Quoted(place.extracted) + " && find . -type f -exec md5sum {} + | cut -d' ' -f1 | sort",
                        &sums);
    std::string expected;
    twltest::RunCommand("md5sum " + Quoted(intro) + " " + Quoted(lied) + " | cut -d' ' -f1", &expected);
    // Each sum is 32 hex digits and a newline, 33 characters. Two sources give 66, so the loop
    // runs at 0 and 33 and stops at 66.
    for (size_t at = 0; at + 33 <= expected.size(); at += 33)
      EXPECT_NE(sums.find(expected.substr(at, 32)), std::string::npos);
  }
}

}  // namespace
}  // namespace kilnartest
