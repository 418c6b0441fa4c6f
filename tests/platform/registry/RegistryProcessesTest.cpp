// The registry shared by processes: concurrent writers, a writer killed in
// the middle, the database as other tools see it, and where it lives.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "RegistryTestKey.h"
#include "support/TestPaths.h"
#include "twlwin/testing.h"

namespace {

constexpr const char* kSharedKey = "Software\\Velbrook\\Shared";
constexpr DWORD kBlobSize = 64 * 1024;

// args: value name prefix, count.
TWLTEST_CHILD(registry_writer) {
  HKEY key = CreateKey(HKEY_CURRENT_USER, kSharedKey);
  int count = std::atoi(args.at(1).c_str());
  for (int i = 0; i < count; ++i) {
    std::string name = args.at(0) + std::to_string(i);
    DWORD number = static_cast<DWORD>(i);
    LONG result = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
    if (result != ERROR_SUCCESS) {
      std::fprintf(stderr, "writing %s failed: %d\n", name.c_str(), static_cast<int>(result));
      return 1;
    }
  }
  RegCloseKey(key);
  return 0;
}

// A value whose bytes all repeat its generation number, rewritten forever.
std::vector<BYTE> Generation(DWORD generation) { return std::vector<BYTE>(kBlobSize, static_cast<BYTE>(generation)); }

TWLTEST_CHILD(registry_rewriter) {
  HKEY key = CreateKey(HKEY_CURRENT_USER, kSharedKey);
  for (DWORD generation = 1;; ++generation) {
    auto bytes = Generation(generation);
    if (RegSetValueExA(key, "Blob", 0, REG_BINARY, bytes.data(), kBlobSize) != ERROR_SUCCESS) return 1;
    WriteDword(key, ("Step" + std::to_string(generation % 500)).c_str(), generation);
  }
}

// args: the result that writing one value must give.
TWLTEST_CHILD(registry_write_expecting) {
  HKEY key = nullptr;
  LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velbrook", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr);
  if (result == ERROR_SUCCESS) {
    DWORD one = 1;
    result = RegSetValueExA(key, "FirstStart", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    RegCloseKey(key);
  }
  if (result == std::atol(args.at(0).c_str())) return 0;
  std::fprintf(stderr, "result %d\n", static_cast<int>(result));
  return 1;
}

// args: value name, number.
TWLTEST_CHILD(registry_set_number) {
  HKEY key = CreateKey(HKEY_CURRENT_USER, kSharedKey);
  const DWORD number = static_cast<DWORD>(std::atol(args.at(1).c_str()));
  const LONG result =
      RegSetValueExA(key, args.at(0).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegCloseKey(key);
  // Without the ordered exit's checkpoint, which waits for readers to end
  // and so for the parent's held read.
  std::_Exit(result == ERROR_SUCCESS ? 0 : 1);
}

// args: how many values to write while another program holds the
// database's lock. The process's calls may wait 2 s for it altogether;
// every write fails at once after that and tells what it did not save.
TWLTEST_CHILD(registry_write_while_locked) {
  static std::vector<std::string> reports;
  TwlSetRegistryReport([](void*, LPCSTR text) { reports.emplace_back(text); }, nullptr);
  TwlLimitRegistryWaits(2000);
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSharedKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 2;
  const int count = std::atoi(args.at(0).c_str());
  int failures = 0;
  for (int i = 0; i < count; ++i) {
    const std::string name = "Locked" + std::to_string(i);
    const DWORD number = static_cast<DWORD>(i);
    if (RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4) == ERROR_BUSY)
      ++failures;
  }
  RegCloseKey(key);
  int told = 0;
  for (const std::string& report : reports) {
    if (report.rfind("Not saved: HKEY_CURRENT_USER\\Software\\Velbrook\\Shared\\Locked", 0) == 0 &&
        report.find(std::string(" The settings database ") + std::getenv("TWL_REGISTRY") +
                    " is locked by another program.") != std::string::npos)
      ++told;
  }
  if (failures == count && told == count) return 0;
  std::fprintf(stderr, "%d writes failed busy, %d told\n", failures, told);
  for (const std::string& report : reports) std::fprintf(stderr, "  %s\n", report.c_str());
  // Without the ordered exit's fold of the log, which would wait too.
  std::_Exit(1);
}

bool ExitedCleanly(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

DWORD ReadNumber(HKEY key, const char* name) {
  const StoredValue value = ReadValue(key, name);
  DWORD number = 0;
  if (value.result == ERROR_SUCCESS && value.data.size() == sizeof number)
    std::memcpy(&number, value.data.data(), sizeof number);
  return number;
}

std::string Sqlite(const std::string& database, const std::string& sql) {
  std::string output;
  twltest::RunCommand("sqlite3 -batch '" + database + "' \"" + sql + "\" 2>&1", &output);
  return output;
}

// Runs a child with some variables of the environment changed.
int RunChildWithEnvironment(const std::vector<std::pair<const char*, const char*>>& changes,
                            const std::vector<std::string>& args) {
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const auto& [name, value] : changes) {
    const char* old = std::getenv(name);
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  int status = twltest::WaitChild(twltest::SpawnChild("registry_write_expecting", args));
  for (const auto& [name, value] : saved) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  return status;
}

// Besides the keys, the cases leave databases, folders and links in the
// sandbox and fallback folders in $TMPDIR, which a later run of a case
// would find in its way.
class RegistryProcesses : public RegistryCase {
 protected:
  void TearDown() override {
    RegistryCase::TearDown();
    namespace fs = std::filesystem;
    std::error_code ignored;
    const std::string sandbox = twltest::SandboxDir();
    for (const char* made : {"config/velbrook", "home", "a", "config-planted", "config-own", "dotfiles",
                             "planted-later", "not-a-database.sqlite", "file-not-folder"})
      fs::remove_all(sandbox + "/" + made, ignored);
    for (const auto& entry : fs::directory_iterator(std::getenv("TMPDIR"), ignored))
      if (entry.path().filename().string().rfind("twl-registry-", 0) == 0) fs::remove_all(entry.path(), ignored);
  }
};

TEST_F(RegistryProcesses, TwoWritersAtOnceLoseNothing) {
  pid_t first = twltest::SpawnChild("registry_writer", {"First", "1000"});
  pid_t second = twltest::SpawnChild("registry_writer", {"Second", "1000"});
  EXPECT_TRUE(ExitedCleanly(twltest::WaitChild(first)));
  EXPECT_TRUE(ExitedCleanly(twltest::WaitChild(second)));

  ScopedKey key;
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, kSharedKey, key.out(), KEY_READ), ERROR_SUCCESS);
  DWORD count = 0;
  for (DWORD index = 0;; ++index) {
    char name[32];
    DWORD length = sizeof name;
    LONG result = RegEnumValueA(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    ++count;
  }
  EXPECT_EQ(count, 2000u);
  for (const char* prefix : {"First", "Second"}) {
    for (DWORD i = 0; i < 1000; ++i) {
      std::string name = prefix + std::to_string(i);
      StoredValue value = ReadValue(key.get(), name.c_str());
      ASSERT_EQ(value.result, ERROR_SUCCESS) << name;
      ASSERT_EQ(value.data, (std::vector<BYTE>{BYTE(i), BYTE(i >> 8), 0, 0})) << name;
    }
  }
}

TEST_F(RegistryProcesses, WriterKilledMidWriteLeavesAWholeDatabase) {
  pid_t writer = twltest::SpawnChild("registry_rewriter");
  ScopedKey key;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Let it write for a while: until it has gone round its step values once.
  while (std::chrono::steady_clock::now() < deadline) {
    if (!key.get()) OpenKey(HKEY_CURRENT_USER, kSharedKey, key.out(), KEY_READ);
    if (key.get() && ReadValue(key.get(), "Step499").result == ERROR_SUCCESS) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(writer, SIGKILL);
  int status = twltest::WaitChild(writer);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";
  ASSERT_NE(key.get(), nullptr);

  const std::string database = std::getenv("TWL_REGISTRY");
  EXPECT_EQ(Sqlite(database, "PRAGMA integrity_check"), "ok\n");
  StoredValue blob = ReadValue(key.get(), "Blob");
  ASSERT_EQ(blob.result, ERROR_SUCCESS);
  ASSERT_EQ(blob.data.size(), kBlobSize);
  EXPECT_EQ(blob.data, Generation(blob.data[0])) << "a value is the old one or the new one, never a mix";

  // The database takes writes again at once.
  ScopedKey writable(CreateKey(HKEY_CURRENT_USER, kSharedKey));
  WriteDword(writable.get(), "AfterKill", 1);
  EXPECT_EQ(ReadValue(key.get(), "AfterKill").result, ERROR_SUCCESS);
}

// A process that ends in order folds its writes back into the database
// file and empties the log, while another process (this one) still has the
// database open: the file alone holds every value. One killed leaves its
// log, which the next ordered end folds in.
TEST_F(RegistryProcesses, AnOrderedEndLeavesEveryValueInTheDatabaseFileAndTheLogEmpty) {
  const std::string database = std::getenv("TWL_REGISTRY");
  const std::string log = database + "-wal";
  ScopedKey key(CreateKey(HKEY_CURRENT_USER, kSharedKey));
  WriteDword(key.get(), "Before", 1);
  ASSERT_GT(std::filesystem::file_size(log), 0u) << "this process's write is in the log";

  EXPECT_TRUE(ExitedCleanly(twltest::WaitChild(twltest::SpawnChild("registry_writer", {"Ordered", "300"}))));
  EXPECT_EQ(std::filesystem::exists(log) ? std::filesystem::file_size(log) : 0u, 0u);
  const std::string copy = twltest::MakeTempDir("copied") + "/registry.sqlite";
  // Copied by another process: closing a descriptor of the file here would
  // drop this process's locks on it (POSIX locks are the process's), and
  // the next process to end would take itself for the database's last user
  // and delete the log this process still writes to.
  ASSERT_EQ(twltest::RunCommand("cp '" + database + "' '" + copy + "'"), 0);
  EXPECT_EQ(Sqlite(copy, "SELECT count(*) FROM registry WHERE name LIKE 'Ordered%' OR name = 'Before'"), "301\n");

  pid_t killed = twltest::SpawnChild("registry_rewriter");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ReadValue(key.get(), "Step10").result != ERROR_SUCCESS && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(killed, SIGKILL);
  twltest::WaitChild(killed);
  EXPECT_GT(std::filesystem::file_size(log), 0u);
  EXPECT_TRUE(ExitedCleanly(twltest::WaitChild(twltest::SpawnChild("registry_writer", {"Again", "1"}))));
  EXPECT_EQ(std::filesystem::exists(log) ? std::filesystem::file_size(log) : 0u, 0u);
}

TEST_F(RegistryProcesses, OtherToolsSeeTheValuesInTheDatabase) {
  ScopedKey key(CreateKey(HKEY_CURRENT_USER, "Software\\Velbrook\\Velbrook Tunewell\\PluginData\\Pictolan"));
  WriteDword(key.get(), "DisplayTime", 5000);
  const std::string database = std::getenv("TWL_REGISTRY");
  EXPECT_EQ(Sqlite(database, "SELECT path, name, type, hex(data) FROM registry WHERE name = 'DisplayTime'"),
            "HKEY_CURRENT_USER\\Software\\Velbrook\\Velbrook Tunewell\\PluginData\\Pictolan|DisplayTime|4|88130000\n");
}

TEST_F(RegistryProcesses, DatabaseLivesInTheUsersConfigurationFolder) {
  const std::string sandbox = twltest::SandboxDir();
  const std::string config = sandbox + "/config";
  const std::string home = sandbox + "/home";
  std::string success = std::to_string(ERROR_SUCCESS);

  EXPECT_TRUE(ExitedCleanly(
      RunChildWithEnvironment({{"TWL_REGISTRY", nullptr}, {"XDG_CONFIG_HOME", config.c_str()}}, {success})));
  EXPECT_TRUE(std::filesystem::is_regular_file(config + "/velbrook/registry.sqlite"));

  EXPECT_TRUE(ExitedCleanly(RunChildWithEnvironment(
      {{"TWL_REGISTRY", nullptr}, {"XDG_CONFIG_HOME", nullptr}, {"HOME", home.c_str()}}, {success})));
  EXPECT_TRUE(std::filesystem::is_regular_file(home + "/.config/velbrook/registry.sqlite"));

  const std::string nested = sandbox + "/a/b/registry.sqlite";
  EXPECT_TRUE(ExitedCleanly(RunChildWithEnvironment({{"TWL_REGISTRY", nested.c_str()}}, {success})));
  EXPECT_TRUE(std::filesystem::is_regular_file(nested));
}

// The registry's folder is made by the program when it is missing; a link
// someone placed there first (even one that leads nowhere yet) is not
// followed: the registry lives in a fresh private folder in $TMPDIR for
// that run. A folder that is there already, a link of the user's to a
// folder of theirs among them, is used as it is.
TEST_F(RegistryProcesses, AFolderTheProgramMakesIsItsOwnOrAFreshOneHoldsTheRegistry) {
  namespace fs = std::filesystem;
  const std::string sandbox = twltest::SandboxDir();
  const std::string success = std::to_string(ERROR_SUCCESS);
  const std::string planted = sandbox + "/config-planted";
  fs::create_directories(planted + "/config");
  fs::create_directory_symlink(sandbox + "/planted-later", planted + "/config/velbrook");
  const std::string temporary = std::getenv("TMPDIR");
  const auto fallbacks = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(temporary))
      if (entry.path().filename().string().rfind("twl-registry-", 0) == 0) found.push_back(entry.path().string());
    return found;
  };
  ASSERT_TRUE(fallbacks().empty());
  EXPECT_TRUE(ExitedCleanly(RunChildWithEnvironment(
      {{"TWL_REGISTRY", nullptr}, {"XDG_CONFIG_HOME", (planted + "/config").c_str()}}, {success})));
  EXPECT_FALSE(fs::exists(sandbox + "/planted-later")) << "nothing made where the link leads";
  const std::vector<std::string> made = fallbacks();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(fs::is_regular_file(made[0] + "/registry.sqlite"));
  EXPECT_EQ(fs::status(made[0]).permissions(), fs::perms::owner_all);

  const std::string own = sandbox + "/config-own";
  fs::create_directories(own + "/config");
  fs::create_directories(sandbox + "/dotfiles/velbrook");
  fs::create_directory_symlink(sandbox + "/dotfiles/velbrook", own + "/config/velbrook");
  EXPECT_TRUE(ExitedCleanly(
      RunChildWithEnvironment({{"TWL_REGISTRY", nullptr}, {"XDG_CONFIG_HOME", (own + "/config").c_str()}}, {success})));
  EXPECT_TRUE(fs::is_regular_file(sandbox + "/dotfiles/velbrook/registry.sqlite"));
  EXPECT_EQ(fallbacks().size(), 1u);
}

TEST_F(RegistryProcesses, ForeignFileIsRefusedAndLeftAlone) {
  const std::string path = twltest::SandboxDir() + "/not-a-database.sqlite";
  std::string garbage(8192, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 31 + 7);
  twltest::WriteFile(path, garbage);
  EXPECT_TRUE(ExitedCleanly(
      RunChildWithEnvironment({{"TWL_REGISTRY", path.c_str()}}, {std::to_string(ERROR_BADDB)})));
  EXPECT_EQ(twltest::ReadFile(path), garbage);

  const std::string unreachable = twltest::SandboxDir() + "/file-not-folder";
  twltest::WriteFile(unreachable, "x");
  const std::string below = unreachable + "/registry.sqlite";
  EXPECT_TRUE(ExitedCleanly(
      RunChildWithEnvironment({{"TWL_REGISTRY", below.c_str()}}, {std::to_string(ERROR_CANTOPEN)})));
}

// Tests give each case a database of its own: after the control, the next
// call opens the database $TWL_REGISTRY names then, and the one before
// keeps, in its own file, what was written to it.
TEST_F(RegistryProcesses, TheTestControlOpensTheDatabaseTheVariableNamesNow) {
  const std::string first = std::getenv("TWL_REGISTRY");
  const std::string second = twltest::SandboxDir() + "/second.sqlite";
  WriteDword(ScopedKey(CreateKey(HKEY_CURRENT_USER, kSharedKey)).get(), "First", 1);
  setenv("TWL_REGISTRY", second.c_str(), 1);
  TwlTestReopenRegistry();
  HKEY opened = nullptr;
  EXPECT_EQ(OpenKey(HKEY_CURRENT_USER, kSharedKey, &opened), ERROR_FILE_NOT_FOUND) << "a fresh database";
  WriteDword(ScopedKey(CreateKey(HKEY_CURRENT_USER, kSharedKey)).get(), "Second", 2);
  EXPECT_EQ(Sqlite(first, "SELECT name FROM registry WHERE name LIKE 'First' OR name LIKE 'Second'"), "First\n");
  EXPECT_EQ(Sqlite(second, "SELECT name FROM registry WHERE name LIKE 'First' OR name LIKE 'Second'"), "Second\n");

  setenv("TWL_REGISTRY", first.c_str(), 1);
  TwlTestReopenRegistry();
  ScopedKey again(CreateKey(HKEY_CURRENT_USER, kSharedKey));
  EXPECT_EQ(ReadValue(again.get(), "First").result, ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(again.get(), "Second").result, ERROR_FILE_NOT_FOUND);
}

// A writer of another process, as far as the database's locks go: a
// connection of this process's own that holds the write lock.
TEST_F(RegistryProcesses, AKeyThatIsThereOpensWhileAnotherWriterHoldsTheDatabase) {
  RegCloseKey(CreateKey(HKEY_CURRENT_USER, kSharedKey));
  RegCloseKey(CreateKey(HKEY_CURRENT_USER, "Software\\Classes\\.mp3"));
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open_v2(std::getenv("TWL_REGISTRY"), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  struct Case {
    HKEY root;
    const char* path;
    DWORD disposition = 0;
    LONG result = -1;
  };
  Case cases[] = {{HKEY_CURRENT_USER, kSharedKey}, {HKEY_CLASSES_ROOT, ".mp3"},
                  {HKEY_CURRENT_USER, "Software\\Velbrook\\Shared\\New"}};
  std::atomic<int> done{0};
  std::thread opener([&] {
    for (Case& one : cases) {
      HKEY key = nullptr;
      one.result = RegCreateKeyExA(one.root, one.path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &one.disposition);
      if (key) RegCloseKey(key);
      ++done;
    }
  });
  // The two that are there open at once; the new one waits for the writer.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (done < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GE(done.load(), 2) << "opening a key that is there waited for the other writer";
  sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  opener.join();
  for (const Case& one : cases) {
    EXPECT_EQ(one.result, ERROR_SUCCESS) << one.path;
    EXPECT_EQ(one.disposition, &one == &cases[2] ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY) << one.path;
  }
}

// A program whose exit saves its settings while another program keeps the
// database locked waits a few seconds for it in all, not a minute at each
// write, and tells each value it could not save.
TEST_F(RegistryProcesses, WaitsForALockedDatabaseEndWithinTheProcesssLimit) {
  RegCloseKey(CreateKey(HKEY_CURRENT_USER, kSharedKey));
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open_v2(std::getenv("TWL_REGISTRY"), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const pid_t writer = twltest::SpawnChild("registry_write_while_locked", {"5"});
  // Five writes waiting their usual minute each would take five.
  int status = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (waitpid(writer, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool ended = waitpid(writer, &status, WNOHANG) != 0;
  if (!ended) kill(writer, SIGKILL);
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  if (!ended) twltest::WaitChild(writer);
  ASSERT_TRUE(ended) << "the writes waited past the limit";
  EXPECT_TRUE(ExitedCleanly(status));
}

// A thread that holds its reads shares one read transaction between them,
// so another process's write is not seen at once; it is once the thread
// waits (for time, an object or messages), this process writes, another of
// its threads reads, or the hold ends.
TEST_F(RegistryProcesses, HeldReadsSeeAnotherProcesssWriteOnceTheirTransactionEnds) {
  ScopedKey key(CreateKey(HKEY_CURRENT_USER, kSharedKey));
  HANDLE signalled = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  ASSERT_NE(signalled, nullptr);
  struct Case {
    const char* what;
    std::function<void()> end;
  };
  const Case cases[] = {
      {"a sleep", [] { Sleep(1); }},
      {"a wait for an object", [&] { WaitForSingleObject(signalled, 0); }},
      {"a wait for messages",
       [] {
         MSG message;
         PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
         if (PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0)) GetMessageA(&message, nullptr, 0, 0);
       }},
      {"a write of this process", [&] { WriteDword(key.get(), "Own", 1); }},
      {"another thread's read", [&] { std::thread([&] { ReadNumber(key.get(), "Number"); }).join(); }},
      {"the end of the hold", [] { TwlHoldRegistryReads(FALSE); }},
  };
  DWORD number = 1;
  WriteDword(key.get(), "Number", number);
  for (const Case& one : cases) {
    SCOPED_TRACE(one.what);
    TwlHoldRegistryReads(TRUE);
    EXPECT_EQ(ReadNumber(key.get(), "Number"), number);
    ++number;
    ASSERT_TRUE(ExitedCleanly(twltest::WaitChild(
        twltest::SpawnChild("registry_set_number", {"Number", std::to_string(number)}))));
    EXPECT_EQ(ReadNumber(key.get(), "Number"), number - 1) << "the held reads' transaction was not shared";
    one.end();
    EXPECT_EQ(ReadNumber(key.get(), "Number"), number);
    TwlHoldRegistryReads(FALSE);
  }
  // Holds nest: the reads stay held until the last one ends.
  TwlHoldRegistryReads(TRUE);
  TwlHoldRegistryReads(TRUE);
  EXPECT_EQ(ReadNumber(key.get(), "Number"), number);
  TwlHoldRegistryReads(FALSE);
  ASSERT_TRUE(ExitedCleanly(twltest::WaitChild(
      twltest::SpawnChild("registry_set_number", {"Number", std::to_string(number + 1)}))));
  EXPECT_EQ(ReadNumber(key.get(), "Number"), number);
  TwlHoldRegistryReads(FALSE);
  EXPECT_EQ(ReadNumber(key.get(), "Number"), number + 1);
  CloseHandle(signalled);
}

}  // namespace
