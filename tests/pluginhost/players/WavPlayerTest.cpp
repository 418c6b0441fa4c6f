// The first sound end to end: the test WAV player plug-in, found and
// wrapped like any player, plays sox files through the host's streams and
// sound buffers into a WAV sink, byte for byte, and reports to the player
// system; files it cannot read fail Play with their reason.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PlayedInOrder.h"
#include "PlayerTestHost.h"
#include "SoundBufferFixture.h"
#include "playback/player/FileExtensionEnum.h"
#include "playback/player/Player.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostApiModule.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/loading/PlugInManager.h"
#include "pluginhost/players/PlayerDiscovery.h"
#include "support/BuildFolders.h"

namespace {

using playertest::OwnedEnvironment;


// The player system around one current player: it counts the reports and
// lets the test wait for the end of playback.
class OnePlayerServices : public CPlayerServices {
 public:
  void GetSoundOptions(SoundOptions& options) override { options.Assign(SoundOptions{}); }
  CDirectSoundLoader& DirectSoundLoader() override { return m_DirectSound; }
  void PauseVisualization(PLUGIN_HANDLE) override {}
  void ResumeVisualization(PLUGIN_HANDLE) override {}
  void StopVisualization(PLUGIN_HANDLE) override {}
  void FeedVisualization(const void*, DWORD, DWORD, DWORD, DWORD, DWORD, PLUGIN_HANDLE) override {}
  // The player reports from its own thread while the test waits on another, so the counters change
  // under the lock.
  void SetPosition(DWORD, PLUGIN_HANDLE) override {
    std::lock_guard guard(m_Lock);
    ++positions;
  }
  // A null handle is refused even while `current` is still null; a plain comparison would call the
  // two equal.
  bool IsCurrentPlayer(PLUGIN_HANDLE player) override { return player && player == current; }
  void NotifyStickToFile(PLUGIN_HANDLE) override {}
  // The result is stored and the waiter woken under the same lock that WaitForEnds holds while
  // testing its condition, so an end reported just before the wait begins is not missed.
  void NotifyPlaybackFinished(DWORD result, PLUGIN_HANDLE) override {
    std::lock_guard guard(m_Lock);
    results.push_back(result);
    m_Changed.notify_all();
  }
  void SetLength(DWORD milliseconds, PLUGIN_HANDLE) override {
    std::lock_guard guard(m_Lock);
    length = milliseconds;
  }
  void SetSampleFeed(bool, DWORD, PLUGIN_HANDLE) override {}
  int GetEffectiveVolume() override { return 256; }
  CurrentEntryInfo GetCurrentEntryInfo() override { return {}; }

  // Waits (in real time: the clock moves with the player's own sleeps)
  // until `count` ends were reported.
  bool WaitForEnds(size_t count) {
    std::unique_lock guard(m_Lock);
    // The total is compared with >=, so ends that were reported before this call count as well.
    // After 60 seconds without enough of them the wait gives false, and the test fails instead of
    // hanging.
    return m_Changed.wait_for(guard, std::chrono::seconds(60), [&] { return results.size() >= count; });
  }

  // Set by the fixture once the player has been discovered, since its handle does not exist
  // earlier.
  PLUGIN_HANDLE current = nullptr;
  std::vector<DWORD> results;
  int positions = 0;
  DWORD length = 0;

 private:
  CDirectSoundLoader m_DirectSound;
  std::mutex m_Lock;
  std::condition_variable m_Changed;
};

class WavPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the manual clock, time moves through the player's sleeps and not through real time, so
    // a file need not take its playing time to run.
    TwlTestUseManualClock(TRUE);
    TwlTestSleepAdvancesClock(TRUE);  // the player's waits are what moves the sound
    // The environment and the services are installed before the plug-in folder is scanned, so they
    // are in place before plug-in code can call the host.
    HostContext().Install<CHostEnvironment>(environment_);
    HostContext().Install<CPlayerServices>(services_);
    InitHostApi();
    folder_ = twltest::MakeTempDir("wavplayer");
    manager_.ScanFolder(TWL_WAV_PLAYER_DIR, false);
    // A fatal check: with no plug-in found, setup ends here instead of going on to use plug-in 0.
    ASSERT_EQ(manager_.GetCount(), 1);
    DiscoverPlugInPlayers(*manager_.GetPlugIn(0), players_);
    ASSERT_EQ(players_.size(), 1u);
    // Discovery hands out raw pointers. From here the unique_ptr owns the player, and the pointer
    // left in `players_` must not be deleted as well.
    player_.reset(players_[0]);
    services_.current = player_->GetHandle();
  }

  // Takes things down in reverse: the wrapper goes first because it still calls into the plug-in,
  // then the plug-in is unloaded, and only then are the services it might call removed.
  void TearDown() override {
    player_.reset();
    manager_.UnloadAll();
    HostContext().Remove<CPlayerServices>(services_);
    HostContext().Remove<CHostEnvironment>(environment_);
    TwlTestSetSoundSink(nullptr);
    TwlTestSleepAdvancesClock(FALSE);
  }

  std::string Url(const std::string& path) { return "file://" + path; }

  OwnedEnvironment environment_;
  OnePlayerServices services_;
  CPlugInManager manager_;
  std::vector<CPlayer*> players_;
  std::unique_ptr<CPlayer> player_;
  std::string folder_;
};

