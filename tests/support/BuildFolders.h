// Where this build's tree, the checkout and the program folder lie. A
// source the build writes defines them (tests/support/CMakeLists.txt) and
// is compiled alone: the objects of every other source stay the same in a
// checkout of another folder, and the compiler cache serves them there.
#pragma once

namespace twltest {

extern const char kBuildDir[];
extern const char kSourceDir[];
extern const char kProgramDir[];

// A file or folder of the build tree (a plug-in the build makes for the
// tests), from its path relative to the build folder. The tests' programs
// name such paths in macros of this form (twl_test_build_paths in
// cmake/TwlTesting.cmake); the text lives as long as the process.
const char* BuildPath(const char* relative);

}  // namespace twltest
