/*
 * Checks how registry values are written, read, enumerated, overwritten and deleted through the
 * Win32 calls, down to type, size and exact bytes. A test makes its key under HKEY_CURRENT_USER
 * with CreateKey, writes with RegSetValueExA or WriteDword, then reads back with ReadValue or the
 * raw calls where buffer sizes matter. The tests share the process's registry, so the fixture's
 * TearDown must remove what they leave. The ScopedKey objects are locals of the test body, so
 * their handles are closed before that clean-up runs.
 */
#include <cstring>
#include <thread>

#include "RegistryTestKey.h"
#include "twlwin/testing.h"

namespace {

// The behaviour text is also the name the bytes are stored under, so two cases with the same text
// would overwrite each other.
struct RoundTripCase {
  const char* behaviour;
  DWORD type;
  std::vector<BYTE> data;
};

// The first term alone would repeat after 256 bytes. Adding i >> 8 shifts each following block by
// one, so byte 0 is 0 while byte 256 is 1, and a 256-byte block put in a neighbour's place shows
// up in the comparison.
std::vector<BYTE> Pattern(size_t size) {
  std::vector<BYTE> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(i * 7 + (i >> 8));
  return bytes;
}

class RegistryValues : public RegistryCase {};

TEST_F(RegistryValues, KeepTypeAndExactBytes) {
  // Texts with zeros in them are built with an explicit length, since std::string would otherwise
  // stop at the first zero. The literal "\x9F" "e" is split because e is a hex digit and would be
  // taken into the escape.
  const RoundTripCase cases[] = {
      {"text keeps its terminating zero", REG_SZ, Bytes(std::string("Velbrook\0", 9))},
      {"text without terminator stays without", REG_SZ, Bytes("no end")},
      {"empty text of one zero byte", REG_SZ, {0}},
      {"expandable text", REG_EXPAND_SZ, Bytes(std::string("%HOME%\\x\0", 9))},
      {"list of texts with double terminator", REG_MULTI_SZ, Bytes(std::string("10.0.0.1\0" "10.0.0.2\0\0", 20))},
      {"number of four bytes", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
      {"number of the wrong size stays as written", REG_DWORD, {1, 2, 3}},
      {"empty binary value", REG_BINARY, {}},
      {"binary with zero bytes inside", REG_BINARY, {0, 0xFF, 0, 0x80, 0}},
      {"binary of one MiB", REG_BINARY, Pattern(1 << 20)},
      {"type the registry does not know", 0x12345678u, {9, 8, 7}},
      {"utf-8 text", REG_SZ, Bytes(std::string("Gr\xC3\xBC\xC3\x9F" "e\0", 8))},
  };
  ScopedKey key(CreateKey(HKEY_CURRENT_USER, "Software\\Velbrook\\RoundTrip"));
  // The values are all written before the first is read, so the test also shows that they live
  // side by side in one key.
  for (const auto& c : cases) {
    ASSERT_EQ(RegSetValueExA(key.get(), c.behaviour, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())),
              ERROR_SUCCESS)
        << c.behaviour;
  }
  // Reading goes through a second handle opened with KEY_QUERY_VALUE only, so the data must come
  // from the key itself and query access must be enough for it.
  ScopedKey again;
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "Software\\Velbrook\\RoundTrip", again.out(), KEY_QUERY_VALUE), ERROR_SUCCESS);
  for (const auto& c : cases) {
    // For the empty binary value both of ReadValue's queries report size 0, and the vector stays
    // empty.
    StoredValue value = ReadValue(again.get(), c.behaviour);
    EXPECT_EQ(value.result, ERROR_SUCCESS) << c.behaviour;
    EXPECT_EQ(value.type, c.type) << c.behaviour;
    EXPECT_EQ(value.data, c.data) << c.behaviour;
  }
}

