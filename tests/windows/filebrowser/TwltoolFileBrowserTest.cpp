// twltool filebrowser over a folder made for the test: its rows against
// find, the filter entries, the folder cache and Refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

std::vector<std::string> BrowserLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of one `list` step: from the line after `from` to the next line
// that is no row.
std::vector<std::string> RowsAfter(const std::vector<std::string>& lines, size_t& from) {
  // Reading starts at lines[from] itself and leaves `from` on the line that ended the block, so a
  // caller can go on from there. If that first line is no row, the result is empty and `from` does
  // not move.
  std::vector<std::string> rows;
  for (; from < lines.size(); ++from) {
    const std::string& line = lines[from];
    // The blank in each prefix matters: "file " does not match a "filter 0 ..." line, so the
    // output of a following `filters` or `info` step ends the block.
    if (line != "up" && line != "loading" && line.rfind("file ", 0) != 0 && line.rfind("folder ", 0) != 0 &&
        line.rfind("item ", 0) != 0)
      break;
    rows.push_back(line);
  }
  return rows;
}

std::set<std::string> FilesOf(const std::vector<std::string>& rows) {
  std::set<std::string> files;
  // Five characters are the length of "file ", so "file a.wav" becomes "a.wav". As a set the
  // result ignores the order of the rows, which lets it be compared with what find lists.
  for (const std::string& row : rows)
    if (row.rfind("file ", 0) == 0) files.insert(row.substr(5));
  return files;
}

std::set<std::string> FindFiles(const std::string& folder) {
  const std::string listing = twltest::SandboxDir() + "/find.txt";
  // Only regular files directly in the folder are listed, by bare name, to match what FilesOf
  // leaves of the rows. The folder stands in single quotes for the shell, so its path must not
  // contain one.
  twltest::RunCommand("find '" + folder + "' -mindepth 1 -maxdepth 1 -type f -printf '%f\\n' > '" + listing + "'");
  std::set<std::string> names;
  std::istringstream in(twltest::ReadFile(listing));
  for (std::string line; std::getline(in, line);) names.insert(line);
  return names;
}

struct BrowserTree {
  std::string path;
  std::string url;
};

// Four files and one empty subfolder; the cache test counts on these numbers. "b.WAV" checks that
// a filter ignores the case of an extension, while "x.txt" and "Mixed.Case" must show only under
// "All files".
BrowserTree MakeTree() {
  BrowserTree tree;
  tree.path = twltest::MakeTempDir("browse");
  twltest::RunCommand("mkdir '" + tree.path + "/SubFolder' && touch '" + tree.path + "/x.txt' '" + tree.path +
                    "/a.wav' '" + tree.path + "/b.WAV' '" + tree.path + "/Mixed.Case'");
  // The URL ends in a slash but `path` does not, so the expected info lines are built from `path`.
  tree.url = "file://" + tree.path + "/";
  return tree;
}

std::string PlugIns() { return twltest::ProgramPath("PlugIns"); }

TEST(TwltoolFileBrowser, AFolderListsUpFoldersThenFilesThroughTheChosenFilter) {
  const BrowserTree tree = MakeTree();
  // Entry 0 is "All supported file formats"; the last one "All files (*.*)".
  const twltest::ToolRun run = twltest::RunTool(
      "twltool", "filebrowser --plugins '" + PlugIns() + "' 'go:" + tree.url + "' wait list filters info");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = BrowserLines(run.out);
  // `at` moves through the output in the order of the steps: the rows of `list`, then the "filter
  // " lines, then the selected entry and the info line.
  size_t at = 0;
  const std::vector<std::string> supported = RowsAfter(lines, at);
  ASSERT_GE(supported.size(), 2u) << run.out;
  EXPECT_EQ(supported[0], "up");
  EXPECT_EQ(supported[1], "folder SubFolder") << "folders before files, never filtered";
  EXPECT_EQ(FilesOf(supported), (std::set<std::string>{"a.wav", "b.WAV"})) << "x.txt is no supported format";
  // Stays -1 if no entry matches. Otherwise substr(7) cuts off "filter " and stoi reads the number
  // up to the next blank. The check after the loop also rules out 0, the entry for the supported
  // formats.
  int allFiles = -1;
  for (; at < lines.size() && lines[at].rfind("filter ", 0) == 0; ++at)
    if (lines[at].find(" All files (*.*)") != std::string::npos) allFiles = std::stoi(lines[at].substr(7));
  ASSERT_GT(allFiles, 0) << run.out;
  EXPECT_EQ(lines[0 + at], "selected 0");
  EXPECT_EQ(lines[at + 1], "info current folder: \"file://" + tree.path + "\"");

  // A second run is needed because the number of the "All files" entry is known only from the
  // output of the first.
  const twltest::ToolRun all = twltest::RunTool(
      "twltool", "filebrowser --plugins '" + PlugIns() + "' 'go:" + tree.url + "' wait filter:" +
                     std::to_string(allFiles) + " list");
  ASSERT_EQ(all.exitCode, 0) << all.err;
  const std::vector<std::string> allLines = BrowserLines(all.out);
  size_t from = 0;
  const std::vector<std::string> rows = RowsAfter(allLines, from);
  EXPECT_EQ(FilesOf(rows), FindFiles(tree.path));
  EXPECT_EQ(rows[1], "folder SubFolder");
}

