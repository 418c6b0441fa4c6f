#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "foundation/appcore/SettingsKey.h"
#include "support/RegistryTree.h"
#include "support/TestPaths.h"

namespace {

// Runs `twltool timeout ARGS` in a process of its own; the output, and the
// exit code in `exitCode`.
std::string Timeout(const std::string& args, int* exitCode) {
  std::string output;
  const int status =
      twltest::RunCommand(twltest::QuotedProgramPath("twltool") + " timeout " + args + " 2>/dev/null", &output);
  *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

// The time-out is stored in the settings key of the registry this process
// and its tools share: each case starts with none stored.
class TwltoolTimeout : public ::testing::Test {
 protected:
  void TearDown() override { twltest::DeleteKeyTree(GetSettingsRoot(), GetSettingsPath().c_str()); }
};

TEST_F(TwltoolTimeout, AStoredTimeOutIsWhatTheNextProcessPrints) {
  int exitCode = -1;
  EXPECT_EQ(Timeout("", &exitCode), "30000\n");
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(Timeout("45000", &exitCode), "45000\n");
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(Timeout("", &exitCode), "45000\n");
  EXPECT_EQ(exitCode, 0);
}

TEST_F(TwltoolTimeout, RefusesWhatIsNotOneThirtyTwoBitCount) {
  for (const char* args : {"-5", "4294967296", "12ms", "1 2"}) {
    SCOPED_TRACE(args);
    int exitCode = -1;
    EXPECT_EQ(Timeout(args, &exitCode), "");
    EXPECT_EQ(exitCode, 1);
  }
  int exitCode = -1;
  EXPECT_EQ(Timeout("", &exitCode), "30000\n");
}

}  // namespace
