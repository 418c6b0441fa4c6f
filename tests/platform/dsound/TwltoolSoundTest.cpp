// `twltool dsound` and `twltool mixer` end to end: sox makes the sound,
// the tool plays it into a sink, python3, soxi and sox check what came out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <string>

#include "support/TestPaths.h"

namespace {

// Runs twltool through shell commands and compares its output, its exit status and the sound it
// produced with what is expected. Tone makes the source file, the tool plays it into the sink
// named by TWL_SOUND_SINK, and CheckCapture or RmsAmplitude measures the result against the
// source. Commands that must succeed go through RunOk, while expected refusals call RunCommand
// directly to look at the status. Quote puts plain single quotes around a text, so the text must
// hold none itself.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

std::string Twltool() { return Quote(twltest::ProgramPath("twltool")); }

// The exit code means something only after a normal exit, so a command killed by a signal counts
// as failed.
bool Succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// Runs a command line and fails the test unless it succeeds; its output.
std::string RunOk(const std::string& commandLine) {
  std::string output;
  const int status = twltest::RunCommand(commandLine, &output);
  EXPECT_TRUE(Succeeded(status)) << commandLine << "\n" << output;
  return output;
}

// Tones play in real time. The tool streams through a buffer of half a
// second, so 1.2 s wraps it twice: enough to show a refill that repeats or
// drops a part.
constexpr const char* kWrappingSeconds = "1.2";

// Makes 16-bit stereo at 44100 Hz. The file name is fixed, so a second tone in the same folder
// replaces the first.
std::string Tone(const std::string& folder, const std::string& seconds) {
  const std::string path = folder + "/tone.wav";
  RunOk("sox -n -r 44100 -b 16 -c 2 " + Quote(path) + " synth " + seconds + " sine 440");
  return path;
}

// The options are passed unquoted so that the shell sees them as separate arguments.
std::string CheckCapture(const std::string& source, const std::string& capture, const std::string& options = "") {
  const std::string checker = twltest::SourceDir() + "/tests/platform/dsound/captured_pcm.py";
  return RunOk("python3 " + Quote(checker) + " " + Quote(source) + " " + Quote(capture) + " " + options);
}

// The RMS amplitude sox reports for the first `frames` frames of a file.
double RmsAmplitude(const std::string& path, int frames) {
  // The s suffix makes sox count samples instead of seconds. The stat effect reports on stderr, so
  // that is joined to stdout for grep, whose status is that of the whole pipe: a missing line
  // fails in RunOk.
  const std::string output =
      RunOk("sox " + Quote(path) + " -n trim 0s " + std::to_string(frames) + "s stat 2>&1 | grep '^RMS *amplitude'");
  return std::stod(output.substr(output.find(':') + 1));
}

TEST(TwltoolSound, PlaysAToneIntoTheWavSinkOnceAndWhole) {
  const std::string folder = twltest::MakeTempDir("tone");
  const std::string tone = Tone(folder, kWrappingSeconds);
  const std::string capture = folder + "/capture.wav";
  // 1.2 s at 44100 Hz are 52920 frames, and at 4 bytes each that makes 211680 bytes.
  EXPECT_EQ(RunOk("TWL_SOUND_SINK=wav:" + Quote(capture) + " " + Twltool() + " dsound play " + Quote(tone)),
            "44100 Hz, 16 bit, 2 channels, 211680 bytes\n");
  // Offset 0 means that the WAV sink holds no silence ahead of the tone.
  EXPECT_EQ(CheckCapture(tone, capture), "offset 0\n");
  EXPECT_EQ(RunOk("soxi -r " + Quote(capture)), "44100\n");
  EXPECT_EQ(RunOk("soxi -c " + Quote(capture)), "2\n");
  EXPECT_EQ(RunOk("soxi -b " + Quote(capture)), "16\n");
}

TEST(TwltoolSound, TheSdlSinkGivesTheSamePcmThroughSdlsDiskDriver) {
  const std::string folder = twltest::MakeTempDir("sdl");
  const std::string tone = Tone(folder, kWrappingSeconds);
  const std::string raw = folder + "/device.raw";
  RunOk("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + Quote(raw) + " TWL_SOUND_SINK=sdl " + Twltool() + " dsound play " +
      Quote(tone) + " 2>/dev/null");
  const std::string found = CheckCapture(tone, raw, "--raw");
  // Searching backwards from position 0 tests for a prefix. The offset itself is left open because
  // the device may write silence before the tone starts.
  EXPECT_EQ(found.rfind("offset ", 0), 0u) << found;
}

TEST(TwltoolSound, MinusThousandHundredthsLowerTheRmsByTenDecibels) {
  const std::string folder = twltest::MakeTempDir("volume");
  const std::string tone = Tone(folder, "0.5");
  const std::string capture = folder + "/quiet.wav";
  RunOk("TWL_SOUND_SINK=wav:" + Quote(capture) + " " + Twltool() + " dsound play --volume -1000 " + Quote(tone));
  // 22050 frames are the whole half second in both files, so the ratio shows only the volume. A
  // gain of 0.316228 gives 20 * log10(0.316228) = -10 dB.
  const double drop = 20 * std::log10(RmsAmplitude(capture, 22050) / RmsAmplitude(tone, 22050));
  EXPECT_NEAR(drop, -10.0, 0.1);
}

TEST(TwltoolSound, ListsTheDevicesAndRefusesBadArguments) {
  EXPECT_EQ(RunOk(Twltool() + " dsound devices"),
            "-\tPrimary Sound Driver\n{6A0C9F52-3B1D-4E8A-9C47-2D5E8B1F0A63}\tSoftware sound output\n");
  const std::string folder = twltest::MakeTempDir("arguments");
  const std::string tone = Tone(folder, "0.01");
  // The cases are a missing subcommand, a missing file, a volume above 0, a pan below -10000, a
  // volume that is no number, and two files instead of one.
  for (const std::string& arguments : {std::string("dsound"), std::string("dsound play"),
                                       "dsound play --volume 1 " + Quote(tone), "dsound play --pan -10001 " + Quote(tone),
                                       "dsound play --volume loud " + Quote(tone), std::string("dsound play a.wav b.wav")}) {
    const int status = twltest::RunCommand("TWL_SOUND_SINK=null " + Twltool() + " " + arguments + " 2>/dev/null");
    // Status 1 is asked for exactly, so that neither a crash nor the shell's 127 for a program it
    // cannot find passes as a refusal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << arguments;
  }
}

// Files that are not PCM WAV files the tool can play, each refused with
// its reason before anything plays.
TEST(TwltoolSound, RefusesFilesItCannotPlay) {
  const std::string folder = twltest::MakeTempDir("files");
  // The length is given because the text contains zero bytes, at which a plain conversion would
  // stop. The four bytes are the chunk size 16, the length of what pcm returns.
  const std::string fmt = std::string("fmt ") + std::string("\x10\0\0\0", 4);
  auto pcm = [](int tag, int channels, int rate, int align, int bits) {
    std::string body;
    auto put = [&body](uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) body.push_back(static_cast<char>(value >> (8 * i)));
    };
    // The comma operator runs these in order, and the widths add up to 2 + 2 + 4 + 4 + 2 + 2 = 16
    // bytes. The byte rate is derived from rate and align.
    put(tag, 2), put(channels, 2), put(rate, 4), put(rate * align, 4), put(align, 2), put(bits, 2);
    return body;
  };
  auto riff = [](const std::string& chunks) {
    // The size covers the 4 bytes of WAVE and the chunks, but not RIFF and the size field itself.
    const uint32_t size = static_cast<uint32_t>(chunks.size() + 4);
    std::string header = "RIFF";
    for (int i = 0; i < 4; ++i) header.push_back(static_cast<char>(size >> (8 * i)));
    return header + "WAVE" + chunks;
  };
  // Four zero bytes are one whole frame of 16-bit stereo, so this chunk gives no reason for a
  // refusal.
  const std::string data4 = std::string("data\4\0\0\0", 8) + std::string(4, '\0');
  // The RIFF rows each break one thing so that the expected reason is the one reported. The 24-bit
  // row has the fitting block size 3 * 2 = 6, partial.wav declares 3 bytes where a frame takes 4,
  // and truncated.wav declares 256 bytes but holds 8.
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } rows[] = {
      {"text.wav", "hello", "not a RIFF WAVE file"},
      {"adpcm.wav", riff(fmt + pcm(2, 2, 44100, 4, 16) + data4), "not PCM (format tag 2)"},
      {"24bit.wav", riff(fmt + pcm(1, 2, 44100, 6, 24) + data4), "24-bit samples are not played"},
      {"rate0.wav", riff(fmt + pcm(1, 2, 0, 4, 16) + data4), "the sample rate is 0"},
      {"rate1.wav", riff(fmt + pcm(1, 2, 1, 4, 16) + data4), "a rate of 1 Hz is not played"},
      {"align.wav", riff(fmt + pcm(1, 2, 44100, 3, 16) + data4), "the block size does not fit the format"},
      {"datafirst.wav", riff(data4 + fmt + pcm(1, 2, 44100, 4, 16)), "the data chunk comes before the fmt chunk"},
      {"nodata.wav", riff(fmt + pcm(1, 2, 44100, 4, 16)), "no data chunk"},
      {"partial.wav", riff(fmt + pcm(1, 2, 44100, 4, 16) + std::string("data\3\0\0\0\0\0\0", 11)),
       "the data is not a whole number of frames"},
      {"truncated.wav", riff(fmt + pcm(1, 2, 44100, 4, 16) + std::string("data\0\1\0\0", 8) + std::string(8, '\0')),
       "the data chunk runs past the end of the file"},
  };
  for (const auto& row : rows) {
    const std::string path = folder + "/" + row.name;
    twltest::WriteFile(path, row.bytes);
    std::string output;
    // Both output streams are joined so that the reason is found whichever one the tool writes it
    // to.
    const int status = twltest::RunCommand("TWL_SOUND_SINK=null " + Twltool() + " dsound play " + Quote(path) + " 2>&1",
                                           &output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << row.name;
    EXPECT_NE(output.find(row.reason), std::string::npos) << row.name << ": " << output;
  }
}

TEST(TwltoolSound, MixerGetsAndSetsTheMasterVolume) {
  EXPECT_EQ(RunOk(Twltool() + " mixer get"), "65535\n");
  EXPECT_EQ(RunOk(Twltool() + " mixer set 32768"), "32768 (1 change notice)\n");
  // 65536 is one above the highest volume, 65535, and must be refused instead of wrapping to 0.
  const int status = twltest::RunCommand(Twltool() + " mixer set 65536 2>/dev/null");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

}  // namespace