TEST(TwltoolFileBrowser, AListedFolderIsServedFromItsCacheUntilRefreshed) {
  const BrowserTree tree = MakeTree();
  const std::string sub = "file://" + tree.path + "/SubFolder/";
  // A file made while the browser is in the subfolder (after it wrote its
  // picture there) must not show on the way back, only after Refresh. With
  // no plug-ins the filter entries are "All supported", the playlists and
  // "All files".
  const std::string signal = twltest::SandboxDir() + "/in-subfolder.png";
  // The trailing "&" puts the loop in the background, so it polls while the browser runs. The
  // picture is written only after the browser has entered the subfolder, and the sleep step then
  // leaves time for the file to appear before the way back.
  const std::string toucher = "(while [ ! -e '" + signal + "' ]; do sleep 0.05; done; touch '" + tree.path +
                              "/late.txt') & ";
  const twltest::ToolRun run = twltest::RunTool(
      "twltool", "filebrowser 'go:" + tree.url + "' wait filter:2 'cached:" + tree.url + "' 'go:" + sub +
                     "' wait 'png:" + signal + "' sleep:3000 'go:" + tree.url +
                     "' list info refresh list info wait list info 'cached:" + tree.url + "'",
      toucher);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = BrowserLines(run.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "cached 3 4 1 0") << "contents and subfolders known: four files, one folder, no items";
  size_t at = 1;
  const std::vector<std::string> back = RowsAfter(lines, at);
  EXPECT_EQ(std::count(back.begin(), back.end(), "loading"), 0) << "served from the cache at once";
  EXPECT_EQ(FilesOf(back).count("late.txt"), 0u) << "the cache does not see the new file";
  ++at;  // info
  const std::vector<std::string> refreshing = RowsAfter(lines, at);
  ++at;
  ASSERT_GE(refreshing.size(), 2u);
  // Listed right after Refresh with no `wait` between, so the row below "up" still stands for the
  // running listing. The next block comes after a `wait` and must hold the real rows.
  EXPECT_EQ(refreshing[1], "loading");
  const std::vector<std::string> refreshed = RowsAfter(lines, at);
  EXPECT_EQ(std::count(refreshed.begin(), refreshed.end(), "loading"), 0);
  EXPECT_EQ(FilesOf(refreshed).count("late.txt"), 1u) << run.out;
  // Both lines read below have to exist before they are indexed.
  ASSERT_LT(at + 1, lines.size());
  EXPECT_EQ(lines[at], "info refreshed \"file://" + tree.path + "\"");
  // Against the first `cached` line only the file count differs: 4 files from MakeTree and
  // late.txt make 5.
  EXPECT_EQ(lines[at + 1], "cached 3 5 1 0");
}

// The failed `go` has to show twice, in the exit code for scripts and in a line on standard output
// that repeats the URL as it was given.
TEST(TwltoolFileBrowser, AFolderTheTreeDoesNotReachEndsWithOne) {
  const twltest::ToolRun run = twltest::RunTool("twltool", "filebrowser go:nowhere://at/all/ list");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("not in tree nowhere://at/all/"), std::string::npos) << run.out;
}

}  // namespace
