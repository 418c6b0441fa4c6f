#include "Objects.h"

#include <windows.h>

#include <new>

#include "Player.h"
#include "foundation/runtime/AsciiCase.h"

namespace screevo {
namespace {

constexpr DWORD kIconResource = 101;
constexpr DWORD kPriority = 192;

bool IsStreamingUrl(const char* text) { return StartsWithIgnoringCase(text, "mms://"); }

// The MIME type's prefix decides: video/mpeg gives 3 and audio/mpeg gives 1, while a missing or
// other type gives 0.
DWORD FileKind(const std::optional<std::string>& mimeType) {
  if (!mimeType) return 0;
  if (StartsWithIgnoringCase(*mimeType, "video/")) return 3;
  if (StartsWithIgnoringCase(*mimeType, "audio/")) return 1;
  return 0;
}

}  // namespace

// --- Player

bool ScreevoPlayer::RegisterFileTypes(HOST_FILEEXTENSIONLIST list) {
  for (size_t i = 0; i < m_Extensions.Count(); ++i) {
    const ExtensionEntry* entry = m_Extensions.At(i);
    Host().HOST_AddFileExtension(list, entry->extension.c_str(),
                                 entry->description ? entry->description->c_str() : nullptr,
                                 FileKind(entry->mimeType), GetCaller());
  }
  return true;
}

BOOL ScreevoPlayer::CanPlay(const char* url, CanPlayAnswer* answer) {
  if (!answer) return TRUE;
  answer->reserved = 0;
  answer->supportLevel = 0;
  answer->costLevel = 0;
  answer->exclusiveAccess = 0;
  // For a host below 0x10001 these three fields stay as the caller had them.
  if (Host().HOST_GetPlayerVersion() >= 0x10001) {
    answer->legacyGroup = 1;
    answer->legacyLevel = 0;
    answer->priority = kPriority;
  }
  answer->verdict = 0;
  if (!url) return TRUE;
  const bool fetchable = StartsWithIgnoringCase(url, "file://") || StartsWithIgnoringCase(url, "http://") ||
                         StartsWithIgnoringCase(url, "ftp://");
  if ((fetchable && m_Extensions.Has(url)) || IsStreamingUrl(url)) answer->verdict = 1;
  return TRUE;
}

// --- Identifier

ScreevoIdentifier::ScreevoIdentifier(bool& constructed, ExtensionTable& extensions, HMODULE module)
    : FileIdentifierObject(constructed, kObjectName, "", "Identifies Microsoft DirectShow file formats"),
      m_Extensions(extensions),
      m_Module(module) {}

ScreevoIdentifier::~ScreevoIdentifier() { Exit(); }

bool ScreevoIdentifier::Init(PLUGIN_HANDLE caller) {
  FileIdentifierObject::Init(caller);
  HICON icon = LoadIconA(reinterpret_cast<HINSTANCE>(m_Module), MAKEINTRESOURCEA(kIconResource));
  m_Icon = Host().HOST_AddIcon(icon);
  m_Loaded = m_Extensions.Load(Host());
  return m_Loaded;
}

bool ScreevoIdentifier::Exit() {
  // The flag pairs one release with each successful load, so the destructor's call after an
  // earlier Exit releases nothing more.
  if (m_Loaded) m_Extensions.Release();
  m_Loaded = false;
  return true;
}

bool ScreevoIdentifier::Identify(const char* path) {
  if (path && (m_Extensions.Has(path) || IsStreamingUrl(path)))
    Host().HOST_SetFileInfo(path, "", 64, m_Icon, 64, -1, 0, GetCaller());
  return true;
}

// --- Filter

ScreevoFilter::ScreevoFilter(bool& constructed, ExtensionTable& extensions)
    : FileFilterObject(constructed, kObjectName, "",
                       "Detects if a given file can be played by Mircrosoft DirectShow."),
      m_Extensions(extensions) {}

ScreevoFilter::~ScreevoFilter() { Exit(); }

bool ScreevoFilter::Init(PLUGIN_HANDLE caller) {
  // A base failure returns before the load, so m_Loaded stays false and Exit leaves the table
  // alone.
  if (!FileFilterObject::Init(caller)) return false;
  m_Loaded = m_Extensions.Load(Host());
  return m_Loaded;
}

bool ScreevoFilter::Exit() {
  if (m_Loaded) m_Extensions.Release();
  m_Loaded = false;
  return FileFilterObject::Exit();
}

bool ScreevoFilter::BuildFilter(HOST_FILEFILTERLIST list) {
  const std::string text = FilterText(m_Extensions);
  return Host().HOST_AddFileFilterPattern(list, text.c_str(), 0, GetCaller()) != FALSE;
}

bool ScreevoFilter::TestNames(int32_t, const FILEFILTER_DESCRIPTION*, int32_t nameCount, const char* const* names,
                              DWORD* results) {
  if (!names || !results) return true;
  for (int32_t i = 0; i < nameCount; ++i) {
    // Only matches are written: the other results keep the caller's values, and a null name is
    // skipped.
    if (names[i] && (m_Extensions.Has(names[i]) || IsStreamingUrl(names[i]))) results[i] = 1;
  }
  return true;
}

// Entries .avi and .mp3 give "DirectShow media files (*.avi, *.mp3)"; an empty table leaves the
// parentheses empty.
std::string FilterText(const ExtensionTable& extensions) {
  std::string text = "DirectShow media files (";
  for (size_t i = 0; i < extensions.Count(); ++i) {
    if (i > 0) text += ", ";
    text += "*" + extensions.At(i)->extension;
  }
  return text + ")";
}

}  // namespace screevo
