// twltool filter: the description list and the filtering of names as the
// file browser and the folder import see them, with the shipped plug-ins
// and the test filters.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/BuildFolders.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

// One run of the tool, taken apart: descs keeps whole lines with their numbers, matches holds the
// bare names, both in the order printed.
struct FilterRun {
  int status;
  std::vector<std::string> descs;
  std::vector<std::string> matches;
  std::string err;
};

// The arguments are passed on as command text, so callers put paths and names in single quotes
// themselves.
FilterRun RunFilterTool(const std::string& arguments) {
  const twltest::ToolRun tool = twltest::RunTool("twltool", "filter " + arguments);
  FilterRun run{tool.exitCode, {}, {}, tool.err};
  std::istringstream out(tool.out);
  for (std::string line; std::getline(out, line);) {
    // rfind with position 0 can only match at the start, so this is a prefix test. Lines with
    // neither prefix are dropped.
    if (line.rfind("desc ", 0) == 0) run.descs.push_back(line);
    // The prefix "match " is six characters long, so "match x.p4u" becomes "x.p4u".
    if (line.rfind("match ", 0) == 0) run.matches.push_back(line.substr(6));
  }
  return run;
}

// Each name gets a leading space, so the result can follow other arguments directly. A name must
// not contain a single quote, as that would end its quoting.
std::string Quoted(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += " '" + name + "'";
  return text;
}

// The length is compared first because the subtraction is unsigned and would wrap around for a
// text shorter than the ending.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

constexpr const char* kPlayListDesc = "desc 0 PlayList Files (*.p4u, *.pp4u, *.vp4u, *.m3u, *.pls, *.wpl)";

// A folder holding Screevo alone, so that its description follows the
// playlist's directly.
std::string ScreevoOnlyFolder() {
  const std::string dir = twltest::MakeTempDir("screevo");
  std::filesystem::copy_file(twltest::ProgramPath("PlugIns") + "/Screevo.dll", dir + "/Screevo.dll");
  return dir;
}

TEST(TwltoolFilter, WithoutPlugInsOnlyThePlayListDescriptionIsOffered) {
  // One name with a listed extension and one without, so both the accepting and the passing over
  // are seen.
  const FilterRun run = RunFilterTool("x.p4u y.mp3");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.descs, std::vector<std::string>{kPlayListDesc});
  EXPECT_EQ(run.matches, std::vector<std::string>{"x.p4u"});
}

TEST(TwltoolFilter, ThePlugInsDescriptionsFollowThePlayListsInPlugInOrder) {
  // No names are given, so the run only lists the descriptions.
  const FilterRun alone = RunFilterTool("--plugins '" + ScreevoOnlyFolder() + "'");
  ASSERT_EQ(alone.status, 0) << alone.err;
  ASSERT_EQ(alone.descs.size(), 2u);
  EXPECT_EQ(alone.descs[0], kPlayListDesc);
  // Only the start is compared; the full list of extensions is checked against the other run
  // below.
  EXPECT_EQ(alone.descs[1].rfind("desc 1 DirectShow media files (*.", 0), 0u) << alone.descs[1];

  // The program folder holds Pictolan too, which comes first by name.
  const FilterRun shipped = RunFilterTool("--plugins '" + twltest::ProgramPath("PlugIns") + "'");
  ASSERT_EQ(shipped.status, 0) << shipped.err;
  ASSERT_EQ(shipped.descs.size(), 3u);
  EXPECT_EQ(shipped.descs[0], kPlayListDesc);
  EXPECT_EQ(shipped.descs[1].rfind("desc 1 Image files (", 0), 0u) << shipped.descs[1];
  // Dropping the six characters of "desc 1" leaves the text from the space on. The line must be
  // the same in both runs except for its number, which moves from 1 to 2 behind Pictolan's.
  EXPECT_EQ(shipped.descs[2], "desc 2" + alone.descs[1].substr(6));
}

