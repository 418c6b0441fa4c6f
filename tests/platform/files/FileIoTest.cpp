// Creation modes, reading, writing, the file pointer and the file size.
#include <gtest/gtest.h>
#include <windows.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "FileTestHelpers.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

using filetest::Open;

// Runs each creation mode once on a missing and once on an existing file, and checks the handle,
// the last error and what is left on disk.
TEST(CreateFile, CreationModesAndTheirLastError) {
  const std::string dir = twltest::MakeTempDir("create");
  struct Row {
    const char* what;
    DWORD creation;
    bool exists;       // the file exists beforehand, holding "old"
    DWORD error;       // 0: the call succeeds
    DWORD lastError;   // on success
    const char* after; // content afterwards; nullptr: no file
  };
  // An empty string in the last column means an empty file, nullptr means no file. CREATE_ALWAYS
  // and TRUNCATE_EXISTING both empty an existing file, but only the first reports
  // ERROR_ALREADY_EXISTS.
  const Row rows[] = {
      {"CREATE_NEW, new", CREATE_NEW, false, 0, 0, ""},
      {"CREATE_NEW, existing", CREATE_NEW, true, ERROR_FILE_EXISTS, 0, "old"},
      {"CREATE_ALWAYS, new", CREATE_ALWAYS, false, 0, 0, ""},
      {"CREATE_ALWAYS, existing", CREATE_ALWAYS, true, 0, ERROR_ALREADY_EXISTS, ""},
      {"OPEN_EXISTING, new", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, 0, nullptr},
      {"OPEN_EXISTING, existing", OPEN_EXISTING, true, 0, 0, "old"},
      {"OPEN_ALWAYS, new", OPEN_ALWAYS, false, 0, 0, ""},
      {"OPEN_ALWAYS, existing", OPEN_ALWAYS, true, 0, ERROR_ALREADY_EXISTS, "old"},
      {"TRUNCATE_EXISTING, new", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, 0, nullptr},
      {"TRUNCATE_EXISTING, existing", TRUNCATE_EXISTING, true, 0, 0, ""},
  };
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new name for each row keeps one row's file from deciding the next row's outcome.
    const std::string path = dir + "/file" + std::to_string(index++);
    if (row.exists) twltest::WriteFile(path, "old");
    // A value no row expects. Rows with a last error of 0 therefore prove that a successful open
    // resets it, not merely that it leaves it alone.
    SetLastError(12345);
    HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, 0, row.creation);
    if (row.error) {
      EXPECT_EQ(file, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), row.error);
    } else {
      ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
      EXPECT_EQ(GetLastError(), row.lastError);
      CloseHandle(file);
    }
    // Checked after failures too: a refused CREATE_NEW must leave "old" untouched, and a refused
    // OPEN_EXISTING must not leave a file behind.
    if (row.after) {
      EXPECT_EQ(twltest::ReadFile(path), row.after);
    } else {
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
}

// Opens `args[0]` with the creation mode `args[1]` through whatever is
// there: exit 0 when it opened, else 10 + the last error's low bits.
TWLTEST_CHILD(OpenWithCreation) {
  HANDLE file = Open(args.at(0), GENERIC_READ | GENERIC_WRITE, 0, static_cast<DWORD>(std::stoul(args.at(1))));
  // An exit status carries eight bits. The mask keeps the error at 127 or less, so the sum is at
  // most 137 and never 0: ERROR_FILE_NOT_FOUND, 2, becomes 12 and ERROR_FILE_EXISTS, 80, becomes
  // 90.
  if (file == INVALID_HANDLE_VALUE) return 10 + static_cast<int>(GetLastError() & 0x7F);
  CloseHandle(file);
  return 0;
}

