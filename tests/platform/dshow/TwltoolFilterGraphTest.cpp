// `twltool filtergraph`: the picture of a 1.5 s clip (320 x 240, 30 frames a
// second, a moving pattern made by gst-launch-1.0) paused twice in a tool
// window; each dump must show the frame gst-launch-1.0 decodes at the
// printed position. Sound files have no picture, and a video whose decoder
// is missing still plays to its end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support/SoundFiles.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

// Checks the tool from the outside. A clip is made with gst-launch-1.0, twltool runs over it, and
// its printed lines are read back in the order they come out. The same clip is decoded a second
// time by gst-launch-1.0, and each PNG the tool wrote is compared with the raw frames around the
// position printed beside it. A signal-to-noise threshold stands in for equality, so small
// rounding differences in colour conversion pass while a wrong frame does not.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// 230400 bytes. A row is 960 bytes, a multiple of four, so GStreamer's RGB rows carry no padding
// and frame n starts at exactly n * kFrameSize. A width that breaks this would shift every later
// frame.
constexpr size_t kFrameSize = static_cast<size_t>(kWidth) * kHeight * 3;
// The clip plays in real time; a second and a half leaves room for two
// pauses well apart and well before the end.
constexpr int kFrames = 45;

// Quotes one argument for the shell; the text itself must hold no single quote.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string MakeClip(const std::string& folder, const std::string& name, const std::string& encoder,
                     const std::string& muxer, bool withSound) {
  const std::string path = folder + "/" + name;
  const std::string buffers = "num-buffers=" + std::to_string(kFrames);
  // 1470 samples at 44100 a second last 1/30 s, as long as one picture, so the same buffer count
  // gives sound and video both 1.5 s. The trailing "mux." links this branch to the muxer named in
  // the main pipeline.
  const std::string sound = withSound ? " audiotestsrc " + buffers +
                                            " samplesperbuffer=1470 ! "
                                            "audio/x-raw,rate=44100,channels=2 ! vorbisenc ! queue ! mux."
                                      : "";
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns a string.
  EXPECT_EQ(twltest::RunCommand("gst-launch-1.0 -q videotestsrc " + buffers +
                                " horizontal-speed=5 ! "
                                "video/x-raw,width=320,height=240,framerate=30/1 ! " +
                                encoder + " ! queue ! " + muxer + " name=mux ! filesink location=" + Quoted(path) +
                                sound),
            0);
  return path;
}

// Every frame of the clip as gst-launch-1.0 decodes it, RGB.
std::string DecodedFrames(const std::string& clip) {
  const std::string raw = clip + ".rgb";
  EXPECT_EQ(twltest::RunCommand("gst-launch-1.0 -q filesrc location=" + Quoted(clip) +
                                " ! decodebin ! videoconvert ! video/x-raw,format=RGB ! filesink location=" +
                                Quoted(raw)),
            0);
  return twltest::ReadFile(raw);
}

std::string PngAsRgb(const std::string& png) {
  // The depth of 8 gives one byte per channel, the layout DecodedFrames produces.
  EXPECT_EQ(twltest::RunCommand("convert " + Quoted(png) + " -depth 8 rgb:" + Quoted(png + ".rgb")), 0);
  return twltest::ReadFile(png + ".rgb");
}

// Peak signal-to-noise ratio in decibels, higher being closer. If every byte is off by one, the
// mean square is 1 and the result is about 48; the 35 asked for below allows a mean square of
// about 20. Sizes that differ, or no bytes, count as no match at all.
double Psnr(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double squares = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    // char may be signed: without the casts a byte of 200 could read as -56 and distort the
    // difference.
    const double d = static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]);
    squares += d * d;
  }
  // Identical pictures would divide by zero; 99 is simply higher than the threshold.
  if (squares == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / squares);
}

// The best match among the frames within three of the one shown at
// `position` (ms) and its index.
std::pair<double, int> BestMatch(const std::string& frames, const std::string& picture, uint32_t position) {
  // Rounds down to the frame on show: 500 ms gives 15, 1000 ms gives 30, and 533 ms is still 15.
  const int shown = static_cast<int>(position * 30 / 1000);
  std::pair<double, int> best{0, -1};
  for (int index = shown - 3; index <= shown + 3; ++index) {
    // Skips frames before the start and any not wholly in the data. With 45 frames, index 45 would
    // need a 46th.
    if (index < 0 || (static_cast<size_t>(index) + 1) * kFrameSize > frames.size()) continue;
    const double psnr = Psnr(frames.substr(static_cast<size_t>(index) * kFrameSize, kFrameSize), picture);
    if (psnr > best.first) best = {psnr, index};
  }
  return best;
}

