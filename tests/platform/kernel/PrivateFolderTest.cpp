// Which folders count as private to the user (a real directory of theirs
// that nobody else may use), and the fresh ones mkdtemp makes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/kernel/PrivateFolder.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// Lays out files and folders under a new temporary base and compares twl::IsPrivateFolder's answer
// for each with the expected one. A second test makes two folders with twl::MakeFreshPrivateFolder
// from one prefix and gives the first back to the same check, so the maker and the check must
// agree on what private means.
TEST(PrivateFolder, OnlyARealDirectoryOfTheUsersWithoutAccessForOthers) {
  const std::string base = twltest::MakeTempDir("private");
  const auto folder = [&](const std::string& name, mode_t mode) {
    const std::string path = base + "/" + name;
    fs::create_directory(path);
    // The mode is set after creation because the umask cuts the one a new folder gets: under 022,
    // 0777 would become 0755.
    chmod(path.c_str(), mode);
    return path;
  };
  const std::string own = folder("own", 0700);
  fs::create_directory_symlink(own, base + "/link");
  twltest::WriteFile(base + "/file", "x");
  // With the mode that passes for a folder, only being a file can make the answer false.
  chmod((base + "/file").c_str(), 0700);
  const struct {
    const char* behaviour;
    std::string path;
    bool isPrivate;
  } rows[] = {
      {"the user's folder of mode 0700", own, true},
      {"a folder of mode 0500", folder("readonly", 0500), true},
      {"a link to a private folder", base + "/link", false},
      {"readable by the group", folder("group", 0740), false},
      {"open to everyone", folder("open", 0777), false},
      {"others may enter", folder("enter", 0701), false},
      {"a file", base + "/file", false},
      {"nothing there", base + "/missing", false},
  };
  for (const auto& row : rows) EXPECT_EQ(twl::IsPrivateFolder(row.path), row.isPrivate) << row.behaviour;

  // Giving a folder away takes root, so other users skip this case.
  if (geteuid() == 0) {
    const std::string theirs = folder("theirs", 0700);
    ASSERT_EQ(chown(theirs.c_str(), 12345, 12345), 0);
    EXPECT_FALSE(twl::IsPrivateFolder(theirs)) << "another user's folder";
  }
}

TEST(PrivateFolder, FreshFoldersArePrivateAndNeverTheSame) {
  const std::string base = twltest::MakeTempDir("fresh");
  const std::string first = twl::MakeFreshPrivateFolder(base + "/x.");
  const std::string second = twl::MakeFreshPrivateFolder(base + "/x.");
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(first.substr(0, base.size() + 3), base + "/x.");
  // "/x." has 3 characters and mkdtemp fills in 6 more, hence 9.
  EXPECT_EQ(first.size(), base.size() + 9);
  EXPECT_TRUE(twl::IsPrivateFolder(first));
  EXPECT_EQ(twl::MakeFreshPrivateFolder(base + "/missing/x."), "");
}

}  // namespace
