#include "CaseSandbox.h"

#include <cstdlib>
#include <filesystem>

#include "TestPaths.h"
#include "twlwin/testing.h"
#include "twlwin/testing_desktop.h"
#include "twlwin/testing_user.h"

extern char** environ;

namespace twltest {
namespace {

std::map<std::string, std::string> CurrentEnvironment() {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return variables;
}

// Only the variables that differ are touched: threads a case left behind
// may still read the others.
void RestoreEnvironment(const std::map<std::string, std::string>& wanted) {
  for (const auto& [name, value] : CurrentEnvironment())
    if (!wanted.count(name)) unsetenv(name.c_str());
  const auto now = CurrentEnvironment();
  for (const auto& [name, value] : wanted) {
    const auto found = now.find(name);
    if (found == now.end() || found->second != value) setenv(name.c_str(), value.c_str(), 1);
  }
}

}  // namespace

CaseSandboxes::CaseSandboxes()
    : m_Environment(CurrentEnvironment()), m_CurrentFolder(std::filesystem::current_path().string()) {}

void CaseSandboxes::OnTestStart(const ::testing::TestInfo&) {
  RestoreEnvironment(m_Environment);
  std::error_code ignored;
  std::filesystem::current_path(m_CurrentFolder, ignored);
  m_Folder = ProcessSandboxDir() + "/case-" + std::to_string(++m_Cases);
  UseSandbox(m_Folder);
  TwlTestReopenRegistry();
  // What the user answers and what the desktop recorded are the process's:
  // every case starts with no scripted answers and empty records.
  TwlTestResetMenus();
  TwlTestResetFileDialogs();
  TwlTestResetMessageBoxes();
  TwlTestResetShellLaunches();
  TwlTestResetBeeps();
}

void CaseSandboxes::OnTestEnd(const ::testing::TestInfo&) {
  UseSandbox(ProcessSandboxDir());
  TwlTestReopenRegistry();
  if (std::getenv("TWL_KEEP_TEST_SANDBOX")) return;
  std::error_code ignored;
  std::filesystem::remove_all(m_Folder, ignored);
}

}  // namespace twltest
