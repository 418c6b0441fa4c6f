// Burns refused as the dialog refuses them, before any command that
// writes: the disabled Kilnar button and StartBurn's message boxes.
#include <gtest/gtest.h>

#include "kilnar/burn/BurnFolder.h"

namespace kilnartest {
namespace {


::testing::AssertionResult RefusedWithoutWriting(BurnFolder& place, const std::string& options,
                                                 std::string* error = nullptr) {
  twltest::RunCommand("rm -f " + Quoted(place.log));
  std::string output, stderrText;
  const int status = place.Burn(options, output, stderrText);
  if (error) *error = stderrText;
  if (status == 0 || LastLine(output) != "burn refused")
    return ::testing::AssertionFailure() << "not refused: " << output << stderrText;
  if (place.CountLogged(kWrite12) > 0 || place.CountLogged(kModeSelect10) > 0)
    return ::testing::AssertionFailure() << "a command that writes went out";
  return ::testing::AssertionSuccess();
}

TEST(BurnRefusalsTest, AlbumNameTooLongForTheCdIsRefusedWithTheDialogsBox) {
  BurnFolder place;
  place.WritePlaylist({place.AddMedia("a.mp3", 2200000, 7)});
  std::string error;
  EXPECT_TRUE(RefusedWithoutWriting(place, "--installer 0 -n " + std::string(1000, 'x'), &error));
  EXPECT_NE(error.find("Stop!!! Folgende Tracks:\n" + std::string(1000, 'x')), std::string::npos) << error;
  EXPECT_NE(error.find("haben zu langen Dateinamen."), std::string::npos);
}

// The button needs more than 2 MB: exactly 2097152 bytes are refused, one
// byte more burns.
TEST(BurnRefusalsTest, TwoMegabytesAreTooFewAndOneByteMoreBurns) {
  BurnFolder place;
  const std::string a = place.AddMedia("a.mp3", 1048576, 8);
  const std::string b = place.AddMedia("b.mp3", 1048576, 9);
  place.WritePlaylist({a, b});
  EXPECT_TRUE(RefusedWithoutWriting(place, "--installer 0 -n Rock"));
  twltest::WriteFile(b, PatternBytes(1048577, 9));
  std::string output, error;
  EXPECT_EQ(place.Burn("--installer 0 -n Rock", output, error), 0) << output << error;
  EXPECT_EQ(LastLine(output), "burn ok");
}

// Without a disc the refusal says so, in the dialog's words.
TEST(BurnRefusalsTest, NoDiscInTheDriveIsSaid) {
  BurnFolder place;
  place.WritePlaylist({place.AddMedia("a.mp3", 2200000, 12)});
  std::string output, error;
  EXPECT_NE(place.Burn("--installer 0 -n Rock", output, error, "TWL_RECORDER_FAULTS=nomedium"), 0);
  EXPECT_EQ(LastLine(output), "burn refused") << output;
  EXPECT_NE(error.find("kilnartool: Keine CD im Laufwerk\n"), std::string::npos) << error;
}

// A drive that has just closed its tray says for a while that it is
// becoming ready: the disc is waited for, as the dialog's poll timer sees
// it once it is ready; a drive without a disc is not waited for.
TEST(BurnRefusalsTest, ADiscBecomingReadyIsWaitedForAndNoDiscIsNot) {
  struct Row {
    const char* faults;
    const char* ready;
    const char* lastLine;
  };
  const Row rows[] = {
      {"TWL_RECORDER_FAULTS=notready=5", "\nready 1\n", "burn ok"},
      {"TWL_RECORDER_FAULTS=nomedium", "\nready 0\n", "burn refused"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.faults);
    BurnFolder place;
    place.WritePlaylist({place.AddMedia("a.mp3", 2200000, 14)});
    std::string output, error;
    place.RunHere({"disc"}, output, error, row.faults);
    EXPECT_NE(output.find(row.ready), std::string::npos) << output;
    place.Burn("--simulation 0 --installer 0 -n Rock", output, error, row.faults);
    EXPECT_EQ(LastLine(output), row.lastLine) << output << error;
  }
}

// The burn writes the albums' playlist copies into a folder of its own in
// the temporary folder first: when that folder cannot be made the burn is
// refused before anything is written, and says where and why.
TEST(BurnRefusalsTest, ATemporaryFolderThatCannotHoldTheBurnsFilesIsNamed) {
  BurnFolder place;
  place.WritePlaylist({place.AddMedia("a.mp3", 2200000, 15)});
  const std::string missing = place.folder + "/missing";
  const std::string file = place.media + "/a.mp3";
  for (const std::string& temporary : {missing, file}) {
    SCOPED_TRACE(temporary);
    twltest::RunCommand("rm -f " + Quoted(place.log));
    std::string output, error;
    EXPECT_NE(place.Burn("--simulation 0 --installer 0 -n Rock", output, error, "TMPDIR=" + Quoted(temporary)), 0);
    EXPECT_EQ(LastLine(output), "burn refused") << output << error;
    EXPECT_NE(error.find("The folder for the burn's files cannot be made in " + temporary + ": "), std::string::npos)
        << error;
    EXPECT_EQ(place.CountLogged(kWrite12), 0);
    EXPECT_EQ(place.CountLogged(kModeSelect10), 0);
  }
}

// A native playlist cut short, and one whose entry sizes lie, name no file
// worth burning: refused, without a crash.
TEST(BurnRefusalsTest, BrokenNativePlaylistsAreRefused) {
  BurnFolder place;
  place.WritePlaylist({place.AddMedia("a.mp3", 2200000, 10), place.AddMedia("b.mp3", 2200000, 11)});
  const std::string whole = twltest::ReadFile(place.playlist);
  ASSERT_GT(whole.size(), 60u);
  twltest::WriteFile(place.playlist, whole.substr(0, 44));
  EXPECT_TRUE(RefusedWithoutWriting(place, "--installer 0 -n Rock"));
  std::string lying = whole;
  // The first entry's size field, just after the head and its base text.
  const size_t base = static_cast<unsigned char>(whole[36]) | static_cast<unsigned char>(whole[37]) << 8;
  ASSERT_LT(40 + base + 4, lying.size());
  for (size_t i = 40 + base; i < 40 + base + 4; ++i) lying[i] = '\xff';
  twltest::WriteFile(place.playlist, lying);
  EXPECT_TRUE(RefusedWithoutWriting(place, "--installer 0 -n Rock"));
}

// "." and ".." are the folder itself and its parent to every reader: an
// album under either name would be out of reach on the disc. Other names
// of dots alone are names like any other.
TEST(BurnRefusalsTest, TheNamesOfAFolderItselfAndItsParentAreRefused) {
  BurnFolder place;
  place.WritePlaylist({place.AddMedia("a.mp3", 2200000, 13)});
  for (const char* name : {".", ".."}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_TRUE(RefusedWithoutWriting(place, std::string("--installer 0 -n ") + name, &error));
    EXPECT_NE(error.find(std::string("The folder name \"") + name + "\" cannot be used"), std::string::npos) << error;
  }
  std::string output, error;
  ASSERT_EQ(place.Burn("--simulation 0 --installer 0 -n ...", output, error), 0) << output << error;
  EXPECT_NE(place.Find().find("'/.../a.mp3'"), std::string::npos) << place.Find();
}

// A folder of a name ending in blanks cannot be opened by Windows readers:
// the blanks at the end are cut, and a name of blanks alone is refused as
// an empty one. Blanks at the start are part of the name.
TEST(BurnRefusalsTest, BlanksAloneAreNoNameAndBlanksAtTheEndAreCut) {
  BurnFolder place;
  place.WritePlaylist({place.AddMedia("a.mp3", 2200000, 16)});
  for (const char* name : {" ", "   "}) {
    SCOPED_TRACE(std::string("'") + name + "'");
    std::string error;
    EXPECT_TRUE(RefusedWithoutWriting(place, std::string("--installer 0 -n '") + name + "'", &error));
    EXPECT_NE(error.find("Es ist kein Verzeichnisname angegeben!!! "), std::string::npos) << error;
  }
  std::string output, error;
  ASSERT_EQ(place.Burn("--simulation 0 --installer 0 --autorun 0 -n '  Rock  '", output, error), 0) << output << error;
  EXPECT_EQ(place.Find(), "'/  Rock/  Rock.P4U'\n'/  Rock/a.mp3'\n'/CDPLAYLIST.P4U'\n") << place.Find();
}

}  // namespace
}  // namespace kilnartest
