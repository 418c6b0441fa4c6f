// First sessions written by other programs, with folders whose ISO and
// Joliet path tables stand in different orders (Zeta and alpha), read and
// extended by a burn.
#include <gtest/gtest.h>

#include "kilnar/session/SessionFolder.h"

namespace kilnartest {
namespace {

struct Maker {
  const char* name;
  const char* program;  // writes the image named after -o from the folder after it
  const char* tail;
};

const Maker kMakers[] = {
    {"genisoimage -J", "genisoimage -quiet -J", ""},
    {"xorriso -as mkisofs -R -J", "xorriso -as mkisofs -quiet -R -J", " 2>/dev/null"},
};

// The paths are put in whole: a placeholder replaced in a command that
// already holds one path could be found inside that path.
std::string MakeCommand(const Maker& maker, const std::string& image, const std::string& source) {
  return std::string(maker.program) + " -o " + Quoted(image) + " " + Quoted(source) + maker.tail;
}

TEST(ForeignSessionTest, FoldersKeepTheirOwnFilesWhateverTheTablesOrder) {
  for (const Maker& maker : kMakers) {
    SCOPED_TRACE(maker.name);
    SessionFolder place;
    const std::string source = place.folder + "/tree";
    const std::string zeta = place.AddMedia("../tree/Zeta/z1.mp3", 5000, 71);
    const std::string alpha = place.AddMedia("../tree/alpha/a1.mp3", 7000, 72);
    const std::string deep = place.AddMedia("../tree/alpha/sub/deep.mp3", 3000, 73);
    const std::string image = place.folder + "/first.iso";
    ASSERT_EQ(twltest::RunCommand(MakeCommand(maker, image, source)), 0);
    std::string output, error;
    ASSERT_EQ(place.Record(image, output, "--simulation 0"), 0) << output;

    const std::string expected =
        "session 0\n"
        "d\t0\talpha\n"
        "d\t0\talpha/sub\n"
        "f\t3000\talpha/sub/deep.mp3\n"
        "f\t7000\talpha/a1.mp3\n"
        "d\t0\tZeta\n"
        "f\t5000\tZeta/z1.mp3\n"
        "session ok\n";
    ASSERT_EQ(place.Session("--scheme 1", output), 0) << output;
    EXPECT_EQ(WithoutExtents(output), expected);

    place.WritePlaylist({place.AddMedia("j.mp3", 2200000, 74)});
    ASSERT_EQ(place.Burn("--simulation 0 --installer 0 --autorun 0 --multisession 1 -n Jazz", output, error), 0)
        << output << error;
    const long second = place.SessionStart(2);
    ASSERT_EQ(place.Session("--scheme 1", output), 0) << output;
    EXPECT_NE(output.find("session " + std::to_string(second) + "\n"), std::string::npos) << output;
    for (const char* line : {"\tZeta/z1.mp3\n", "\talpha/a1.mp3\n", "\talpha/sub/deep.mp3\n", "\tJazz/j.mp3\n"})
      EXPECT_NE(output.find(line), std::string::npos) << line << " in\n" << output;
    const std::string extracted = place.folder + "/second";
    ASSERT_TRUE(place.ExtractSession(second, extracted));
    EXPECT_TRUE(place.Same(extracted + "/Zeta/z1.mp3", zeta));
    EXPECT_TRUE(place.Same(extracted + "/alpha/a1.mp3", alpha));
    EXPECT_TRUE(place.Same(extracted + "/alpha/sub/deep.mp3", deep));
  }
}

}  // namespace
}  // namespace kilnartest
