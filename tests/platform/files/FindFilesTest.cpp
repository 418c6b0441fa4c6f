// FindFirstFileA / FindNextFileA: patterns, errors and the data reported.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "FileTestHelpers.h"
#include "support/TestPaths.h"

namespace {

// Every name a search reports, or the last error when it finds nothing.
struct Found {
  std::set<std::string> names;
  DWORD error = 0;
};

Found Search(const std::string& pattern) {
  Found found;
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    found.error = GetLastError();
    return found;
  }
  do {
    found.names.insert(data.cFileName);
  } while (FindNextFileA(find, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(find));
  return found;
}

std::string MakeFolder() {
  const std::string dir = twltest::MakeTempDir("find");
  for (const char* name : {"a.txt", "B.TXT", "abc.doc", "aXc.txt", "readme"}) twltest::WriteFile(dir + "/" + name, "abc");
  std::filesystem::create_directory(dir + "/sub");
  return dir;
}

}  // namespace

TEST(FindFiles, PatternsMatchAsOnWindows) {
  const std::string dir = MakeFolder();
  using Names = std::set<std::string>;
  struct Row {
    const char* pattern;  // below dir
    Names names;
    DWORD error;
  };
  const Names everything{".", "..", "a.txt", "B.TXT", "abc.doc", "aXc.txt", "readme", "sub"};
  const Row rows[] = {
      {"/*", everything, 0},
      {"\\*.*", everything, 0},
      {"/*.txt", {"a.txt", "B.TXT", "aXc.txt"}, 0},
      {"/*.TXT", {"a.txt", "B.TXT", "aXc.txt"}, 0},
      {"/a?c.*", {"abc.doc", "aXc.txt"}, 0},
      {"/A?C.TXT", {"aXc.txt"}, 0},
      {"/?.txt", {"a.txt", "B.TXT"}, 0},
      {"/readme.*", {"readme"}, 0},
      {"/*.", {".", "..", "readme", "sub"}, 0},
      {"/SUB", {"sub"}, 0},
      {"/*.zip", {}, ERROR_FILE_NOT_FOUND},
      {"/missing/*", {}, ERROR_PATH_NOT_FOUND},
      {"\\missing\\*.txt", {}, ERROR_PATH_NOT_FOUND},
  };
  for (const Row& row : rows) {
    Found found = Search(dir + row.pattern);
    EXPECT_EQ(found.error, row.error) << row.pattern;
    EXPECT_EQ(found.names, row.names) << row.pattern;
  }
}

TEST(FindFiles, FillsSizesAttributesAndTimes) {
  const std::string dir = twltest::MakeTempDir("find");
  twltest::WriteFile(dir + "/song.mp3", std::string(5000, 'x'));
  std::filesystem::create_directory(dir + "/Folder");
  const uint64_t now = filetest::NowTicks();

  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA((dir + "\\SONG.MP3").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "song.mp3");
  EXPECT_EQ(data.nFileSizeLow, 5000u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  // Written just now: within a minute of the clock, in 100 ns units since 1601.
  const uint64_t written = filetest::Ticks(data.ftLastWriteTime);
  EXPECT_LT(written > now ? written - now : now - written, 600000000ull);
  EXPECT_NE(filetest::Ticks(data.ftCreationTime), 0u);
  EXPECT_FALSE(FindNextFileA(find, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(find));

  find = FindFirstFileA((dir + "/folder").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "Folder");
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(data.nFileSizeLow, 0u);
  EXPECT_TRUE(FindClose(find));
}

TEST(FindFiles, FindHandlesAreNotFileHandles) {
  const std::string dir = MakeFolder();
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA((dir + "/*").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  DWORD got = 0;
  char buffer[4];
  EXPECT_FALSE(ReadFile(find, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  HANDLE file = filetest::Open(dir + "/a.txt", GENERIC_READ);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(FindClose(file));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(CloseHandle(file));

  EXPECT_TRUE(FindClose(find));
  EXPECT_FALSE(FindNextFileA(find, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// On this system names that differ only in case are two files, and a
// backslash may be part of a name: a name asked for exactly as it exists
// is the entry found first (its case twins follow); a name missing as
// written finds its case variants in list order.
TEST(FindFiles, AnExactNameIsFoundFirst) {
  const std::string dir = twltest::MakeTempDir("find");
  twltest::WriteFile(dir + "/song.mp3", std::string(2600, 'a'));
  twltest::WriteFile(dir + "/Song.mp3", std::string(2500, 'b'));
  twltest::WriteFile(dir + "/back\\slash.txt", std::string(7, 'c'));
  struct Row {
    std::string path;
    std::set<std::string> names;
    DWORD firstSize;
  };
  const Row rows[] = {
      {dir + "/song.mp3", {"Song.mp3", "song.mp3"}, 2600},
      {dir + "/Song.mp3", {"Song.mp3", "song.mp3"}, 2500},
      {dir + "\\song.mp3", {"Song.mp3", "song.mp3"}, 2600},
      {dir + "/SONG.MP3", {"Song.mp3", "song.mp3"}, 2500},
      {dir + "/back\\slash.txt", {"back\\slash.txt"}, 7},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Search(row.path).names, row.names) << row.path;
    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA(row.path.c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE) << row.path;
    EXPECT_EQ(data.nFileSizeLow, row.firstSize) << row.path;
    FindClose(find);
  }
  // The file of that name opens, and reads as itself.
  HANDLE file = filetest::Open(dir + "/back\\slash.txt", GENERIC_READ);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(file, nullptr), 7u);
  CloseHandle(file);
}

// The burner looks up each file of an album by its name: in a folder of
// thousands of files, each lookup of a name that exists as written must
// not cost a reading of the whole folder, which made an album of a few
// thousand files take minutes to lay out. A name asked for in another
// case still finds its entry by reading the folder.
TEST(FindFiles, LookingUpNamesThatExistTakesNoReadingOfTheFolder) {
  const std::string dir = twltest::MakeTempDir("findmany");
  constexpr int kFiles = 10000;
  constexpr int kLookups = 2000;
  for (int i = 0; i < kFiles; ++i) {
    const std::string path = dir + "/track " + std::to_string(i) + ".mp3";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << path;
    ::close(fd);
  }
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kLookups; ++i) {
    const std::string name = "track " + std::to_string(i * (kFiles / kLookups)) + ".mp3";
    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA((dir + "/" + name).c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE) << name;
    EXPECT_EQ(std::string(data.cFileName), name);
    FindClose(find);
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // Reading the folder for each lookup took about 14 seconds here; the
  // lookups alone take a few tenths of a second at most.
  EXPECT_LT(took.count(), 2000) << kLookups << " lookups in a folder of " << kFiles;
  EXPECT_EQ(Search(dir + "/TRACK 17.MP3").names, std::set<std::string>{"track 17.mp3"});
}
