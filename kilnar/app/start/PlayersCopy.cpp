/*
 * Decides whether a path names the player's temporary copy. The form of the file name is tested
 * first, as that needs no file system; then the folder is compared with the temporary one, both
 * with links resolved. A failed step answers false.
 */
#include "kilnar/app/start/PlayersCopy.h"

#include <stdlib.h>
#include <strings.h>
#include <windows.h>

#include <cctype>
#include <memory>

#include "kilnar/app/playlists/PlaylistPaths.h"

namespace {

constexpr char kPrefix[] = "TWLTmp";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr char kExtension[] = ".p4u";
constexpr size_t kExtensionLength = sizeof kExtension - 1;
constexpr size_t kLeastDigits = 4;

// The length test comes first and keeps the later offsets in range: the shortest match,
// "TWLTmp0001.p4u", has 6 + 4 + 4 = 14 characters. Case counts in the prefix, not in the
// extension.
bool HasCopysName(const std::string& name) {
  if (name.size() < kPrefixLength + kLeastDigits + kExtensionLength || name.compare(0, kPrefixLength, kPrefix) != 0 ||
      strcasecmp(name.c_str() + name.size() - kExtensionLength, kExtension) != 0)
    return false;
  for (size_t i = kPrefixLength; i < name.size() - kExtensionLength; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// The folder as the file system names it, every link followed; empty when
// it does not exist.
std::string RealFolder(const std::string& folder) {
  std::unique_ptr<char, decltype(&free)> real(realpath(folder.empty() ? "." : folder.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : std::string();
}

}  // namespace

bool IsPlayersCopy(const std::string& path) {
  if (!HasCopysName(FileNameOf(path))) return false;
  char temporary[MAX_PATH] = {};
  const DWORD length = GetTempPathA(sizeof temporary, temporary);
  if (length == 0 || length >= sizeof temporary) return false;
  std::string folder = FolderWithSeparator(path);
  // realpath separates folders only at '/'.
  for (char& c : folder) c = c == '\\' ? '/' : c;
  const std::string real = RealFolder(folder);
  // Without the empty test, two folders that both fail to resolve would count as equal.
  return !real.empty() && real == RealFolder(temporary);
}