TEST_F(WavPlayer, IsFoundAsAPlayerThatAnswersForWavFilesAndNamesItsExtension) {
  EXPECT_STREQ(player_->GetName(), "Test WAV player");
  EXPECT_STREQ(player_->GetKey(), "TestWavPlayer<wav>");
  CFileExtensionEnum extensions;
  ASSERT_TRUE(player_->RegisterFileTypes(extensions));
  ASSERT_EQ(extensions.GetCount(), 1);
  EXPECT_STREQ(extensions.GetEntry(0).extension.c_str(), "wav");
  EXPECT_STREQ(extensions.GetEntry(0).description.c_str(), "WAV sound");

  struct Case {
    const char* url;
    DWORD verdict;
    DWORD priority;
  };
  // The extension matches without regard to case, but it must be an extension: the bare name "wav"
  // has no dot and is refused like an mp3.
  for (const Case& c : {Case{"file:///music/a.wav", 1, 128}, Case{"file:///music/A.WAV", 1, 128},
                        Case{"file:///music/a.mp3", 0, 0}, Case{"wav", 0, 0}}) {
    CanPlayAnswer answer{};
    player_->CanPlay(c.url, answer);
    EXPECT_EQ(answer.verdict, c.verdict) << c.url;
    EXPECT_EQ(answer.priority, c.priority) << c.url;
  }
}

TEST_F(WavPlayer, TwoFilesPlayIntoTheSinkEachOnceContiguousAndByteEqual) {
  std::string rawA, rawB;
  const std::string a = soundtest::SoxTone(folder_, "a.wav", "0.7", "440", &rawA);
  const std::string b = soundtest::SoxTone(folder_, "b.wav", "0.4", "660", &rawB);
  const std::string capturePath = folder_ + "/capture.wav";
  ASSERT_TRUE(TwlTestSetSoundSink(("wav:" + capturePath).c_str()));

  ASSERT_TRUE(player_->Play(Url(a).c_str())) << GetThreadErrorText().c_str();
  ASSERT_TRUE(services_.WaitForEnds(1));
  // The 0.7 seconds of tone reported in milliseconds. The length is checked after the wait, when
  // the player has already made its report.
  EXPECT_EQ(services_.length, 700u);
  // The player has finished by itself here, and Stop must still succeed before the next Play.
  EXPECT_TRUE(player_->Stop());
  ASSERT_TRUE(player_->Play(Url(b).c_str())) << GetThreadErrorText().c_str();
  ASSERT_TRUE(services_.WaitForEnds(2));
  EXPECT_TRUE(player_->Stop());
  EXPECT_EQ(services_.results, (std::vector<DWORD>{HOST_PLAYBACK_FINISHED, HOST_PLAYBACK_FINISHED}));
  EXPECT_GT(services_.positions, 0);
  ASSERT_TRUE(TwlTestSetSoundSink("null"));  // completes the capture

  soundtest::ExpectPlayedInOrder(capturePath, {rawA, rawB});
}

