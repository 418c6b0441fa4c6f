// The shell namespace over the file system: the desktop from the user's
// folders, names in their three text forms, attributes that follow links,
// listings with and without hidden entries, and the icons by kind.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/TestPaths.h"

namespace {

// Brings a name to UTF-8 whichever of the three forms the folder chose, and reports the form on
// request. A wide name is the caller's to free, which happens here; the other two live in the
// STRRET or in the item.
std::string NameText(IShellFolder& folder, LPCITEMIDLIST item, DWORD flags, UINT* form = nullptr) {
  STRRET name{};
  EXPECT_EQ(folder.GetDisplayNameOf(item, flags, &name), S_OK);
  if (form) *form = name.uType;
  if (name.uType == STRRET_CSTR) return name.cStr;
  // The offset counts bytes from the start of the item, so the item must still be alive; the
  // returned string is a copy.
  if (name.uType == STRRET_OFFSET) return reinterpret_cast<const char*>(item) + name.uOffset;
  char text[4096] = {};
  WideCharToMultiByte(CP_UTF8, 0, name.pOleStr, -1, text, sizeof text, nullptr, nullptr);
  CoTaskMemFree(name.pOleStr);
  return text;
}

// The parsing names a folder lists with the given options.
std::set<std::string> Listed(IShellFolder& folder, DWORD options) {
  // Set to null first, so that a failed listing gives an empty set instead of a call through a
  // stray pointer.
  IEnumIDList* items = nullptr;
  EXPECT_EQ(folder.EnumObjects(nullptr, options, &items), S_OK);
  std::set<std::string> names;
  if (!items) return names;
  // Small enough for listings here to fill it. Three entries give S_OK with 3 and then S_FALSE
  // with 0, while a single one gives S_FALSE with 1, so the items are handled before the result is
  // judged.
  LPITEMIDLIST batch[3];
  ULONG fetched = 0;
  HRESULT result = S_OK;
  do {
    result = items->Next(3, batch, &fetched);
    for (ULONG i = 0; i < fetched; ++i) {
      // Collected in a set because the order of a listing is not part of what is tested. Each item
      // belongs to the caller and is freed once its name is read.
      names.insert(NameText(folder, batch[i], SHGDN_FORPARSING));
      CoTaskMemFree(batch[i]);
    }
  } while (result == S_OK);
  // S_FALSE is the proper end of a listing; an error code would also leave the loop and is caught
  // here.
  EXPECT_EQ(result, S_FALSE);
  items->Release();
  return names;
}

// Holds the desktop and the one folder bound from it, and releases both at the end. The reference
// from Bind is valid only as long as this object, and Bind is to be called once for each object,
// since there is one place for the result.
struct Folders {
  Folders() { EXPECT_EQ(SHGetDesktopFolder(&desktop), S_OK); }
  ~Folders() {
    if (bound) bound->Release();
    desktop->Release();
  }
  IShellFolder& Bind(const std::string& path) {
    std::u16string wide(path.begin(), path.end());  // ASCII paths
    LPITEMIDLIST item = nullptr;
    EXPECT_EQ(desktop->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, &item, nullptr), S_OK);
    EXPECT_EQ(desktop->BindToObject(item, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&bound)), S_OK);
    // The bound folder does not depend on the item it was reached by, so the item can go at once.
    CoTaskMemFree(item);
    return *bound;
  }
  IShellFolder* desktop = nullptr;
  IShellFolder* bound = nullptr;
};

TEST(ShellNamespace, AFolderListsItsEntriesHiddenOnesOnlyWhenAsked) {
  const std::string dir = twltest::MakeTempDir("listed");
  twltest::WriteFile(dir + "/.dot", "");
  twltest::WriteFile(dir + "/song.ogg", "");
  std::filesystem::create_directory(dir + "/sub");
  // The target is never created. Such a link cannot be followed to a folder, so it is listed among
  // the files.
  std::filesystem::create_symlink(dir + "/gone", dir + "/dangling");
  Folders folders;
  IShellFolder& folder = folders.Bind(dir);
  EXPECT_EQ(Listed(folder, SHCONTF_NONFOLDERS),
            (std::set<std::string>{dir + "/song.ogg", dir + "/dangling"}));
  EXPECT_EQ(Listed(folder, SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN),
            (std::set<std::string>{dir + "/song.ogg", dir + "/dangling", dir + "/.dot"}));
  EXPECT_EQ(Listed(folder, SHCONTF_FOLDERS), std::set<std::string>{dir + "/sub"});
  // Neither files nor folders asked for gives an empty listing, not an error.
  EXPECT_TRUE(Listed(folder, 0).empty());
}

