// A profile named like one of the registry database's files is refused
// without the file being opened: the registry's record locks belong to the
// whole process, and closing any descriptor of the database or of the files
// beside it would drop them, so that another process could write beside
// this one; an edit would have put text in place of the database.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

constexpr const char* kRegistryFileNames[] = {"registry.sqlite", "registry.sqlite-wal", "registry.sqlite-shm"};

// A connection of its own to the registry database, waiting for no lock.
sqlite3* OpenRegistryDirectly() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(std::getenv("TWL_REGISTRY"), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 0);
  return db;
}

bool WaitForFile(const std::string& path) {
  return twltest::PollUntil([&] { return std::filesystem::exists(path); }, std::chrono::seconds(30),
                            std::chrono::milliseconds(5));
}

}  // namespace

// args: the file to make once it writes and asked for the profiles, the
// file to wait for before it commits. Answers the step that failed.
TWLTEST_CHILD(registry_writer_asking_for_its_files) {
  sqlite3* db = OpenRegistryDirectly();
  if (!db) return 2;
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 3;
  for (const char* name : kRegistryFileNames) {
    char text[64] = {};
    GetPrivateProfileStringA("Section", "key", "none", text, sizeof text, name);
    if (std::string(text) != "none") return 4;
    SetLastError(0);
    if (WritePrivateProfileStringA("Section", "key", "value", name) || GetLastError() != ERROR_ACCESS_DENIED) return 5;
  }
  twltest::WriteFile(args.at(0), "");
  if (!WaitForFile(args.at(1))) return 6;
  const int committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return committed == SQLITE_OK ? 0 : 7;
}

TEST(ProfileRegistryFiles, AskedForWhileTheRegistryWritesTheyAreRefusedAndTheLockHolds) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ProfileRegistryFiles", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS)
      << "the registry database is made";
  RegCloseKey(key);
  const std::string folder = twltest::MakeTempDir("registryfiles");
  const pid_t writer =
      twltest::SpawnChild("registry_writer_asking_for_its_files", {folder + "/asked", folder + "/done"});
  const bool asked = WaitForFile(folder + "/asked");
  EXPECT_TRUE(asked) << "the writer asked for the profiles while it held its write lock";
  sqlite3* second = OpenRegistryDirectly();
  ASSERT_NE(second, nullptr);
  if (asked) {
    EXPECT_EQ(sqlite3_exec(second, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_BUSY)
        << "a second process could write while the first still did";
  }
  sqlite3_exec(second, "ROLLBACK", nullptr, nullptr, nullptr);
  twltest::WriteFile(folder + "/done", "");
  const int status = twltest::WaitChild(writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << WEXITSTATUS(status) << " failed";
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(second, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(second);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ProfileRegistryFiles"), ERROR_SUCCESS);
}
