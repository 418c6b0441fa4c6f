// The preferred sound options in the settings key's "\SoundOptions": what
// is read back, what is refused with a warning, the check of the preferred
// device, and what a save leaves in the registry.
#include <gtest/gtest.h>
#include <twlwin/testing_sound.h>

#include <string>
#include <vector>

#include "foundation/appcore/SettingsKey.h"
#include "foundation/appcore/StepTiming.h"
#include "foundation/filesystem/FileSystem.h"
#include "playback/data/DataSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/players/PlayerServices.h"
#include "pluginhost/players/PlayerSystemConnection.h"
#include "support/RecordingLogFront.h"

namespace {

// The only GUID UseDevices ever installs as a device, so a stored preference can match this one
// and no other.
const GUID kCard = {0x0C0FFEE0, 0x1234, 0x5678, {9, 8, 7, 6, 5, 4, 3, 2}};
const GUID kRemovedCard = {0xDEADBEEF, 0x0001, 0x0002, {1, 2, 3, 4, 5, 6, 7, 8}};
// kCard as it is stored: the four fields in turn, little-endian.
const std::string kCardBytes("\xE0\xFE\x0F\x0C\x34\x12\x78\x56\x09\x08\x07\x06\x05\x04\x03\x02", 16);
// The first three fields are swapped to little-endian, so 0xDEADBEEF becomes EF BE AD DE, while
// the last eight bytes keep their order. No case installs a device with this GUID, so loading it
// has to fall back to the default device.
const std::string kRemovedCardBytes("\xEF\xBE\xAD\xDE\x01\x00\x02\x00\x01\x02\x03\x04\x05\x06\x07\x08", 16);

// Primary-buffer caps that take both sample sizes and both channel counts. A case masks a bit out
// to see the defaults adapt.
constexpr DWORD kAllCaps = DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARY16BIT | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARYMONO;

// The warning texts are compared whole, so wording and the final line break have to agree exactly
// with what is logged.
const char* const kDeviceWarning =
    "Error reading preferred sound device from registry. It will be set to its default value.\n";
const char* const kFrequencyWarning =
    "Error reading preferred sound frequency from registry. It will be set to its default value.\n";
const char* const kBitsWarning =
    "Error reading preferred sound sample size from registry. It will be set to its default value.\n";
const char* const kChannelsWarning =
    "Error reading preferred sound channel count from registry. It will be set to its default value.\n";
const char* const kLevelWarning =
    "Error reading preferred DirectSound cooperative level from registry. It will be set to its default value.\n";
// Logged for a device value that was read correctly but names no installed device; kDeviceWarning
// is for a value that is refused as it is read.
const char* const kNoDeviceWarning = "WARNING: Unable to find preferred sound device. Switching to default device.\n";

// Built anew on each call because SetSettingsKey can move the settings key while the process runs.
std::string SubKeyPath() { return std::string(GetSettingsPath().c_str()) + "\\SoundOptions"; }

// Gives the value as REG_DWORD data, low byte first: 22050 is 0x5622 and becomes 22 56 00 00.
std::string DWordBytes(DWORD value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  return bytes;
}

struct StoredValue {
  DWORD type = REG_NONE;  // REG_NONE: missing
  std::string bytes;
};

// Creates the sub-key when it is missing, so a single call is enough to make SubKeyExists true.
// The bytes go in exactly as given, which lets a case store a type or size that does not fit the
// value. A failed ASSERT leaves only this helper, not the calling test.
void Store(const char* name, DWORD type, const std::string& bytes) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(GetSettingsRoot(), SubKeyPath().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                           static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

void StoreDWord(const char* name, DWORD value) { Store(name, REG_DWORD, DWordBytes(value)); }

// Valid values of all five, the device given as stored bytes.
void StoreAll(const std::string& device, DWORD frequency, DWORD bits, DWORD channels, DWORD level) {
  Store("PreferredDevice", REG_BINARY, device);
  StoreDWord("PreferredFrequency", frequency);
  StoreDWord("PreferredBitsPerSample", bits);
  StoreDWord("PreferredChannels", channels);
  StoreDWord("PreferredCooperativeLevel", level);
}

// Opens the sub-key without creating it, so asking does not change the answer.
bool SubKeyExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(GetSettingsRoot(), SubKeyPath().c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

StoredValue Read(const char* name) {
  StoredValue value;
  HKEY key = nullptr;
  if (RegOpenKeyExA(GetSettingsRoot(), SubKeyPath().c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return value;
  // Large enough for the 16-byte device, the longest value expected. Longer data would make the
  // query fail and so be reported as missing.
  char data[64];
  DWORD size = sizeof data;
  // A query that fails may already have written the type, so it is set back to REG_NONE to mean
  // missing.
  if (RegQueryValueExA(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS)
    value.bytes.assign(data, size);
  else
    value.type = REG_NONE;
  RegCloseKey(key);
  return value;
}

// Records the timed steps for as long as it lives. The destructor unregisters it, so the process
// keeps no pointer to a dead timer; it sets null and not the previous timer, so only one may be in
// use at a time.
class RecordingStepTimer : public CStepTimer {
 public:
  RecordingStepTimer() { SetStepTimer(this); }
  ~RecordingStepTimer() override { SetStepTimer(nullptr); }
  void BeginTiming() override { calls.push_back("begin"); }
  void EndTiming(const char* label) override { calls.push_back(std::string("end ") + label); }
  std::vector<std::string> calls;
};

class SoundSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept as copies of the fixture's own, because one case points the process at another key and
    // TearDown needs the first one.
    settingsRoot = GetSettingsRoot();
    settingsPath = GetSettingsPath().c_str();
    // A fatal failure here skips the test body, so no case goes on without the null sink.
    ASSERT_TRUE(TwlTestSetSoundSink("null"));
    UseDevices(kAllCaps);
  }
  // The settings key, the sink and the devices are the process's: a case
  // that moves the key puts it back, so the next case's systems find it.
  void TearDown() override {
    TwlTestSetSoundDevices(nullptr, 0);
    TwlTestSetSoundSink(nullptr);
    SetSettingsKey(settingsRoot, settingsPath.c_str());
  }

  // The default device (kCard) with these primary-buffer caps.
  static void UseDevices(DWORD caps) {
    const TwlTestSoundDevice device{kCard, "Card", caps};
    TwlTestSetSoundDevices(&device, 1);
  }

  SoundOptions Options() {
    SoundOptions options;
    system.GetSoundOptions(options);
    return options;
  }

  // The warnings logged, each with its line break.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> texts;
    // Every entry has to carry the warning category, and each one is returned. An empty result
    // therefore means that nothing at all was logged.
    for (const auto& entry : log.Entries()) {
      EXPECT_EQ(entry.category, 0x10000u) << entry.text;
      texts.push_back(entry.text);
    }
    return texts;
  }

  HKEY settingsRoot = nullptr;
  std::string settingsPath;
  twltest::RecordingLogFront log;
  CFileInfoDataBase files;
  CFolderInfoDataBase folders;
  CFileSystem disk;
  // Declared last because it is built from disk, files and folders: members are constructed in
  // order of declaration and destroyed in reverse, so the others outlive it.
  CPlayerSystem system{disk, files, folders};
};

TEST_F(SoundSettingsTest, WithoutTheSubKeyTheDefaultsAreFittedToTheDeviceAndNothingIsWritten) {
  // Without 16-bit support the defaults of 44100 Hz and 16 bits come out as 22050 Hz and 8 bits,
  // while 2 channels and level 2 stay.
  UseDevices(kAllCaps & ~DSCAPS_PRIMARY16BIT);
  system.LoadOptions();
  const SoundOptions options = Options();
  // A null device stands for the default device.
  EXPECT_EQ(options.GetDevice(), nullptr);
  EXPECT_EQ(options.frequency, 22050u);
  EXPECT_EQ(options.bitsPerSample, 8u);
  EXPECT_EQ(options.channels, 2u);
  EXPECT_EQ(options.cooperativeLevel, 2u);
  EXPECT_TRUE(Warnings().empty());
  EXPECT_FALSE(SubKeyExists()) << "nothing is stored until the user applies options";
}

TEST_F(SoundSettingsTest, StoredValuesAreTakenOnlyWhenTheyAreOneOfTheAcceptedOnes) {
  // The count constructor is needed here: a string made from a plain literal of zeros would end at
  // the first one.
  const std::string zeroDevice(16, '\0');
  // A row's store function is a plain function pointer, so its lambda can capture nothing and
  // builds the zero device itself.
  const struct {
    const char* why;
    void (*store)();
    std::vector<std::string> warnings;
    DWORD frequency, bits, channels, level;
  } rows[] = {
      {"all valid, 16 zero bytes for the default device",
       [] { StoreAll(std::string(16, '\0'), 22050, 8, 1, 3); }, {}, 22050, 8, 1, 3},
      {"48000 Hz is no choice of the page",
       [] {
         StoreAll(std::string(16, '\0'), 44100, 16, 2, 2);
         // Overwrites one value of a complete valid set, so that the single warning can come only
         // from this value.
         StoreDWord("PreferredFrequency", 48000);
       },
       {kFrequencyWarning}, 44100, 16, 2, 2},
      {"a device of 8 bytes is refused",
       [] {
         // 11025 Hz and level 1 differ from the defaults 44100 and 2, which shows that a refused
         // device leaves its valid neighbours alone.
         StoreAll(std::string(16, '\0'), 11025, 16, 2, 1);
         Store("PreferredDevice", REG_BINARY, std::string(8, '\x11'));
       },
       {kDeviceWarning}, 11025, 16, 2, 1},
      {"a frequency stored as binary is the wrong type",
       [] {
         StoreAll(std::string(16, '\0'), 22050, 8, 1, 3);
         // The bytes are right and only the type is wrong. The frequency falls back to 44100,
         // while 8 bits, 1 channel and level 3 are kept.
         Store("PreferredFrequency", REG_BINARY, DWordBytes(22050));
       },
       {kFrequencyWarning}, 44100, 8, 1, 3},
      {"a DWORD of 8 bytes is the wrong size",
       [] {
         StoreAll(std::string(16, '\0'), 22050, 8, 1, 3);
         // The first four of the eight bytes read as 8, an accepted size. Taking just those would
         // give 8 bits, so the expected 16 proves that the length is checked.
         Store("PreferredBitsPerSample", REG_DWORD, DWordBytes(8) + DWordBytes(0));
       },
       {kBitsWarning}, 22050, 16, 1, 3},
      {"24 bits, 3 channels and level 0 are none of the choices",
       [] {
         // Three values are refused in one load: 24, 3 and 0 come back as 16, 2 and 2, and the
         // valid 11025 stays.
         StoreAll(std::string(16, '\0'), 11025, 24, 3, 0);
       },
       {kBitsWarning, kChannelsWarning, kLevelWarning}, 11025, 16, 2, 2},
      {"an empty sub-key warns about every value, in table order",
       [] { Store("Other", REG_DWORD, DWordBytes(1)); },
       {kDeviceWarning, kFrequencyWarning, kBitsWarning, kChannelsWarning, kLevelWarning}, 44100, 16, 2, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    // Values of the row before would otherwise remain, and the last row needs all five to be
    // missing. The result is ignored because the sub-key may not exist yet.
    RegDeleteKeyA(GetSettingsRoot(), SubKeyPath().c_str());
    row.store();
    log.Clear();
    // The same player system loads every row, so each load also has to replace what the previous
    // row left in memory.
    system.LoadOptions();
    const SoundOptions options = Options();
    EXPECT_EQ(options.GetDevice(), nullptr);
    EXPECT_EQ(options.frequency, row.frequency);
    EXPECT_EQ(options.bitsPerSample, row.bits);
    EXPECT_EQ(options.channels, row.channels);
    EXPECT_EQ(options.cooperativeLevel, row.level);
    EXPECT_EQ(Warnings(), row.warnings);
  }
  // The refused value stays as it was stored until the options are saved.
  RegDeleteKeyA(GetSettingsRoot(), SubKeyPath().c_str());
  StoreAll(zeroDevice, 44100, 16, 2, 2);
  StoreDWord("PreferredFrequency", 48000);
  system.LoadOptions();
  EXPECT_EQ(Read("PreferredFrequency").bytes, DWordBytes(48000));
}

TEST_F(SoundSettingsTest, APreferredDeviceThatIsGoneGivesWayToTheDefaultDevice) {
  RecordingStepTimer timer;
  // 22050 differs from the default 44100, so keeping it shows that only the device is replaced.
  StoreAll(kRemovedCardBytes, 22050, 16, 2, 2);
  system.LoadOptions();
  EXPECT_EQ(Options().GetDevice(), nullptr);
  EXPECT_EQ(Options().frequency, 22050u) << "the other values stay";
  EXPECT_EQ(Warnings(), std::vector<std::string>{kNoDeviceWarning});
  EXPECT_EQ(Read("PreferredDevice").bytes, kRemovedCardBytes) << "the stored GUID waits for the next save";
  // The check of the device is timed as one step, begun and ended once per load here.
  EXPECT_EQ(timer.calls, (std::vector<std::string>{"begin", "end validate preferred sound device"}));

  log.Clear();
  // The same system now holds the default device, so this load also has to bring a real one back.
  StoreAll(kCardBytes, 22050, 16, 2, 2);
  system.LoadOptions();
  ASSERT_NE(Options().GetDevice(), nullptr) << "a device DirectSound has is kept";
  EXPECT_TRUE(IsEqualGUID(*Options().GetDevice(), kCard));
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(SoundSettingsTest, SavedOptionsAreSixteenBinaryBytesAndFourDWords) {
  CFileSystem disk;
  SoundOptions options;
  // Every value set here differs from the defaults, so a save or load that fell back to them could
  // not pass.
  options.SetDevice(&kCard);
  options.frequency = 11025;
  options.bitsPerSample = 8;
  options.channels = 1;
  options.cooperativeLevel = 3;
  system.SetSoundOptions(options);

  const StoredValue device = Read("PreferredDevice");
  EXPECT_EQ(device.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(device.bytes, kCardBytes);
  const struct {
    const char* name;
    DWORD value;
  } numbers[] = {{"PreferredFrequency", 11025},
                 {"PreferredBitsPerSample", 8},
                 {"PreferredChannels", 1},
                 {"PreferredCooperativeLevel", 3}};
  for (const auto& number : numbers) {
    SCOPED_TRACE(number.name);
    const StoredValue stored = Read(number.name);
    EXPECT_EQ(stored.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(stored.bytes, DWordBytes(number.value));
  }

  // A second player system has nothing in memory from the save, so the options it returns come
  // from the registry.
  CPlayerSystem next{disk, files, folders};
  next.LoadOptions();
  SoundOptions loaded;
  next.GetSoundOptions(loaded);
  ASSERT_NE(loaded.GetDevice(), nullptr);
  EXPECT_TRUE(IsEqualGUID(*loaded.GetDevice(), kCard));
  EXPECT_EQ(loaded.frequency, 11025u);
  EXPECT_EQ(loaded.bitsPerSample, 8u);
  EXPECT_EQ(loaded.channels, 1u);
  EXPECT_EQ(loaded.cooperativeLevel, 3u);
  EXPECT_TRUE(Warnings().empty());

  // Choosing the default device does not delete the value: 16 zero bytes replace the GUID saved
  // above, a form that loads without a warning.
  options.SetDevice(nullptr);
  system.SetSoundOptions(options);
  EXPECT_EQ(Read("PreferredDevice").bytes, std::string(16, '\0')) << "the default device";
}

// What plug-ins and sound buffers get from the host is the player
// system's copy, not the defaults.
TEST_F(SoundSettingsTest, TheHostHandsOutThePlayerSystemsOptions) {
  SoundOptions options;
  options.SetDevice(&kCard);
  options.frequency = 11025;
  options.cooperativeLevel = 1;
  system.SetSoundOptions(options);
  CFileSystem disk;
  CDataSystem data{disk};
  SoundOptions handedOut;
  {
    // The lookup through HostContext is made while this connection exists. The options are copied
    // to an object outside the block, so the checks can run after the connection has gone.
    CPlayerSystemConnection connection(system, data);
    HostContext().Find<CPlayerServices>()->GetSoundOptions(handedOut);
  }
  ASSERT_NE(handedOut.GetDevice(), nullptr);
  EXPECT_TRUE(IsEqualGUID(*handedOut.GetDevice(), kCard));
  EXPECT_EQ(handedOut.frequency, 11025u);
  EXPECT_EQ(handedOut.cooperativeLevel, 1u);
}

TEST_F(SoundSettingsTest, ASubKeyThatCannotBeMadeIsLoggedAsAnError) {
  // This number is no open key, so creating the sub-key under it fails. TearDown puts the real
  // settings key back.
  SetSettingsKey(reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x7FFFFFF0)), "Software\\Nowhere");
  system.SetSoundOptions(SoundOptions{});
  const auto entries = log.Entries();
  // One entry for the whole save: the five values do not each add a message of their own.
  ASSERT_EQ(entries.size(), 1u);
  // The category is 0x100 here, not the 0x10000 that Warnings insists on, so the entries are
  // checked directly.
  EXPECT_EQ(entries[0].category, 0x100u);
  EXPECT_EQ(entries[0].text, "Error creating sound options registry key. Unable to store sound options.\n");
}

}  // namespace
