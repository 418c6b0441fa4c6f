// Screevo's player over the real filter graph, its sound captured by the
// WAV-file sink: a file plays to its end, a seek resumes at its sample,
// pause holds the sound, the volume scales it, and failures leave the
// filter graph's text. Files last two seconds at most.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <twlwin/testing_sound.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>
#include <twlwin/testing_user.h>
#include <vector>

#include "PlayedInOrder.h"
#include "ScreevoHost.h"
#include "SoundFixture.h"
#include "playback/sound/SoundBuffer.h"
#include "pluginhost/hostapi/HostApi.h"
#include "support/FreshProcess.h"
#include "support/TestPaths.h"

namespace {

using screevotest::Record;
using screevotest::ScreevoHost;

constexpr size_t kFrameBytes = 4;  // 16-bit stereo

class ScreevoPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = twltest::MakeTempDir("screevo");
    capture_ = folder_ + "/capture.wav";
    ASSERT_TRUE(TwlTestSetSoundSink(("wav:" + capture_).c_str()));
    player_ = host_.Player();
    ASSERT_NE(player_, nullptr);
    ASSERT_TRUE(player_->head.OBJECT_Init());
  }
  void TearDown() override {
    if (player_) player_->head.OBJECT_Exit();
  }

  std::string Captured() { return soundtest::ReadCapture(capture_).data; }
  bool Recorded(const std::string& call) {
    const auto& calls = Record().calls;
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  screevotest::EmptyRecord emptyRecord_;  // before the host: it reports from its start
  ScreevoHost host_;
  const PlayerInterface* player_ = nullptr;
  std::string folder_;
  std::string capture_;
};

// A name with a blank and a non-ASCII letter, as a "file://" URL of the
// native path.
TEST_F(ScreevoPlayer, PlaysAFileToItsEndIntoTheSink) {
  std::string raw;
  const std::string path = screevotest::SoxTone(folder_, "a tone \xC3\xBC.wav", "1", "440", &raw);
  ASSERT_TRUE(player_->PLAYER_Play(("file://" + path).c_str())) << screevotest::ErrorText();
  ASSERT_TRUE(host_.PumpUntilFinished());
  EXPECT_TRUE(Recorded("duration 1000"));
  EXPECT_TRUE(Recorded("will play"));
  EXPECT_TRUE(Recorded("finished 0"));
  soundtest::ExpectPlayedInOrder(capture_, {raw});
  EXPECT_FALSE(Record().positions.empty()) << "the position timer reports while it plays";
}

TEST_F(ScreevoPlayer, ASeekResumesAtItsSample) {
  std::string raw;
  const std::string path = screevotest::SoxTone(folder_, "a.wav", "2", "440", &raw);
  ASSERT_TRUE(player_->PLAYER_Play(("file://" + path).c_str()));
  ASSERT_TRUE(player_->PLAYER_Seek(1000)) << screevotest::ErrorText();
  EXPECT_TRUE(Recorded("stop visualization")) << "the visualizers start over";
  ASSERT_TRUE(host_.PumpUntilFinished());
  const std::string captured = Captured();
  const std::string tail = raw.substr(44100 * kFrameBytes);
  ASSERT_GE(captured.size(), tail.size());
  const size_t before = captured.size() - tail.size();
  EXPECT_EQ(captured.substr(before), tail) << "from sample 44100 to the end";
  EXPECT_EQ(captured.substr(0, before), raw.substr(0, before)) << "what played before the seek";
  EXPECT_LT(before, tail.size());
}

// The pause is held while messages go by; the sound then goes on where it
// stopped, nothing lost or repeated. The pause comes right after the start,
// where the output's thread may still be leaving its wait for the first
// sound.
TEST_F(ScreevoPlayer, PauseHoldsTheSoundAndResumeGoesOn) {
  std::string raw;
  // Half a second: the pause comes at once, long before the end.
  const std::string path = screevotest::SoxTone(folder_, "a.wav", "0.5", "440", &raw);
  ASSERT_TRUE(player_->PLAYER_Play(("file://" + path).c_str()));
  ASSERT_TRUE(player_->PLAYER_Pause());
  host_.Pump(200);
  const size_t held = Captured().size();
  host_.Pump(400);
  EXPECT_EQ(Captured().size(), held);
  EXPECT_FALSE(host_.Finished());
  ASSERT_TRUE(player_->PLAYER_Resume());
  ASSERT_TRUE(host_.PumpUntilFinished());
  soundtest::ExpectPlayedInOrder(capture_, {raw});
}

