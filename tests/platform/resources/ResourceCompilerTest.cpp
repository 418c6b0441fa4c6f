// The build's resource compiler refuses lists and files the layer could not
// use, naming the line, and writes nothing then.
#include <sys/wait.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/BuildFolders.h"
#include "support/TestPaths.h"

namespace {

// An exit code of -1 stands for a compiler that did not end by itself, for example one stopped by
// a signal.
struct Outcome {
  int exitCode = -1;
  std::string output;
  bool wroteSource = false;
};

// Puts the list and its companion files into one folder, runs the compiler there through the shell
// and gathers what it did. The list names its files without a folder, so they have to lie beside
// it.
Outcome Compile(const std::string& list, const std::vector<std::pair<std::string, std::string>>& files = {}) {
  std::string folder = twltest::MakeTempDir("rescomp");
  twltest::WriteFile(folder + "/list.rlist", list);
  for (const auto& [name, bytes] : files) twltest::WriteFile(folder + "/" + name, bytes);
  Outcome run;
  // The arguments are the list, the source to write and a second output file. 2>&1 brings the
  // error messages into the same text as the normal output, where the tests look for them.
  int status = twltest::RunCommand(std::string(TWL_RESCOMP) + " '" + folder + "/list.rlist' '" + folder +
                                       "/out.cpp' '" + folder + "/out.d' 2>&1",
                                   &run.output);
  // The status is in the form wait gives, so the exit code has to be unpacked from it.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // This tells something only because the folder is made for this run and starts without an
  // out.cpp.
  run.wroteSource = std::filesystem::exists(folder + "/out.cpp");
  return run;
}

std::string Icon() {
  return twltest::ReadFile(twltest::SourceDir() + "/tests/platform/resources/data/two-sizes.ico");
}

TEST(ResourceCompiler, AcceptsAGoodList) {
  // One line of each kind that needs little: a comment, an icon from a file, raw data and a string
  // from quoted text, and a version. The doubled backslash leaves \t for the compiler to read as
  // an escape.
  Outcome run = Compile("# comment\nICON 1 a.ico\nRAWDATA 134 \"1.75 build 64\"\nSTRING 7 \"x\\ty\"\nVERSION 1 \"1.0\"\n",
                    {{"a.ico", Icon()}});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.wroteSource);
}

TEST(ResourceCompiler, RefusesWhatTheLayerCouldNotUse) {
  std::string bmp = twltest::ReadFile(twltest::SourceDir() + "/tests/platform/resources/data/arrow.bmp");
  std::string cursor = twltest::ReadFile(twltest::SourceDir() + "/tests/platform/resources/data/hotspot.cur");
  // Each message is a piece of the expected output, with the line number where that matters. Blank
  // lines count, so "ICON 1" after an empty line is reported at 2. "rawdata" repeats "RAWDATA", so
  // types compare without case. Limits are tried from just outside, with 65536 as a version part
  // or control id; 40000 dialog units are refused although they would fit an unsigned 16-bit
  // number. Mistakes in a dialog file carry that file's own line number as well.
  const struct {
    const char* behaviour;
    std::string list;
    std::vector<std::pair<std::string, std::string>> files;
    const char* message;
  } cases[] = {
      {"a missing file", "RAWDATA 1 nowhere.bin\n", {}, "list.rlist:1: cannot read"},
      {"too few words", "\nICON 1\n", {}, "list.rlist:2: expected TYPE NAME SOURCE"},
      {"a broken quote", "RAWDATA 1 \"open\n", {}, "quote not closed"},
      {"a bad type", "ICON-ISH 1 \"x\"\n", {}, "bad resource type"},
      {"a name out of range", "RAWDATA 70000 \"x\"\n", {}, "bad resource name"},
      {"a named string", "STRING Title \"x\"\n", {}, "strings are named by numbers"},
      {"the same resource twice", "RAWDATA 1 \"x\"\nrawdata 1 \"y\"\n", {}, "list.rlist:2: the same type"},
      {"a cursor listed as an icon", "ICON 1 c.cur\n", {{"c.cur", cursor}}, "a cursor file listed as an icon"},
      {"a bitmap cut short", "BITMAP 1 b.bmp\n", {{"b.bmp", bmp.substr(0, bmp.size() - 40)}}, "rows cut short"},
      {"a bitmap from text", "BITMAP 1 \"BM\"\n", {}, "a bitmap comes from a .bmp file"},
      {"an icon that is none", "ICON 1 i.ico\n", {{"i.ico", "GIF89a"}}, "not a usable icon"},
      {"a version with five parts", "VERSION 1 \"1.2.3.4.5\"\n", {}, "not a version"},
      {"a version part past 16 bits", "VERSION 1 \"1.65536\"\n", {}, "not a version"},
      {"a version with a word", "VERSION 1 \"1.75 build 64\"\n", {}, "not a version"},
      {"an empty version part", "VERSION 1 \"1..2\"\n", {}, "not a version"},
      {"a version from a file", "VERSION 1 v.txt\n", {{"v.txt", "1.0"}}, "a version is a quoted text"},
      {"a dialog from text", "DIALOG 1 \"dialog\"\n", {}, "a dialog comes from a dialog text file"},
      {"a dialog without its frame", "DIALOG 1 d.dlg\n", {{"d.dlg", "caption \"x\"\n"}}, "no dialog statement"},
      {"a dialog style unknown", "DIALOG 1 d.dlg\n", {{"d.dlg", "dialog 0 0 10 10 WS_SHINY\n"}},
       "list.rlist:1: line 1: unknown style 'WS_SHINY'"},
      {"a control without its rectangle", "DIALOG 1 d.dlg\n",
       {{"d.dlg", "dialog 0 0 10 10\ncontrol BUTTON 1 \"OK\" 1 2 3\n"}}, "line 2: expected control"},
      {"a control id out of range", "DIALOG 1 d.dlg\n",
       {{"d.dlg", "dialog 0 0 10 10\ncontrol BUTTON 65536 \"OK\" 1 2 3 4\n"}}, "not a control id"},
      {"dialog units past 16 bits", "DIALOG 1 d.dlg\n", {{"d.dlg", "dialog 0 0 40000 10\n"}},
       "not a number of dialog units"},
  };
  for (const auto& c : cases) {
    Outcome run = Compile(c.list, c.files);
    // Exactly 1 is asked for, so a crash, which gives -1, does not pass as a refusal.
    EXPECT_EQ(run.exitCode, 1) << c.behaviour;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.behaviour << ": " << run.output;
    // A source left behind after an error could be picked up by the build as if it were good.
    EXPECT_FALSE(run.wroteSource) << c.behaviour;
  }
}

}  // namespace