TEST_F(WavPlayer, FilesItCannotReadFailPlayWithTheirReasonAndPlayNothing) {
  const std::string capturePath = folder_ + "/capture.wav";
  ASSERT_TRUE(TwlTestSetSoundSink(("wav:" + capturePath).c_str()));
  // The lengths are given because the literals contain zero bytes; built from a plain C string,
  // each piece would end at its first zero. The chunk is 24 bytes long, so substr(0, 14) below
  // breaks off inside it and substr(0, 20) drops exactly the last four bytes, which badalign.wav
  // replaces.
  const std::string pcm16 = std::string("fmt ") + std::string("\x10\0\0\0", 4) + std::string("\x01\0\x02\0", 4) +
                            std::string("\x44\xac\0\0", 4) + std::string("\x10\xb1\x02\0", 4) +
                            std::string("\x04\0\x10\0", 4);
  struct Case {
    const char* name;
    std::string bytes;
    DWORD code;
  };
  // The cases expect code 6 for content that is no WAVE file or has a sample format the player
  // does not take, and code 7 for a file that starts as WAVE but whose chunks are cut short,
  // missing or inconsistent. In hugechunk.wav the chunk claims 0xffffffff bytes and two follow.
  const Case cases[] = {
      {"text.wav", "this is no sound at all", 6},
      {"empty.wav", "", 6},
      {"float.wav", std::string("RIFF\0\0\0\0WAVE", 12) + "fmt " + std::string("\x10\0\0\0\x03\0\x02\0", 8) +
                        std::string(8, '\0') + std::string("\x08\0\x20\0", 4),
       6},
      {"24bit.wav", std::string("RIFF\0\0\0\0WAVE", 12) + "fmt " + std::string("\x10\0\0\0\x01\0\x02\0", 8) +
                        std::string(8, '\0') + std::string("\x06\0\x18\0", 4),
       6},
      {"cut.wav", std::string("RIFF\0\0\0\0WAVE", 12) + pcm16.substr(0, 14), 7},
      {"nodata.wav", std::string("RIFF\0\0\0\0WAVE", 12) + pcm16, 7},
      {"dataonly.wav", std::string("RIFF\0\0\0\0WAVE", 12) + "data" + std::string("\4\0\0\0\1\2\3\4", 8), 7},
      {"badalign.wav", std::string("RIFF\0\0\0\0WAVE", 12) + pcm16.substr(0, 20) + std::string("\x03\0\x10\0", 4), 7},
      {"hugechunk.wav", std::string("RIFF\0\0\0\0WAVE", 12) + "LIST" + std::string("\xff\xff\xff\xff", 4) + "ab", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder_ + "/" + c.name;
    twltest::WriteFile(path, c.bytes);
    // Play must set the error anew for each file; without the reset, the code of the previous case
    // could pass for this one.
    SetThreadError(0, 0, nullptr);
    EXPECT_FALSE(player_->Play(Url(path).c_str()));
    EXPECT_EQ(GetThreadErrorState()->type, static_cast<DWORD>(THREAD_ERROR_MISC));
    EXPECT_EQ(GetThreadErrorState()->code, c.code) << GetThreadErrorText().c_str();
  }
  SetThreadError(0, 0, nullptr);
  EXPECT_FALSE(player_->Play(Url(folder_ + "/missing.wav").c_str()));
  EXPECT_NE(GetThreadErrorState()->type, 0u) << "a file that does not open fails with the stream's error";
  EXPECT_TRUE(services_.results.empty());
  ASSERT_TRUE(TwlTestSetSoundSink("null"));
  const soundtest::Capture capture = soundtest::ReadCapture(capturePath);
  // The capture may be empty or hold silence, but not a single nonzero byte: find_first_not_of
  // gives npos in both cases.
  EXPECT_EQ(capture.data.find_first_not_of('\0'), std::string::npos);
}

TEST_F(WavPlayer, StopInTheMiddleEndsTheStreamWithoutAnEndReport) {
  // Five seconds of tone make it certain that Stop comes long before the natural end, which would
  // add an entry to the results.
  const std::string a = soundtest::SoxTone(folder_, "long.wav", "5", "440");
  ASSERT_TRUE(TwlTestSetSoundSink("null"));
  ASSERT_TRUE(player_->Play(Url(a).c_str())) << GetThreadErrorText().c_str();
  EXPECT_TRUE(player_->Stop());
  EXPECT_TRUE(services_.results.empty());
  // Unloading while playing is safe too.
  ASSERT_TRUE(player_->Play(Url(a).c_str()));
  // Destroys the wrapper without a Stop. The fixture's later reset then finds a null pointer and
  // does nothing.
  player_.reset();
  EXPECT_TRUE(services_.results.empty());
}

}  // namespace