// A video whose decoder is missing (its rank taken away before the media
// framework starts) gives no picture: the start must not wait for one. The
// framework starts once a process, so the case runs in a fresh one.
TEST(ScreevoPlayerWithoutVideoDecoder, AVideoWithoutADecoderPlaysItsSoundToTheEnd) {
  if (!twltest::InFreshProcess()) return twltest::ExpectPassInFreshProcess();
  ASSERT_EQ(setenv("GST_PLUGIN_FEATURE_RANK", "vp8dec:NONE", 1), 0);
  const std::string folder = twltest::MakeTempDir("screevo");
  const std::string capture = folder + "/capture.wav";
  ASSERT_TRUE(TwlTestSetSoundSink(("wav:" + capture).c_str()));
  ScreevoHost host;
  const PlayerInterface* player = host.Player();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->head.OBJECT_Init());
  const std::string path = screevotest::VideoClip(folder, "clip.webm", 64, 48, 30, true);
  ASSERT_TRUE(player->PLAYER_Play(("file://" + path).c_str())) << screevotest::ErrorText();
  ASSERT_TRUE(host.PumpUntilFinished()) << "the start waited for a picture";
  const auto& calls = Record().calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "will play"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "finished 0"), calls.end());
  EXPECT_GT(soundtest::ReadCapture(capture).data.size(), 44100u * kFrameBytes / 2) << "the sound played";
  player->head.OBJECT_Exit();
}

constexpr double kBytesPerMs = 44100.0 * kFrameBytes / 1000.0;

// A clock base the player set: the moment media time 0 is heard, and when
// it was set among the host's reports and feeds.
struct ClockBase {
  DWORD base;
  uint64_t sequence;
};

// The bases the position reports tell, `from` on: each report is made
// right after the player moved its base to the report's moment less the
// position, and on the held clock both read the same moment.
void AddReportedBases(std::vector<ClockBase>& bases, size_t from) {
  const auto& positions = Record().positions;
  for (size_t r = from; r < positions.size(); ++r)
    bases.push_back({Record().positionTicks[r] - positions[r], Record().positionSequences[r]});
}

// A feed's stamp is its media time on the clock base in effect when the
// player stamped it: one set before the feed reached the host, at the
// earliest `since` (later feeds may have crossed a newer one on the way),
// or the one the next report tells: the player moves its base before it
// reports, and the streaming thread may stamp and feed in between.
// Media times are whole milliseconds of the sample's time: 1 ms either way.
::testing::AssertionResult StampedOnABase(const screevotest::FedSamples::Feed& feed, double mediaMs,
                                          const std::vector<ClockBase>& bases, uint64_t since) {
  const DWORD base = feed.time - static_cast<DWORD>(mediaMs);
  uint64_t next = UINT64_MAX;
  for (const ClockBase& candidate : bases)
    if (candidate.sequence > feed.sequence) next = std::min(next, candidate.sequence);
  for (const ClockBase& candidate : bases) {
    if (candidate.sequence < since || (candidate.sequence > feed.sequence && candidate.sequence != next)) continue;
    if (std::abs(static_cast<int32_t>(base - candidate.base)) <= 1) return ::testing::AssertionSuccess();
  }
  std::string known;
  for (const ClockBase& candidate : bases)
    known += " " + std::to_string(candidate.base) + "@" + std::to_string(candidate.sequence);
  return ::testing::AssertionFailure() << "feed at media " << mediaMs << " ms stamped " << feed.time << " (base "
                                       << base << ", fed #" << feed.sequence << "); bases set:" << known;
}

// The tap hands the visualizers the decoded sound as 16-bit PCM, unchanged
// and whole, each buffer stamped with the moment it is heard: its media
// time on the player's clock base, which the position timer keeps moving
// to where the sound is.
TEST_F(ScreevoPlayer, TheTapFeedsTheDecodedSoundWithTheMomentsItIsHeard) {
  std::string decoded;
  const std::string path = screevotest::OggTone(folder_, "t.ogg", 86, &decoded);
  screevotest::HeldClock held;
  std::vector<ClockBase> bases{{timeGetTime(), screevotest::NextSequence()}};  // set as the graph starts
  ASSERT_TRUE(player_->PLAYER_Play(("file://" + path).c_str())) << screevotest::ErrorText();
  ASSERT_TRUE(host_.PumpHeldClock());
  std::lock_guard guard(screevotest::Fed().lock);
  const auto& feeds = screevotest::Fed().feeds;
  ASSERT_FALSE(feeds.empty());
  EXPECT_TRUE(screevotest::Fed().bytes == decoded) << "fed " << screevotest::Fed().bytes.size() << " of "
                                                   << decoded.size() << " bytes";
  ASSERT_FALSE(Record().positions.empty());
  AddReportedBases(bases, 0);
  for (size_t i = 0; i < feeds.size(); ++i) {
    EXPECT_EQ(feeds[i].frequency, 44100u);
    EXPECT_EQ(feeds[i].bits, 16u);
    EXPECT_EQ(feeds[i].channels, 2u);
    const double media = feeds[i].offset / kBytesPerMs;
    // On one base the stamps rise with the media time.
    if (i > 0 && feeds[i].time - static_cast<DWORD>(media) ==
                     feeds[i - 1].time - static_cast<DWORD>(feeds[i - 1].offset / kBytesPerMs)) {
      EXPECT_GT(static_cast<int32_t>(feeds[i].time - feeds[i - 1].time), 0) << "stamps rise";
    }
    EXPECT_TRUE(StampedOnABase(feeds[i], media, bases, 0));
  }
}

