// twl started headless as a user starts it: what its start writes to the
// log and the registry, where the settings go, requirements that end the
// start, and the stop signals that end it in order.
#include <signal.h>
#include <sqlite3.h>

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "FreshRegistryCase.h"
#include "ProgramFolder.h"
#include "app/core/SystemInfo.h"
#include "support/TestPaths.h"

using programtest::Contains;
using programtest::kDone;
using programtest::kSettingsPath;
using programtest::NewProgramFolder;

namespace {


// Runs twl until its start is done, then stops it with the signal;
// answers its exit code.
int RunUntilStarted(const std::string& folder, int stopSignal = SIGTERM) {
  const pid_t pid = programtest::Start(folder, {});
  const bool started = programtest::WaitForText(folder + "/Log.txt", kDone);
  kill(pid, stopSignal);
  const int code = programtest::Wait(pid);
  EXPECT_TRUE(started) << programtest::ReadText(folder + "/Log.txt") << programtest::ReadText(folder + "/stderr.txt");
  return code;
}

// A value as sqlite3 shows the registry: "type|hex of the data", empty
// when it is not there.
std::string StoredValue(const char* hive, const char* name) {
  const char* database = std::getenv("TWL_REGISTRY");
  EXPECT_NE(database, nullptr);
  std::string output;
  const std::string query = std::string("select type || '|' || hex(data) from registry where path = '") + hive +
                            "\\" + kSettingsPath + "' and name = '" + name + "';";
  EXPECT_EQ(twltest::RunCommand("sqlite3 '" + std::string(database) + "' \"" + query + "\"", &output), 0);
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

unsigned long long MemTotalBytes() {
  const std::string meminfo = programtest::ReadText("/proc/meminfo");
  const size_t at = meminfo.find("MemTotal:");
  return at == std::string::npos ? 0 : std::stoull(meminfo.substr(at + 9)) * 1024;
}

HKEY CreateKey(HKEY root, const char* path) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  return key;
}

}  // namespace

class TwlRun : public programtest::FreshRegistryCase {};

TEST_F(TwlRun, HeadlessStartLogsTheMachineAndKeepsItsSettings) {
  const std::string folder = NewProgramFolder("program");
  ASSERT_EQ(RunUntilStarted(folder), 0);
  const std::string log = programtest::ReadText(folder + "/Log.txt");
  std::string processors;
  ASSERT_EQ(twltest::RunCommand("nproc --all", &processors), 0);
  const std::string processorLine =
      Trimmed(processors) == "1" ? "single processor system" : Trimmed(processors) + " processor system";
  const std::string lines[] = {
      "\r\nVelbrook Tunewell Version 1.75 build 64 started (instance 0)\r\n\r\n",
      "Windows XP Professional (NT 5.1) build a28h detected\r\n",
      "\r\n" + processorLine + "\r\n",
      "physical memory: " + std::string(FormatByteSize(static_cast<LONGLONG>(MemTotalBytes())).c_str()) + ", free: ",
      "DirectX 7 detected\r\n",  // DirectDraw's interfaces tell the version exactly
      "-------- loading plugins --------\r\nfinished loading plugins\r\n",
      std::string(kDone) + "\r\n\r\n",
  };
  size_t from = 0;
  for (const std::string& line : lines) {
    const size_t at = log.find(line, from);
    EXPECT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    if (at != std::string::npos) from = at;
  }
  EXPECT_FALSE(Contains(log, "WARNING")) << log;

  EXPECT_EQ(StoredValue("HKEY_CURRENT_USER", "AppDir"), "1|" + Hex(folder + "/" + std::string(1, '\0')));
  EXPECT_EQ(StoredValue("HKEY_CURRENT_USER", "FirstStart"), "4|00000000");
  EXPECT_EQ(StoredValue("HKEY_LOCAL_MACHINE", "AppDir"), "");
}

// A snapshot folder that is not there is said on stderr at each request,
// and the program goes on: once the folder is made, the next request
// writes its pictures (numbered after the failed one).
TEST_F(TwlRun, SnapshotsIntoAMissingFolderSayWhyAndComeOnceItIsThere) {
  const std::string folder = NewProgramFolder("shots");
  const std::string shots = folder + "/not-yet";
  const pid_t pid = programtest::Start(folder, {}, {"TWL_SNAPSHOT_DIR=" + shots});
  programtest::RunningProgram running(pid);
  ASSERT_TRUE(programtest::WaitForText(folder + "/Log.txt", kDone)) << programtest::ReadText(folder + "/stderr.txt");
  kill(pid, SIGUSR1);
  EXPECT_TRUE(programtest::WaitForText(folder + "/stderr.txt", "twl: cannot write the snapshots in " + shots + "\n"))
      << programtest::ReadText(folder + "/stderr.txt");
  ASSERT_TRUE(std::filesystem::create_directory(shots));
  kill(pid, SIGUSR1);
  EXPECT_TRUE(programtest::WaitForText(shots + "/screen-2.png", "PNG"));
  EXPECT_EQ(running.Stop(), 0);
  EXPECT_EQ(programtest::CountLineEnds(programtest::ReadText(folder + "/stderr.txt"),
                                       "cannot write the snapshots in " + shots),
            1u);
}

