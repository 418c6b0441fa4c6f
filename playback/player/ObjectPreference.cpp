/*
 * Holds an ordered list of preferences, each a wildcard pattern with a list of keys, and stores it
 * as one binary registry value. A lookup returns the first preference whose pattern matches the
 * text, so the order of adding decides between overlapping patterns. Load fetches the value and
 * hands it to the manager's Read, which lets each preference read its own part; Save goes the same
 * way through Write. Stream functions report failure by throwing, and counts and lengths are
 * compared with what the stream still holds before space is set aside for them.
 */
#include "playback/player/ObjectPreference.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "foundation/appcore/RegistryValues.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/WildcardMatch.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamError.h"
#include "foundation/streams/StreamFlags.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CObjectPreference, CTypedObject)
TWL_IMPLEMENT_CREATABLE_CLASS(CObjectPreferenceManager, CTypedObject)

bool CObjectPreference::Matches(const char* text) const { return MatchWildcard(text, m_Pattern, false); }

// An index out of range gives an empty text, not an error.
CStr CObjectPreference::GetName(INT index) const {
  if (index < 0 || index >= GetCount()) return CStr();
  return m_Keys[static_cast<size_t>(index)];
}

// The comparison is exact and minds case; a null key is simply not found.
INT CObjectPreference::Find(const char* key) const {
  if (!key) return -1;
  for (size_t i = 0; i < m_Keys.size(); ++i)
    if (std::strcmp(m_Keys[i], key) == 0) return static_cast<INT>(i);
  return -1;
}

// The manager owns the preference. The returned pointer survives later additions, since the vector
// moves only the owning pointers, but not the removal of that preference or a new Read or Load.
CObjectPreference* CObjectPreferenceManager::Add(const char* pattern) {
  m_Preferences.push_back(std::make_unique<CObjectPreference>(pattern));
  return m_Preferences.back().get();
}

CObjectPreference* CObjectPreferenceManager::Get(INT index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_Preferences[static_cast<size_t>(index)].get();
}

CObjectPreference* CObjectPreferenceManager::Find(const char* text) const {
  for (const auto& preference : m_Preferences)
    if (preference->Matches(text)) return preference.get();
  return nullptr;
}

// --- Stored form

namespace {

// The largest length that the two-byte prefix of a text can express.
constexpr DWORD kTextLengthLimit = 0xFFFF;
constexpr DWORD kPreferenceGrowStep = 65536;
// The smallest record: an empty pattern and no keys.
constexpr DWORD kSmallestRecord = 2 + 4;
// An empty key is just its two-byte length.
constexpr DWORD kSmallestKey = 2;

// What the stream still holds, when it can say so at once.
std::optional<ULONGLONG> BytesLeft(CStream& stream) {
  // Either capability is enough to try. Without one, or when the numbers make no sense, the answer
  // is "unknown" and RequireBytes lets the read go ahead; ReadExactly then detects a short stream.
  if (!(stream.GetCapabilities() & (kStreamLengthKnown | kStreamSeek))) return std::nullopt;
  const LONGLONG length = stream.GetLength(true, nullptr);
  const LONGLONG position = stream.GetPosition();
  if (length < 0 || position < 0 || position > length) return std::nullopt;
  return static_cast<ULONGLONG>(length - position);
}

// Throws end of stream when `needed` bytes cannot be there.
void RequireBytes(CStream& stream, ULONGLONG needed) {
  const std::optional<ULONGLONG> left = BytesLeft(stream);
  if (left && needed > *left) ThrowError<CStreamError>(CStreamError::kEndOfStream, stream);
}

// Fewer bytes than asked for count as the end of the stream. Size 0 returns without reading, which
// an empty text relies on.
void ReadExactly(CStream& stream, void* buffer, DWORD size) {
  if (size && stream.Read(buffer, size) != size) ThrowError<CStreamError>(CStreamError::kEndOfStream, stream);
}

DWORD ReadCount(CStream& stream) {
  BYTE bytes[4];
  ReadExactly(stream, bytes, sizeof bytes);
  return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16 |
         static_cast<DWORD>(bytes[3]) << 24;
}

CStr ReadText(CStream& stream) {
  BYTE bytes[2];
  ReadExactly(stream, bytes, sizeof bytes);
  // Two bytes, lowest first: 2C 01 is 300. Even when the stream cannot tell its length, a text
  // therefore allocates at most 65535 bytes.
  const DWORD length = static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8;
  RequireBytes(stream, length);
  std::string text(length, '\0');
  ReadExactly(stream, text.data(), length);
  return CStr(text.c_str());
}

void WriteCount(CStream& stream, DWORD count) {
  const BYTE bytes[4] = {static_cast<BYTE>(count), static_cast<BYTE>(count >> 8), static_cast<BYTE>(count >> 16),
                         static_cast<BYTE>(count >> 24)};
  stream.Write(bytes, sizeof bytes);
}

// Relies on the caller having checked FitsLength: only the low 16 bits of the length are written,
// so 65536 would go out as 0 and the reader would lose its place.
void WriteText(CStream& stream, const CStr& text) {
  const DWORD length = static_cast<DWORD>(text.GetLength());
  const BYTE bytes[2] = {static_cast<BYTE>(length), static_cast<BYTE>(length >> 8)};
  stream.Write(bytes, sizeof bytes);
  stream.Write(text.c_str(), length);
}

bool FitsLength(const CStr& text) { return static_cast<DWORD>(text.GetLength()) <= kTextLengthLimit; }

[[noreturn]] void ThrowTooLong() {
  ThrowError<CError>(LocalText("CObjectPreferenceManager.StoreError.Caption", "Player preference error"),
                     LocalText("CObjectPreferenceManager.StoreError.TextTooLong",
                               "A file pattern or player key is longer than 65535 bytes and cannot be stored."));
}

// The sub key of the root, or the root itself without one.
bool OpenPreferenceKey(HKEY root, const char* subKey, REGSAM access, HKEY* key) {
  // Without a sub key the caller's own handle is used and `access` plays no part, so the root must
  // already carry the rights needed.
  if (!subKey || !*subKey) {
    *key = root;
    return true;
  }
  return RegOpenKeyExA(root, subKey, 0, access, key) == ERROR_SUCCESS;
}

void ClosePreferenceKey(HKEY root, HKEY key) {
  // The root belongs to the caller and stays open; only a key opened by OpenPreferenceKey is
  // closed.
  if (key && key != root) RegCloseKey(key);
}

}  // namespace

