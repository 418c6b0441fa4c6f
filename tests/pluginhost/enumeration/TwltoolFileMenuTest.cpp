// twltool filemenu: the context menu of a file built from the test
// providers' items, shown with its ids, a submenu entry chosen and run.
#include <gtest/gtest.h>

#include <string>

#include "support/BuildFolders.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

// The search resumes one character past the last match, so overlapping matches are counted too. A
// part that never occurs gives 0.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

twltest::ToolRun RunFileMenu(const std::string& arguments) {
  const std::string file = twltest::MakeTempDir("menu") + "/song.mp3";
  twltest::WriteFile(file, "");
  return twltest::RunTool(
      "twltool", "filemenu --plugins '" + std::string(TWL_TEST_ENUM_DIR) + "' " + arguments + " 'file://" + file + "'");
}

TEST(TwltoolFileMenu, TheChosenSubmenuEntryRunsAndEveryDataIsFreedOnce) {
  const std::string shown =
      "1 Test item\n2 Test submenu >\n  3 One\n  4 Two\n  5 Three\n6 TestEnum2 item\n";
  const twltest::ToolRun chosen = RunFileMenu("--choose 4");
  ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
  EXPECT_EQ(chosen.out, shown + "executed 1\n");
  EXPECT_EQ(Occurrences(chosen.err, "TestEnum: execute "), 1u) << chosen.err;
  EXPECT_NE(chosen.err.find("TestEnum: execute 102 1 12\n"), std::string::npos) << chosen.err;

  // Without --choose the same menu is still printed, but no entry runs and the exit code stays 0.
  const twltest::ToolRun dismissed = RunFileMenu("");
  ASSERT_EQ(dismissed.exitCode, 0) << dismissed.err;
  EXPECT_EQ(dismissed.out, shown + "executed 0\n");
  EXPECT_EQ(dismissed.err.find("execute"), std::string::npos) << dismissed.err;

  // Both runs must free the same three data values, so the release may not depend on whether an
  // entry was chosen.
  for (const twltest::ToolRun* run : {&chosen, &dismissed})
    for (const char* freed : {"TestEnum: free 101\n", "TestEnum: free 102\n", "TestEnum2: free 201\n"})
      EXPECT_EQ(Occurrences(run->err, freed), 1u) << freed << run->err;
}

TEST(TwltoolFileMenu, WithoutItemsNothingIsShown) {
  // No --plugins folder is given, so choice 1 has no entry to match. That counts as a normal end
  // with exit code 0, not as an error.
  const twltest::ToolRun run = twltest::RunTool("twltool", "filemenu --choose 1 file:///");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "executed 0\n");
}

}  // namespace