TEST(ShellNamespace, NamesComeInTheirThreeFormsAndAttributesFollowLinks) {
  const std::string dir = twltest::MakeTempDir("names");
  twltest::WriteFile(dir + "/a.txt", "");
  std::filesystem::create_directory(dir + "/real");
  std::filesystem::create_directory_symlink(dir + "/real", dir + "/link");
  Folders folders;
  struct Row {
    std::string path;
    ULONG attributes;
  };
  // The attributes go in as the bits asked about and come back with only those that hold: a plain
  // file keeps SFGAO_FILESYSTEM alone, a link to a folder keeps all three like the folder itself.
  const ULONG asked = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
  const Row rows[] = {{dir + "/a.txt", SFGAO_FILESYSTEM}, {dir + "/link", asked}, {dir + "/real", asked}};
  for (const Row& row : rows) {
    std::u16string wide(row.path.begin(), row.path.end());
    LPITEMIDLIST item = nullptr;
    ASSERT_EQ(folders.desktop->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, &item, nullptr), S_OK);
    ULONG attributes = asked;
    LPCITEMIDLIST items[] = {item};
    EXPECT_EQ(folders.desktop->GetAttributesOf(1, items, &attributes), S_OK);
    EXPECT_EQ(attributes, row.attributes) << row.path;
    // 99 is none of the forms, so an answer that left the form unset would show.
    UINT form = 99;
    EXPECT_EQ(NameText(*folders.desktop, item, SHGDN_FORPARSING, &form), row.path);
    EXPECT_EQ(form, static_cast<UINT>(STRRET_OFFSET)) << "valid UTF-8: the item's own bytes";
    // The short name is the path after the folder and its slash. It is the tail of the same bytes,
    // so a larger offset into the item is enough.
    EXPECT_EQ(NameText(*folders.desktop, item, SHGDN_INFOLDER, &form), row.path.substr(dir.size() + 1));
    EXPECT_EQ(form, static_cast<UINT>(STRRET_OFFSET));
    CoTaskMemFree(item);
  }
  LPITEMIDLIST computer = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
  UINT form = 99;
  EXPECT_EQ(NameText(*folders.desktop, computer, SHGDN_INFOLDER, &form), "Computer");
  // The computer has no path to point into, so its name comes in the STRRET's own buffer.
  EXPECT_EQ(form, static_cast<UINT>(STRRET_CSTR));
  CoTaskMemFree(computer);
}

TEST(ShellNamespace, ParsingNamesOfBytesThatAreNotUtf8ComeAsTheirWindows1252Reading) {
  // Valid UTF-8 is handed as it lies in the item; a name with other bytes
  // comes as UTF-16 that reads them as Windows-1252, as every conversion of
  // the system code page does.
  const std::string dir = twltest::MakeTempDir("parsing");
  struct Row {
    const char* name;
    const char* parsed;  // after the folder's path
    UINT form;
  };
  // \xFF is U+00FF in Windows-1252, C3 BF in UTF-8, and \x80 is the euro sign, E2 82 AC. C0 AF, an
  // overlong slash, and ED A0 80, an encoded surrogate, look like UTF-8 but are not valid, so they
  // are read byte by byte as well.
  const Row rows[] = {
      {"plain.ogg", "plain.ogg", STRRET_OFFSET},
      {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB5.ogg", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB5.ogg", STRRET_OFFSET},
      {"stray\xFF.ogg", "stray\xC3\xBF.ogg", STRRET_WSTR},
      {"euro\x80.ogg", "euro\xE2\x82\xAC.ogg", STRRET_WSTR},
      {"overlong\xC0\xAF.ogg", "overlong\xC3\x80\xC2\xAF.ogg", STRRET_WSTR},
      {"surrogate\xED\xA0\x80.ogg", "surrogate\xC3\xAD\xC2\xA0\xE2\x82\xAC.ogg", STRRET_WSTR},
  };
  for (const Row& row : rows) twltest::WriteFile(dir + "/" + row.name, "");
  Folders folders;
  IShellFolder& folder = folders.Bind(dir);
  IEnumIDList* list = nullptr;
  ASSERT_EQ(folder.EnumObjects(nullptr, SHCONTF_NONFOLDERS, &list), S_OK);
  // Name and form are kept as a pair, so a right name in the wrong form does not match.
  std::vector<std::pair<std::string, UINT>> named;
  LPITEMIDLIST item = nullptr;
  // Next may be given no place for the count only when a single item is asked for.
  while (list->Next(1, &item, nullptr) == S_OK) {
    UINT form = 99;
    named.emplace_back(NameText(folder, item, SHGDN_FORPARSING, &form), form);
    CoTaskMemFree(item);
  }
  list->Release();
  // Together with the search for each row below, the equal count rules out extra entries.
  ASSERT_EQ(named.size(), std::size(rows));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::pair<std::string, UINT> expected(dir + "/" + row.parsed, row.form);
    EXPECT_NE(std::find(named.begin(), named.end(), expected), named.end());
  }
}

