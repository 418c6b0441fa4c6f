// The report slots a player calls while it plays: only the current
// player's reports count; the questions it may ask (volume, priority,
// sound settings, the entry being played); and the file types it adds to a
// list the host handed it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "PlayerTestHost.h"
#include "SoundBufferFixture.h"
#include "playback/player/FileExtensionEnum.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostApiModule.h"
#include "pluginhost/hostapi/HostApiTesting.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/players/HandedOutLists.h"

namespace {

using playertest::Host;

using soundtest::kPlayer;

// A player other than the current one. The value is made up, so no object lies behind it; it only
// has to differ from kPlayer.
const PLUGIN_HANDLE kPrevious = reinterpret_cast<PLUGIN_HANDLE>(0x7070);

class PlayerReportSlots : public ::testing::Test {
 protected:
  // The slots under test find the player services through the host context, so the recording ones
  // are installed before each test. Tests set the answers in services_ and read back the reports
  // it collected.
  void SetUp() override {
    InitHostApi();
    HostContext().Install<CPlayerServices>(services_);
  }
  // Done here because services_ is destroyed with the fixture, after TearDown; the context must
  // not keep it beyond that.
  void TearDown() override { HostContext().Remove<CPlayerServices>(services_); }

  soundtest::RecordingServices services_;
};

TEST_F(PlayerReportSlots, ReportsCountOnlyFromTheCurrentPlayer) {
  // Eight bytes are two frames of 16-bit stereo, at four bytes a frame.
  const char samples[8] = {};
  struct Case {
    const char* report;
    std::function<void(PLUGIN_HANDLE)> send;
  };
  // Each text is the start of what the recording services note for that call. The feed case stops
  // at the plus sign, so what follows it is not compared.
  const Case cases[] = {
      {"pause", [](PLUGIN_HANDLE p) { Host().HOST_PauseVisualization(p); }},
      {"resume", [](PLUGIN_HANDLE p) { Host().HOST_ResumeVisualization(p); }},
      {"stop", [](PLUGIN_HANDLE p) { Host().HOST_StopVisualization(p); }},
      {"feed 8 at +", [&](PLUGIN_HANDLE p) { Host().HOST_PlayerFeedSamples(samples, 8, timeGetTime(), 44100, 16, 2, p); }},
      {"stick to file", [](PLUGIN_HANDLE p) { Host().HOST_PlayerWillPlay(p); }},
      {"finished 0", [](PLUGIN_HANDLE p) { Host().HOST_PlayerFinished(HOST_PLAYBACK_FINISHED, p); }},
      {"position 1500", [](PLUGIN_HANDLE p) { Host().HOST_PlayerSetPosition(1500, p); }},
      {"length 3000", [](PLUGIN_HANDLE p) { Host().HOST_PlayerSetDuration(3000, p); }},
      {"sample feed 1 4", [](PLUGIN_HANDLE p) { Host().HOST_PlayerSetSampleFeed(TRUE, 4, p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    // Reports of the previous case would otherwise spoil the checks for none and for exactly one.
    services_.reports.clear();
    // After "next", the player that played before is no longer current.
    Host().HOST_SetError(0, 0, nullptr);
    // The two callers that do not count go first, so the list must still be empty before the
    // current player sends the same report.
    c.send(kPrevious);
    c.send(nullptr);
    EXPECT_TRUE(services_.reports.empty());
    EXPECT_EQ(Host().HOST_GetErrorType(), 0u) << "ignored without an error";
    c.send(kPlayer);
    ASSERT_EQ(services_.reports.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(services_.reports[0].rfind(c.report, 0), 0u) << services_.reports[0];
  }
}

TEST_F(PlayerReportSlots, PlayersAskForVolumePriorityAndSoundSettings) {
  services_.effectiveVolume = 128;
  EXPECT_EQ(Host().HOST_GetVolume(), 128u);
  EXPECT_EQ(Host().HOST_GetPlayerThreadPriority(), 15u);

  const GUID device = {0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
  services_.optionsToGive.SetDevice(&device);
  services_.optionsToGive.frequency = 48000;
  services_.optionsToGive.cooperativeLevel = 3;
  // Live blocks are compared with this starting count, so blocks that others hold do not matter.
  const long blocks = GetLiveHostBlockCount();
  HostSoundSettings settings{};
  ASSERT_TRUE(Host().HOST_GetSoundSettings(&settings, kPlayer));
  ASSERT_NE(settings.device, nullptr);
  EXPECT_EQ(std::memcmp(settings.device, &device, sizeof device), 0);
  EXPECT_EQ(settings.frequency, 48000u);
  // The test sets neither sample size nor channels, so 16 and 2 are the values the options start
  // with.
  EXPECT_EQ(settings.bitsPerSample, 16u);
  EXPECT_EQ(settings.channels, 2u);
  EXPECT_EQ(settings.cooperativeLevel, 3u);
  EXPECT_EQ(GetLiveHostBlockCount(), blocks + 1) << "the device block is the plug-in's to free";
  // The caller frees the device block through the host's own function, and the count returns to
  // its start.
  Host().HOST_Free(settings.device);
  EXPECT_EQ(GetLiveHostBlockCount(), blocks);

  // Without memory for the device's block the record is left as it was.
  HostSoundSettings untouched{};
  // A marker value: it survives only if the slot gets its memory before it writes to the caller's
  // record.
  untouched.frequency = 7;
  FailNextHostAllocations(1);
  Host().HOST_SetError(0, 0, nullptr);
  EXPECT_FALSE(Host().HOST_GetSoundSettings(&untouched, kPlayer));
  EXPECT_EQ(Host().HOST_GetMiscErrorCode(), 2u);
  EXPECT_EQ(untouched.device, nullptr);
  EXPECT_EQ(untouched.frequency, 7u);
  EXPECT_EQ(GetLiveHostBlockCount(), blocks);

  services_.optionsToGive.SetDevice(nullptr);
  // The record still holds the pointer freed above, so a null here proves that the slot wrote the
  // field and did not merely skip it.
  ASSERT_TRUE(Host().HOST_GetSoundSettings(&settings, kPlayer));
  EXPECT_EQ(settings.device, nullptr) << "the default device";

  Host().HOST_SetError(0, 0, nullptr);
  // A missing record and a missing caller are both refused.
  EXPECT_FALSE(Host().HOST_GetSoundSettings(nullptr, kPlayer));
  EXPECT_FALSE(Host().HOST_GetSoundSettings(&settings, nullptr));
  EXPECT_EQ(Host().HOST_GetMiscErrorCode(), 1u);
}

TEST_F(PlayerReportSlots, TheCurrentEntryIsCopiedForThePlayerAndFreedAndZeroedWhenItIsDone) {
  services_.entry.url = "file:///music/a.wav";
  services_.entry.title = "A";
  services_.entry.displayName = "a.wav";
  services_.entry.position = 1200;
  services_.entry.length = 3000;
  const long blocks = GetLiveHostBlockCount();
  HostEntryInfo info{};
  ASSERT_TRUE(Host().HOST_GetCurrentEntry(&info));
  EXPECT_STREQ(info.url, "file:///music/a.wav");
  EXPECT_STREQ(info.title, "A");
  EXPECT_STREQ(info.displayName, "a.wav");
  EXPECT_EQ(info.position, 1200u);
  EXPECT_EQ(info.length, 3000u);
  // One block each for url, title and display name; the two numbers are stored in the record
  // itself.
  EXPECT_EQ(GetLiveHostBlockCount(), blocks + 3);
  Host().HOST_FreeEntryInfo(&info);
  EXPECT_EQ(GetLiveHostBlockCount(), blocks);
  // The whole record is compared, so the freed pointers must be null and the numbers 0. Nothing
  // stale is left to be read or freed again.
  const HostEntryInfo zero{};
  EXPECT_EQ(std::memcmp(&info, &zero, sizeof info), 0);

  // Without memory for the copies the record is left as it was.
  HostEntryInfo untouched{};
  untouched.position = 9;
  // One failed allocation is enough: if the texts cannot all be copied, the caller gets none, and
  // no block may remain.
  FailNextHostAllocations(1);
  Host().HOST_SetError(0, 0, nullptr);
  EXPECT_FALSE(Host().HOST_GetCurrentEntry(&untouched));
  EXPECT_EQ(Host().HOST_GetMiscErrorCode(), 2u);
  EXPECT_EQ(untouched.url, nullptr);
  EXPECT_EQ(untouched.position, 9u);
  EXPECT_EQ(GetLiveHostBlockCount(), blocks);

  // Nothing playing: empty texts stay null.
  services_.entry = CurrentEntryInfo{};
  ASSERT_TRUE(Host().HOST_GetCurrentEntry(&info));
  EXPECT_EQ(info.url, nullptr);
  EXPECT_EQ(info.title, nullptr);
  // Freeing must cope with a record whose texts are null, and with no record at all.
  Host().HOST_FreeEntryInfo(&info);
  Host().HOST_FreeEntryInfo(nullptr);
  // Clears the error state after the calls above, so the code read below comes from the refused
  // null record.
  Host().HOST_SetError(0, 0, nullptr);
  EXPECT_FALSE(Host().HOST_GetCurrentEntry(nullptr));
  EXPECT_EQ(Host().HOST_GetMiscErrorCode(), 1u);
}

TEST_F(PlayerReportSlots, FileExtensionsAreAddedOnlyToAListHandedOutNow) {
  CFileExtensionEnum extensions;
  HOST_FILEEXTENSIONLIST handle = nullptr;
  {
    // The handle is good only while this object lives, which is why the block around it matters.
    // The entries go into extensions, which outlives it and is examined afterwards.
    CHandedOutExtensionList list(extensions);
    handle = list.GetHandle();
    // The blank and the dot are dropped and the rest is lowered, so "mp3" is stored. With no
    // description given, one is made from the capitals: "MP3 file".
    ASSERT_TRUE(Host().HOST_AddFileExtension(handle, " .MP3", nullptr, 0, kPlayer));
    ASSERT_TRUE(Host().HOST_AddFileExtension(handle, "wav", "Wave sound", 3, kPlayer));
    Host().HOST_SetError(0, 0, nullptr);
    EXPECT_FALSE(Host().HOST_AddFileExtension(handle, "ogg", nullptr, 0, nullptr)) << "no caller";
    EXPECT_FALSE(Host().HOST_AddFileExtension(handle, nullptr, nullptr, 0, kPlayer));
    EXPECT_EQ(Host().HOST_GetMiscErrorCode(), 1u);
  }
  // Only the two accepted calls left entries; the refused ones added nothing.
  ASSERT_EQ(extensions.GetCount(), 2);
  EXPECT_STREQ(extensions.GetEntry(0).extension.c_str(), "mp3");
  EXPECT_STREQ(extensions.GetEntry(0).description.c_str(), "MP3 file");
  EXPECT_STREQ(extensions.GetEntry(1).description.c_str(), "Wave sound");
  EXPECT_EQ(extensions.GetEntry(1).fileType, 3u);

  // The call is over: the same handle, or one never handed out, is refused.
  Host().HOST_SetError(0, 0, nullptr);
  // The handle keeps its old value, but its list is gone, so the host must recognise it as no
  // longer handed out. The made-up value in the next call must fare the same.
  EXPECT_FALSE(Host().HOST_AddFileExtension(handle, "ogg", nullptr, 0, kPlayer));
  EXPECT_FALSE(
      Host().HOST_AddFileExtension(reinterpret_cast<HOST_FILEEXTENSIONLIST>(0x1234), "ogg", nullptr, 0, kPlayer));
  EXPECT_EQ(Host().HOST_GetMiscErrorCode(), 1u);
  EXPECT_EQ(extensions.GetCount(), 2);
}

TEST(FileExtensionEnum, AddNormalizesAndUpdatesKnownExtensionsOnlyWithAFileType) {
  CFileExtensionEnum extensions;
  struct Step {
    const char* extension;
    const char* description;
    DWORD fileType;
    int count;                        // entries afterwards
    const char* expectedDescription;  // of the entry the step names
    DWORD expectedFileType;
  };
  // The steps run on one list and build on each other, so their order matters. The first adds mp3,
  // the next three meet it as a known entry, and "..ogg" adds the second. The last three name
  // nothing usable and leave the count at 2.
  const Step steps[] = {
      {"\t.Mp3 ", nullptr, 0, 1, "MP3 file", 0},
      {"MP3", "MPEG audio", 0, 1, "MP3 file", 0},  // file type 0 leaves a known one alone
      {".mp3", "", 5, 1, "MP3 file", 5},           // an empty description keeps the old one
      {"mp3", "MPEG audio", 6, 1, "MPEG audio", 6},
      {"..ogg", "", 0, 2, ".OGG file", 0},  // only one dot is dropped
      {"   ", "blank", 1, 2, nullptr, 0},   // nothing left once trimmed
      {".", "dot", 1, 2, nullptr, 0},
      {nullptr, "none", 1, 2, nullptr, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.extension ? step.extension : "(null)");
    extensions.Add(step.extension, step.description, step.fileType);
    EXPECT_EQ(extensions.GetCount(), step.count);
    // No expected description marks a step that must be ignored; for it the count is the whole
    // check.
    if (!step.expectedDescription) continue;
    // The last entry is the one the step names: mp3 is alone in the list until "..ogg" is
    // appended.
    const int index = extensions.GetCount() - 1;
    EXPECT_STREQ(extensions.GetEntry(index).description.c_str(), step.expectedDescription);
    EXPECT_EQ(extensions.GetEntry(index).fileType, step.expectedFileType);
    EXPECT_FALSE(extensions.GetEntry(index).registered);
  }
  // Find does not normalize as Add does. ".ogg" is found at 1 because "..ogg" was stored with one
  // dot left.
  EXPECT_EQ(extensions.Find("mp3"), 0);
  EXPECT_EQ(extensions.Find(".ogg"), 1);
  EXPECT_EQ(extensions.Find("MP3"), -1) << "Find compares the stored form exactly";
}

}  // namespace
