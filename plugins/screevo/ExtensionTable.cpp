/*
 * Builds one list of extensions from four registry places and answers lookups in it. The first
 * successful Load runs the scans, which pass what they find to Add; later loads only raise the
 * count, and the Release that brings it to zero frees the list. Add merges repeated extensions, so
 * the order of the scans decides whose MIME type and description stay. A missing registry key is
 * no error; running out of memory ends the build.
 */
#include "ExtensionTable.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "foundation/runtime/AsciiCase.h"


namespace screevo {
namespace {

// Registry texts are read into buffers of this size, at most one less.
constexpr DWORD kTextBuffer = 1001;
constexpr DWORD kTextLimit = 1000;

// Add drops these whichever scan finds them. The built-in list still names .mov and .qt, so
// BuiltinMimeType answers for them although they do not enter the table.
constexpr const char* kSkipped[] = {".cda", ".mov", ".qt", ".rm", ".ra", ".ram", ".rmm"};

struct BuiltinType {
  const char* extension;
  const char* mimeType;
};
constexpr BuiltinType kBuiltinTypes[] = {
    {".aif", "audio/x-aiff"}, {".aifc", "audio/aiff"},       {".aiff", "audio/aiff"},      {".au", "audio/basic"},
    {".snd", "audio/basic"},  {".avi", "video/x-msvideo"},   {".m1v", "video/mpeg"},       {".mp2", "video/mpeg"},
    {".mpa", "video/mpeg"},   {".mpe", "video/mpeg"},        {".mpeg", "video/mpeg"},      {".mpg", "video/mpeg"},
    {".mid", "audio/mid"},    {".rmi", "audio/mid"},         {".mov", "video/quicktime"},  {".qt", "video/quicktime"},
    {".wav", "audio/wav"},
};

// Keeps a missing text apart from an empty one: an empty string counts as present, and Add will
// not replace it.
std::optional<std::string> Copy(const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; }

// A string value of at most kTextLimit bytes, zero-terminated whatever the
// registry held; false when the value is missing or not a string.
bool ReadText(HKEY key, const char* name, char* buffer) {
  DWORD type = 0;
  // A value longer than this makes the query fail and counts as missing.
  DWORD size = kTextLimit;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  // Registry strings need not end in a zero. At the full 1000 bytes the terminator goes to index
  // 1000, the last of the buffer.
  buffer[size < kTextLimit ? size : kTextLimit] = '\0';
  return true;
}

bool MentionsTheSystemPlayer(const char* description) {
  return LowerAscii(std::string_view(description)).find("windows media player") != std::string::npos;
}

}  // namespace

// Needs m_Host, which is set only while Load builds the table, so it may be called only from the
// scans and Add.
bool ExtensionTable::OutOfMemory() {
  m_Host->HOST_SetMiscError(HOST_MISC_OUT_OF_MEMORY);
  return false;
}

// The pointer leads into the vector and goes stale when a new entry makes it grow or when the
// table is freed.
const ExtensionEntry* ExtensionTable::Find(const char* extension) const {
  for (const ExtensionEntry& entry : m_Entries) {
    if (EqualsIgnoringCase(entry.extension, extension)) return &entry;
  }
  return nullptr;
}

ExtensionEntry* ExtensionTable::Find(const char* extension) {
  // as_const picks the const overload; without it this function would call itself without end.
  return const_cast<ExtensionEntry*>(std::as_const(*this).Find(extension));
}

bool ExtensionTable::ScanKeys(const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return true;
  std::vector<char> buffers;
  try {
    buffers.resize(4 * kTextBuffer);
  } catch (const std::bad_alloc&) {
    RegCloseKey(key);
    return OutOfMemory();
  }
  char* name = buffers.data();
  char* mime = name + kTextBuffer;
  char* description = mime + kTextBuffer;
  bool ok = true;
  for (DWORD index = 0; ok; ++index) {
    // Set again each round, because the call replaces the buffer size with the length of the name
    // it found.
    DWORD nameLength = kTextLimit + 1;
    if (RegEnumKeyExA(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    name[kTextLimit] = '\0';
    if (name[0] != '.') continue;
    HKEY sub = nullptr;
    if (RegOpenKeyExA(key, name, 0, KEY_QUERY_VALUE, &sub) != ERROR_SUCCESS) continue;
    const bool hasMime = ReadText(sub, "Extension.MIME", mime);
    const bool hasDescription = ReadText(sub, "MediaType.Description", description);
    RegCloseKey(sub);
    // Leaves the extension out of this scan only; another scan may still add it.
    if (hasDescription && MentionsTheSystemPlayer(description)) continue;
    ok = Add(name, hasMime ? mime : nullptr, hasDescription ? description : nullptr);
  }
  RegCloseKey(key);
  return ok;
}

// Here the value's name is the extension and its data the description. No MIME type is stored
// beside them, so it comes from the built-in list.
bool ExtensionTable::ScanValues(const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return true;
  char name[kTextBuffer];
  char data[kTextBuffer];
  bool ok = true;
  for (DWORD index = 0; ok; ++index) {
    DWORD nameLength = kTextLimit + 1;
    DWORD dataSize = kTextLimit;
    DWORD type = 0;
    if (RegEnumValueA(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize) !=
        ERROR_SUCCESS)
      break;
    name[kTextLimit] = '\0';
    data[dataSize < kTextLimit ? dataSize : kTextLimit] = '\0';
    if (name[0] != '.' || type != REG_SZ) continue;
    ok = Add(name, BuiltinMimeType(name), data);
  }
  RegCloseKey(key);
  return ok;
}

const char* BuiltinMimeType(const char* extension) {
  for (const BuiltinType& type : kBuiltinTypes) {
    if (EqualsIgnoringCase(type.extension, extension)) return type.mimeType;
  }
  return nullptr;
}

bool ExtensionTable::Add(const char* extension, const char* mimeType, const char* description) {
  // A skipped extension reports true, since false would end the scan and fail the load.
  for (const char* skipped : kSkipped) {
    if (EqualsIgnoringCase(skipped, extension)) return true;
  }
  try {
    if (ExtensionEntry* entry = Find(extension)) {
      // Only gaps are filled: if an earlier key gave a MIME type but no description, a later one
      // can add the description but not change the MIME type.
      if (!entry->mimeType) entry->mimeType = Copy(mimeType);
      if (!entry->description) entry->description = Copy(description);
      return true;
    }
    ExtensionEntry added{extension, Copy(mimeType), Copy(description)};
    // Grows in steps of 20: a full table of 20 entries reserves room for 40.
    if (m_Entries.size() == m_Entries.capacity()) m_Entries.reserve(m_Entries.size() + 20);
    m_Entries.push_back(std::move(added));
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
  return true;
}

bool ExtensionTable::Load(const HostApiTable& host) {
  if (m_Loads == 0) {
    m_Host = &host;
    // The first scan to return false stops the rest, and the scans return false only when memory
    // runs out.
    const bool built = ScanKeys("Software\\Microsoft\\Multimedia\\DirectXMedia\\Extensions") &&
                       ScanKeys("Software\\Microsoft\\Multimedia\\WMPlayer\\Extensions") &&
                       ScanKeys("Software\\Microsoft\\Multimedia\\MPlayer2\\Extensions") &&
                       ScanValues("Software\\Microsoft\\Multimedia\\ActiveMovie\\File Extensions");
    m_Host = nullptr;
    if (!built) {
      std::vector<ExtensionEntry>().swap(m_Entries);  // a half-built table is not kept
      return false;
    }
  }
  ++m_Loads;
  return true;
}

void ExtensionTable::Release() {
  if (m_Loads == 0) return;
  // Swapping with an empty vector also gives back its capacity. Pointers obtained from At are
  // invalid afterwards. A Release without a counted load has already returned above.
  if (--m_Loads == 0) std::vector<ExtensionEntry>().swap(m_Entries);
}

const ExtensionEntry* ExtensionTable::At(size_t index) const {
  return index < m_Entries.size() ? &m_Entries[index] : nullptr;
}

bool ExtensionTable::Has(const char* text) const {
  if (!text) return false;
  // The last dot counts: "tape.old.OGG" is looked up as ".OGG" and matches an entry ".ogg".
  const char* dot = std::strrchr(text, '.');
  return dot && Find(dot) != nullptr;
}

}  // namespace screevo
