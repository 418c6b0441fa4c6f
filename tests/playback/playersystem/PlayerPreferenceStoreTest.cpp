// The stored form of the player preferences ("PlayerPreference"): the
// bytes field by field, a value read back, damaged values that keep the
// records before the damage, lengths and counts larger than the value,
// texts too long for their 2-byte length, and the player system loading
// and saving the value with its options.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/StreamError.h"
#include "playback/player/ObjectPreference.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "support/RecordingLogFront.h"

namespace {

constexpr char kStoreValue[] = "PlayerPreference";

// The result is empty for a missing key, a missing value and an empty value alike.
std::vector<BYTE> StoredBytes() {
  HKEY key = nullptr;
  std::vector<BYTE> data;
  if (!OpenSettingsKey(KEY_QUERY_VALUE, &key)) return data;
  bool found = false;
  GetRegistryBinaryAlloc(key, kStoreValue, data, found);
  RegCloseKey(key);
  return data;
}

// Writes the bytes as they are, past the preference code, so that tests can plant damaged values.
void StoreBytes(const std::vector<BYTE>& data) {
  HKEY key = nullptr;
  ASSERT_TRUE(OpenSettingsKey(KEY_SET_VALUE, &key));
  ASSERT_EQ(RegSetValueExA(key, kStoreValue, 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// A missing key or value is fine here, as the result of the deletion isn't checked.
void DeleteStored() {
  HKEY key = nullptr;
  if (!OpenSettingsKey(KEY_SET_VALUE, &key)) return;
  RegDeleteValueA(key, kStoreValue);
  RegCloseKey(key);
}

// The two records *.mp3 {p, Q} and *.wav {} as bytes.
const std::vector<BYTE> kTwoRecords = {
    2,   0,   0,   0,                                // two records
    5,   0,   '*', '.', 'm', 'p', '3', 2, 0, 0, 0,   // "*.mp3", two keys
    1,   0,   'p',                                   // "p"
    1,   0,   'Q',                                   // "Q"
    5,   0,   '*', '.', 'w', 'a', 'v', 0, 0, 0, 0,   // "*.wav", no keys
};

// Each record ends with a space, the last one too, so two records read "*.mp3 {p,Q} *.wav {} ".
// The expected texts below include that space.
std::string Describe(const CObjectPreferenceManager& preferences) {
  std::string text;
  for (INT index = 0; index < preferences.GetCount(); ++index) {
    const CObjectPreference* preference = preferences.Get(index);
    text += preference->GetPattern().c_str();
    text += " {";
    for (INT key = 0; key < preference->GetCount(); ++key) {
      if (key) text += ',';
      text += preference->GetName(key).c_str();
    }
    text += "} ";
  }
  return text;
}

class PlayerPreferenceStoreTest : public ::testing::Test {
 protected:
  // The settings key has to exist before the tests store into it, and a value left by an earlier
  // test would change what the first Load finds.
  void SetUp() override {
    HKEY key = nullptr;
    ASSERT_TRUE(OpenSettingsKey(KEY_SET_VALUE, &key));  // made when missing
    RegCloseKey(key);
    DeleteStored();
  }
  bool Load() { return preferences.Load(GetSettingsRoot(), GetSettingsPath().c_str(), kStoreValue); }
  void Save() { preferences.Save(GetSettingsRoot(), GetSettingsPath().c_str(), kStoreValue); }

  CObjectPreferenceManager preferences;
};

TEST_F(PlayerPreferenceStoreTest, RecordsAreStoredFieldByFieldAndReadBackInOrder) {
  CObjectPreference* mp3 = preferences.Add("*.mp3");
  mp3->AddKey("p");
  mp3->AddKey("Q");
  preferences.Add("*.wav");
  Save();
  EXPECT_EQ(StoredBytes(), kTwoRecords);

  preferences.RemoveAll();
  // Load has to replace the list: this record must not show up among those read back.
  preferences.Add("old");
  ASSERT_TRUE(Load());
  EXPECT_EQ(Describe(preferences), "*.mp3 {p,Q} *.wav {} ");
  // Keys compare with case.
  EXPECT_EQ(preferences.Get(0)->Find("Q"), 1);
  // Find gives the key's index, or -1 when there is no such key.
  EXPECT_EQ(preferences.Get(0)->Find("q"), -1);
}

// False means there was nothing to load, yet the old list is emptied all the same. Four zero bytes
// are a valid value with no records, so they give true.
TEST_F(PlayerPreferenceStoreTest, MissingOrEmptyValuesLoadNothingAndACountOfZeroLoadsAnEmptyList) {
  preferences.Add("stale");
  EXPECT_FALSE(Load()) << "no value";
  EXPECT_EQ(preferences.GetCount(), 0);
  StoreBytes({});
  EXPECT_FALSE(Load()) << "an empty value";
  StoreBytes({0, 0, 0, 0});
  EXPECT_TRUE(Load());
  EXPECT_EQ(preferences.GetCount(), 0);
}

TEST_F(PlayerPreferenceStoreTest, ADamagedValueKeepsTheRecordsBeforeItAndEndsWithEndOfStream) {
  struct Case {
    const char* why;
    std::vector<BYTE> bytes;
    const char* kept;
  };
  // The count takes 4 bytes, the pattern with its key count 11 and "p" 3, which makes 18. The 19th
  // byte is the first of the two in the length of "Q". The record is then dropped whole, although
  // "p" could be read.
  std::vector<BYTE> cutInKey(kTwoRecords.begin(), kTwoRecords.begin() + 19);  // inside "Q"'s length
  // The value ends with the 4-byte key count of "*.wav"; two of those bytes are cut off.
  std::vector<BYTE> cutInSecond(kTwoRecords.begin(), kTwoRecords.end() - 2);
  const Case cases[] = {
      {"cut inside the first record's key", cutInKey, ""},
      {"cut inside the second record's key count", cutInSecond, "*.mp3 {p,Q} "},
      {"a count of records the value cannot hold", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, ""},
      {"a pattern longer than the value", {1, 0, 0, 0, 0xFF, 0xFF, 'a'}, ""},
      {"a key count the value cannot hold", {1, 0, 0, 0, 1, 0, 'a', 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 'k'}, ""},
      {"the count itself cut", {1, 0}, ""},
  };
  // The list isn't emptied between cases. The second case leaves a record behind, so the third
  // also shows that a failing Load doesn't keep old records.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    StoreBytes(c.bytes);
    DWORD code = 0;
    try {
      // Load has to throw here; returning either true or false is a failure.
      Load();
      ADD_FAILURE() << "no error";
    } catch (CError* error) {
      // An error of another type leaves the code at 0, which the comparison below then reports.
      auto* stream = dynamic_cast<CStreamError*>(error);
      code = stream ? stream->GetCode() : 0;
      // The error is thrown as a pointer and must be disposed of by whoever catches it, after its
      // code has been read.
      DisposeError(error);
    }
    EXPECT_EQ(code, static_cast<DWORD>(CStreamError::kEndOfStream));
    EXPECT_EQ(Describe(preferences), c.kept);
  }
}

TEST_F(PlayerPreferenceStoreTest, ATextTooLongForItsLengthIsRefusedAndTheStoredValueStays) {
  preferences.Add("*.ogg")->AddKey("player");
  Save();
  const std::vector<BYTE> before = StoredBytes();
  ASSERT_FALSE(before.empty());
  for (bool inKey : {false, true}) {
    SCOPED_TRACE(inKey ? "a key" : "a pattern");
    preferences.RemoveAll();
    // One more than 65535, the largest length that 2 bytes can hold. A length cut to 16 bits would
    // be stored as 0.
    const std::string huge(65536, 'x');
    CObjectPreference* preference = preferences.Add(inKey ? "*.mp3" : huge.c_str());
    preference->AddKey(inKey ? huge.c_str() : "player");
    bool refused = false;
    try {
      Save();
    } catch (CError* error) {
      refused = true;
      DisposeError(error);
    }
    EXPECT_TRUE(refused);
    // The stored bytes are the same as before, so a refused Save writes no part of the new list.
    EXPECT_EQ(StoredBytes(), before);
  }
  // The longest text that fits is stored and read back whole.
  preferences.RemoveAll();
  // Both 65535 as a length and a value of more than 64 KB have to survive the round trip.
  preferences.Add(std::string(65535, 'y').c_str())->AddKey("k");
  Save();
  ASSERT_TRUE(Load());
  ASSERT_EQ(preferences.GetCount(), 1);
  EXPECT_EQ(preferences.Get(0)->GetPattern().GetLength(), 65535);
}

TEST_F(PlayerPreferenceStoreTest, ThePlayerSystemLoadsItWithItsOptionsAndLogsADamagedValue) {
  // Declared before the system, so it is there to record while the options load and is destroyed
  // after the system.
  twltest::RecordingLogFront log;
  CFileInfoDataBase files;
  CFolderInfoDataBase folders;
  CFileSystem disk;
  CPlayerSystem system{disk, files, folders};
  StoreBytes(std::vector<BYTE>(kTwoRecords.begin(), kTwoRecords.end() - 2));
  // Unlike a direct Load, this doesn't let the stream error out: the error ends up in the log and
  // the record before the damage is kept.
  system.LoadOptions();
  EXPECT_EQ(Describe(system.GetPlayerPreferences()), "*.mp3 {p,Q} ");
  bool logged = false;
  // Only the start of the text is compared, so details after the first line may vary. The category
  // must match as well.
  for (const auto& entry : log.Entries())
    if (entry.text.rfind("Error loading player preference data.\n", 0) == 0) logged = entry.category == 0x100;
  EXPECT_TRUE(logged);

  // Index 0 is "p", so "Q" remains. Reading the value back with the test's own manager shows that
  // it was really stored, now without the damaged second record.
  system.GetPlayerPreferences().Get(0)->RemoveKey(0);
  system.SavePlayerPreference();
  ASSERT_TRUE(Load());
  EXPECT_EQ(Describe(preferences), "*.mp3 {Q} ");
}

}  // namespace