// The log window keeps its place when it is destroyed, which the ordered
// Exit does near its end: the value shows that Exit ran.
TEST_F(TwlRun, StopSignalsEndItInOrderWithZero) {
  for (int stop : {SIGINT, SIGTERM}) {
    HKEY settings = CreateKey(HKEY_CURRENT_USER, kSettingsPath);
    RegDeleteValueA(settings, "LogWindow_WindowRect");
    RegCloseKey(settings);
    const std::string folder = NewProgramFolder("stop");
    EXPECT_EQ(RunUntilStarted(folder, stop), 0) << strsignal(stop);
    EXPECT_TRUE(Contains(programtest::ReadText(folder + "/Log.txt"), kDone));
    const std::string place = StoredValue("HKEY_CURRENT_USER", "LogWindow_WindowRect");
    EXPECT_EQ(place.substr(0, 2), "3|") << strsignal(stop) << ": " << place;
    EXPECT_EQ(place.size(), 2u + 32u) << strsignal(stop) << ": 16 bytes";
    // What it wrote is in the database file itself, the log emptied.
    const std::string log = std::string(std::getenv("TWL_REGISTRY")) + "-wal";
    EXPECT_EQ(std::filesystem::exists(log) ? std::filesystem::file_size(log) : 0u, 0u) << strsignal(stop);
  }
}

// A playlist of files that cannot be played is walked entry after entry,
// each end handled as the next starts; a stop signal at any point of the
// walk still ends the program in order. The signal's request once raced
// with the handling of an end, which took it away: one run per point.
TEST_F(TwlRun, AStopSignalEndsItWhileItWalksAPlaylistOfUnplayableFiles) {
  const std::string media = twltest::MakeTempDir("missing");
  // Far more entries than the last point: a walk runs ahead of the test's
  // look at the log and its signal by hundreds of entries.
  constexpr int kEntries = 10000;
  std::string list;
  for (int entry = 1; entry <= kEntries; ++entry) list += media + "/missing" + std::to_string(entry) + ".wav\n";
  twltest::WriteFile(media + "/list.m3u", list);
  for (int point : {3, 150, 500, 850}) {
    const std::string folder = NewProgramFolder("walk");
    programtest::InstallWavPlayer(folder);
    const pid_t pid = programtest::Start(folder, {"-l", media + "/list.m3u", "-p"});
    programtest::KillAtExit ending(pid);
    const std::string playing = "playing 'file://" + media + "/missing" + std::to_string(point) + ".wav'";
    const bool reached = programtest::WaitForText(folder + "/Log.txt", playing);
    kill(pid, SIGTERM);
    EXPECT_EQ(programtest::WaitAtMost(pid, 30), 0) << "signalled at entry " << point;
    EXPECT_TRUE(reached) << point << "\n" << programtest::ReadText(folder + "/stderr.txt");
    const std::string log = programtest::ReadText(folder + "/Log.txt");
    EXPECT_FALSE(Contains(log, "playing 'file://" + media + "/missing" + std::to_string(kEntries) + ".wav'"))
        << "the walk ran out first";
  }
}

TEST_F(TwlRun, SettingsGoWhereTheKeyIsAndAnotherAppDirIsKept) {
  RegCloseKey(CreateKey(HKEY_LOCAL_MACHINE, kSettingsPath));
  const std::string folder = NewProgramFolder("machine");
  ASSERT_EQ(RunUntilStarted(folder), 0);
  EXPECT_EQ(StoredValue("HKEY_LOCAL_MACHINE", "AppDir"), "1|" + Hex(folder + "/" + std::string(1, '\0')));
  EXPECT_EQ(StoredValue("HKEY_LOCAL_MACHINE", "FirstStart"), "4|00000000");
  EXPECT_EQ(StoredValue("HKEY_CURRENT_USER", "AppDir"), "") << "nothing under the user";

  const std::string other = NewProgramFolder("other");
  ASSERT_EQ(RunUntilStarted(other), 0);
  EXPECT_EQ(StoredValue("HKEY_LOCAL_MACHINE", "AppDir"), "1|" + Hex(folder + "/" + std::string(1, '\0')))
      << "the first folder stays";
}