// The size argument goes in as the buffer's capacity and comes out as the value's size. Here 8
// goes in and 26 comes out: 25 characters and the terminating zero. The caller can then retry with
// a buffer that fits exactly.
TEST_F(RegistryValues, SmallBufferGivesMoreDataAndTheNeededSize) {
  ScopedKey key(CreateKey(HKEY_CURRENT_USER, "Software\\Velbrook"));
  const char text[] = "C:\\Program Files\\Velbrook";
  ASSERT_EQ(RegSetValueExA(key.get(), "AppDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);

  BYTE small[8];
  std::memset(small, 0xAA, sizeof small);
  DWORD size = sizeof small;
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueExA(key.get(), "AppDir", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof text);
  EXPECT_EQ(type, REG_SZ);

  BYTE exact[sizeof text];
  // Set again before the call, because the call before it has overwritten the variable with its
  // answer.
  size = sizeof exact;
  EXPECT_EQ(RegQueryValueExA(key.get(), "AppDir", nullptr, &type, exact, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof text);
  EXPECT_STREQ(reinterpret_cast<char*>(exact), text);

  // No buffer at all: only the size (and type) come back.
  size = 0;
  EXPECT_EQ(RegQueryValueExA(key.get(), "AppDir", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof text);
}

// The second write finds the first value despite the other case, so the number becomes 0 while the
// name stays "FirstStart". The pair Ä and ä shows that the comparison without case reaches past
// ASCII, with names given as UTF-8.
TEST_F(RegistryValues, NamesCompareWithoutCaseAndKeepTheirSpelling) {
  ScopedKey key(CreateKey(HKEY_CURRENT_USER, "Software\\Velbrook"));
  WriteDword(key.get(), "FirstStart", 1);
  WriteDword(key.get(), "FIRSTSTART", 0);  // the same value
  WriteDword(key.get(), "\xC3\x84rger", 5);  // "Ärger"

  StoredValue value = ReadValue(key.get(), "firststart");
  ASSERT_EQ(value.result, ERROR_SUCCESS);
  EXPECT_EQ(value.data, (std::vector<BYTE>{0, 0, 0, 0}));
  EXPECT_EQ(ReadValue(key.get(), "\xC3\xA4RGER").result, ERROR_SUCCESS);  // "äRGER"

  char name[64];
  // The length must count the room for the terminating zero on the way in, and comes back as the
  // characters without it. It is therefore set afresh before the next enumeration call.
  DWORD length = sizeof name;
  ASSERT_EQ(RegEnumValueA(key.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "FirstStart");
  length = sizeof name;
  // Three writes made only two values, at index 0 and 1, so index 2 is already past the end.
  ASSERT_EQ(RegEnumValueA(key.get(), 2, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

// A null name and an empty name must mean the same value. It is written with null, read and
// deleted with "", and then looked for with null again.
TEST_F(RegistryValues, UnnamedValueIsTheKeysDefault) {
  ScopedKey key(CreateKey(HKEY_CURRENT_USER, "Software\\Classes\\.mp3"));
  const char text[] = "VelbrookTunewell.Audio";
  ASSERT_EQ(RegSetValueExA(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  StoredValue viaEmptyName = ReadValue(key.get(), "");
  ASSERT_EQ(viaEmptyName.result, ERROR_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(viaEmptyName.data.data()), text);
  EXPECT_EQ(RegDeleteValueA(key.get(), ""), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(key.get(), nullptr).result, ERROR_FILE_NOT_FOUND);
}

// The writes give the order c, a, b. Writing "A" replaces the number of "a" without moving or
// renaming it, and deleting "C" removes "c", so a and b remain.
TEST_F(RegistryValues, OverwriteKeepsEnumerationOrderAndDeleteRemoves) {
  ScopedKey key(CreateKey(HKEY_CURRENT_USER, "Software\\Velbrook\\Order"));
  for (const char* name : {"c", "a", "b"}) WriteDword(key.get(), name, 1);
  WriteDword(key.get(), "A", 2);
  EXPECT_EQ(RegDeleteValueA(key.get(), "C"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(key.get(), "c"), ERROR_FILE_NOT_FOUND);

  std::vector<std::string> names;
  for (DWORD index = 0;; ++index) {
    // Name length and data size are both input and output, so they start fresh on each pass; a
    // size kept from the last value would become the next call's capacity.
    char name[16];
    DWORD length = sizeof name;
    DWORD type = 0;
    BYTE data[4];
    DWORD size = sizeof data;
    LONG result = RegEnumValueA(key.get(), index, name, &length, nullptr, &type, data, &size);
    if (result == ERROR_NO_MORE_ITEMS) break;
    // Another error ends the test here, so the endless loop cannot spin on a failing call.
    ASSERT_EQ(result, ERROR_SUCCESS);
    EXPECT_EQ(length, std::strlen(name));
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

// The two buffers are tried one at a time: first a name buffer of 4 for a name of 13 characters,
// then a name buffer that fits with only 4 bytes for the data. The second call must report the
// full 10 bytes.
TEST_F(RegistryValues, EnumerationReportsSmallBuffers) {
  ScopedKey key(CreateKey(HKEY_CURRENT_USER, "Software\\Velbrook\\Enum"));
  const BYTE data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_EQ(RegSetValueExA(key.get(), "LongValueName", 0, REG_BINARY, data, sizeof data), ERROR_SUCCESS);

  char name[4];
  DWORD length = sizeof name;
  EXPECT_EQ(RegEnumValueA(key.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  char bigName[32];
  length = sizeof bigName;
  BYTE smallData[4];
  DWORD size = sizeof smallData;
  EXPECT_EQ(RegEnumValueA(key.get(), 0, bigName, &length, nullptr, nullptr, smallData, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof data);
}

// The write time of the sub-key `child` of `parent`, as enumeration gives it.
uint64_t KeyWriteTime(HKEY parent, const char* child) {
  // The match is exact in case. Running out of sub-keys and a failing call both end the loop and
  // are recorded as a test failure, and the 0 returned then is no real time.
  for (DWORD index = 0;; ++index) {
    char name[64];
    DWORD length = sizeof name;
    FILETIME written{};
    LONG result = RegEnumKeyExA(parent, index, name, &length, nullptr, nullptr, nullptr, &written);
    if (result != ERROR_SUCCESS) break;
    // FILETIME holds one 64-bit count in two halves; joined, two times compare as plain numbers.
    if (std::strcmp(name, child) == 0) return (uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime;
  }
  ADD_FAILURE() << "no sub-key " << child;
  return 0;
}

// Settings saved whole rewrite mostly what is stored already: a value set
// to the type and bytes it holds is not written again (the key's write
// time stays); any difference in type, size or bytes is written.
TEST_F(RegistryValues, SettingWhatIsStoredAlreadyWritesNothing) {
  struct Case {
    const char* behaviour;
    DWORD firstType;
    std::vector<BYTE> first;
    DWORD secondType;
    std::vector<BYTE> second;
    bool written;
  };
  const Case cases[] = {
      {"same number", REG_DWORD, {1, 0, 0, 0}, REG_DWORD, {1, 0, 0, 0}, false},
      {"same text", REG_SZ, Bytes(std::string("Skin\0", 6)), REG_SZ, Bytes(std::string("Skin\0", 6)), false},
      {"same empty binary", REG_BINARY, {}, REG_BINARY, {}, false},
      {"other number", REG_DWORD, {1, 0, 0, 0}, REG_DWORD, {2, 0, 0, 0}, true},
      {"same bytes, other type", REG_DWORD, {1, 0, 0, 0}, REG_BINARY, {1, 0, 0, 0}, true},
      {"same start, longer", REG_BINARY, {1, 2}, REG_BINARY, {1, 2, 3}, true},
      {"same start, shorter", REG_BINARY, {1, 2, 3}, REG_BINARY, {1, 2}, true},
      {"empty after bytes", REG_BINARY, {7}, REG_BINARY, {}, true},
  };
  ScopedKey parent(CreateKey(HKEY_CURRENT_USER, "Software\\Velbrook\\Unchanged"));
  int number = 0;
  for (const auto& c : cases) {
    // A sub-key for each case, Case0 to Case7, gives it a write time of its own and no "Value"
    // left by the case before.
    const std::string child = "Case" + std::to_string(number++);
    ScopedKey key(CreateKey(parent.get(), child.c_str()));
    ASSERT_EQ(RegSetValueExA(key.get(), "Value", 0, c.firstType, c.first.data(), static_cast<DWORD>(c.first.size())),
              ERROR_SUCCESS)
        << c.behaviour;
    // Taken after the first write, so that creating the key and storing the first bytes do not
    // count as a change.
    const uint64_t before = KeyWriteTime(parent.get(), child.c_str());
    ASSERT_EQ(
        RegSetValueExA(key.get(), "Value", 0, c.secondType, c.second.data(), static_cast<DWORD>(c.second.size())),
        ERROR_SUCCESS)
        << c.behaviour;
    // Where a write is expected, the time must differ even though the two writes follow each other
    // closely.
    EXPECT_EQ(KeyWriteTime(parent.get(), child.c_str()) != before, c.written) << c.behaviour;
    // Type and bytes are checked in both outcomes: a skipped write must leave the same result as
    // one carried out.
    StoredValue stored = ReadValue(key.get(), "Value");
    EXPECT_EQ(stored.type, c.secondType) << c.behaviour;
    EXPECT_EQ(stored.data, c.second) << c.behaviour;
  }
}

// The testing switch fails exactly one query of the thread that set it,
// after the number it was told to let pass; other threads' queries are
// neither counted nor failed.
TEST_F(RegistryValues, TheTestingSwitchFailsOneQueryOfItsOwnThread) {
  ScopedKey key(CreateKey(HKEY_CURRENT_USER, "Software\\Velbrook\\Switch"));
  WriteDword(key.get(), "Number", 5);
  TwlTestFailRegistryQuery(1, ERROR_MORE_DATA);
  // The thread makes six queries, two in each ReadValue, which would use up the switch if it were
  // shared. It is joined first, so they are over before this thread's own queries begin.
  std::thread([&key] {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadValue(key.get(), "Number").result, ERROR_SUCCESS);
  }).join();
  DWORD size = 0;
  // The first query is the one let through, the second fails and the third shows that the switch
  // is spent. No buffer is passed, so ERROR_MORE_DATA can only come from the switch.
  EXPECT_EQ(RegQueryValueExA(key.get(), "Number", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(key.get(), "Number", nullptr, nullptr, nullptr, &size), ERROR_MORE_DATA);
  EXPECT_EQ(RegQueryValueExA(key.get(), "Number", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
}

}  // namespace