// The names a folder import takes are those `find -iname` finds for the
// patterns the descriptions list.
TEST(TwltoolFilter, AFolderImportTakesWhatFindAcceptsForTheListedPatterns) {
  const FilterRun listing = RunFilterTool("--plugins '" + twltest::ProgramPath("PlugIns") + "'");
  ASSERT_EQ(listing.status, 0) << listing.err;
  std::vector<std::string> extensions;
  // Captures the part behind "*." of each pattern, so "*.m3u" yields "m3u".
  const std::regex pattern(R"(\*\.([A-Za-z0-9]+))");
  for (const auto& desc : listing.descs)
    for (std::sregex_iterator it(desc.begin(), desc.end(), pattern), end; it != end; ++it)
      extensions.push_back((*it)[1]);
  ASSERT_GT(extensions.size(), 10u) << "the playlist's six and Screevo's sound formats at least";

  // The decoys are near misses such as m3u8 for m3u and p4 for p4u, which a comparison of prefixes
  // would wrongly take. The empty one gives names without an added extension.
  std::vector<std::string> pool = extensions;
  for (const char* decoy : {"txt", "m3u8", "mp", "wavx", "p4", "", "tar.gz"}) pool.push_back(decoy);
  // The fixed seed gives the same names on each run. The generator's numbers are taken with a
  // plain remainder because the library's distributions may differ between implementations.
  std::mt19937 random(58);
  const std::string folder = twltest::MakeTempDir("names");
  std::vector<std::string> names;
  // The running number makes each name unique even when case is ignored, so no file replaces
  // another and 500 names mean 500 files.
  for (int i = 0; names.size() < 500; ++i) {
    std::string extension = pool[random() % pool.size()];
    // Each character is raised with a chance of one half, giving mixed case such as "Mp3". The
    // cast matters because toupper is undefined for negative char values.
    for (char& c : extension)
      if (random() % 2) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string name = "n" + std::to_string(i);
    // With a further extension, as in "n5.wav.txt", only the last part counts. With the empty one,
    // the name simply ends in .wav.
    if (random() % 7 == 0) name += ".wav";  // an earlier dot decides nothing
    if (!extension.empty()) name += "." + extension;
    names.push_back(name);
    twltest::WriteFile(folder + "/" + name, "");
  }

  // The escaped parentheses group the alternatives. Without them -o would bind more loosely than
  // the implied "and", and -type and -printf would not apply to each pattern.
  std::string findCommand = "cd '" + folder + "' && find . -maxdepth 1 -type f \\(";
  for (size_t i = 0; i < extensions.size(); ++i)
    findCommand += std::string(i ? " -o" : "") + " -iname '*." + extensions[i] + "'";
  // %f prints the name without the leading "./", the form in which the tool prints its matches.
  findCommand += " \\) -printf '%f\\n'";
  std::string found;
  ASSERT_EQ(twltest::RunCommand(findCommand, &found), 0);
  // find prints in directory order, so sets are compared instead of sequences.
  std::set<std::string> expected;
  std::istringstream lines(found);
  for (std::string line; std::getline(lines, line);) expected.insert(line);

  const FilterRun run = RunFilterTool("--plugins '" + twltest::ProgramPath("PlugIns") + "'" + Quoted(names));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(std::set<std::string>(run.matches.begin(), run.matches.end()), expected);
  // The set comparison hides duplicates, so the raw count is checked as well.
  EXPECT_EQ(run.matches.size(), expected.size()) << "each accepted name once";
  // These bounds keep the test from passing emptily, with nearly nothing or everything accepted.
  EXPECT_GT(expected.size(), 100u);
  EXPECT_LT(expected.size(), 500u);
}

TEST(TwltoolFilter, FailingFiltersKeepTheirMarksAndAreReportedTogether) {
  const std::string names = " a.TSA b.tsb FAIL.tsa c.p4u";
  // Both test filters fail on the FAIL name, so the status is 1 and the error text has a line from
  // each. All four names are still printed, including the failing one.
  const FilterRun all = RunFilterTool("--plugins '" + std::string(TWL_IDENTIFY_PLUGIN_DIR) + "'" + names);
  EXPECT_EQ(all.status, 1);
  EXPECT_EQ(all.matches, (std::vector<std::string>{"a.TSA", "b.tsb", "FAIL.tsa", "c.p4u"}));
  EXPECT_TRUE(EndsWith(all.err, "Error during file filtering:\ntest filter failed\ntest filter 1 failed\n"))
      << all.err;

  // Only the playlist's description: no test filter is asked, so none fails.
  const FilterRun playlists =
      RunFilterTool("--plugins '" + std::string(TWL_IDENTIFY_PLUGIN_DIR) + "' --desc 0" + names);
  EXPECT_EQ(playlists.status, 0) << playlists.err;
  EXPECT_EQ(playlists.matches, std::vector<std::string>{"c.p4u"});

  // A description of the version-1 filter alone asks only that filter.
  const FilterRun second = RunFilterTool("--plugins '" + std::string(TWL_IDENTIFY_PLUGIN_DIR) + "' --desc 4" + names);
  // Description 4 covers *.tsb, so b.tsb is the only match. FAIL.tsa is no match, but the filter
  // still sees it and fails the run.
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.matches, std::vector<std::string>{"b.tsb"});
  EXPECT_TRUE(EndsWith(second.err, "Error during file filtering:\ntest filter 1 failed\n")) << second.err;
}

TEST(TwltoolFilter, BadArgumentsAreRefused) {
  // In turn: a missing number, a negative one, and one that is no number.
  EXPECT_EQ(RunFilterTool("--desc").status, 1);
  EXPECT_EQ(RunFilterTool("--desc -1 a").status, 1);
  EXPECT_EQ(RunFilterTool("--desc x a").status, 1);
  // Without plug-ins only description 0 exists, so 1 is the first index out of range.
  const FilterRun beyond = RunFilterTool("--desc 1 a.p4u");
  EXPECT_EQ(beyond.status, 1);
  EXPECT_NE(beyond.err.find("no description 1"), std::string::npos) << beyond.err;
}

}  // namespace