// A symbolic link to a file not made yet is made through by the modes that
// create, and the link stays; links into a missing folder or in a loop
// fail. The opens run in a child, so that one that never ends fails the
// test instead of stopping the suite.
TEST(CreateFile, ALinkToNothingIsCreatedThroughOrRefused) {
  const std::string dir = twltest::MakeTempDir("dangling");
  struct Row {
    const char* what;
    const char* linkTarget;  // relative to the folder
    DWORD creation;
    int exit;            // the child's exit code: 0 opened, 10 + error
    bool targetAfter;    // the link's target exists afterwards
  };
  // CREATE_NEW fails on the link's own name even though its target is missing. A target in a
  // missing folder gives ERROR_FILE_NOT_FOUND here, not ERROR_PATH_NOT_FOUND.
  const Row rows[] = {
      {"OPEN_ALWAYS makes the target", "made-a", OPEN_ALWAYS, 0, true},
      {"CREATE_ALWAYS makes the target", "made-b", CREATE_ALWAYS, 0, true},
      {"CREATE_NEW finds the name taken", "made-c", CREATE_NEW, 10 + ERROR_FILE_EXISTS, false},
      {"OPEN_EXISTING finds nothing", "made-d", OPEN_EXISTING, 10 + ERROR_FILE_NOT_FOUND, false},
      {"a target in a missing folder", "missing/made-e", OPEN_ALWAYS, 10 + ERROR_FILE_NOT_FOUND, false},
  };
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string link = dir + "/link" + std::to_string(index++);
    std::filesystem::create_symlink(row.linkTarget, link);
    const pid_t child = twltest::SpawnChild("OpenWithCreation", {link, std::to_string(row.creation)});
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child runs. Its first other result ends the polling,
    // and by then the child is reaped and its status stored.
    const bool ended =
        twltest::PollUntil([&] { return waitpid(child, &status, WNOHANG) != 0; }, std::chrono::seconds(20));
    if (!ended) {
      // The kill makes the blocking waitpid return, so no child is left over. Its status then
      // tells of the kill and not of the open, hence the continue.
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the open did not end";
      continue;
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), row.exit);
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
    // exists follows links, but the path given here is the target's own, which is relative to the
    // folder the link lies in.
    EXPECT_EQ(std::filesystem::exists(dir + "/" + row.linkTarget), row.targetAfter);
  }
  // A loop of links leads nowhere to make anything.
  std::filesystem::create_symlink("loop-b", dir + "/loop-a");
  // Each link names the other, so following either one never reaches a file.
  std::filesystem::create_symlink("loop-a", dir + "/loop-b");
  const pid_t child = twltest::SpawnChild("OpenWithCreation", {dir + "/loop-a", std::to_string(OPEN_ALWAYS)});
  const int status = twltest::WaitChild(child);
  ASSERT_TRUE(WIFEXITED(status));
  // The loop has to fail, but the test does not tie it to one error code.
  EXPECT_NE(WEXITSTATUS(status), 0);
}