// Runs the tool once with both pauses and reads its output as a stream, so the checks must follow
// the printed order: video, duration, the two pauses, then the event.
void ExpectPausedPicturesMatch(const std::string& clip) {
  const std::string prefix = clip + "-P";
  const twltest::ToolRun run = twltest::RunTool(
      "twltool", "filtergraph --window 320 240 --pause-at 500 --pause-at 1000 --png " + Quoted(prefix) + " " +
                     Quoted(clip),
      "TWL_SOUND_SINK=null ");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  std::istringstream lines(run.out);
  std::string word;
  int width = 0, height = 0;
  uint32_t duration = 0;
  ASSERT_TRUE(lines >> word >> width >> height) << run.out;
  EXPECT_EQ(word, "video");
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);
  ASSERT_TRUE(lines >> word >> duration);
  EXPECT_EQ(word, "duration");
  EXPECT_NEAR(duration, kFrames * 1000.0 / 30, 50.0);
  const std::string frames = DecodedFrames(clip);
  // Exactly 45 whole frames, or the index arithmetic in BestMatch would point at the wrong
  // pictures.
  ASSERT_EQ(frames.size(), kFrames * kFrameSize);
  int previous = -1;
  for (uint32_t at : {500u, 1000u}) {
    uint32_t asked = 0, position = 0;
    ASSERT_TRUE(lines >> word >> asked >> position) << run.out;
    EXPECT_EQ(word, "paused");
    EXPECT_EQ(asked, at);
    EXPECT_GE(position, at);
    // The picture's name is the prefix, a dash and the time asked for, not the position reached,
    // which may be later.
    const auto [psnr, index] = BestMatch(frames, PngAsRgb(prefix + "-" + std::to_string(at) + ".png"), position);
    EXPECT_GE(psnr, 35.0) << "pause at " << at << ", position " << position;
    // Starting from -1 this also fails when BestMatch found nothing, since its index is then -1
    // too.
    EXPECT_GT(index, previous) << "the second picture is a later frame";
    previous = index;
  }
  std::string code, param;
  ASSERT_TRUE(lines >> word >> code >> param);
  // 1 is DirectShow's EC_COMPLETE: after both pauses the clip still ran to its end.
  EXPECT_EQ(word + " " + code + " " + param, "event 1 0");
}

TEST(TwltoolFilterGraph, PausedPicturesOfAWebmClipAreItsDecodedFrames) {
  const std::string folder = twltest::MakeTempDir("filtergraph");
  ExpectPausedPicturesMatch(MakeClip(folder, "clip.webm", "vp8enc", "webmmux", true));
}

TEST(TwltoolFilterGraph, PausedPicturesOfAnOggTheoraClipWithoutSoundAreItsDecodedFrames) {
  const std::string folder = twltest::MakeTempDir("filtergraph");
  ExpectPausedPicturesMatch(MakeClip(folder, "clip.ogv", "theoraenc", "oggmux", false));
}

TEST(TwltoolFilterGraph, ASoundFileHasNoPictureAndAVideoWithoutADecoderPlaysToItsEnd) {
  const std::string folder = twltest::MakeTempDir("filtergraph");
  const std::string tone = twltest::SoxTone(folder, "tone.wav", "0.3", "440");
  twltest::ToolRun run = twltest::RunTool("twltool", "filtergraph " + Quoted(tone), "TWL_SOUND_SINK=null ");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The whole output is compared, so any further line for a sound file fails here.
  EXPECT_EQ(run.out, "video none\nduration 300\n");
  const std::string clip = MakeClip(folder, "clip.webm", "vp8enc", "webmmux", true);
  // Rank NONE keeps GStreamer from picking vp8dec by itself. The variable is set for this run
  // only, so MakeClip above is not affected.
  run = twltest::RunTool("twltool", "filtergraph --window 32 24 " + Quoted(clip),
                         "GST_PLUGIN_FEATURE_RANK=vp8dec:NONE TWL_SOUND_SINK=null ");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("video none\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("event 1 0\n"), std::string::npos) << run.out;
}

}  // namespace
