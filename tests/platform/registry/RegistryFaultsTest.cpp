// A settings database the registry cannot use: damaged, foreign, a folder
// or a pipe at its path, a full file system, a folder or file the user may
// not write. Each call answers a code, the fault names the file and the
// reason, and a file SQLite finds damaged keeps every byte.
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "RegistryTestKey.h"
#include "support/TestPaths.h"

namespace {

constexpr const char* kFaultKey = "Software\\Velbrook\\Velbrook Tunewell";

// Root writes any file whatever its mode: without these capabilities in
// its effective set it meets a mode as an ordinary user does.
bool DropFileOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct capabilities[2]{};
  if (syscall(SYS_capget, &header, capabilities) != 0) return false;
  capabilities[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
  return syscall(SYS_capset, &header, capabilities) == 0;
}

// A file system of 64 KiB mounted over `folder` in a mount namespace of
// this process alone, and filled to the last block.
bool MountFullFileSystem(const std::string& folder) {
  if (unshare(CLONE_NEWNS) != 0) return false;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
  const int fill = open((folder + "/fill").c_str(), O_WRONLY | O_CREAT, 0600);
  if (fill < 0) return false;
  const std::string block(4096, 'f');
  while (write(fill, block.data(), block.size()) > 0) {
  }
  const bool full = errno == ENOSPC;
  close(fill);
  return full;
}

// A file size limit (ulimit -f) of 8 KiB, which the database's log passes
// at its first commit.
bool LimitFileSizes() {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = 8 * 1024;
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// args: the database, the result creating the settings key and writing a
// value there must give, words its fault must hold, and how the child
// runs: "as-is", "without-override" (root's file permission override
// dropped), "full-file-system" (a full file system over the database's
// folder) or "file-size-limit".
TWLTEST_CHILD(registry_fault) {
  const std::string& database = args.at(0);
  const std::string& how = args.at(3);
  const std::string folder = database.substr(0, database.rfind('/'));
  if (how == "without-override" && !DropFileOverride()) return 2;
  if (how == "full-file-system" && !MountFullFileSystem(folder)) return 3;
  if (how == "file-size-limit" && !LimitFileSizes()) return 4;
  setenv("TWL_REGISTRY", database.c_str(), 1);
  HKEY key = nullptr;
  LONG result =
      RegCreateKeyExA(HKEY_CURRENT_USER, kFaultKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (result == ERROR_SUCCESS) {
    const char folderText[] = "/opt/twl/";
    result = RegSetValueExA(key, "AppDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folderText), sizeof folderText);
    RegCloseKey(key);
  }
  char fault[2048] = "";
  TwlGetRegistryFault(fault, sizeof fault);
  const bool named = std::strstr(fault, args.at(2).c_str()) && std::strstr(fault, "The settings database /");
  if (result == std::atol(args.at(1).c_str()) && named) return 0;
  std::fprintf(stderr, "result %ld, fault \"%s\"\n", static_cast<long>(result), fault);
  return 1;
}

// args: the database, and how many values to write there.
TWLTEST_CHILD(registry_fill) {
  setenv("TWL_REGISTRY", args.at(0).c_str(), 1);
  HKEY key = CreateKey(HKEY_CURRENT_USER, kFaultKey);
  const std::string text(200, 's');
  for (int i = 0; i < std::atoi(args.at(1).c_str()); ++i) {
    const std::string name = "Value" + std::to_string(i);
    if (RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), 201) !=
        ERROR_SUCCESS)
      return 1;
  }
  RegCloseKey(key);
  return 0;
}

// The exit status of a child, or -1 when it had not ended within 30 s (a
// hang fails the case instead of stopping the suite).
int WaitAtMost30s(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

bool EndedCleanly(int status) { return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// A sound settings database of some dozens of pages, made by the registry.
std::string SoundDatabase() {
  const std::string path = twltest::MakeTempDir("sound") + "/registry.sqlite";
  EXPECT_TRUE(EndedCleanly(WaitAtMost30s(twltest::SpawnChild("registry_fill", {path, "300"}))));
  return twltest::ReadFile(path);
}

std::string Random64K() {
  std::string bytes(64 * 1024, '\0');
  unsigned state = 12345;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 16);
  }
  return bytes;
}

// 300 bytes of noise over the starts of pages 2 to 8.
std::string PagesDamaged(std::string bytes) {
  constexpr size_t kPage = 4096;
  for (size_t page = 1; page < 8; ++page)
    for (size_t i = 0; i < 43 && page * kPage + i < bytes.size(); ++i)
      bytes[page * kPage + i] = static_cast<char>(0xA5 ^ (i * 7));
  return bytes;
}

std::string HeaderZeroed(std::string bytes) {
  std::fill(bytes.begin(), bytes.begin() + 100, '\0');
  return bytes;
}

class RegistryFaults : public ::testing::Test {};

// A file SQLite finds damaged or does not know: refused before anything
// is written, named with its reason, left byte for byte as it was.
TEST_F(RegistryFaults, ADamagedOrForeignFileIsNamedAndNeverWritten) {
  const std::string sound = SoundDatabase();
  ASSERT_GT(sound.size(), 9 * 4096u);
  const struct {
    const char* why;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"64 KB of random bytes", Random64K(), "is not a settings database"},
      {"cut to half", sound.substr(0, sound.size() / 2), "is damaged"},
      {"its header zeroed", HeaderZeroed(sound), "is not a settings database"},
      {"300 bytes damaged in pages 2 to 8", PagesDamaged(sound), "is damaged"},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.why);
    const std::string path = twltest::MakeTempDir("damaged") + "/registry.sqlite";
    twltest::WriteFile(path, one.bytes);
    EXPECT_TRUE(EndedCleanly(WaitAtMost30s(twltest::SpawnChild(
        "registry_fault", {path, std::to_string(ERROR_BADDB), path + " " + one.reason, "as-is"}))));
    EXPECT_TRUE(twltest::ReadFile(path) == one.bytes) << "the damaged file was changed";
  }
}