// Byte-range locks keep other handles out, in this process and in others,
// until unlocked, closed or the holder ends; a range may lie past the end.
TWLTEST_CHILD(HoldLockUntilKilled) {
  HANDLE file = Open(args.at(0), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  OVERLAPPED at{};
  // The high half alone puts the offset at 0x7FFFFFF000000000, near the top of what a signed
  // 64-bit file offset can hold and still inside it.
  at.OffsetHigh = 0x7FFFFFF0;
  // Without LOCKFILE_FAIL_IMMEDIATELY this waits until the range is free, so the parent must have
  // given up its own locks before it starts the child.
  if (file == INVALID_HANDLE_VALUE || !LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) return 1;
  // Written once the lock is held: a parent that sees this file knows that the range is taken.
  twltest::WriteFile(args.at(0) + ".held", "");
  // pause returns after a handled signal, so the loop keeps the process, and with it the lock,
  // until it is killed.
  for (;;) pause();
}

TEST(FileIo, RangeLocksKeepOtherHandlesAndProcessesOut) {
  const std::string path = twltest::MakeTempDir("locks") + "/locked";
  twltest::WriteFile(path, "data");
  // Both handles must share reading and writing, or the second open would be refused and no lock
  // would be tried.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  // Two handles on one file in one process: the locks must belong to the handle, since a lock
  // owned by the process would not keep the second one out.
  HANDLE first = Open(path, GENERIC_READ | GENERIC_WRITE, share);
  HANDLE second = Open(path, GENERIC_READ | GENERIC_WRITE, share);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  OVERLAPPED beyond{};
  beyond.OffsetHigh = 0x7FFFFFF0;  // far past the data
  // Makes a refused lock return at once. Without it the conflicting calls below would wait for a
  // release that this same thread has to make.
  const DWORD now = LOCKFILE_FAIL_IMMEDIATELY;
  ASSERT_TRUE(LockFileEx(first, LOCKFILE_EXCLUSIVE_LOCK | now, 0, 1, 0, &beyond));
  SetLastError(0);
  EXPECT_FALSE(LockFileEx(second, LOCKFILE_EXCLUSIVE_LOCK | now, 0, 1, 0, &beyond));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  EXPECT_FALSE(LockFileEx(second, now, 0, 1, 0, &beyond)) << "no shared lock beside an exclusive one";
  OVERLAPPED start{};
  EXPECT_TRUE(LockFileEx(second, LOCKFILE_EXCLUSIVE_LOCK | now, 0, 4, 0, &start)) << "another range is free";
  char buffer[8] = {};
  DWORD got = 0;
  // This read covers bytes 0 to 3, on which the second handle has just taken an exclusive lock,
  // and it still succeeds.
  EXPECT_TRUE(ReadFile(first, buffer, sizeof buffer, &got, nullptr)) << "locks do not refuse reads";
  // Names the same offset and length as the lock it releases.
  EXPECT_TRUE(UnlockFileEx(first, 0, 1, 0, &beyond));
  EXPECT_TRUE(LockFileEx(second, now, 0, 1, 0, &beyond)) << "unlocked";
  EXPECT_TRUE(LockFileEx(first, now, 0, 1, 0, &beyond)) << "shared locks go together";
  SetLastError(0);
  EXPECT_FALSE(LockFileEx(first, now, 0, 0, 0, &beyond)) << "an empty range";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(LockFileEx(first, now, 0, 1, 0, nullptr));
  // Closing drops the shared locks still held on the far byte. If they stayed, the child's
  // exclusive lock would wait and its marker file would never appear.
  CloseHandle(first);
  CloseHandle(second);

  // Another process holds the range until it ends.
  const pid_t holder = twltest::SpawnChild("HoldLockUntilKilled", {path});
  ASSERT_TRUE(twltest::PollUntil([&] { return std::filesystem::exists(path + ".held"); }, std::chrono::seconds(20)));
  HANDLE third = Open(path, GENERIC_READ | GENERIC_WRITE, share);
  EXPECT_FALSE(LockFileEx(third, LOCKFILE_EXCLUSIVE_LOCK | now, 0, 1, 0, &beyond));
  // SIGKILL leaves the child no chance to unlock or close, so the release has to come from the end
  // of the process itself.
  kill(holder, SIGKILL);
  // Waits until the child is gone. Trying the lock straight after the kill could still find it
  // held.
  twltest::WaitChild(holder);
  EXPECT_TRUE(LockFileEx(third, LOCKFILE_EXCLUSIVE_LOCK | now, 0, 1, 0, &beyond)) << "released as its holder ended";
  CloseHandle(third);
}

TEST(CreateFile, DeleteOnCloseRemovesTheFile) {
  const std::string path = twltest::MakeTempDir("create") + "/scratch.tmp";
  HANDLE file = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The file keeps its name while it is open; the removal belongs to the close, not to the open.
  EXPECT_TRUE(std::filesystem::exists(path));
  // Closing after the current folder changed still removes the right file.
  SetCurrentDirectoryA("/");
  CloseHandle(file);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(CreateFile, FoldersNeedBackupSemantics) {
  const std::string dir = twltest::MakeTempDir("create");
  // Without the backup flag a folder is refused even for reading, and the code is access denied
  // rather than not found.
  EXPECT_EQ(Open(dir, GENERIC_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE folder = Open(dir, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(folder, INVALID_HANDLE_VALUE);
  FILETIME written{};
  // Null may be passed for the times that are not wanted.
  EXPECT_TRUE(GetFileTime(folder, nullptr, nullptr, &written));
  CloseHandle(folder);
}

TEST(FileIo, ShortReadAtTheEndThenZeroBytes) {
  const std::string path = twltest::MakeTempDir("io") + "/text.txt";
  twltest::WriteFile(path, "hello world");
  HANDLE file = Open(path, GENERIC_READ);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char buffer[64] = {};
  // A count that no read here can give, so the checks prove that the call stored its own.
  DWORD got = 99;
  ASSERT_TRUE(ReadFile(file, buffer, 5, &got, nullptr));
  EXPECT_EQ(got, 5u);
  // Asks for 64 bytes when 6 of the 11 are left: a short read is a success, and the count tells
  // how much of the buffer counts.
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(got, 6u);
  EXPECT_EQ(std::string(buffer, got), " world");
  got = 99;
  // At the end a read still succeeds and gives 0 bytes. Loops that read a whole file stop on that
  // count, not on a failure.
  EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(got, 0u);
  CloseHandle(file);
}

TEST(FileIo, WritingPastTheEndFillsWithZeros) {
  const std::string path = twltest::MakeTempDir("io") + "/data.bin";
  HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
  EXPECT_EQ(written, 3u);

  LARGE_INTEGER distance{}, position{};
  distance.QuadPart = 10;
  ASSERT_TRUE(SetFilePointerEx(file, distance, &position, FILE_BEGIN));
  EXPECT_EQ(position.QuadPart, 10);
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 3);  // seeking alone does not grow the file
  // The byte lands at offset 10, so the size becomes 11 and the gap from 3 to 9 reads as seven
  // zeros.
  ASSERT_TRUE(WriteFile(file, "Z", 1, &written, nullptr));
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 11);
  // Starts at a wrong value, to prove that the high part is stored even when it is 0.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(file, &high), 11u);
  EXPECT_EQ(high, 0u);
  CloseHandle(file);
  // The length has to be given: without it the expected string would end at the first zero, after
  // "abc".
  EXPECT_EQ(twltest::ReadFile(path), std::string("abc\0\0\0\0\0\0\0Z", 11));
}

TEST(FileIo, FilePointerMoves) {
  const std::string path = twltest::MakeTempDir("io") + "/data.bin";
  twltest::WriteFile(path, "0123456789");
  HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER distance{}, position{};

  distance.QuadPart = -3;
  // The distance is added to the chosen origin: 10 - 3 gives 7.
  ASSERT_TRUE(SetFilePointerEx(file, distance, &position, FILE_END));
  EXPECT_EQ(position.QuadPart, 7);
  distance.QuadPart = -8;
  // 7 - 8 would be -1, before the start of the file, so the move is refused.
  EXPECT_FALSE(SetFilePointerEx(file, distance, &position, FILE_CURRENT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  distance.QuadPart = 0;
  ASSERT_TRUE(SetFilePointerEx(file, distance, &position, FILE_CURRENT));
  EXPECT_EQ(position.QuadPart, 7);  // the failed move left the pointer alone

  EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
  EXPECT_EQ(SetFilePointer(file, 3, nullptr, FILE_CURRENT), 5u);
  // 5 - 20 is negative as well. With no high part the 32-bit distance is taken as signed.
  EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  LONG high = 1;  // 4 GiB + 1: allowed with a high part
  // The high part goes in and comes out: 1 * 4 GiB + 1 returns the low part 1 and leaves 1 in
  // high.
  EXPECT_EQ(SetFilePointer(file, 1, &high, FILE_BEGIN), 1u);
  EXPECT_EQ(high, 1);
  // INVALID_SET_FILE_POINTER can also be the low part of a valid position, so callers tell the two
  // apart by the last error. A successful move must therefore clear the earlier
  // ERROR_NEGATIVE_SEEK.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

  distance.QuadPart = 0;  // to the end itself, as an appending writer moves
  ASSERT_TRUE(SetFilePointerEx(file, distance, &position, FILE_END));
  EXPECT_EQ(position.QuadPart, 10);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "ab", 2, &written, nullptr));
  ASSERT_TRUE(SetFilePointerEx(file, distance, &position, FILE_END));
  EXPECT_EQ(position.QuadPart, 12);

  EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  // Cuts the file at the present pointer, so the move to 4 has to come first: 12 bytes become 4.
  ASSERT_TRUE(SetEndOfFile(file));
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 4);
  CloseHandle(file);
  EXPECT_EQ(twltest::ReadFile(path), "0123");
}

TEST(FileIo, OverlappedOffsetsReadAndWriteThere) {
  const std::string path = twltest::MakeTempDir("io") + "/data.bin";
  twltest::WriteFile(path, "0123456789");
  HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  OVERLAPPED at{};
  // The offset in the structure replaces the file pointer for this call: three bytes from 6 are
  // "678". OffsetHigh stays 0 from the initialiser.
  at.Offset = 6;
  char buffer[8] = {};
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(file, buffer, 3, &got, &at));
  EXPECT_EQ(std::string(buffer, got), "678");
  at.Offset = 1;
  ASSERT_TRUE(WriteFile(file, "AB", 2, &got, &at));
  // The write began at 1 and was 2 bytes long, so the pointer now stands at 3.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 3u);  // after the write, as on Windows
  CloseHandle(file);
  EXPECT_EQ(twltest::ReadFile(path), "0AB3456789");
}

TEST(FileIo, AccessIsChecked) {
  const std::string path = twltest::MakeTempDir("io") + "/data.bin";
  twltest::WriteFile(path, "abc");
  HANDLE reader = Open(path, GENERIC_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // Not zero, so the check below proves that a refused write sets the count to 0.
  DWORD done = 9;
  EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(done, 0u);
  // Changing the length counts as writing, so a handle opened for reading is refused here too.
  EXPECT_FALSE(SetEndOfFile(reader));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(reader);

  HANDLE writer = Open(path, GENERIC_WRITE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  char buffer[4];
  EXPECT_FALSE(ReadFile(writer, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(writer);

  // The same call on the closed handle: the code must change from access denied to invalid handle,
  // so the handle is looked up before its access is judged.
  EXPECT_FALSE(ReadFile(writer, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(FileIo, FileTimesAreWindowsTicks) {
  const std::string path = twltest::MakeTempDir("io") + "/data.bin";
  // Taken before the file is made and again after its times are read, so that the two values
  // enclose the times expected.
  const uint64_t before = filetest::NowTicks();
  HANDLE file = Open(path, GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "x", 1, &written, nullptr));
  FILETIME creation{}, access{}, write{};
  ASSERT_TRUE(GetFileTime(file, &creation, &access, &write));
  const uint64_t after = filetest::NowTicks();
  // File system clocks are coarse (a tick of the kernel): allow a second.
  const uint64_t second = 10000000ull;
  // One second is ten million ticks of 100 ns. Creation and write times are compared, but the
  // access time is not. The margin is added to the smaller side, which avoids subtracting unsigned
  // values.
  for (const FILETIME* time : {&creation, &write}) {
    EXPECT_GE(filetest::Ticks(*time) + second, before);
    EXPECT_LE(filetest::Ticks(*time), after + second);
  }
  CloseHandle(file);
}
