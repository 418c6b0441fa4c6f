// The user's player preferences: records of a file-name pattern (a
// wildcard text such as "*.mp3", as typed on the player options page) and
// the keys of the players preferred for the files it matches, in the order
// they were added. The manager keeps the records in the order they were
// made and finds the first one whose pattern matches a URL, without case.
// The player system owns one manager and reorders a file's candidate
// players by the record found.
//
// Stored form, little-endian, field by field: a 4-byte record count, then
// per record the pattern (2-byte length, the bytes), a 4-byte key count and
// each key (2-byte length, the bytes). Texts longer than 65,535 bytes are
// refused when written, so a stored value never carries a wrapped length.
//
// Threading: the user-interface thread's; no lock.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "foundation/runtime/Str.h"
#include "foundation/runtime/TypedObject.h"

class CStream;

class CObjectPreference : public CTypedObject {
  TWL_DECLARE_CLASS(CObjectPreference)
 public:
  CObjectPreference() = default;
  explicit CObjectPreference(const char* pattern) : m_Pattern(pattern) {}

  const CStr& GetPattern() const { return m_Pattern; }
  void SetPattern(const char* pattern) { m_Pattern = pattern; }
  // Whether the pattern matches the text, without case.
  bool Matches(const char* text) const;

  INT GetCount() const { return static_cast<INT>(m_Keys.size()); }
  // A copy of the key at the index; empty outside the list.
  CStr GetName(INT index) const;
  // The first key equal to the text byte for byte, or -1.
  INT Find(const char* key) const;
  void AddKey(const char* key) { m_Keys.emplace_back(key); }
  // Nothing outside the list.
  void RemoveKey(INT index);
  void RemoveAllKeys() { m_Keys.clear(); }

  // Replaces the keys (and the pattern) by the record read; a short or
  // damaged record throws CStreamError 8 (end of stream) before anything
  // larger than the bytes left is allocated.
  void Read(CStream& stream);
  // Throws a CError, writing nothing, when the pattern or a key is too long
  // for its 2-byte length.
  void Write(CStream& stream) const;
  // Whether every text fits its 2-byte length.
  bool CanBeStored() const;

 private:
  CStr m_Pattern;
  std::vector<CStr> m_Keys;
};

class CObjectPreferenceManager : public CTypedObject {
  TWL_DECLARE_CLASS(CObjectPreferenceManager)
 public:
  CObjectPreferenceManager() = default;
  CObjectPreferenceManager(const CObjectPreferenceManager&) = delete;
  CObjectPreferenceManager& operator=(const CObjectPreferenceManager&) = delete;

  // A new record at the end of the list; the manager owns it.
  CObjectPreference* Add(const char* pattern);
  INT GetCount() const { return static_cast<INT>(m_Preferences.size()); }
  // Null outside the list.
  CObjectPreference* Get(INT index) const;
  void RemoveAll() { m_Preferences.clear(); }
  // Deletes the record; nothing outside the list.
  void Remove(INT index);
  // The first record, in list order, whose pattern matches the text
  // without case; null when none does.
  CObjectPreference* Find(const char* text) const;

  // Replaces the records by those read; on a damaged record the ones read
  // before it stay and the CStreamError goes on.
  void Read(CStream& stream);
  // Checks every text before the first byte is written (CError).
  void Write(CStream& stream) const;
  // From a REG_BINARY value of the key's sub key (none: the key itself).
  // False, with no records, when the key, the value or its bytes are not
  // there; throws the CStreamError of a damaged value, keeping the records
  // read before it.
  bool Load(HKEY root, const char* subKey, const char* valueName);
  // Throws a CError when the key cannot be opened, a text is too long or
  // the value cannot be set; the stored value then stays as it was.
  void Save(HKEY root, const char* subKey, const char* valueName) const;

 private:
  std::vector<std::unique_ptr<CObjectPreference>> m_Preferences;
};
