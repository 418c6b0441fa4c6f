// twltool playlist expand and dragdata: a folder tree filled in the
// background as the program fills it (filters, playlist files as folders,
// links back up the tree), and the dragged-entries block as python3's
// struct reads it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

// A printed tree with the children of every level sorted, so that the
// order a folder's names arrive in does not matter.
struct TreeLine {
  std::string text;
  std::vector<std::unique_ptr<TreeLine>> children;
};

void RenderSorted(const TreeLine& node, int depth, std::string& out) {
  std::vector<std::string> rendered;
  for (const auto& child : node.children) {
    std::string one = std::string(static_cast<size_t>(depth) * 2, ' ') + child->text + "\n";
    RenderSorted(*child, depth + 1, one);
    rendered.push_back(one);
  }
  std::sort(rendered.begin(), rendered.end());
  for (const auto& one : rendered) out += one;
}

std::string SortedTree(const std::string& printed) {
  TreeLine root;
  std::vector<TreeLine*> open{&root};
  size_t at = 0;
  while (at < printed.size()) {
    const size_t end = std::min(printed.find('\n', at), printed.size());
    const std::string line = printed.substr(at, end - at);
    at = end + 1;
    const size_t depth = line.find_first_not_of(' ') / 2;
    if (depth + 1 > open.size()) return "bad indent: " + line;
    open.resize(depth + 1);
    open.back()->children.push_back(std::make_unique<TreeLine>());
    open.back()->children.back()->text = line.substr(depth * 2);
    open.push_back(open.back()->children.back().get());
  }
  std::string out;
  RenderSorted(root, 0, out);
  return out;
}

TEST(TwltoolPlayListExpand, AFolderFillsLevelByLevelWithWhatTheFiltersAccept) {
  const std::string dir = twltest::MakeTempDir("tree");
  ASSERT_EQ(twltest::RunCommand("mkdir '" + dir + "/sub' && sox -n -r 8000 '" + dir + "/a.wav' trim 0 0.1 && " +
                                "sox -n -r 8000 '" + dir + "/sub/b.wav' trim 0 0.1"),
            0);
  twltest::WriteFile(dir + "/list.m3u", "sub/b.wav\r\n");
  twltest::WriteFile(dir + "/notes.txt", "sub/b.wav\n");
  // Links back up the tree: the folder itself and the one above sub.
  ASSERT_EQ(symlink(".", (dir + "/self").c_str()), 0);
  ASSERT_EQ(symlink("..", (dir + "/sub/up").c_str()), 0);
  const std::string url = "file://" + dir;
  const struct {
    const char* behaviour;
    std::string plugIns;
    std::string tree;
  } rows[] = {
      {"with the plug-ins' filters", "--plugins '" + twltest::ProgramPath("PlugIns") + "' ",
       "folder 0 " + url + "\n"                                                     //
           "  file 100 " + url + "/a.wav\n"                                         //
           "  file 100 " + url + "/list.m3u\n"                                      //
           "  folder 0 " + url + "/sub\n"                                           //
           "    file 100 " + url + "/sub/b.wav\n"                                   //
           "  folder 0 playlist://" + dir + "/list.m3u\n"                           //
           "    file 100 " + url + "/sub/b.wav\n"},
      {"only the playlist filter", "",
       "folder 0 " + url + "\n"                            //
           "  file 100 " + url + "/list.m3u\n"             //
           "  folder 0 " + url + "/sub\n"                  //
           "  folder 0 playlist://" + dir + "/list.m3u\n"},
  };
  for (const auto& row : rows) {
    const twltest::ToolRun run = twltest::RunTool("twltool", "playlist expand " + row.plugIns + "'" + dir + "/'");
    EXPECT_EQ(run.exitCode, 0) << row.behaviour << "\n" << run.err;
    EXPECT_EQ(SortedTree(run.out), SortedTree(row.tree)) << row.behaviour << "\n" << run.out;
  }
}

TEST(TwltoolPlayListDragData, OneFileIsTheFortyEightByteBlockStructReads) {
  const std::string dir = twltest::MakeTempDir("drag");
  const twltest::ToolRun run = twltest::RunTool("twltool", "playlist dragdata '" + dir + "/block' file:///a/x.mp3");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string fields;
  ASSERT_EQ(twltest::RunCommand("python3 -c \"import struct,sys; b=open(sys.argv[1],'rb').read(); "
                                "print(len(b), *struct.unpack('<IiIIIII16sI', b))\" '" + dir + "/block'",
                                &fields),
            0);
  // size, source, count, record size, kind, token, URL length, URL, volume;
  // the source is the tool's process and the token a serial of its own.
  unsigned length = 0, size = 0, count = 0, record = 0, kind = 0, token = 0, urlLength = 0, volume = 0;
  int source = 0;
  char url[64] = {};
  ASSERT_EQ(std::sscanf(fields.c_str(), "%u %u %d %u %u %u %u %u b'%63[^']' %u", &length, &size, &source, &count,
                        &record, &kind, &token, &urlLength, url, &volume),
            10)
      << fields;
  EXPECT_EQ(length, 48u);
  EXPECT_EQ(size, 44u);
  EXPECT_GT(source, 0);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(record, 32u);
  EXPECT_EQ(kind, 0u);
  EXPECT_NE(token, 0u);
  EXPECT_EQ(urlLength, 16u);
  EXPECT_EQ(std::string(url), "file:///a/x.mp3\\x00");
  EXPECT_EQ(volume, 100u);
}

}  // namespace