TEST(ShellNamespace, ListedItemsAnswerAsTheListingSawThem) {
  // An item is a snapshot: a listed file later replaced by a folder (and a
  // folder by a file) still answers as what was listed; a name parsed
  // anew looks again.
  const std::string dir = twltest::MakeTempDir("snapshot");
  twltest::WriteFile(dir + "/was-file", "");
  std::filesystem::create_directory(dir + "/was-folder");
  std::filesystem::create_directory(dir + "/real");
  std::filesystem::create_directory_symlink(dir + "/real", dir + "/link");
  std::filesystem::create_symlink(dir + "/gone", dir + "/dangling");
  Folders folders;
  IShellFolder& folder = folders.Bind(dir);
  IShellIcon* icons = nullptr;
  ASSERT_EQ(folder.QueryInterface(IID_IShellIcon, reinterpret_cast<void**>(&icons)), S_OK);
  IEnumIDList* list = nullptr;
  ASSERT_EQ(folder.EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &list), S_OK);
  // The items are kept through the changes on disk that follow; asking them again afterwards is
  // the point of the test.
  std::vector<LPITEMIDLIST> items;
  LPITEMIDLIST item = nullptr;
  while (list->Next(1, &item, nullptr) == S_OK) items.push_back(item);
  list->Release();
  std::filesystem::remove(dir + "/was-file");
  std::filesystem::create_directory(dir + "/was-file");
  std::filesystem::remove(dir + "/was-folder");
  twltest::WriteFile(dir + "/was-folder", "");

  const ULONG asked = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
  SHFILEINFOA folderIcon{}, fileIcon{};
  SHGetFileInfoA(dir.c_str(), 0, &folderIcon, sizeof folderIcon, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  // was-folder has become a file by now, so this is the icon of a file, and dir gives that of a
  // folder.
  SHGetFileInfoA((dir + "/was-folder").c_str(), 0, &fileIcon, sizeof fileIcon, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  // With equal icons the index checks below could not tell the two kinds apart.
  ASSERT_NE(folderIcon.iIcon, fileIcon.iIcon);
  // The kind at the time of the listing: was-file counts as a file here although a folder now has
  // its name.
  const struct {
    const char* name;
    bool folder;
  } rows[] = {{"was-file", false}, {"was-folder", true}, {"real", true}, {"link", true}, {"dangling", false}};
  ASSERT_EQ(items.size(), std::size(rows));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = dir + "/" + row.name;
    // Listings have no fixed order, so the item is looked up by its parsing name, which stays the
    // same after the swap.
    LPCITEMIDLIST listed = nullptr;
    for (LPITEMIDLIST candidate : items)
      if (NameText(folder, candidate, SHGDN_FORPARSING) == path) listed = candidate;
    ASSERT_NE(listed, nullptr);
    ULONG attributes = asked;
    EXPECT_EQ(folder.GetAttributesOf(1, &listed, &attributes), S_OK);
    EXPECT_EQ(attributes, row.folder ? asked : static_cast<ULONG>(SFGAO_FILESYSTEM));
    int index = -1;
    EXPECT_EQ(icons->GetIconOf(listed, GIL_FORSHELL, &index), S_OK);
    EXPECT_EQ(index, row.folder ? folderIcon.iIcon : fileIcon.iIcon);
  }
  std::u16string wide(dir.begin(), dir.end());
  wide += u"/was-file";
  LPITEMIDLIST parsed = nullptr;
  ASSERT_EQ(folders.desktop->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, &parsed, nullptr), S_OK);
  ULONG attributes = asked;
  LPCITEMIDLIST parsedItems[] = {parsed};
  // The item was parsed by the desktop, but it is given to the bound folder, which answers for it
  // as well.
  EXPECT_EQ(folder.GetAttributesOf(1, parsedItems, &attributes), S_OK);
  EXPECT_EQ(attributes, asked) << "parsed anew: now a folder";
  CoTaskMemFree(parsed);
  for (LPITEMIDLIST listed : items) CoTaskMemFree(listed);
  icons->Release();
}