// An index out of range is ignored. Keys behind the removed one move down by one.
void CObjectPreference::RemoveKey(INT index) {
  if (index >= 0 && index < GetCount()) m_Keys.erase(m_Keys.begin() + index);
}

bool CObjectPreference::CanBeStored() const {
  return FitsLength(m_Pattern) && std::all_of(m_Keys.begin(), m_Keys.end(), FitsLength);
}

void CObjectPreference::Read(CStream& stream) {
  m_Keys.clear();
  m_Pattern = ReadText(stream);
  const DWORD count = ReadCount(stream);
  // The product is taken in 64 bits. In 32 bits a count of 2147483648 times 2 would wrap to 0 and
  // pass the check.
  RequireBytes(stream, static_cast<ULONGLONG>(count) * kSmallestKey);
  // A throw part way leaves the new pattern and the keys read so far in this object.
  for (DWORD index = 0; index < count; ++index) m_Keys.push_back(ReadText(stream));
}

void CObjectPreference::Write(CStream& stream) const {
  // Checked before the first byte goes out, also for callers that write a single preference
  // without the manager.
  if (!CanBeStored()) ThrowTooLong();
  WriteText(stream, m_Pattern);
  WriteCount(stream, static_cast<DWORD>(m_Keys.size()));
  for (const CStr& key : m_Keys) WriteText(stream, key);
}

void CObjectPreferenceManager::Remove(INT index) {
  if (index >= 0 && index < GetCount()) m_Preferences.erase(m_Preferences.begin() + index);
}

void CObjectPreferenceManager::Read(CStream& stream) {
  m_Preferences.clear();
  const DWORD count = ReadCount(stream);
  RequireBytes(stream, static_cast<ULONGLONG>(count) * kSmallestRecord);
  // A preference joins the list only once it is complete; if one fails, those before it stay and
  // the error goes on to the caller.
  for (DWORD index = 0; index < count; ++index) {
    auto preference = std::make_unique<CObjectPreference>();
    preference->Read(stream);
    m_Preferences.push_back(std::move(preference));
  }
}

void CObjectPreferenceManager::Write(CStream& stream) const {
  // All preferences are checked before the count is written, so one text that is too long leaves
  // the stream without a partial list.
  for (const auto& preference : m_Preferences)
    if (!preference->CanBeStored()) ThrowTooLong();
  WriteCount(stream, static_cast<DWORD>(m_Preferences.size()));
  for (const auto& preference : m_Preferences) preference->Write(stream);
}

bool CObjectPreferenceManager::Load(HKEY root, const char* subKey, const char* valueName) {
  m_Preferences.clear();
  HKEY key = nullptr;
  if (!OpenPreferenceKey(root, subKey, KEY_QUERY_VALUE, &key)) return false;
  std::vector<BYTE> data;
  bool found = false;
  const bool read = GetRegistryBinaryAlloc(key, valueName, data, found);
  // Closed before the data is parsed, so an error thrown by Read cannot leave the key open.
  ClosePreferenceKey(root, key);
  // Missing or empty data answers false without an error being thrown, whereas damaged data makes
  // Read below throw. In both cases the old list is already gone.
  if (!read || !found || data.empty()) return false;
  CMemoryStream stream;
  stream.OpenCopy(data.data(), static_cast<DWORD>(data.size()), kStreamRead | kStreamSeek);
  Read(stream);
  return true;
}

void CObjectPreferenceManager::Save(HKEY root, const char* subKey, const char* valueName) const {
  HKEY key = nullptr;
  // Opens an existing key and does not create one, so a sub key that is not there ends in the
  // error.
  if (!OpenPreferenceKey(root, subKey, KEY_SET_VALUE, &key))
    ThrowError<CError>(LocalText("RegistryError.Caption", "Registry Error"),
                       LocalText("RegistryError.OpenKey", "Error opening key."));
  try {
    CMemoryStream stream;
    stream.Open(nullptr, 0, kStreamRead | kStreamWrite | kStreamSeek, kPreferenceGrowStep, true);
    // The list is completed in memory before the registry is touched; if it cannot be written, the
    // old value stays.
    Write(stream);
    // The stream started empty, so its position is the size of the data.
    const DWORD size = static_cast<DWORD>(stream.GetPosition());
    if (RegSetValueExA(key, valueName, 0, REG_BINARY, stream.GetBuffer(), size) != ERROR_SUCCESS)
      ThrowError<CError>(LocalText("RegistryError.Caption", "Registry Error"),
                         LocalText("RegistryError.SetValue", "Error setting value."));
  } catch (CError*) {
    ClosePreferenceKey(root, key);
    // Passes the same error object on, so freeing it is left to whoever catches it.
    throw;
  }
  ClosePreferenceKey(root, key);
}