// What stands at the path, or around it, is no file the database can be
// kept in: each is named with its reason, and none makes the call wait.
TEST_F(RegistryFaults, WhatCannotHoldTheDatabaseIsNamedWithItsReason) {
  struct Case {
    const char* why;
    void (*make)(const std::string& database);
    LONG result;
    const char* reason;  // after the path of the file at fault
    const char* how;
    const char* faultyFile = "";  // beside the database, when it is not the database itself
  };
  const Case cases[] = {
      {"a folder at its path", [](const std::string& db) { mkdir(db.c_str(), 0700); }, ERROR_CANTOPEN,
       " is a folder, not a file.", "as-is"},
      {"a named pipe at its path", [](const std::string& db) { mkfifo(db.c_str(), 0600); }, ERROR_CANTOPEN,
       " is not a regular file", "as-is"},
      {"a named pipe at its log's path", [](const std::string& db) { mkfifo((db + "-wal").c_str(), 0600); },
       ERROR_CANTOPEN, " is not a regular file", "as-is", "-wal"},
      {"a folder the user may not write",
       [](const std::string& db) { chmod(db.substr(0, db.rfind('/')).c_str(), 0500); }, ERROR_CANTOPEN,
       " cannot be opened or written: access denied.", "without-override"},
      {"a file the user may not write",
       [](const std::string& db) {
         twltest::WriteFile(db, "");
         chmod(db.c_str(), 0400);
       },
       ERROR_ACCESS_DENIED, " cannot be opened or written: access denied.", "without-override"},
      {"a full file system", [](const std::string&) {}, ERROR_DISK_FULL, " cannot be written: the disk is full.",
       "full-file-system"},
      // Ended by SIGXFSZ unless the signal is ignored.
      {"a file size limit", [](const std::string&) {}, ERROR_FILE_TOO_LARGE,
       " cannot be written: a file could not grow past the file size limit", "file-size-limit"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.why);
    const std::string folder = twltest::MakeTempDir("unusable");
    const std::string path = folder + "/registry.sqlite";
    one.make(path);
    const int status = WaitAtMost30s(twltest::SpawnChild(
        "registry_fault", {path, std::to_string(one.result), path + one.faultyFile + one.reason, one.how}));
    EXPECT_TRUE(EndedCleanly(status)) << "status " << status;
    chmod(folder.c_str(), 0700);
  }
}

}  // namespace
