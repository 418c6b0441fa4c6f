// Kilnar's -n and -p switches read through kilnartool cmdline, as the
// program reads its command line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kilnar/KilnarTestTool.h"
#include "kilnar/app/start/CommandLineSwitches.h"
#include "support/TestPaths.h"

namespace {

TEST(CommandLineSwitchesTest, SwitchesGiveTheArgumentsThatFollowThem) {
  struct Row {
    const char* why;
    const char* line;
    const char* expected;
  };
  const Row rows[] = {
      {"name first", R"(-n "Rock" -p "/t/x.p4u")", "name Rock\nplaylist /t/x.p4u\n"},
      {"playlist first", R"(-p "/t/x.p4u" -n "Rock")", "name Rock\nplaylist /t/x.p4u\n"},
      {"a -p inside a quoted name is no switch", R"(-n "Top-picks" -p "/t/x.p4u")",
       "name Top-picks\nplaylist /t/x.p4u\n"},
      {"values without quotes", "-n Rock -p /t/x.p4u", "name Rock\nplaylist /t/x.p4u\n"},
      {"a quoted value with blanks", R"(-n "My Rock Album" -p "/t/a b.p4u")",
       "name My Rock Album\nplaylist /t/a b.p4u\n"},
      {"no -p gives an empty path", R"(-n "Rock")", "name Rock\nplaylist \n"},
      {"a switch followed by a switch has no value", R"(-n -p "/t/x.p4u")", "name \nplaylist /t/x.p4u\n"},
      {"switches are case-sensitive", R"(-N "Rock" -P "/t/x.p4u")", "name \nplaylist \n"},
  };
  for (const auto& row : rows) {
    std::string out;
    ASSERT_EQ(kilnartest::RunKilnartool("cmdline " + kilnartest::Quoted(row.line), &out), 0) << row.why;
    EXPECT_EQ(out, row.expected) << row.why;
  }
}

// The program's own arguments, as a shell or the player hands them over,
// become a line that gives back each of them, the playlist made absolute
// against the folder the program was started in (it then moves into its
// own folder, where a relative name would find nothing).
TEST(CommandLineSwitchesTest, ArgumentsSplitBackAsTheyCameThePlaylistAbsolute) {
  const std::string here = std::filesystem::canonical(twltest::MakeTempDir("kilnarcwd")).string();
  const std::string before = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(here.c_str()), 0);
  // A name holding a backslash is kept only while it names a file.
  twltest::WriteFile(here + "/q\"x\ty\\.m3u", "");
  struct Row {
    const char* why;
    std::vector<std::string> arguments;
    std::string name;
    std::string playlist;
  };
  const Row rows[] = {
      {"a relative playlist", {"-p", "list.m3u"}, "", here + "/list.m3u"},
      {"one above, with a name", {"-n", "Rock", "-p", "../a b.pls"},
       "Rock", std::filesystem::path(here).parent_path().string() + "/a b.pls"},
      {"an absolute one as it is", {"-p", "/t/x.p4u", "-n", "My \"best\" of"}, "My \"best\" of", "/t/x.p4u"},
      {"quotes, tabs and backslashes", {"-n", "a\\\"b\\", "-p", "q\"x\ty\\.m3u"}, "a\\\"b\\",
       here + "/q\"x\ty\\.m3u"},
      {"an empty name", {"-n", "", "-p", "/t/x.p4u"}, "", "/t/x.p4u"},
      {"no value after -p", {"-p", "-n", "list"}, "list", ""},
  };
  for (const auto& row : rows) {
    const std::string line = CommandLineOfArguments(row.arguments);
    EXPECT_EQ(GetNameArgument(line), row.name) << row.why << ": " << line;
    EXPECT_EQ(GetPlaylistArgument(line), row.playlist) << row.why << ": " << line;
  }
  EXPECT_EQ(chdir(before.c_str()), 0);
}

}  // namespace
