// The system's services around files and processes: numbered temporary
// files, detached processes, the folder test, the current folder and the
// text conversions.
#include <gtest/gtest.h>
#include <windows.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/core/System.h"
#include "app/system/TextConversion.h"
#include "foundation/errors/ThreadErrorState.h"
#include "support/TestPaths.h"
#include "support/OwnedSystem.h"

namespace {

// Callers append a bare file name to the result, so they rely on GetTempPathA ending the path with
// a separator.
std::string TempFolder() {
  char folder[MAX_PATH] = "";
  GetTempPathA(sizeof folder, folder);
  return folder;
}

}  // namespace

// Numbers 0000 to 0002 are taken, so the first free name is rec0003.tmp. The test needs a
// temporary folder without a leftover rec0003.tmp or rec0004.tmp, since either would push the
// numbers on.
TEST(SystemFiles, ATemporaryFileSkipsTakenNames) {
  const std::string folder = TempFolder();
  std::filesystem::create_directories(folder);
  for (const char* taken : {"rec0000.tmp", "rec0001.tmp", "rec0002.tmp"}) twltest::WriteFile(folder + taken, "taken");
  HANDLE file = nullptr;
  const CStr name = CSystem::CreateTempFile("rec", ".tmp", &file);
  EXPECT_EQ(std::string(name.c_str()), folder + "rec0003.tmp");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "new", 3, &written, nullptr));
  CloseHandle(file);
  EXPECT_EQ(twltest::ReadFile(folder + "rec0003.tmp"), "new");
  EXPECT_EQ(twltest::ReadFile(folder + "rec0000.tmp"), "taken");
  // No handle is asked for here, yet a name still comes back. It is number 4 because rec0003.tmp
  // now lies on disk.
  EXPECT_EQ(std::string(CSystem::CreateTempFile("rec", ".tmp", nullptr).c_str()), folder + "rec0004.tmp");
}

// A detached process is the leader of a session of its own.
TEST(SystemFiles, AStartedProcessRunsInItsOwnSession) {
  HANDLE process = nullptr;
  ASSERT_TRUE(CSystem::StartProcess("/bin/sleep 5", &process));
  std::string sessions;
  // The empty headings after pid= and sid= suppress the title line of ps. It lists the children of
  // this test process, which may be more than the sleep, so the loop below looks through the lines
  // for one that fits.
  ASSERT_EQ(twltest::RunCommand("ps -o pid=,sid= --ppid " + std::to_string(getpid()), &sessions), 0);
  CloseHandle(process);
  bool found = false;
  for (size_t at = 0; at < sessions.size();) {
    const size_t end = sessions.find('\n', at);
    const std::string line = sessions.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? sessions.size() : end + 1;
    char pidText[32] = "";
    char sidText[32] = "";
    if (std::sscanf(line.c_str(), "%31s %31s", pidText, sidText) != 2) continue;
    // A session's number is the process id of its leader, so equal columns mark a leader. The
    // second half rules out the session the test itself runs in.
    if (std::string(pidText) == sidText && std::string(sidText) != std::to_string(getsid(0))) found = true;
    kill(static_cast<pid_t>(std::atoi(pidText)), SIGKILL);  // no need to wait five seconds
  }
  EXPECT_TRUE(found) << "no child leads its own session:\n" << sessions;

  // A failed start is reported through the thread's error state, as a text and a type.
  EXPECT_FALSE(CSystem::StartProcess("/no/such/program", nullptr));
  EXPECT_STREQ(GetThreadErrorState()->text, "Error starting process.");
  EXPECT_EQ(GetThreadErrorState()->type, 1u);
}

// The current folder is compared before and after because a folder test that works by changing
// into the folder would move it. A file and a missing path both count as no folder, and a trailing
// slash does no harm.
TEST(SystemFiles, TheFolderTestLeavesTheCurrentFolder) {
  const std::string folder = twltest::MakeTempDir("folders");
  twltest::WriteFile(folder + "/file.txt", "x");
  twltest::OwnedSystem ownedSystem;
  CSystem& system = ownedSystem.Get();
  const std::string before = system.GetCurrentDirectory().c_str();
  EXPECT_TRUE(CSystem::DirectoryExists(folder.c_str()));
  EXPECT_TRUE(CSystem::IsDirectory((folder + "/").c_str()));
  EXPECT_FALSE(CSystem::DirectoryExists((folder + "/file.txt").c_str()));
  EXPECT_FALSE(CSystem::DirectoryExists((folder + "/missing").c_str()));
  EXPECT_EQ(std::string(system.GetCurrentDirectory().c_str()), before);
}

// The flag picks the allocator, and the release must match it: CoTaskMemFree for task memory,
// delete[] otherwise. The umlaut and the sharp s take two bytes each in UTF-8 but one UTF-16 unit,
// so a conversion that copies byte by byte fails here.
TEST(SystemFiles, TextConversionsWithBothAllocators) {
  for (bool task : {false, true}) {
    WCHAR* wide = ToWideString("Grüße", task);
    ASSERT_TRUE(wide);
    EXPECT_EQ(std::u16string(wide), u"Grüße");
    char* back = ToAnsiString(wide, task);
    ASSERT_TRUE(back);
    EXPECT_STREQ(back, "Grüße");
    if (task) {
      CoTaskMemFree(wide);
      CoTaskMemFree(back);
    } else {
      delete[] wide;
      delete[] back;
    }
  }
  EXPECT_EQ(ToWideString(nullptr, false), nullptr);
}
