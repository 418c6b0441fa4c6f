/*
 * Exercises the shell calls of the Win32 layer: the system image list reached through
 * SHGetFileInfoA, notification icons through Shell_NotifyIconA, and ExtractIconA when there is
 * nothing to extract from. Most image list cases go through SystemIndex and compare indices with
 * one another, so no icon's number is written down here. The notification case drives one record
 * through add, modify and delete, and reads the stored copy back with the TwlTest functions after
 * the add and the modify.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "support/TestPaths.h"
#include "twlwin/testing_gdi.h"

namespace {

// With SHGFI_SYSICONINDEX the call returns the image list handle itself and puts the index in
// info. A result of 0 means failure and becomes -1 here, since 0 is a valid index. On failure
// *list is set to null. Unless extraFlags holds SHGFI_USEFILEATTRIBUTES, the path must exist.
int SystemIndex(const std::string& path, UINT extraFlags = 0, DWORD attributes = 0, HIMAGELIST* list = nullptr) {
  SHFILEINFOA info{};
  DWORD_PTR result =
      SHGetFileInfoA(path.c_str(), attributes, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | extraFlags);
  if (list) *list = reinterpret_cast<HIMAGELIST>(result);
  return result ? info.iIcon : -1;
}

TEST(SystemImageList, IndicesAreStableAndByKind) {
  std::string folder = twltest::MakeTempDir("files");
  twltest::WriteFile(folder + "/song.MP3", "x");
  twltest::WriteFile(folder + "/other.mp3", "x");
  twltest::WriteFile(folder + "/notes.txt", "x");
  twltest::WriteFile(folder + "/data.xyz", "x");

  HIMAGELIST list = nullptr;
  int song = SystemIndex(folder + "/song.MP3", 0, 0, &list);
  ASSERT_NE(list, nullptr);
  HIMAGELIST again = nullptr;
  // Another file of the same kind, its extension in the other case, shares the icon.
  EXPECT_EQ(SystemIndex(folder + "/other.mp3", 0, 0, &again), song);
  EXPECT_EQ(again, list);  // one system list for the process
  int text = SystemIndex(folder + "/notes.txt");
  int unknown = SystemIndex(folder + "/data.xyz");
  int directory = SystemIndex(folder);
  int drive = SystemIndex("C:\\");
  // Windows-style paths with backslashes reach the same files.
  EXPECT_EQ(SystemIndex(folder + "\\notes.txt"), text);
  // A set drops duplicates, so a size of five proves that the five kinds have five different
  // icons. A single failed lookup would still count as an entry, and the check against 0 below
  // catches its -1.
  std::set<int> distinct{song, text, unknown, directory, drive};
  EXPECT_EQ(distinct.size(), 5u);
  EXPECT_NE(SystemIndex(folder, SHGFI_OPENICON), directory);
  for (int index : distinct) {
    EXPECT_GE(index, 0);
    EXPECT_LT(index, ImageList_GetImageCount(list));
  }
  // The numbers are fixed, not handed out in the order of the calls.
  EXPECT_EQ(SystemIndex("x.txt", SHGFI_USEFILEATTRIBUTES), text);
  // The name need not exist under this flag: the attributes passed with it decide, and "any" gets
  // the directory's icon.
  EXPECT_EQ(SystemIndex("any", SHGFI_USEFILEATTRIBUTES, 0x10), directory);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list, &width, &height));
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 16);
}

// Each size has its list, made when first asked for, with the same icons
// at the same indices; asking again gives the same list.
TEST(SystemImageList, TheLargeListMatchesTheSmallOneAtItsOwnSize) {
  HIMAGELIST small = nullptr;
  const int text = SystemIndex("x.txt", SHGFI_USEFILEATTRIBUTES, 0, &small);
  // The large icons are the flags without SHGFI_SMALLICON.
  auto largeList = [](const char* name, int* index) {
    SHFILEINFOA info{};
    const DWORD_PTR list =
        SHGetFileInfoA(name, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | SHGFI_LARGEICON);
    *index = info.iIcon;
    return reinterpret_cast<HIMAGELIST>(list);
  };
  int index = -1;
  HIMAGELIST large = largeList("x.txt", &index);
  // Unlike SystemIndex, the lambda does not turn a failure into -1: iIcon would stay 0 and look
  // like an index. The handle is therefore checked before the index.
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(index, text);
  EXPECT_NE(large, small);
  EXPECT_EQ(largeList("y.mp3", &index), large);
  EXPECT_EQ(ImageList_GetImageCount(large), ImageList_GetImageCount(small));
  for (const auto& [list, side] : {std::pair{small, 16}, std::pair{large, 32}}) {
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &width, &height));
    EXPECT_EQ(width, side);
    EXPECT_EQ(height, side);
  }
}

TEST(SystemImageList, AnExtensionIsMatchedWholeAndWithoutRegardToCase) {
  const int audio = SystemIndex("a.mp3", SHGFI_USEFILEATTRIBUTES);
  const int picture = SystemIndex("a.jpg", SHGFI_USEFILEATTRIBUTES);
  const int archive = SystemIndex("a.zip", SHGFI_USEFILEATTRIBUTES);
  const int document = SystemIndex("a.xyz", SHGFI_USEFILEATTRIBUTES);
  // The rows below can tell kinds apart only while these four icons differ, so the case stops here
  // if two are the same.
  ASSERT_EQ((std::set<int>{audio, picture, archive, document}).size(), 4u);
  const struct {
    const char* name;
    int icon;
  } rows[] = {
      {"song.MP3", audio},      {"song.Flac", audio},   {"tune.it", audio},       {"pic.TIFF", picture},
      {"pic.jpeg", picture},    {"pack.7z", archive},   {"pack.GZ", archive},     {"song.mp", document},
      {"song.mp3x", document},  {"pic.jpegs", document}, {"song.", document},     {"mp3", document},
      {"dir.mp3/name", document}, {"a.b.zip", archive}, {"song.m\u00e9", document},
  };
  // What follows the last dot of the last path part decides: "a.b.zip" is an archive, while
  // "dir.mp3/name" has its dot in the folder and falls back to the document icon, as do "song."
  // and "mp3".
  for (const auto& row : rows) EXPECT_EQ(SystemIndex(row.name, SHGFI_USEFILEATTRIBUTES), row.icon) << row.name;
}

TEST(SystemImageList, CannotBeDestroyedOrChanged) {
  HIMAGELIST list = nullptr;
  SystemIndex("C:\\", 0, 0, &list);
  int count = ImageList_GetImageCount(list);
  // The process shares this list, so destroying it must be refused; the calls below go on using
  // the handle.
  EXPECT_FALSE(ImageList_Destroy(list));
  // ImageList_GetIcon makes a new icon that belongs to the caller, hence the DestroyIcon at the
  // end.
  HICON icon = ImageList_GetIcon(list, 0, ILD_TRANSPARENT);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(ImageList_AddIcon(list, icon), -1);
  EXPECT_EQ(ImageList_GetImageCount(list), count);
  DestroyIcon(icon);
}

TEST(SystemImageList, MissingFilesFailUnlessAttributesAreGiven) {
  std::string missing = twltest::SandboxDir() + "/no-such-file.mp3";
  SHFILEINFOA info{};
  EXPECT_EQ(SHGetFileInfoA(missing.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON), 0u);
  EXPECT_NE(SHGetFileInfoA(missing.c_str(), 0, &info, sizeof info,
                           SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES),
            0u);
  EXPECT_EQ(SHGetFileInfoA(nullptr, 0, &info, sizeof info, SHGFI_SYSICONINDEX), 0u);
  // Ten bytes cannot hold an SHFILEINFOA, so the call fails although the path is the one that
  // works elsewhere.
  EXPECT_EQ(SHGetFileInfoA("C:\\", 0, &info, 10, SHGFI_SYSICONINDEX), 0u);  // record too small
}

TEST(NotifyIcons, AddModifyDeleteKeepTheModel) {
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  // Window and icon handles are mere numbers here: the case needs them stored and given back, not
  // used.
  data.hWnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x44));
  data.uID = 0;
  data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  data.uCallbackMessage = 1124;
  data.hIcon = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x88));
  std::strcpy(data.szTip, "Player");
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  // The same window and uID name an icon that is already there, so a second add fails and the
  // count stays at one.
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data));
  ASSERT_EQ(TwlTestGetNotifyIconCount(), 1u);
  TWLTEST_NOTIFYICON shown{};
  ASSERT_TRUE(TwlTestGetNotifyIcon(0, &shown));
  EXPECT_EQ(shown.uCallbackMessage, 1124u);
  EXPECT_EQ(shown.hIcon, data.hIcon);
  EXPECT_STREQ(shown.szTip, "Player");

  // Only the flagged fields change; a tip without its zero is cut at 63.
  data.uFlags = NIF_TIP;
  std::memset(data.szTip, 'x', sizeof data.szTip);
  // Set without NIF_MESSAGE in uFlags, so the stored 1124 has to survive the modify.
  data.uCallbackMessage = 9999;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &data));
  ASSERT_TRUE(TwlTestGetNotifyIcon(0, &shown));
  EXPECT_EQ(std::string(shown.szTip), std::string(63, 'x'));
  EXPECT_EQ(shown.uCallbackMessage, 1124u);

  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
  EXPECT_EQ(TwlTestGetNotifyIconCount(), 0u);
  EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &data));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &data));
  // The icon is deleted by now, so this add is refused for its size and not as a duplicate.
  data.cbSize = 12;
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data));
}

TEST(ExtractIcon, NothingWithoutAnIconSource) {
  EXPECT_EQ(ExtractIconA(nullptr, "/no/such/program", 0), nullptr);
  EXPECT_EQ(ExtractIconA(nullptr, nullptr, 0), nullptr);
}

}  // namespace