TEST(ShellNamespace, WhatCannotBeFolderOrFoundFailsWithItsReason) {
  const std::string dir = twltest::MakeTempDir("fail");
  twltest::WriteFile(dir + "/file", "");
  Folders folders;
  const std::string filePath = dir + "/file";
  std::u16string wide(filePath.begin(), filePath.end());
  LPITEMIDLIST item = nullptr;
  ASSERT_EQ(folders.desktop->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, &item, nullptr), S_OK);
  IShellFolder* folder = nullptr;
  // A file parses well and fails only when it is bound as a folder, with the pointer left null.
  EXPECT_EQ(folders.desktop->BindToObject(item, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder)),
            HRESULT_FROM_WIN32(ERROR_DIRECTORY));
  EXPECT_EQ(folder, nullptr);
  CoTaskMemFree(item);
  struct Row {
    std::u16string name;
    DWORD error;
  };
  const std::string missingPath = dir + "/missing";
  // A full path to nothing is not found, whereas a name that is not a full path, the empty one
  // included, is invalid whatever is on the disk.
  const Row rows[] = {{std::u16string(missingPath.begin(), missingPath.end()), ERROR_FILE_NOT_FOUND},
                      {u"relative", ERROR_INVALID_NAME},
                      {u"", ERROR_INVALID_NAME}};
  for (const Row& row : rows) {
    // ParseDisplayName takes a writable name, and the rows are const, so each gets a copy.
    std::u16string name = row.name;
    EXPECT_EQ(folders.desktop->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &item, nullptr),
              HRESULT_FROM_WIN32(row.error));
    EXPECT_EQ(GetLastError(), row.error);
    // In the first round item still holds the old pointer from above, so null here shows that a
    // failing call clears it.
    EXPECT_EQ(item, nullptr);
  }
  for (int unknown : {CSIDL_INTERNET, CSIDL_BITBUCKET, CSIDL_CONTROLS}) {
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, unknown, &item), E_FAIL);
    EXPECT_EQ(item, nullptr);
  }
}

TEST(ShellNamespace, TheDesktopIsTheUsersDesktopFolderThenTheComputerAndTheNetwork) {
  const std::string home = twltest::MakeTempDir("home");
  std::filesystem::create_directories(home + "/Schreibtisch/inner");
  std::filesystem::create_directories(home + "/config");
  // The folder's name is taken from this file, with $HOME replaced by its value and the comment
  // line passed over.
  twltest::WriteFile(home + "/config/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  Folders folders;
  EXPECT_EQ(Listed(*folders.desktop, SHCONTF_FOLDERS),
            (std::set<std::string>{home + "/Schreibtisch/inner", "::computer", "::network"}));
  // The desktop object is the same as before, so the changed answer shows that the folder is
  // looked up for the listing and not kept from the start.
  setenv("XDG_CONFIG_HOME", (home + "/none").c_str(), 1);
  EXPECT_EQ(Listed(*folders.desktop, SHCONTF_FOLDERS), (std::set<std::string>{"::computer", "::network"}))
      << "no $HOME/Desktop: an empty desktop";

  LPITEMIDLIST computer = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
  IShellFolder* drives = nullptr;
  ASSERT_EQ(folders.desktop->BindToObject(computer, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&drives)),
            S_OK);
  EXPECT_EQ(Listed(*drives, SHCONTF_NONFOLDERS), std::set<std::string>{});
  // The other drives depend on the machine, so only "/" is looked for, and exactly once.
  EXPECT_EQ(Listed(*drives, SHCONTF_FOLDERS).count("/"), 1u);
  IShellIcon* icons = nullptr;
  ASSERT_EQ(drives->QueryInterface(IID_IShellIcon, reinterpret_cast<void**>(&icons)), S_OK);
  int index = -1;
  EXPECT_EQ(icons->GetIconOf(computer, GIL_FORSHELL, &index), S_OK);
  SHFILEINFOA info{};
  // The icon of "/" serves as the measure, since the index of a drive's icon is not known
  // beforehand.
  SHGetFileInfoA("/", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  EXPECT_EQ(index, info.iIcon) << "a drive's icon";
  icons->Release();
  drives->Release();
  CoTaskMemFree(computer);
}

}  // namespace
