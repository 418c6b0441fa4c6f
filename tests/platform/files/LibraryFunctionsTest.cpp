// A library's table of functions is bound all or none: a missing library or
// a missing function fails the whole table, and a bound one calls through.
#include <gtest/gtest.h>

#include "platform/modules/LibraryFunctions.h"
#include "support/BuildFolders.h"

namespace {

using Answer = int (*)();
using Messages = int (*)();

TEST(LibraryFunctions, BindsEveryFunctionOfItsTable) {
  Answer answer = nullptr;
  Messages messages = nullptr;
  const twl::LibraryFunction functions[] = {
      {"TwlTestModuleAnswer", answer},
      {"TwlTestModuleMessages", messages},
  };
  const char* const module = TWL_TEST_MODULE;
  ASSERT_TRUE(twl::BindLibrary(module, functions));
  ASSERT_NE(answer, nullptr);
  ASSERT_NE(messages, nullptr);
  EXPECT_EQ(answer(), 42);
}

TEST(LibraryFunctions, FailsTheTableForAnythingMissing) {
  const char* const module = TWL_TEST_MODULE;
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
