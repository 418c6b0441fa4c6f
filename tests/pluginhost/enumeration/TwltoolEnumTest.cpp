// twltool enum: a folder listed through the test providers of both plug-in
// interface versions as the file browser lists it, poll by poll; the
// sorted positions checked against `LC_ALL=C sort` and python3. Disk
// folders, the desktop and the drives through the built-in shell provider,
// checked against find.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/BuildFolders.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

// Runs the twltool program and checks what its enum command prints. RunEnum turns the
// tab-separated output into an EnumRun, which keeps the new entries of each poll apart from the
// final lists, and RebuildFiles replays the reported positions to get the order they lead to.
// Expected results come mostly from outside programs: sort and python3 for order, find for
// contents. Names in the test folders hold no tab or line break, since the parser and the helpers
// around those programs work line by line.
struct NewEntry {
  std::string kind;
  int index;
  std::string flags;
  std::string icon;
  std::string url;
};

// One run of the tool, parsed. A poll that brought nothing still has its empty place in polls, and
// done stays false unless the tool printed that line. The standard error text is kept whole,
// because the test providers report their batches there.
struct EnumRun {
  int status = 0;
  std::vector<std::vector<NewEntry>> polls;
  std::vector<std::string> files, folders, items;  // final lists: URLs (texts for items)
  bool done = false;
  std::string err;
};

// An empty field at the end counts too, so a file line without display text still has three
// fields.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  // getline gives nothing after a closing tab, so the last empty field is added by hand: "file,
  // tab, URL, tab" would otherwise split into two fields and not three.
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

// Parses standard output by the first field and the number of fields. Any line that fits no form
// fails the test, so a change in the tool's output cannot pass unnoticed.
EnumRun RunEnum(const std::string& arguments) {
  const twltest::ToolRun tool = twltest::RunTool("twltool", "enum " + arguments);
  EnumRun run;
  run.status = tool.exitCode;
  run.err = tool.err;
  std::istringstream out(tool.out);
  for (std::string line; std::getline(out, line);) {
    const std::vector<std::string> fields = SplitTabs(line);
    // Each poll line opens a new group, and the new lines after it belong to that group. A new
    // line before the first poll line falls through to the failure below.
    if (line.rfind("poll ", 0) == 0) {
      run.polls.emplace_back();
    } else if (fields[0] == "new" && fields.size() == 6 && !run.polls.empty()) {
      // The columns are kind, position, flags, icon and URL. The position is -1 in raw listings.
      run.polls.back().push_back({fields[1], std::stoi(fields[2]), fields[3], fields[4], fields[5]});
    } else if (fields[0] == "file" && fields.size() == 3) {
      // The third field, the display text, is dropped here; tests that need it read the tool's
      // output themselves.
      run.files.push_back(fields[1]);
    } else if (fields[0] == "folder" && fields.size() == 3) {
      run.folders.push_back(fields[1]);
    } else if (fields[0] == "item" && fields.size() == 2) {
      run.items.push_back(fields[1]);
    } else if (line == "done") {
      run.done = true;
    } else {
      // Marks the test as failed but goes on, so the remaining lines are still parsed.
      ADD_FAILURE() << "unexpected line: " << line;
    }
  }
  return run;
}

// Inserts each poll's new files at their reported index.
std::vector<std::string> RebuildFiles(const EnumRun& run) {
  // A position holds for the list as it stands when that entry goes in, so the order of polls and
  // entries matters. For example c at 0, a at 0 and b at 1 give a, b, c.
  std::vector<std::string> rebuilt;
  for (const auto& poll : run.polls)
    for (const NewEntry& entry : poll) {
      if (entry.kind != "file") continue;
      EXPECT_GE(entry.index, 0);
      EXPECT_LE(static_cast<size_t>(entry.index), rebuilt.size());
      // The expectations above do not stop the function, and inserting outside the list would be
      // undefined. A position equal to the size is allowed and appends.
      if (entry.index < 0 || static_cast<size_t>(entry.index) > rebuilt.size()) return {};
      rebuilt.insert(rebuilt.begin() + entry.index, entry.url);
    }
  return rebuilt;
}