// After a seek to 1 s the feed goes on with sample 44100, stamped on the
// clock base the seek moved: not on one from before it.
TEST_F(ScreevoPlayer, AfterASeekTheTapResumesAtTheNewPlaceOnTheMovedClock) {
  const std::string path = folder_ + "/noise.wav";
  ASSERT_EQ(twltest::RunCommand("sox -n -r 44100 -c 2 -b 16 " + screevotest::Quote(path) +
                                " synth 2 whitenoise vol 0.3"),
            0);
  std::string raw = twltest::ReadFile(path);
  raw = raw.substr(raw.find("data") + 8);
  screevotest::HeldClock held;
  std::vector<ClockBase> bases{{timeGetTime(), screevotest::NextSequence()}};
  ASSERT_TRUE(player_->PLAYER_Play(("file://" + path).c_str()));
  host_.PumpHeldClock(300);
  const size_t reportsBefore = Record().positions.size();
  AddReportedBases(bases, 0);
  const ClockBase seekBase{timeGetTime() - 1000, screevotest::NextSequence()};
  bases.push_back(seekBase);
  ASSERT_TRUE(player_->PLAYER_Seek(1000));
  ASSERT_TRUE(host_.PumpHeldClock());
  AddReportedBases(bases, reportsBefore);
  std::lock_guard guard(screevotest::Fed().lock);
  const std::string& fed = screevotest::Fed().bytes;
  const auto& feeds = screevotest::Fed().feeds;
  // Where each feed's bytes lie in the file (noise does not repeat).
  std::vector<double> mediaMs;
  size_t resumed = feeds.size();
  for (size_t i = 0; i < feeds.size(); ++i) {
    const size_t at = raw.find(fed.substr(feeds[i].offset, 256));
    mediaMs.push_back(at == std::string::npos ? -1.0 : at / kBytesPerMs);
    if (at == 44100 * kFrameBytes) resumed = i;
  }
  ASSERT_LT(resumed, feeds.size()) << "a feed starts at sample 44100";
  EXPECT_EQ(fed.substr(feeds[resumed].offset), raw.substr(44100 * kFrameBytes)) << "the rest, whole";
  for (size_t i = resumed; i < feeds.size(); ++i) {
    ASSERT_GE(mediaMs[i], 0.0) << "feed " << i << " is of the file";
    EXPECT_TRUE(StampedOnABase(feeds[i], mediaMs[i], bases, seekBase.sequence)) << "feed " << i << " after the seek";
  }
}

TEST_F(ScreevoPlayer, VolumeScalesTheSoundAsTheVolumeTableSays) {
  std::string raw;
  // Short: every sample is compared, however few.
  const std::string path = screevotest::SoxTone(folder_, "a.wav", "0.3", "440", &raw);
  CSoundBuffer::InitVolumeTable();  // as the program does at start-up
  Record().volume = 128;            // taken when the graph opens
  ASSERT_TRUE(player_->PLAYER_Play(("file://" + path).c_str()));
  ASSERT_TRUE(host_.PumpUntilFinished());
  const LONG attenuation = GetHostApiTable()->HOST_VolumeToAttenuation(128);
  ASSERT_LT(attenuation, 0);
  const double factor = std::pow(10.0, attenuation / 2000.0);
  const std::string captured = Captured();
  ASSERT_EQ(captured.size(), raw.size());
  int wrong = 0;
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    int16_t in = 0;
    int16_t out = 0;
    std::memcpy(&in, raw.data() + i, 2);
    std::memcpy(&out, captured.data() + i, 2);
    if (std::abs(out - in * factor) > 2 + std::abs(in) * 0.002 && ++wrong < 5)
      ADD_FAILURE() << "sample " << i / 2 << ": " << in << " became " << out;
  }
  EXPECT_EQ(wrong, 0) << "factor " << factor;
}

TEST_F(ScreevoPlayer, FailuresLeaveTheFilterGraphsTextAndPlayNothing) {
  twltest::WriteFile(folder_ + "/x.ogg", "this is text, not sound\n");
  ASSERT_EQ(mkfifo((folder_ + "/pipe.ogg").c_str(), 0600), 0);
  struct Case {
    std::string url;
    std::string text;  // the start of the thread error's text
  };
  const Case cases[] = {
      {"file://" + folder_ + "/none.wav", "DirectShow error: The file cannot be found."},
      {"file://" + folder_ + "/x.ogg", "DirectShow error: "},
      {"file://" + folder_, "DirectShow error: The file cannot be found."},  // a folder
      // There, so not "cannot be found"; and never read, as it would wait.
      {"file://" + folder_ + "/pipe.ogg", "DirectShow error: The source of this file or URL could not be opened."},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(player_->PLAYER_Play(c.url.c_str())) << c.url;
    EXPECT_EQ(screevotest::ErrorText().rfind(c.text, 0), 0u) << c.url << ": " << screevotest::ErrorText();
  }
  EXPECT_FALSE(Recorded("will play"));
}

}  // namespace
