// main() of every test program: sets up the process's sandbox before any
// test or the platform layer reads the environment, runs a child function
// when started as a child, gives every case a sandbox of its own
// (CaseSandbox.h), and removes the process's sandbox afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BuildFolders.h"
#include "CaseSandbox.h"
#include "TestPaths.h"

namespace twltest {
int RunChildIfAsked(int argc, char** argv);
}

int main(int argc, char** argv) {
  const bool isChild = argc >= 3 && std::string(argv[1]) == "--twl-child";
  const std::string& sandbox = twltest::ProcessSandboxDir();
  if (!isChild) {
    setenv("TWL_TEST_SOURCE_DIR", twltest::kSourceDir, 0);
    setenv("TWL_PROGRAM_DIR", twltest::kProgramDir, 0);
    // The desktop folder is the process's: its windows and named objects
    // live as long as their owners, whatever case made them.
    setenv("TWL_DESKTOP", (sandbox + "/desktop").c_str(), 1);
    // Tests never open programs or windows on the desktop they run on.
    setenv("TWL_HEADLESS", "1", 1);
    twltest::UseSandbox(sandbox);
  }
  int child = twltest::RunChildIfAsked(argc, argv);
  if (child >= 0) return child;

  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new twltest::CaseSandboxes);
  int result = RUN_ALL_TESTS();
  if (!std::getenv("TWL_KEEP_TEST_SANDBOX")) {
    std::error_code ignored;
    std::filesystem::remove_all(sandbox, ignored);
  }
  return result;
}
