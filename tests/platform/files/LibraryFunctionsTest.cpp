// A library's table of functions is bound all or none: a missing library or
// a missing function fails the whole table, and a bound one calls through.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/modules/LibraryFunctions.h"
#include "support/BuildFolders.h"
#include "support/TestPaths.h"

namespace {

// A library bound once stays loaded for the process's life: the cases bind
// a copy of the test module under a name of its own, so that the module
// the other cases load and free unloads when they free it.
std::string BoundCopyOfTestModule() {
  const std::string path = twltest::MakeTempDir("bound") + "/BoundTestModule.so";
  std::filesystem::copy_file(TWL_TEST_MODULE, path);
  return path;
}

using Answer = int (*)();
using Messages = int (*)();

TEST(LibraryFunctions, BindsEveryFunctionOfItsTable) {
  Answer answer = nullptr;
  Messages messages = nullptr;
  const twl::LibraryFunction functions[] = {
      {"TwlTestModuleAnswer", answer},
      {"TwlTestModuleMessages", messages},
  };
  ASSERT_TRUE(twl::BindLibrary(BoundCopyOfTestModule().c_str(), functions));
  ASSERT_NE(answer, nullptr);
  ASSERT_NE(messages, nullptr);
  EXPECT_EQ(answer(), 42);
}

TEST(LibraryFunctions, FailsTheTableForAnythingMissing) {
  const std::string copy = BoundCopyOfTestModule();
  const char* const module = copy.c_str();
  struct Case {
    const char* why;
    const char* library;
    const char* second;
  };
  const Case cases[] = {
      {"a function the library lacks", module, "TwlTestModuleMissing"},
      {"a library that is not there", "libtwl-no-such-library.so.1", "TwlTestModuleMessages"},
  };
  for (const Case& test : cases) {
    Answer answer = nullptr;
    Messages messages = nullptr;
    const twl::LibraryFunction functions[] = {
        {"TwlTestModuleAnswer", answer},
        {test.second, messages},
    };
    EXPECT_FALSE(twl::BindLibrary(test.library, functions)) << test.why;
    EXPECT_EQ(messages, nullptr) << test.why;
  }
}

}  // namespace
