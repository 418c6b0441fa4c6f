// Two burns with multisession on: the second session repeats the first
// one's albums (their files left where they lie on the disc) beside the
// new album, and its CD playlist lists both.
#include <gtest/gtest.h>

#include <filesystem>

#include "kilnar/session/SessionFolder.h"

namespace kilnartest {
namespace {

constexpr const char* kMerged = "--simulation 0 --installer 0 --multisession 1";

// The python3 reading of a native playlist: its file lines.
std::vector<std::string> PlaylistFiles(const std::string& path) {
  std::string out;
  twltest::RunCommand("python3 '" + twltest::SourceDir() + "/tests/kilnar/playlists/playlist_files.py" + "' parse " +
                          Quoted(path),
                      &out);
  return LinesStarting(out, "file ");
}

// isoinfo's listing line of a file name in the session that begins at
// `start`, read through its Joliet tree.
std::string IsoinfoLine(const std::string& disc, long start, const std::string& name) {
  std::string out;
  twltest::RunCommand("isoinfo -i " + Quoted(disc) + " -T " + std::to_string(start) + " -l -J 2>/dev/null", &out);
  for (const std::string& line : LinesStarting(out, "-"))
    if (line.size() > name.size() && line.compare(line.size() - name.size() - 1, name.size(), name) == 0) return line;
  return {};
}

// The "[ extent flags]" part of an isoinfo listing line.
std::string ExtentOf(const std::string& line) {
  const size_t open = line.find('[');
  return open == std::string::npos ? std::string() : line.substr(open, line.find(']') - open + 1);
}

TEST(MultisessionBurnTest, SecondBurnShowsTheOldAlbumAndTheNewOne) {
  SessionFolder place;
  const std::string r1 = place.AddMedia("rock/r1.mp3", 1200000, 31), r2 = place.AddMedia("rock/r2.mp3", 1100000, 32);
  place.WritePlaylist({r1, r2});
  std::string output, error;
  ASSERT_EQ(place.Burn(std::string(kMerged) + " -n Rock", output, error), 0) << output << error;
  const std::string firstR1 = IsoinfoLine(place.disc, 0, "r1.mp3");
  ASSERT_NE(firstR1, "");
  const std::string j1 = place.AddMedia("jazz/j1.mp3", 1300000, 33), j2 = place.AddMedia("jazz/j2.mp3", 1000000, 34);
  place.WritePlaylist({j1, j2});
  ASSERT_EQ(place.Burn(std::string(kMerged) + " -n Jazz", output, error), 0) << output << error;
  EXPECT_NE(output.find("status Reading last session from CD...\n"), std::string::npos) << output;
  EXPECT_NE(output.find("status Merging old and new CD file directories...\n"), std::string::npos) << output;

  ASSERT_EQ(place.SessionStart(1), 0);
  const long second = place.SessionStart(2);
  ASSERT_GT(second, 0) << twltest::ReadFile(place.disc + ".layout");
  const std::string found = place.FindIn(second);
  for (const char* path : {"'/Rock/r1.mp3'", "'/Rock/r2.mp3'", "'/Rock/Rock.P4U'", "'/Jazz/j1.mp3'", "'/Jazz/j2.mp3'",
                           "'/Jazz/Jazz.P4U'", "'/CDPLAYLIST.P4U'", "'/AUTORUN.INF'"})
    EXPECT_NE(found.find(std::string(path) + "\n"), std::string::npos) << path << " in\n" << found;
  const std::string first = place.FindIn(0);
  EXPECT_NE(first.find("'/Rock/r1.mp3'"), std::string::npos) << first;
  EXPECT_EQ(first.find("Jazz"), std::string::npos) << first;

  const std::string extracted = place.folder + "/second";
  ASSERT_TRUE(place.ExtractSession(second, extracted));
  for (const auto& [onCd, source] : {std::pair{"/Rock/r1.mp3", r1}, std::pair{"/Rock/r2.mp3", r2},
                                     std::pair{"/Jazz/j1.mp3", j1}, std::pair{"/Jazz/j2.mp3", j2}})
    EXPECT_TRUE(place.Same(extracted + onCd, source)) << onCd;
  // Rock's files are not written again: session 2 points at session 1's.
  EXPECT_EQ(ExtentOf(IsoinfoLine(place.disc, second, "r1.mp3")), ExtentOf(firstR1));

  const std::vector<std::string> both{"file 100 0 <VAR>\\Rock\\r1.mp3", "file 100 0 <VAR>\\Rock\\r2.mp3",
                                      "file 100 0 <VAR>\\Jazz\\j1.mp3", "file 100 0 <VAR>\\Jazz\\j2.mp3"};
  EXPECT_EQ(PlaylistFiles(extracted + "/CDPLAYLIST.P4U"), both);
  const std::string firstExtracted = place.folder + "/first";
  ASSERT_TRUE(place.ExtractSession(0, firstExtracted));
  EXPECT_EQ(PlaylistFiles(firstExtracted + "/CDPLAYLIST.P4U"), std::vector<std::string>(both.begin(), both.begin() + 2));
}

// Without autostart a merged session drops the old AUTORUN.INF; with it
// the new one replaces the old (merging with replace on).
TEST(MultisessionBurnTest, AutostartOffRemovesTheOldAutorunAndOnReplacesIt) {
  SessionFolder place;
  std::string output, error;
  const std::string options = std::string(kMerged) + " --scheme 2 ";
  place.WritePlaylist({place.AddMedia("a.mp3", 2200000, 41)});
  ASSERT_EQ(place.Burn(options + "--autorun 1 -n Rock", output, error), 0) << output << error;
  place.WritePlaylist({place.AddMedia("b.mp3", 2200000, 42)});
  ASSERT_EQ(place.Burn(options + "--autorun 0 -n Jazz", output, error), 0) << output << error;
  const std::string second = place.FindIn(place.SessionStart(2));
  EXPECT_EQ(second.find("AUTORUN.INF"), std::string::npos) << second;
  EXPECT_NE(second.find("'/Rock/a.mp3'"), std::string::npos) << second;
  EXPECT_NE(second.find("'/Jazz/b.mp3'"), std::string::npos) << second;

  place.WritePlaylist({place.AddMedia("c.mp3", 2200000, 43)});
  ASSERT_EQ(place.Burn(options + "--autorun 1 -n Pop", output, error), 0) << output << error;
  const long third = place.SessionStart(3);
  std::string listing;
  ASSERT_EQ(place.Session("--scheme 2", listing), 0) << listing;
  // The program itself lists the same.
  std::string started;
  ASSERT_EQ(place.SessionStarted("--scheme 2", started), 0) << started;
  EXPECT_EQ(started, listing);
  EXPECT_NE(listing.find("session " + std::to_string(third) + "\n"), std::string::npos) << listing;
  // One AUTORUN.INF, written in the third session.
  const auto autorun = LinesStarting(listing, "f\t");
  int count = 0;
  for (const std::string& line : autorun) {
    if (line.find("\tAUTORUN.INF") == std::string::npos) continue;
    ++count;
    EXPECT_GE(std::stol(line.substr(2)), third) << line;
  }
  EXPECT_EQ(count, 1) << listing;
  for (const char* path : {"\tRock/a.mp3\n", "\tJazz/b.mp3\n", "\tPop/c.mp3\n"})
    EXPECT_NE(listing.find(path), std::string::npos) << path << " in\n" << listing;
}

TEST(DefaultFolderNameTest, ProposalsSkipAlbumsOnTheDiscAndTakenNamesAreRefused) {
  SessionFolder place;
  std::string output, error;
  place.WritePlaylist({place.AddMedia("a.mp3", 2200000, 51)});
  ASSERT_EQ(place.Burn(kMerged, output, error), 0) << output << error;
  EXPECT_NE(output.find("name Album 01\n"), std::string::npos) << output;
  ASSERT_EQ(place.Burn(kMerged, output, error), 0) << output << error;
  EXPECT_NE(output.find("name Album 02\n"), std::string::npos) << output;
  EXPECT_NE(place.FindIn(place.SessionStart(2)).find("'/Album 01/a.mp3'"), std::string::npos);

  const std::string layout = twltest::ReadFile(place.disc + ".layout");
  EXPECT_NE(place.Burn(std::string(kMerged) + " -n 'Album 01'", output, error), 0);
  EXPECT_EQ(LastLine(output), "burn refused");
  EXPECT_NE(error.find("Das Verzeichnis mit dem Namen:\nAlbum 01\nexistiert auf der CD bereits."), std::string::npos)
      << error;
  EXPECT_EQ(twltest::ReadFile(place.disc + ".layout"), layout);
}

// A folder name that differs from one on the disc only in case is the
// same folder to the merge, which looks names up without regard to case:
// it is refused, and the old folder's files stay as they were.
TEST(DefaultFolderNameTest, ANameDifferingOnlyInCaseIsRefused) {
  for (const char* scheme : {"0", "1", "2"}) {
    SCOPED_TRACE(std::string("scheme ") + scheme);
    SessionFolder place;
    const std::string options = std::string(kMerged) + " --scheme " + scheme;
    std::string output, error;
    const std::string track = place.AddMedia("Track 01.mp3", 2200000, 53);
    place.WritePlaylist({track});
    ASSERT_EQ(place.Burn(options + " -n 'Album 01'", output, error), 0) << output << error;
    const std::string layout = twltest::ReadFile(place.disc + ".layout");
    place.WritePlaylist({place.AddMedia("other/Track 01.mp3", 2300000, 54)});
    EXPECT_NE(place.Burn(options + " -n 'album 01'", output, error), 0);
    EXPECT_EQ(LastLine(output), "burn refused") << output;
    EXPECT_NE(error.find("Das Verzeichnis mit dem Namen:\nalbum 01\nexistiert auf der CD bereits."), std::string::npos)
        << error;
    EXPECT_EQ(twltest::ReadFile(place.disc + ".layout"), layout);
  }
}

// A disc whose last session (made by another program) already holds
// Album 01 to Album 99: the proposal goes on with three digits.
TEST(DefaultFolderNameTest, PastAlbum99TheNumbersGoOn) {
  SessionFolder place;
  const std::string tree = place.folder + "/albums";
  for (int n = 1; n <= 99; ++n)
    ASSERT_TRUE(std::filesystem::create_directories(tree + (n < 10 ? "/Album 0" : "/Album ") + std::to_string(n)));
  const std::string image = place.folder + "/albums.iso";
  ASSERT_EQ(twltest::RunCommand("genisoimage -quiet -J -o " + Quoted(image) + " " + Quoted(tree)), 0);
  std::string output, error;
  // Recorded by the program itself.
  ASSERT_EQ(place.RecordStarted(image, output, "--simulation 0"), 0) << output;

  place.WritePlaylist({place.AddMedia("a.mp3", 2200000, 52)});
  ASSERT_EQ(place.Burn(std::string(kMerged) + " --scheme 1", output, error), 0) << output << error;
  EXPECT_NE(output.find("name Album 100\n"), std::string::npos) << output;
  const std::string listing = place.FindIn(place.SessionStart(2));
  EXPECT_NE(listing.find("'/Album 100/a.mp3'"), std::string::npos) << listing;
}

}  // namespace
}  // namespace kilnartest
