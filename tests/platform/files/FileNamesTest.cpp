// Calls on names: copy, move, delete, attributes, folders, temporary files,
// the current folder, full path names and drive types.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "FileTestHelpers.h"
#include "support/TestPaths.h"

// Runs the Win32 calls on file names against real files on Linux and checks the return value,
// usually the last error, and often what is left on disk. The disk is read through
// std::filesystem, stat or the twltest helpers, so a call that reports success without doing its
// work is caught. The last error is read straight after the failing call, before another call can
// change it. All tests but the one on the temporary path ask for a folder of their own and build
// their files there. Some change state of the whole process: the current folder, or TMPDIR, which
// is not put back.
TEST(FileNames, CopyFile) {
  const std::string dir = twltest::MakeTempDir("names");
  twltest::WriteFile(dir + "/a.txt", "first");
  twltest::WriteFile(dir + "/b.txt", "second");
  EXPECT_FALSE(CopyFileA((dir + "/a.txt").c_str(), (dir + "/b.txt").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(twltest::ReadFile(dir + "/b.txt"), "second");
  ASSERT_TRUE(CopyFileA((dir + "/a.txt").c_str(), (dir + "/b.txt").c_str(), FALSE));
  EXPECT_EQ(twltest::ReadFile(dir + "/b.txt"), "first");
  EXPECT_FALSE(CopyFileA((dir + "/none.txt").c_str(), (dir + "/c.txt").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(std::filesystem::exists(dir + "/c.txt"));
  // Overwriting is allowed here, so the refusal must come from seeing that both names are one
  // file; truncating the target first would leave nothing to copy.
  EXPECT_FALSE(CopyFileA((dir + "/a.txt").c_str(), (dir + "/a.txt").c_str(), FALSE));
  EXPECT_EQ(twltest::ReadFile(dir + "/a.txt"), "first");  // copying onto itself destroys nothing
}

// A device or a named pipe is no file to copy: /dev/zero would never end,
// a pipe nobody writes would never answer.
TEST(FileNames, CopyFileCopiesOnlyFiles) {
  const std::string dir = twltest::MakeTempDir("names");
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  for (const std::string& source : {std::string("/dev/zero"), dir + "/pipe"}) {
    EXPECT_FALSE(CopyFileA(source.c_str(), (dir + "/copy").c_str(), FALSE)) << source;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << source;
    // The refusal must come before the target is created, or an empty copy would be left behind.
    EXPECT_FALSE(std::filesystem::exists(dir + "/copy")) << source;
  }
}

TEST(FileNames, MoveFile) {
  const std::string dir = twltest::MakeTempDir("names");
  twltest::WriteFile(dir + "/a.txt", "first");
  twltest::WriteFile(dir + "/b.txt", "second");
  EXPECT_FALSE(MoveFileA((dir + "/a.txt").c_str(), (dir + "/b.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // The backslash in the target separates folder and name, so the file arrives as c.txt inside
  // dir.
  ASSERT_TRUE(MoveFileA((dir + "/a.txt").c_str(), (dir + "\\c.txt").c_str()));
  EXPECT_EQ(twltest::ReadFile(dir + "/c.txt"), "first");
  EXPECT_FALSE(std::filesystem::exists(dir + "/a.txt"));
  // A change of case only is a rename, not a clash with itself.
  ASSERT_TRUE(MoveFileA((dir + "/c.txt").c_str(), (dir + "/C.TXT").c_str()));
  EXPECT_TRUE(std::filesystem::exists(dir + "/C.TXT"));
  // These lookups are exact in case, so both are needed: the new spelling exists and the old one
  // is gone, which rules out a second file.
  EXPECT_FALSE(std::filesystem::exists(dir + "/c.txt"));
  EXPECT_FALSE(MoveFileA((dir + "/none").c_str(), (dir + "/d").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileNames, MoveFileReplacingExisting) {
  const std::string dir = twltest::MakeTempDir("names");
  twltest::WriteFile(dir + "/new.txt", "new");
  twltest::WriteFile(dir + "/Old.txt", "old");
  // No entry is spelled old.TXT. A bare rename(2) would create one beside Old.txt; the call has to
  // find the existing entry and keep its spelling.
  ASSERT_TRUE(MoveFileExA((dir + "/new.txt").c_str(), (dir + "/old.TXT").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(twltest::ReadFile(dir + "/Old.txt"), "new") << "the target is found in any case and replaced";
  EXPECT_FALSE(std::filesystem::exists(dir + "/new.txt"));

  twltest::WriteFile(dir + "/next.txt", "next");
  // This handle shares reading but not deletion. rename(2) pays no heed to open descriptors, so
  // the refusal below has to come from the layer's own sharing check.
  HANDLE reader = CreateFileA((dir + "/Old.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(MoveFileExA((dir + "/next.txt").c_str(), (dir + "/Old.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << "open without delete sharing";
  CloseHandle(reader);
  EXPECT_EQ(twltest::ReadFile(dir + "/Old.txt"), "new");

  std::filesystem::create_directory(dir + "/folder");
  // The flag replaces files, not folders. next.txt must survive this failure, because the next
  // call moves it.
  EXPECT_FALSE(MoveFileExA((dir + "/next.txt").c_str(), (dir + "/folder").c_str(), MOVEFILE_REPLACE_EXISTING));
  // The flag permits a replacement but does not demand one: a free target name works as in a plain
  // move.
  ASSERT_TRUE(MoveFileExA((dir + "/next.txt").c_str(), (dir + "/fresh.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(twltest::ReadFile(dir + "/fresh.txt"), "next");
  EXPECT_FALSE(MoveFileExA((dir + "/fresh.txt").c_str(), (dir + "/Old.txt").c_str(), 0)) << "without the flag";
}

// Replacing keeps the permissions of the file the old name leads to; a
// symbolic link at the name is replaced as a name (the caller passes the
// final path to update what it names).
TEST(FileNames, ReplaceFileKeepsThePermissionsOfTheReplacedFile) {
  const std::string dir = twltest::MakeTempDir("names");
  twltest::WriteFile(dir + "/list.txt", "old");
  // The modes are set with chmod because the umask may trim those given at creation. They differ,
  // so the check below can tell whose permissions the result carries.
  chmod((dir + "/list.txt").c_str(), 0640);
  twltest::WriteFile(dir + "/list.new", "new");
  chmod((dir + "/list.new").c_str(), 0666);
  ASSERT_TRUE(ReplaceFileA((dir + "/list.txt").c_str(), (dir + "/list.new").c_str(), nullptr, REPLACEFILE_WRITE_THROUGH,
                           nullptr, nullptr));
  EXPECT_EQ(twltest::ReadFile(dir + "/list.txt"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir + "/list.new"));
  struct stat info {};
  ASSERT_EQ(stat((dir + "/list.txt").c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  twltest::WriteFile(dir + "/orphan.new", "orphan");
  // Unlike MoveFileExA with the replace flag, this call needs an existing target. The failure must
  // leave orphan.new whole, since the move below uses it to fill the same missing name.
  EXPECT_FALSE(ReplaceFileA((dir + "/none.txt").c_str(), (dir + "/orphan.new").c_str(), nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << "a missing file is not created";
  EXPECT_EQ(twltest::ReadFile(dir + "/orphan.new"), "orphan");
  ASSERT_TRUE(MoveFileExA((dir + "/orphan.new").c_str(), (dir + "/none.txt").c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(twltest::ReadFile(dir + "/none.txt"), "orphan");
}

// A handle without data access names a file without reading it: it opens
// on a named pipe nobody writes, and its final path follows links.
TEST(FileNames, FinalPathOfAHandleFollowsLinksWithoutReading) {
  const std::string dir = twltest::MakeTempDir("names");
  std::filesystem::create_directory(dir + "/real");
  twltest::WriteFile(dir + "/real/list.txt", "list");
  // The link's target is relative and resolves from the folder that holds the link, so the final
  // path expected is dir/real/list.txt.
  std::filesystem::create_symlink("real/list.txt", dir + "/link.txt");
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string expected;
  };
  for (const Case& row : {Case{"/link.txt", dir + "/real/list.txt"}, Case{"/pipe", dir + "/pipe"}}) {
    SCOPED_TRACE(row.name);
    HANDLE file = filetest::Open(dir + row.name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // With no buffer the call returns the size needed with the NUL; the second call returns the
    // length without it. A path of 20 characters gives 21, then 20.
    const DWORD needed = GetFinalPathNameByHandleA(file, nullptr, 0, FILE_NAME_NORMALIZED);
    EXPECT_EQ(needed, row.expected.size() + 1);
    // The filler shows a missing terminator: if no NUL were written, a '#' would remain at the end
    // and the comparison would fail.
    std::string path(needed, '#');
    EXPECT_EQ(GetFinalPathNameByHandleA(file, path.data(), needed, FILE_NAME_NORMALIZED), row.expected.size());
    EXPECT_EQ(std::string(path.c_str()), row.expected);
    CloseHandle(file);
  }
}

// A file removed, or replaced by a rename, while open has no path left:
// its old name would name another file or none.
TEST(FileNames, AFileThatLostItsNameHasNoFinalPath) {
  const std::string dir = twltest::MakeTempDir("names");
  // Delete sharing lets both the removal and the replacement go ahead while the handle is open;
  // without it they would be refused as sharing violations.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced by a rename" : "removed");
    twltest::WriteFile(dir + "/list.txt", "old");
    HANDLE file = filetest::Open(dir + "/list.txt", GENERIC_READ, share);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    if (replaced) {
      twltest::WriteFile(dir + "/new.txt", "new");
      ASSERT_TRUE(MoveFileExA((dir + "/new.txt").c_str(), (dir + "/list.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    } else {
      ASSERT_TRUE(DeleteFileA((dir + "/list.txt").c_str()));
    }
    char path[MAX_PATH] = "";
    // Clears the last error, so that the code checked below is one this call has set.
    SetLastError(0);
    EXPECT_EQ(GetFinalPathNameByHandleA(file, path, sizeof path, FILE_NAME_NORMALIZED), 0u) << path;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    CloseHandle(file);
  }
}

// While another thread replaces a file by renames, the path of a handle
// opened on it is its name or none (it lost it), never its old name with
// the kernel's " (deleted)" after it: the name may be lost between two
// looks at the file.
TEST(FileNames, AFileReplacedWhileItsPathIsReadHasItsNameOrNone) {
  const std::string dir = twltest::MakeTempDir("names");
  const std::string name = dir + "/list.txt";
  twltest::WriteFile(name, "first");
  std::atomic<bool> done{false};
  // Renames directly with std::rename, past the layer's sharing checks. The rename swaps the name
  // in one step, so list.txt always leads to some file while the handles opened on it keep losing
  // theirs.
  std::thread replacer([&] {
    for (int round = 0; !done; ++round) {
      const std::string next = dir + "/next-" + std::to_string(round % 2) + ".txt";
      twltest::WriteFile(next, "next");
      std::rename(next.c_str(), name.c_str());
    }
  });
  int wrong = 0;
  std::string seen;
  for (int round = 0; round < 20000 && wrong == 0; ++round) {
    HANDLE file = filetest::Open(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    // A failed open only uses up a round. An ASSERT inside this loop would return while the thread
    // is still joinable, and its destructor would end the whole program.
    if (file == INVALID_HANDLE_VALUE) continue;
    char path[MAX_PATH] = "";
    const DWORD length = GetFinalPathNameByHandleA(file, path, sizeof path, FILE_NAME_NORMALIZED);
    // Length 0 is the allowed answer for a file that has lost its name; any text other than the
    // exact name counts as wrong and stops the loop.
    if (length != 0 && name != path) {
      ++wrong;
      seen = path;
    }
    CloseHandle(file);
  }
  // Must be set before the join, as the replacer loops until it sees it.
  done = true;
  replacer.join();
  EXPECT_EQ(wrong, 0) << seen;
}

TEST(FileNames, DeleteFile) {
  const std::string dir = twltest::MakeTempDir("names");
  twltest::WriteFile(dir + "/a.txt", "x");
  // The name is found in any case: A.TXT removes a.txt.
  EXPECT_TRUE(DeleteFileA((dir + "/A.TXT").c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir + "/a.txt"));
  EXPECT_FALSE(DeleteFileA((dir + "/a.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The error tells what is missing: the file itself above, a folder on the way to it here.
  EXPECT_FALSE(DeleteFileA((dir + "/none/a.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(DeleteFileA(dir.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(FileNames, Attributes) {
  const std::string dir = twltest::MakeTempDir("names");
  twltest::WriteFile(dir + "/a.txt", "x");
  twltest::WriteFile(dir + "/.hidden", "x");
  twltest::WriteFile(dir + "/locked.txt", "x");
  // Without any write permission bit the file reports as read-only.
  chmod((dir + "/locked.txt").c_str(), 0444);
  EXPECT_EQ(GetFileAttributesA((dir + "/a.txt").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributesA(dir.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  // A leading dot is what makes a file hidden; the other attributes stay as for a plain file.
  EXPECT_EQ(GetFileAttributesA((dir + "/.hidden").c_str()),
            static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributesA((dir + "/locked.txt").c_str()),
            static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesA((dir + "/none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesA((dir + "/none/x").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // Read-only files are not deleted, as on Windows.
  EXPECT_FALSE(DeleteFileA((dir + "/locked.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

namespace {

// The status flags of this process's open descriptor of `path`, from
// /proc; -1 when none is open.
int OpenFlagsOf(const std::string& path) {
  // Each entry is a symbolic link to what the descriptor has open; the first whose text equals
  // `path` is taken, so the path must be spelled as the kernel gives it.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // With an error code given, an entry that cannot be read yields an empty path and is passed
    // over instead of throwing.
    if (std::filesystem::read_symlink(entry.path(), error) != path) continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    for (std::string field; info >> field;) {
      if (field != "flags:") continue;
      std::string octal;
      info >> octal;
      // The kernel prints the flags in octal: a field of 04000 becomes 2048.
      return static_cast<int>(std::stol(octal, nullptr, 8));
    }
  }
  // As -1 has every bit set, a caller testing that a flag is clear fails when no descriptor was
  // found, rather than passing by accident.
  return -1;
}

}  // namespace

// A named pipe is no file: its attributes say so, and opening it for
// reading does not wait for a writer that may never come.
TEST(FileNames, ANamedPipeIsADeviceAndOpensWithoutWaitingForAWriter) {
  const std::string dir = twltest::MakeTempDir("names");
  const std::string pipe = dir + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(GetFileAttributesA(pipe.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DEVICE));
  EXPECT_EQ(GetFileAttributesA("/dev/null"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DEVICE));
  // A plain blocking open of a pipe for reading would hang here until a writer came.
  HANDLE file = CreateFileA(pipe.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenFlagsOf(pipe) & O_NONBLOCK, 0) << "once open, its reads wait for data";
  char byte = 0;
  // Starts at 1 so that a call which never stores the count is noticed.
  DWORD got = 1;
  EXPECT_TRUE(ReadFile(file, &byte, 1, &got, nullptr));
  EXPECT_EQ(got, 0u) << "no writer: the end at once";
  CloseHandle(file);
}

TEST(FileNames, Folders) {
  const std::string dir = twltest::MakeTempDir("names");
  ASSERT_TRUE(CreateDirectoryA((dir + "\\New").c_str(), nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/New"));
  // A case-sensitive mkdir would accept "new" beside "New"; the layer has to treat the two as the
  // same name.
  EXPECT_FALSE(CreateDirectoryA((dir + "/new").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryA((dir + "/none/new").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  twltest::WriteFile(dir + "/New/file", "x");
  EXPECT_FALSE(RemoveDirectoryA((dir + "/New").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  // A file is not removed as a folder, and it gets an error of its own, distinct from that of a
  // folder still holding entries.
  EXPECT_FALSE(RemoveDirectoryA((dir + "/New/file").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  ASSERT_TRUE(DeleteFileA((dir + "/New/file").c_str()));
  EXPECT_TRUE(RemoveDirectoryA((dir + "/NEW").c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir + "/New"));
}

TEST(FileNames, TempPathFromTmpdirWithSlash) {
  const std::string tmp = twltest::SandboxDir() + "/tmp";  // $TMPDIR of test processes
  const DWORD needed = GetTempPathA(0, nullptr);
  // For a TMPDIR of 10 characters the size needed is 12, and the filled call returns 11, the
  // length without the NUL.
  EXPECT_EQ(needed, tmp.size() + 2);  // the slash and the NUL
  std::string buffer(needed, '#');
  EXPECT_EQ(GetTempPathA(needed, buffer.data()), needed - 1);
  EXPECT_EQ(std::string(buffer.c_str()), tmp + "/");
  char small[4] = "abc";
  // A buffer too small gets the full size needed as the answer, so a result larger than the buffer
  // means nothing was written.
  EXPECT_EQ(GetTempPathA(sizeof small, small), needed);
  EXPECT_STREQ(small, "abc");  // untouched

  // Changes the environment of the whole process, so the checks that rely on TMPDIR come first.
  unsetenv("TMPDIR");
  char fallback[16];
  EXPECT_EQ(GetTempPathA(sizeof fallback, fallback), 5u);
  EXPECT_STREQ(fallback, "/tmp/");
}

TEST(FileNames, TempFileNames) {
  const std::string dir = twltest::MakeTempDir("names");
  char first[MAX_PATH] = {}, second[MAX_PATH] = {};
  // Number 0 asks the call to pick a number itself and create the file; the number picked is
  // returned and is part of the name.
  UINT number = GetTempFileNameA(dir.c_str(), "prefix", 0, first);
  ASSERT_NE(number, 0u);
  ASSERT_NE(GetTempFileNameA((dir + "\\").c_str(), "pr", 0, second), 0u);
  EXPECT_STRNE(first, second);
  // Escapes the characters of the folder that a regex would read as operators, so "a.b" becomes
  // "a\.b" and matches only itself.
  const std::regex shape(std::regex_replace(dir, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                         "/pre[0-9A-F]{1,4}\\.tmp");
  // Only the first three letters of "prefix" are used, followed by one to four upper-case hex
  // digits.
  EXPECT_TRUE(std::regex_match(first, shape)) << first;
  char expectedName[32];
  // The digits are not padded: number 0x1A gives pre1A.tmp.
  snprintf(expectedName, sizeof expectedName, "/pre%X.tmp", number);
  EXPECT_EQ(std::string(first), dir + expectedName);
  EXPECT_TRUE(std::filesystem::exists(first));
  EXPECT_EQ(std::filesystem::file_size(first), 0u);
  EXPECT_TRUE(std::filesystem::exists(second));

  char named[MAX_PATH] = {};
  // A number given by the caller is used as it is and returned.
  EXPECT_EQ(GetTempFileNameA(dir.c_str(), "abc", 0x1A2B, named), 0x1A2Bu);
  EXPECT_EQ(std::string(named), dir + "/abc1A2B.tmp");
  EXPECT_FALSE(std::filesystem::exists(named));  // a name only

  EXPECT_EQ(GetTempFileNameA((dir + "/none").c_str(), "x", 0, named), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(FileNames, CurrentFolderAndFullPaths) {
  const std::string dir = twltest::MakeTempDir("names");
  std::filesystem::create_directory(dir + "/Work");
  // The folder is entered by a name in another case, yet reads back below as Work, the spelling on
  // disk.
  ASSERT_TRUE(SetCurrentDirectoryA((dir + "\\WORK").c_str()));
  const std::string work = dir + "/Work";
  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  EXPECT_EQ(needed, work.size() + 1);
  std::string buffer(needed, '#');
  EXPECT_EQ(GetCurrentDirectoryA(needed, buffer.data()), work.size());
  EXPECT_EQ(std::string(buffer.c_str()), work);
  // After this failure the current folder is still Work, as the full paths below show.
  EXPECT_FALSE(SetCurrentDirectoryA((dir + "/none").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  char full[MAX_PATH];
  LPSTR filePart = nullptr;
  // Worked out from the text alone, as no "sub" exists: ".." cancels it and "." is dropped. The 9
  // characters added are the slash and the 8 of skin.bmp.
  DWORD length = GetFullPathNameA("sub\\..\\.\\skin.bmp", sizeof full, full, &filePart);
  EXPECT_EQ(std::string(full), work + "/skin.bmp");
  EXPECT_EQ(length, work.size() + 9);
  ASSERT_NE(filePart, nullptr);
  EXPECT_STREQ(filePart, "skin.bmp");
  // The double slash becomes one, "b/.." cancels out and the last backslash turns into a slash. A
  // path ending in a separator has no file part, so the pointer is set to null.
  EXPECT_EQ(GetFullPathNameA("/a//b/../c\\", sizeof full, full, &filePart), 5u);
  EXPECT_STREQ(full, "/a/c/");
  EXPECT_EQ(filePart, nullptr);
  // Too small a buffer returns the size with the NUL: slash, 8 characters and terminator make 10.
  EXPECT_EQ(GetFullPathNameA("skin.bmp", 4, full, nullptr), work.size() + 10);
  // A name holding a backslash keeps it while it names something as given,
  // as the file calls open it; else the backslash separates.
  twltest::WriteFile(work + "/sub\\skin.bmp", "x");
  // One slash and the 12 characters of the name, its backslash included, make 13; the file part is
  // that whole name.
  EXPECT_EQ(GetFullPathNameA("sub\\skin.bmp", sizeof full, full, &filePart), work.size() + 13);
  EXPECT_EQ(std::string(full), work + "/sub\\skin.bmp");
  EXPECT_STREQ(filePart, "sub\\skin.bmp");
  // Nothing exists under this name as given, so its backslashes separate and ".." removes "sub",
  // even though a file whose name starts that way is present.
  EXPECT_EQ(GetFullPathNameA("./sub\\..\\skin.bmp", sizeof full, full, nullptr), work.size() + 9);
  EXPECT_EQ(std::string(full), work + "/skin.bmp");
}

TEST(FileNames, DriveTypes) {
  const std::string dir = twltest::MakeTempDir("names");
  struct statfs info {};
  ASSERT_EQ(statfs(dir.c_str(), &info), 0);
  // The right answer depends on where the sandbox lies, so the test asks the system instead of
  // fixing one type.
  const bool sandboxInRam = info.f_type == 0x01021994;
  EXPECT_EQ(GetDriveTypeA(dir.c_str()), sandboxInRam ? DRIVE_RAMDISK : DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA((dir + "/none").c_str()), DRIVE_NO_ROOT_DIR);
  ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
  // Null stands for the current folder, which is why it is set to dir first.
  EXPECT_EQ(GetDriveTypeA(nullptr), GetDriveTypeA(dir.c_str()));
  // Checked only where /dev/shm exists and reports this type, so other systems skip it.
  if (statfs("/dev/shm", &info) == 0 && info.f_type == 0x01021994) {
    EXPECT_EQ(GetDriveTypeA("/dev/shm"), DRIVE_RAMDISK);
  }
  // A file system with no disk behind it still counts as fixed.
  EXPECT_EQ(GetDriveTypeA("/proc"), DRIVE_FIXED);
}