TEST_F(TwlRun, DirectXTwoEndsTheStartWithItsMessage) {
  HKEY key = CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\DirectX");
  const BYTE two[8] = {0, 0, 0, 2, 0, 0, 0, 0};
  ASSERT_EQ(RegSetValueExA(key, "InstalledVersion", 0, REG_BINARY, two, 8), ERROR_SUCCESS);
  RegCloseKey(key);
  const std::string folder = NewProgramFolder("directx");
  const pid_t pid = programtest::Start(folder, {});
  EXPECT_EQ(programtest::Wait(pid), 1);
  const std::string text =
      "The player needs DirectX 3 or higher (DirectX 2 was detected). Please install DirectX 3 or higher.";
  EXPECT_TRUE(Contains(programtest::ReadText(folder + "/stderr.txt"), "[message box] DirectX error: " + text))
      << programtest::ReadText(folder + "/stderr.txt");
  const std::string log = programtest::ReadText(folder + "/Log.txt");
  EXPECT_TRUE(Contains(log, " - a fatal error occurred:\r\nDirectX error\r\n" + text + "\r\n\r\n")) << log;
  EXPECT_FALSE(Contains(log, kDone));
  EXPECT_EQ(StoredValue("HKEY_CURRENT_USER", "FirstStart"), "") << "the start never completed";
}

// A settings file the player cannot use ends the start with the fatal
// registry text, the file's path and the reason; a damaged one keeps
// every byte.
TEST_F(TwlRun, AnUnusableSettingsFileEndsTheStartNamingTheFileAndWhy) {
  const std::string made = twltest::MakeTempDir("made") + "/sound.sqlite";
  ASSERT_EQ(twltest::RunCommand("sqlite3 '" + made +
                                "' 'CREATE TABLE t(x); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c"
                                " WHERE i < 300) INSERT INTO t SELECT randomblob(200) FROM c;'"),
            0);
  std::string damaged = programtest::ReadText(made);
  ASSERT_GT(damaged.size(), 9 * 4096u);
  for (size_t page = 1; page < 8; ++page)
    for (size_t i = 0; i < 43; ++i) damaged[page * 4096 + i] = static_cast<char>(0x5A ^ i);
  const struct {
    const char* why;
    std::string bytes;  // none: a folder stands there
    const char* reason;
  } cases[] = {
      {"pages 2 to 8 damaged", damaged, " is damaged. It was left as it is: nothing is written to it."},
      {"random bytes", std::string(65536, '\x9c'), " is not a settings database."},
      {"a folder", "", " is a folder, not a file."},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.why);
    const std::string folder = NewProgramFolder("unusable");
    const std::string database = folder + "/settings.sqlite";
    if (one.bytes.empty()) {
      ASSERT_TRUE(std::filesystem::create_directory(database));
    } else {
      twltest::WriteFile(database, one.bytes);
    }
    const pid_t pid = programtest::Start(folder, {}, {"TWL_REGISTRY=" + database});
    EXPECT_EQ(programtest::WaitAtMost(pid, 60), 1);
    const std::string told = programtest::ReadText(folder + "/stderr.txt");
    EXPECT_TRUE(Contains(told, "[message box] Fatal error: Unable to open registry key.\n\nThe settings database " +
                                   database + one.reason))
        << told;
    if (!one.bytes.empty()) {
      EXPECT_TRUE(programtest::ReadText(database) == one.bytes) << "the file was changed";
    }
  }
}

// Another program (a database browser in a transaction) holds the settings
// database's write lock as the player ends: the exit waits a few seconds
// for it in all, not a minute at each write, logs each setting it could
// not save, and ends with 0.
TEST_F(TwlRun, AnExitWhileAnotherProgramLocksTheSettingsLogsWhatWasNotSaved) {
  const std::string folder = NewProgramFolder("locked");
  const pid_t pid = programtest::StartUntilDone(folder, 0, {});
  programtest::KillAtExit killer(pid);
  // The start's last write marks it no first start any more.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (StoredValue("HKEY_CURRENT_USER", "FirstStart") != "4|00000000" && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(StoredValue("HKEY_CURRENT_USER", "FirstStart"), "4|00000000");
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open_v2(std::getenv("TWL_REGISTRY"), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const int code = programtest::Stop(pid);  // -1 when it did not end within 30 s
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(code, 0);
  const std::string log = programtest::ReadText(folder + "/Log.txt");
  EXPECT_TRUE(Contains(log, std::string("Not saved: HKEY_CURRENT_USER\\") + kSettingsPath + "\\")) << log;
  EXPECT_TRUE(Contains(log, std::string(" is locked by another program.\r\n"))) << log;
}

TEST_F(TwlRun, AProgramPathLongerThan258CharactersStarts) {
  const std::string folder = twltest::MakeTempDir("long") + "/" + std::string(100, 'a') + "/" +
                             std::string(100, 'b') + "/" + std::string(60, 'c');
  ASSERT_GT(folder.size() + 4, 258u);
  programtest::InstallProgram(folder, programtest::BuiltTwl());
  ASSERT_EQ(RunUntilStarted(folder), 0);
  EXPECT_TRUE(Contains(programtest::ReadText(folder + "/Log.txt"), "started (instance 0)"));
  EXPECT_EQ(StoredValue("HKEY_CURRENT_USER", "AppDir"), "1|" + Hex(folder + "/" + std::string(1, '\0')));
}
