#include "FreshProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestPaths.h"

namespace twltest {
namespace {

constexpr const char* kFreshVariable = "TWL_TEST_FRESH_PROCESS";

}  // namespace

bool InFreshProcess() { return std::getenv(kFreshVariable) != nullptr; }

void ExpectPassInFreshProcess() { ExpectPassInFreshProcess(std::filesystem::read_symlink("/proc/self/exe").string()); }

void ExpectPassInFreshProcess(const std::string& program) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  ASSERT_NE(test, nullptr);
  const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
  // Without $TWL_TEST_SANDBOX the new process makes its own sandbox (and
  // removes it at its end) instead of taking this case's.
  const std::string command = "env -u TWL_TEST_SANDBOX " + std::string(kFreshVariable) + "=1 '" + program +
                              "' '--gtest_filter=" + filter + "' 2>&1";
  std::string output;
  const int status = RunCommand(command, &output);
  EXPECT_EQ(status, 0) << "the case alone in a new process:\n" << output;
}

}  // namespace twltest
