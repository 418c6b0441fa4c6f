// Removing what a test wrote to the registry: the registry is the test
// process's (one database in its sandbox), so keys a case leaves are found
// by the cases after it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace twltest {

// The maker's key of the current user, under which the programs and their
// plug-ins keep every setting (the player's settings key among them).
inline constexpr char kMakerKey[] = "Software\\Velbrook";

// Deletes the key `path` of `root` with every key and value under it;
// nothing happens when it does not exist.
inline void DeleteKeyTree(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  // The names are read first: deleting while enumerating would shift the
  // indexes being walked.
  std::vector<std::string> children;
  for (DWORD index = 0;; ++index) {
    char name[256];
    DWORD length = sizeof name;
    if (RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, length);
  }
  RegCloseKey(key);
  for (const std::string& child : children) DeleteKeyTree(root, path + "\\" + child);
  RegDeleteKeyA(root, path.c_str());
}

}  // namespace twltest
