/*
 * Takes playlist path texts apart, turns URLs into local paths and makes the names files get on
 * the CD. Most functions work on the text alone; FileSizeOf and FileNameOnDisk ask the file
 * system. UniqueCdNames joins the steps: the name on disk, its CD spelling, then a number if that
 * name is taken.
 */
#include "kilnar/app/playlists/PlaylistPaths.h"

#include <strings.h>
#include <windows.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "kilnar/app/playlists/Transliteration.h"
#include "platform/text/AsciiCase.h"
#include "playlistformat/PercentEscapes.h"

namespace {

constexpr char kFileScheme[] = "file://";
// Must stay the length of kFileScheme without its zero; comparing and cutting both rely on it.
constexpr size_t kFileSchemeLength = 7;

}  // namespace

std::string FolderWithSeparator(const std::string& path) {
  const size_t last = path.find_last_of("/\\");
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string FileNameOf(const std::string& path) {
  const size_t last = path.find_last_of("/\\");
  return last == std::string::npos ? path : path.substr(last + 1);
}

std::string AlbumNameOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  // Only the last extension goes: "/m/mix.old.m3u" gives "mix.old".
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
  return folder + "/" + name;
}

std::string ExtensionOf(const std::string& text) {
  const size_t dot = text.rfind('.');
  return dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

std::string LocalPathOfUrl(const std::string& url) {
  if (url.size() >= kFileSchemeLength && strncasecmp(url.c_str(), kFileScheme, kFileSchemeLength) == 0)
    return url.substr(kFileSchemeLength);
  if (url.find("://") != std::string::npos) return {};
  return url;
}

bool IsFileUrl(const std::string& text) {
  return text.size() >= kFileSchemeLength && strncasecmp(text.c_str(), kFileScheme, kFileSchemeLength) == 0;
}

std::string PathOfFileUrl(const std::string& url) {
  // Cuts seven characters without looking at them, so callers ask IsFileUrl first. The min keeps
  // substr from throwing on a shorter text.
  return playlistformat::DecodePercentEscapes(std::string_view(url).substr(std::min(url.size(), kFileSchemeLength)));
}

uint64_t FileSizeOf(const std::string& path) {
  // Access 0 asks only for the file's attributes, and the full sharing mode lets others keep
  // reading, writing or deleting it.
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  LARGE_INTEGER size{};
  const bool known = GetFileSizeEx(file, &size) != FALSE;
  CloseHandle(file);
  return known && size.QuadPart > 0 ? static_cast<uint64_t>(size.QuadPart) : 0;
}

std::string FileNameOnDisk(const std::string& path) {
  WIN32_FIND_DATAA found{};
  HANDLE find = FindFirstFileA(path.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return FileNameOf(path);
  FindClose(find);
  const std::string name(found.cFileName);
  // For "/m/a\b.mp3", a file really named "a\b.mp3", the text alone would give "b.mp3"; the disk's
  // name is taken instead. Without a backslash in it, the found name is not used.
  return name.find('\\') == std::string::npos ? FileNameOf(path) : name;
}

std::string CdFileName(const std::string& name) {
  std::string cdName = Transliterated(name);
  // The playlists on the CD separate folders with it.
  for (char& c : cdName)
    if (c == '\\') c = '_';
  return cdName;
}

std::vector<std::string> UniqueCdNames(const std::vector<std::string>& paths, const std::string& reserved) {
  std::unordered_set<std::string> taken;
  // Per name, the number to try next: many files of one name stay linear.
  std::unordered_map<std::string, unsigned> nextNumber;
  // Taken before any file, so a file of the reserved name gets "(2)".
  if (!reserved.empty()) taken.insert(twl::LowerAscii(reserved));
  std::vector<std::string> names;
  names.reserve(paths.size());
  for (const std::string& path : paths) {
    const std::string name = CdFileName(FileNameOnDisk(path));
    std::string candidate = name;
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    // The number outlives this round: "a.mp3", "A.mp3", "a.mp3" become "a.mp3", "A(2).mp3",
    // "a(3).mp3", the third without trying 2 again.
    unsigned& number = nextNumber.try_emplace(twl::LowerAscii(name), 2).first->second;
    // A loop, since a numbered name can itself be taken: after "a(2).mp3" and "a.mp3", another
    // "a.mp3" finds 2 in use and becomes "a(3).mp3".
    while (taken.count(twl::LowerAscii(candidate)) != 0)
      candidate = stem + "(" + std::to_string(number++) + ")" + extension;
    taken.insert(twl::LowerAscii(candidate));
    names.push_back(candidate);
  }
  return names;
}
