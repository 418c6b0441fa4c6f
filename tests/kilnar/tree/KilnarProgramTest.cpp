// The kilnar program without a command line: it has nothing to burn and
// ends at once, silently. (Its dialog is tested in tests/kilnar/dialog.)
#include <gtest/gtest.h>

#include <string>

#include "support/TestPaths.h"

namespace {

TEST(KilnarProgramStartTest, EmptyCommandLineEndsAtOnce) {
  const std::string errorFile = twltest::SandboxDir() + "/kilnar.err";
  EXPECT_EQ(twltest::RunCommand(twltest::QuotedProgramPath("kilnar") + " 2>'" + errorFile + "'", nullptr), 0);
  EXPECT_EQ(twltest::ReadFile(errorFile), "");
}

}  // namespace