// Makes one shell word of the text, blanks included. The text must hold no single quote itself, as
// that would end the word early.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

// A folder holding one of the test providers alone.
std::string ProviderFolder(const std::string& dll) {
  const std::string dir = twltest::MakeTempDir("provider");
  std::filesystem::copy_file(std::string(TWL_TEST_ENUM_DIR) + "/" + dll, dir + "/" + dll);
  return dir;
}

// `count` distinct names of mixed case, blanks and UTF-8 (some differing in
// case only), made as empty files.
std::string FolderOfNames(size_t count) {
  const std::string dir = twltest::MakeTempDir("names");
  // The blank, the digits and "_" test the folding: "_" is 95, below "a" at 97 but above "A" at
  // 65, so folding to upper case would order it differently. The two-byte letters are a pair in
  // both cases, which A-Z folding must keep apart. No piece may hold a slash, tab or line break.
  const std::vector<std::string> pieces = {"a", "A", "b", "B", "z", "Z", " ", "_", ".", "0", "9", "-",
                                           "\xc3\xa9", "\xc3\x89", "\xe6\xbc\xa2", "m", "M", "~"};
  // A fixed seed, and a plain remainder in place of a library distribution, give the same names on
  // each run and platform.
  std::mt19937 random(2000);
  std::set<std::string> names;
  // The set drops repeated names, so the loop runs until enough distinct ones exist. It can end
  // with one more than asked: the 2000th name may bring its upper-case twin as the 2001st. Callers
  // therefore count the folder's entries.
  while (names.size() < count) {
    std::string name;
    const size_t length = 1 + random() % 10;
    for (size_t i = 0; i < length; ++i) name += pieces[random() % pieces.size()];
    if (name == "." || name == "..") continue;
    names.insert(name);
    if (names.size() % 50 == 0) {  // the same name in other case
      std::string other = name;
      for (char& c : other)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      names.insert(other);
    }
  }
  for (const std::string& name : names) twltest::WriteFile(dir + "/" + name, "");
  return dir;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The URLs of the files of `dir` ordered by the command's output.
std::vector<std::string> OrderedBy(const std::string& command, const std::string& input) {
  // The input goes through a file, so thousands of names stay off the command line and out of the
  // shell's parsing.
  const std::string path = twltest::MakeTempDir("order") + "/input.txt";
  twltest::WriteFile(path, input);
  std::string output;
  EXPECT_EQ(twltest::RunCommand(command + " < " + Quote(path), &output), 0);
  return Lines(output);
}

// Ends every line, the last one too, which Lines undoes and the python3 script below relies on
// when it drops the piece after the final line break.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

TEST(TwltoolEnum, InsertingPollByPollRebuildsTheByteOrderOfTheNames) {
  const std::string dir = FolderOfNames(2000);
  const EnumRun run = RunEnum("--polls --plugins " + Quote(ProviderFolder("TestEnum.dll")) + " " +
                              Quote("tenum://0" + dir));
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(run.done);
  ASSERT_EQ(run.files.size(), std::distance(std::filesystem::directory_iterator(dir), {}));
  // With a single poll the positions would never have to fit new entries between those of an
  // earlier poll.
  EXPECT_GT(run.polls.size(), 1u) << "the listing arrives over several polls";
  const std::vector<std::string> rebuilt = RebuildFiles(run);
  // The names are distinct, so just one byte order is right, whatever order the input had.
  EXPECT_EQ(rebuilt, OrderedBy("LC_ALL=C sort", Joined(run.files)));
}

TEST(TwltoolEnum, WithNoCaseOnlyAToZFoldToLowerCase) {
  const std::string dir = FolderOfNames(2000);
  const EnumRun run = RunEnum("--polls --plugins " + Quote(ProviderFolder("TestEnum2.dll")) + " " +
                              Quote("tenum://2" + dir));
  ASSERT_EQ(run.status, 0) << run.err;
  for (const auto& poll : run.polls)
    for (const NewEntry& entry : poll) {
      if (entry.kind == "file") {
        EXPECT_EQ(entry.flags, "2");
      }
    }
  // Python's sort is stable: names equal without case keep arrival order.
  const std::string python =
      "python3 -c \"import sys; names = sys.stdin.read().split('\\n')[:-1]; "
      "fold = str.maketrans('ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz'); "
      "print('\\n'.join(sorted(names, key=lambda n: n.translate(fold))))\"";
  // Upper-case twins from FolderOfNames compare equal here, so their order among themselves is
  // checked as well. Python compares code points, which order as their UTF-8 bytes do, so both
  // sides agree on letters outside A-Z.
  EXPECT_EQ(RebuildFiles(run), OrderedBy(python, Joined(run.files)));
}

TEST(TwltoolEnum, BothVersionsOnOneFolderListEachUrlOnceAndReadTheirBatches) {
  const std::string dir = twltest::MakeTempDir("both");
  for (int i = 0; i < 120; ++i) twltest::WriteFile(dir + "/file " + std::to_string(i) + ".ogg", "");
  for (int i = 0; i < 7; ++i) std::filesystem::create_directory(dir + "/Folder " + std::to_string(i));
  twltest::WriteFile(dir + "/.dotfile", "");
  // Both providers list the same folder, so each of the 121 files, the dot file included, and 7
  // folders is offered twice.
  const EnumRun run = RunEnum("--plugins " + Quote(TWL_TEST_ENUM_DIR) + " " + Quote("tenum://0" + dir));
  ASSERT_EQ(run.status, 0) << run.err;
  std::string files, folders;
  twltest::RunCommand("find " + Quote(dir) + " -mindepth 1 -maxdepth 1 -type f | wc -l", &files);
  twltest::RunCommand("find " + Quote(dir) + " -mindepth 1 -maxdepth 1 -type d | wc -l", &folders);
  EXPECT_EQ(run.files.size(), std::stoul(files));
  EXPECT_EQ(run.folders.size(), std::stoul(folders));
  // A set drops repeats, so equal sizes prove that no URL is listed twice.
  EXPECT_EQ(std::set<std::string>(run.files.begin(), run.files.end()).size(), run.files.size());
  EXPECT_EQ(std::set<std::string>(run.folders.begin(), run.folders.end()).size(), run.folders.size());
  EXPECT_EQ(run.items, (std::vector<std::string>{"TestEnum item", "TestEnum item"}))
      << "items of different tables are never equal";
  // Each provider reads every batch from its first new entry on: together
  // they hold every entry once. A batch says "finished" only when no
  // provider was still listing as it was merged, so only the last can, and
  // whether it does depends on when the last entries came.
  for (const std::string fixture : {"TestEnum", "TestEnum2"}) {
    SCOPED_TRACE(fixture);
    std::istringstream lines(run.err);
    size_t batches = 0, newFiles = 0, newFolders = 0;
    bool finishedEarly = false, finished = false;
    for (std::string line; std::getline(lines, line);) {
      size_t batchFiles = 0, batchFolders = 0;
      int finishedFlag = 0;
      // All three numbers must be read for a line to count. The colon in the format keeps the two
      // fixtures apart: "TestEnum:" does not match a line that starts with "TestEnum2:".
      if (std::sscanf(line.c_str(), (fixture + ": results %zu %zu finished %d").c_str(), &batchFiles, &batchFolders,
                      &finishedFlag) != 3)
        continue;
      // Looks at the flag of the batches before this one, so it must come before the next line.
      // Flags 0, 0, 1 pass; 0, 1, 0 set finishedEarly at the third batch.
      finishedEarly = finishedEarly || finished;
      finished = finishedFlag == 1;
      ++batches;
      newFiles += batchFiles;
      newFolders += batchFolders;
    }
    EXPECT_GT(batches, 0u) << run.err;
    EXPECT_FALSE(finishedEarly) << "a batch after the finished one";
    EXPECT_EQ(newFiles, run.files.size());
    EXPECT_EQ(newFolders, run.folders.size());
  }
}

TEST(TwltoolEnum, RawListingsKeepArrivalOrderAndUnknownUrlsListNothing) {
  const std::string dir = twltest::MakeTempDir("raw");
  for (int i = 0; i < 80; ++i) twltest::WriteFile(dir + "/f" + std::to_string(i), "");
  std::filesystem::create_directory(dir + "/sub");
  const EnumRun run = RunEnum("--polls --flags 12 --plugins " + Quote(TWL_TEST_ENUM_DIR) + " " +
                              Quote("tenum://0" + dir));
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> arrival;
  for (const auto& poll : run.polls)
    for (const NewEntry& entry : poll) {
      if (entry.kind == "item") continue;
      // A raw entry comes without position, flags or icon, so its place can only be its order of
      // arrival.
      EXPECT_EQ(entry.index, -1) << entry.url;
      EXPECT_EQ(entry.flags, "-");
      EXPECT_EQ(entry.icon, "-");
      if (entry.kind == "file") arrival.push_back(entry.url);
    }
  EXPECT_EQ(arrival, run.files) << "raw files stay in arrival order";
  EXPECT_EQ(run.files.size(), 80u) << "each URL once from the two providers";
  EXPECT_EQ(run.folders, std::vector<std::string>{"file://" + dir + "/sub"});

  const EnumRun unknown = RunEnum("--plugins " + Quote(TWL_TEST_ENUM_DIR) + " unknown://folder");
  EXPECT_EQ(unknown.status, 0) << unknown.err;
  EXPECT_TRUE(unknown.done);
  EXPECT_TRUE(unknown.files.empty() && unknown.folders.empty() && unknown.items.empty());
  // No batch may reach a test provider for a URL that none of them takes.
  EXPECT_EQ(unknown.err.find("results"), std::string::npos) << unknown.err;
}

std::set<std::string> FindUrls(const std::string& dir, const std::string& test) {
  std::string output;
  EXPECT_EQ(twltest::RunCommand("find " + Quote(dir) + " -mindepth 1 -maxdepth 1 " + test, &output), 0);
  std::set<std::string> urls;
  for (const std::string& path : Lines(output)) urls.insert("file://" + path);
  return urls;
}

// find prints in no sorted order, so only the contents are compared. Repeats vanish in a set, so a
// test that cares about them must check the count too.
std::set<std::string> AsSet(const std::vector<std::string>& urls) { return {urls.begin(), urls.end()}; }

// Dot files, names differing only by case, blanks, UTF-8, a subfolder, a
// link to it and a dangling link.
std::string PreparedTree() {
  const std::string dir = twltest::MakeTempDir("tree");
  for (const char* name : {".hidden", "a.mp3", "A.MP3", "B.Mp3", "with blank.txt", "\xc3\xbcn\xc3\xaf.mp3", "plain"})
    twltest::WriteFile(dir + "/" + name, "");
  std::filesystem::create_directory(dir + "/Sub Folder");
  // Counts as a folder because the link is followed, which gives this tree two folders.
  std::filesystem::create_directory_symlink(dir + "/Sub Folder", dir + "/link");
  std::filesystem::create_symlink(dir + "/missing", dir + "/dangling");
  return dir;
}

TEST(TwltoolEnumShell, ADiskFolderListsWhatFindListsWithItsCaseKept) {
  const std::string dir = PreparedTree();
  const EnumRun run = RunEnum("--polls " + Quote("file://" + dir));
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(run.done);
  // find's -xtype follows links as the shell does; a dangling link is a file.
  EXPECT_EQ(AsSet(run.files), FindUrls(dir, "! -xtype d"));
  EXPECT_EQ(AsSet(run.folders), FindUrls(dir, "-xtype d"));
  // Seven plain files and the dangling link; the count also shows up repeats that the sets above
  // would hide.
  EXPECT_EQ(run.files.size(), 8u);
  for (const auto& poll : run.polls)
    for (const NewEntry& entry : poll) {
      EXPECT_EQ(entry.flags, "2") << "file-system entries sort without case: " << entry.url;
      EXPECT_GE(entry.index, 0);
    }

  // The pattern is in upper case while the names mix both, so it must match as find's -iname does.
  const EnumRun mp3 = RunEnum("--pattern '*.MP3' " + Quote("file://" + dir));
  EXPECT_EQ(AsSet(mp3.files), FindUrls(dir, "-iname '*.mp3'"));
  EXPECT_TRUE(mp3.folders.empty());

  const EnumRun raw = RunEnum("--polls --flags 12 " + Quote("file://" + dir));
  EXPECT_EQ(AsSet(raw.files), FindUrls(dir, "! -xtype d"));
  for (const auto& poll : raw.polls)
    for (const NewEntry& entry : poll) {
      EXPECT_EQ(entry.icon, "-");
      EXPECT_EQ(entry.index, -1);
    }
  // RunEnum drops the display text, so the output is read directly. A line that ends in its tab
  // has an empty text.
  const twltest::ToolRun text = twltest::RunTool("twltool", "enum --flags 12 " + Quote("file://" + dir));
  for (const std::string& line : Lines(text.out)) {
    if (line != "done") {
      EXPECT_EQ(line.back(), '\t') << "no display text: " << line;
    }
  }
}

TEST(TwltoolEnumShell, TheDesktopHoldsTheComputerAndTheNetworkOnceAndFirst) {
  const std::string home = twltest::MakeTempDir("home");
  std::filesystem::create_directories(home + "/Desktop/inner");
  twltest::WriteFile(home + "/Desktop/note.txt", "");
  // Both variables point into the temporary home, the second at a folder that does not exist, so
  // neither the desktop nor the settings of whoever runs the test can change the result.
  const std::string environment = "HOME=" + Quote(home) + " XDG_CONFIG_HOME=" + Quote(home + "/none") + " ";
  // Raw folders keep the order in which the provider added them.
  const twltest::ToolRun raw = twltest::RunTool("twltool", "enum --polls --flags 10 virtual://desktop", environment);
  std::vector<std::string> folders;
  for (const std::string& line : Lines(raw.out)) {
    const std::vector<std::string> fields = SplitTabs(line);
    // Six fields pick the lines of new entries; the final folder lines have three and are passed
    // over.
    if (fields.size() == 6 && fields[1] == "folder") folders.push_back(fields[5]);
  }
  EXPECT_EQ(folders, (std::vector<std::string>{"virtual://workspace", "virtual://network",
                                               "file://" + home + "/Desktop/inner"}))
      << raw.out;
  const twltest::ToolRun all = twltest::RunTool("twltool", "enum virtual://desktop", environment);
  // The tabs and the line break are part of the search, so the display text must be exactly
  // note.txt.
  EXPECT_NE(all.out.find("file\tfile://" + home + "/Desktop/note.txt\tnote.txt\n"), std::string::npos) << all.out;

  const EnumRun drives = RunEnum("virtual://workspace");
  // Other drives differ between machines; only the root is sure to be there.
  EXPECT_NE(std::find(drives.folders.begin(), drives.folders.end(), "file:///"), drives.folders.end());
  EXPECT_TRUE(drives.files.empty());
  // A place with no entries and a scheme the shell does not take must both still end with done.
  for (const char* nothing : {"virtual://network", "ftp://x"}) {
    const EnumRun empty = RunEnum(nothing);
    EXPECT_TRUE(empty.done && empty.files.empty() && empty.folders.empty()) << nothing;
  }
  const EnumRun unparsed = RunEnum("shell://nowhere");
  EXPECT_TRUE(unparsed.done);
  // The text after the bracket is left unchecked. A path that cannot be parsed is reported on
  // standard error, and the listing still ends.
  EXPECT_NE(unparsed.err.find("Unable to parse folder path 'nowhere' ("), std::string::npos) << unparsed.err;
}

}  // namespace
