// Gives every case of a test program the process as a fresh case finds it:
// before the case starts, the environment variables and the current folder
// are back as they were when the program started, a fresh sandbox folder of the case's own holds
// its registry, temporary files and desktop data folders (TestPaths.h),
// and the platform layer opens that registry on its next call; the
// layer's scripted answers (menus, file dialogs, message boxes, the shell)
// and its records of them and of beeps are empty. After the
// case its folder is removed ($TWL_KEEP_TEST_SANDBOX keeps it), so a
// repeated run starts as the first did. The process's desktop folder is
// the same for all its cases: it holds the windows and named objects of
// the processes that live, which go with their owners.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace twltest {

class CaseSandboxes : public ::testing::EmptyTestEventListener {
 public:
  // Takes the environment and the current folder as they are now for the
  // ones every case starts with.
  CaseSandboxes();

  void OnTestStart(const ::testing::TestInfo& test) override;
  void OnTestEnd(const ::testing::TestInfo& test) override;

 private:
  std::map<std::string, std::string> m_Environment;
  std::string m_CurrentFolder;
  unsigned m_Cases = 0;
  std::string m_Folder;
};

}  // namespace twltest
