#include "ExtensionKeys.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "MediaLibrary.h"
#include "PlugInStamp.h"
#include "twlwin/errors.h"
#include "twlwin/registry.h"

namespace twl::dshow {
namespace {

constexpr const char* kExtensionsKey = "Software\\Microsoft\\Multimedia\\DirectXMedia\\Extensions";
// Beside the keys: the extensions last found installed, then the stamp of
// the plug-ins they were found among (PlugInStamp.h).
constexpr const char* kStampValue = "PlugInStamp";
constexpr DWORD kStampLimit = 64 * 1024;

// A format and the elements it needs; each need may name alternatives
// ("mpg123audiodec|avdec_mp3"), of which one is enough.
struct MediaFormat {
  const char* extension;
  const char* mimeType;
  const char* description;
  const char* needs[2];
};

constexpr MediaFormat kFormats[] = {
    {".wav", "audio/wav", "WAV sound", {"wavparse", nullptr}},
    {".ogg", "audio/ogg", "Ogg Vorbis sound", {"oggdemux", "vorbisdec"}},
    {".oga", "audio/ogg", "Ogg sound", {"oggdemux", "vorbisdec|opusdec|flacdec"}},
    {".opus", "audio/opus", "Opus sound", {"oggdemux", "opusdec"}},
    {".flac", "audio/flac", "FLAC sound", {"flacparse", "flacdec"}},
    {".mp3", "audio/mpeg", "MPEG layer 3 sound", {"mpegaudioparse", "mpg123audiodec|avdec_mp3"}},
    {".aif", "audio/x-aiff", "AIFF sound", {"aiffparse", nullptr}},
    {".aiff", "audio/aiff", "AIFF sound", {"aiffparse", nullptr}},
    {".aifc", "audio/aiff", "AIFF-C sound", {"aiffparse", nullptr}},
    {".au", "audio/basic", "AU sound", {"auparse", nullptr}},
    {".snd", "audio/basic", "AU sound", {"auparse", nullptr}},
    {".mka", "audio/x-matroska", "Matroska sound", {"matroskademux", "vorbisdec|opusdec|flacdec"}},
    {".ogv", "video/ogg", "Ogg video", {"oggdemux", "theoradec"}},
    {".webm", "video/webm", "WebM video", {"matroskademux", "vp8dec|vp9dec"}},
    {".mkv", "video/x-matroska", "Matroska video", {"matroskademux", "vp8dec|vp9dec|theoradec|avdec_h264"}},
    {".avi", "video/x-msvideo", "AVI video", {"avidemux", "jpegdec|avdec_mpeg4|avdec_h264"}},
};

bool HasAnyOf(const MediaLibrary& library, const char* alternatives) {
  std::string rest = alternatives;
  for (size_t start = 0;;) {
    const size_t bar = rest.find('|', start);
    if (library.hasElement(rest.substr(start, bar - start).c_str())) return true;
    if (bar == std::string::npos) return false;
    start = bar + 1;
  }
}

bool IsInstalled(const MediaLibrary& library, const MediaFormat& format) {
  for (const char* need : format.needs) {
    if (need && !HasAnyOf(library, need)) return false;
  }
  return true;
}

void SetText(HKEY key, const char* name, const char* text) {
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1));
}

// A text value as it is stored, or false when it is missing, not text or
// longer than `limit`.
// One query into room for `limit` bytes: each query is a transaction of
// the registry's database, and the check at start reads dozens of these.
bool ReadText(HKEY key, const char* name, DWORD limit, std::string* text) {
  DWORD type = 0;
  DWORD size = limit;
  std::string bytes(limit, '\0');
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  bytes.resize(std::min<size_t>(size, bytes.size()));
  *text = bytes.substr(0, bytes.find('\0'));
  return true;
}

// Whether the blank-separated words hold `word`.
bool ListsWord(std::string_view words, std::string_view word) {
  for (size_t at = 0; at <= words.size();) {
    size_t end = std::min(words.find(' ', at), words.size());
    if (words.substr(at, end - at) == word) return true;
    at = end + 1;
  }
  return false;
}

// The format's key as the last writing left it: there with its texts when
// the format was installed, else gone.
bool KeyAsWritten(HKEY extensions, const MediaFormat& format, bool installed) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(extensions, format.extension, 0, KEY_READ, &key) != ERROR_SUCCESS) return !installed;
  std::string mime;
  std::string description;
  const bool same = installed && ReadText(key, "Extension.MIME", 256, &mime) && mime == format.mimeType &&
                    ReadText(key, "MediaType.Description", 256, &description) && description == format.description;
  RegCloseKey(key);
  return same;
}

}  // namespace

bool ExtensionKeysCurrent() {
  HKEY extensions = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kExtensionsKey, 0, KEY_READ, &extensions) != ERROR_SUCCESS) return false;
  std::string written;
  bool current = ReadText(extensions, kStampValue, kStampLimit, &written);
  const size_t lineEnd = written.find('\n');
  current = current && lineEnd != std::string::npos;
  if (current) {
    const std::string_view installed = std::string_view(written).substr(0, lineEnd);
    const std::string stamp = written.substr(lineEnd + 1);
    std::vector<std::string> folders;
    current = StampFolders(stamp, &folders) && PlugInStamp(folders) == stamp;
    for (const MediaFormat& format : kFormats) {
      if (!current) break;
      current = KeyAsWritten(extensions, format, ListsWord(installed, format.extension));
    }
  }
  RegCloseKey(extensions);
  return current;
}

void WriteExtensionKeys(const MediaLibrary& library) {
  HKEY extensions = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kExtensionsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &extensions,
                      nullptr) != ERROR_SUCCESS)
    return;  // without a registry the player finds no types; nothing else breaks
  std::string installed;
  for (const MediaFormat& format : kFormats) {
    if (!IsInstalled(library, format)) {
      RegDeleteKeyA(extensions, format.extension);
      continue;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(extensions, format.extension, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      continue;
    SetText(key, "Extension.MIME", format.mimeType);
    SetText(key, "MediaType.Description", format.description);
    RegCloseKey(key);
    installed += installed.empty() ? "" : " ";
    installed += format.extension;
  }
  // What was found, and the plug-ins it was found among, for the next
  // start to tell whether it still holds. A stamp that cannot be taken
  // leaves none, so that start asks again.
  const std::string stamp = PlugInStamp(library.plugInFolders());
  if (stamp.empty() || installed.size() + stamp.size() + 2 > kStampLimit)
    RegDeleteValueA(extensions, kStampValue);
  else
    SetText(extensions, kStampValue, (installed + "\n" + stamp).c_str());
  RegCloseKey(extensions);
}

}  // namespace twl::dshow
