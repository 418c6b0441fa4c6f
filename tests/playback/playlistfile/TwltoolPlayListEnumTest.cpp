// A playlist file listed like a folder through twltool enum: the entries
// in number order with their texts resolved, the name pattern, a damaged
// PLS ending with the content-enumeration error, text playlists asked for
// folders only, and a native playlist with its folders.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

TEST(TwltoolPlayListEnum, APlayListFileListsLikeAFolder) {
  const std::string dir = twltest::MakeTempDir("lists");
  twltest::WriteFile(dir + "/list.pls", "[playlist]\r\nFile2=b.ogg\r\nNumberOfEntries=2\r\nFile1=sub\\a.mp3\r\n");
  twltest::WriteFile(dir + "/two.pls", "[playlist]\nNumberOfEntries=2\nFile1=a.mp3\nNumberOfEntries=2\nFile2=b.mp3\n");
  twltest::WriteFile(dir + "/list.m3u", "#EXTM3U\r\na.mp3\r\n/x/b.ogg\r\n");
  twltest::WriteFile(dir + "/notes.txt", "a.mp3\n");
  std::string output;
  const int status = twltest::RunCommand(
      "python3 '" + twltest::SourceDir() + "/tests/playback/playlistfile/p4u_file.py' fixtures '" + dir + "'", &output);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  const struct {
    const char* behaviour;
    std::string arguments;
    std::string out;
    const char* log;  // a part of stderr
  } rows[] = {
      {"a PLS in number order, resolved", "'playlist://" + dir + "/list.pls'",
       "file\tfile://" + dir + "/sub/a.mp3\t\nfile\tfile://" + dir + "/b.ogg\t\ndone\n", ""},
      {"the pattern keeps the mp3", "--pattern '*.mp3' 'playlist://" + dir + "/list.m3u'",
       "file\tfile://" + dir + "/a.mp3\t\ndone\n", ""},
      {"two counts end the listing", "'playlist://" + dir + "/two.pls'", "file\tfile://" + dir + "/a.mp3\t\ndone\n",
       "Error during playlist content enumeration. (PlayList Error: The file is not a valid playlist)."},
      {"a text playlist holds no folders", "--flags 2 'playlist://" + dir + "/list.m3u'", "done\n", ""},
      {"no playlist extension lists nothing", "'playlist://" + dir + "/notes.txt'", "done\n", ""},
      {"a native playlist", "'playlist://" + dir + "/folders.p4u'",
       "folder\tfile:///m/Deep\t\nfolder\tfile:///m/Pending\t\nfolder\tfile:///m/Plain\t\ndone\n", ""},
  };
  for (const auto& row : rows) {
    const twltest::ToolRun run = twltest::RunTool("twltool", "enum " + row.arguments);
    EXPECT_EQ(run.exitCode, 0) << row.behaviour << "\n" << run.err;
    EXPECT_EQ(run.out, row.out) << row.behaviour;
    EXPECT_NE(run.err.find(row.log), std::string::npos) << row.behaviour << "\n" << run.err;
  }
}

}  // namespace
