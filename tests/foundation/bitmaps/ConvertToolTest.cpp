// fndtool convert against ImageMagick: the BMP files it writes must read
// back there with the right size and depth, and the lossless conversions
// must compare equal to their sources. ImageMagick is a test dependency:
// without it these tests fail.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/TestPaths.h"
#include "foundation/bitmaps/BitmapInfo.h"

namespace {

// The name is appended as it stands, so "../CMakeLists.txt" reaches a file outside the data
// directory; the failure test uses that to get an input that is not a bitmap.
std::string Fixture(const std::string& name) { return twltest::SourceDir() + "/tests/foundation/bitmaps/data/" + name; }

// Single quotes keep the shell from splitting or expanding a path. The text itself must not hold a
// single quote, which would end the quoting early.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Exit code of a command line; its standard output and error in `output`.
int RunShell(const std::string& commandLine, std::string* output = nullptr) {
  // compare prints its metric on standard error, so without this merge the output checked against
  // "0" would be empty.
  const int status = twltest::RunCommand(commandLine + " 2>&1", output);
  // WEXITSTATUS means something only after a normal exit. A program ended by a signal gives -1,
  // which matches neither the 0 nor the 1 that the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RequireImageMagick() {
  // Looked for once a process: the programs do not come and go meanwhile.
  static const int found = RunShell("identify -version >/dev/null && compare -version >/dev/null");
  // A failed ASSERT_EQ returns from this helper only: the calling test is marked failed but
  // carries on.
  ASSERT_EQ(found, 0)
      << "ImageMagick (identify, compare) is missing: install the package imagemagick (scripts/deps.sh test)";
}

// The format goes in unquoted, so it must be a single shell word. The output takes the tool's
// messages as well, which the callers print or search.
int ConvertFile(const std::string& in, const std::string& out, const std::string& format, std::string* output) {
  return RunShell(Quote(twltest::ProgramPath("fndtool")) + " convert " + Quote(in) + " " + Quote(out) + " " + format, output);
}

std::string FirstWords(const std::string& text, int count) {
  size_t end = 0;
  // The first search starts at 0, later ones just past the last space found. For "13 7 8
  // DirectClass sRGB" and 4 words, end moves through 2, 4, 6 and 18, and the text is cut at 18.
  // With too few spaces end becomes npos and the whole text is returned.
  for (int i = 0; i < count && end != std::string::npos; ++i) end = text.find(' ', end + (i ? 1 : 0));
  return text.substr(0, end);
}

WORD BitCountOf(const std::string& path) {
  const std::string bytes = twltest::ReadFile(path);
  // A file too short for both headers gives 0, which equals no expected bit count, so the caller's
  // check fails without reading past the data.
  if (bytes.size() < kBitmapFileHeaderSize + kBitmapInfoHeaderSize) return 0;
  return ReadBitmapInfoHeader(reinterpret_cast<const BYTE*>(bytes.data()) + kBitmapFileHeaderSize).biBitCount;
}

TEST(ConvertTool, WrittenBitmapsReadBackInImageMagickAndLosslessOnesCompareEqual) {
  RequireImageMagick();
  struct {
    const char* source;
    const char* format;
    // The depth is per channel, so it is 8 for 16-bit and palettized files too; the file's own bit
    // count is checked separately through bits.
    const char* identified;  // width, height, depth, storage class
    WORD bits;
    // False where channels lose their low bits on the way to 16 bits; such files are checked for
    // size, depth and storage class, but not for equal pixels.
    bool lossless;
  } cases[] = {
      {"rgb24-13x7.bmp", "rgb32", "13 7 8 DirectClass", 32, true},
      {"rgb24-13x7.bmp", "rgb24", "13 7 8 DirectClass", 24, true},
      {"rgb24-13x7.bmp", "rgb565", "13 7 8 DirectClass", 16, false},
      {"rgb24-13x7.bmp", "rgb555", "13 7 8 DirectClass", 16, false},
      {"rgb24-13x7.bmp", "pal8", "13 7 8 PseudoClass", 8, true},
      {"rgb24-13x7-topdown.bmp", "rgb32", "13 7 8 DirectClass", 32, true},
      {"pal4-9x5.bmp", "rgb24", "9 5 8 DirectClass", 24, true},
      {"pal4-9x5.bmp", "pal8", "9 5 8 PseudoClass", 8, true},
      {"pal4-9x5.bmp", "rgb565", "9 5 8 DirectClass", 16, false},
      {"pal1-11x3.bmp", "rgb32", "11 3 8 DirectClass", 32, true},
      {"rle8.bmp", "rgb32", "4 1 8 DirectClass", 32, true},
  };
  const std::string dir = twltest::MakeTempDir("convert");
  // Format and source together make the name unique. Five cases share rgb24-13x7.bmp, and all
  // outputs must exist side by side for the single identify call.
  auto outOf = [&](const auto& c) { return dir + "/" + c.format + "-" + c.source; };
  std::string outs;
  for (const auto& c : cases) {
    const std::string name = std::string(c.source) + " as " + c.format;
    std::string output;
    ASSERT_EQ(ConvertFile(Fixture(c.source), outOf(c), c.format, &output), 0) << name << ": " << output;
    EXPECT_EQ(BitCountOf(outOf(c)), c.bits) << name;
    outs += " " + Quote(outOf(c));
  }
  // One identify reads every written file, a line each in their order.
  std::string identified;
  // The doubled backslash leaves a backslash and an n for ImageMagick, which turns them into the
  // line break that the loop below splits on.
  ASSERT_EQ(RunShell("identify -format '%w %h %z %r\\n'" + outs, &identified), 0) << identified;
  std::istringstream lines(identified);
  for (const auto& c : cases) {
    const std::string name = std::string(c.source) + " as " + c.format;
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << name << ": " << identified;
    EXPECT_EQ(FirstWords(line, 4), c.identified) << name;
    if (!c.lossless) continue;
    std::string output;
    // The exit code is ignored because the printed metric decides: AE counts differing pixels, and
    // null: discards the difference image.
    RunShell("compare -metric AE " + Quote(Fixture(c.source)) + " " + Quote(outOf(c)) + " null:", &output);
    EXPECT_EQ(output, "0") << name << ": pixels differ from the source";
  }
}

// The first conversion loses bits, so the comparison starts from its result and not from the
// fixture. After that nothing may change: a 5-bit 0x1F becomes 0xF8 in 24 bits, whose top 5 bits
// are 0x1F again.
TEST(ConvertTool, RGB565ThroughTwentyFourBitsComesBackUnchanged) {
  RequireImageMagick();
  const std::string dir = twltest::MakeTempDir("roundtrip");
  std::string output;
  ASSERT_EQ(ConvertFile(Fixture("rgb24-13x7.bmp"), dir + "/a.bmp", "rgb565", &output), 0) << output;
  ASSERT_EQ(ConvertFile(dir + "/a.bmp", dir + "/b.bmp", "rgb24", &output), 0) << output;
  ASSERT_EQ(ConvertFile(dir + "/b.bmp", dir + "/c.bmp", "rgb565", &output), 0) << output;
  // Comparing the raw bytes covers headers and row padding, which the pixel comparison below does
  // not see.
  EXPECT_EQ(twltest::ReadFile(dir + "/a.bmp"), twltest::ReadFile(dir + "/c.bmp"));
  RunShell("compare -metric AE " + Quote(dir + "/a.bmp") + " " + Quote(dir + "/c.bmp") + " null:", &output);
  EXPECT_EQ(output, "0");
}

TEST(ConvertTool, BadFilesAndArgumentsFailWithAMessage) {
  struct {
    // Held as a string because Fixture returns a temporary; a plain pointer into it would dangle
    // once the table is built.
    std::string in;
    const char* format;
    const char* message;
  } cases[] = {
      {Fixture("huge-dimensions.bmp"), "rgb32", "The bitmap is too large."},
      {Fixture("truncated-pixels.bmp"), "rgb32", "The end of the stream was reached."},
      {Fixture("too-many-colours.bmp"), "rgb32", "Unsupported file format:"},
      {Fixture("offset-past-end.bmp"), "rgb32", "The end of the stream was reached."},
      {Fixture("rgb24-13x7.bmp"), "yuv", "unknown format 'yuv'"},
      {Fixture("no-such-file.bmp"), "rgb32", "The file was not found."},
      {Fixture("../CMakeLists.txt"), "rgb32", "Unknown file format:"},
  };
  // All cases share one output path, so a file written by one of them would also fail the
  // existence check of those after it.
  const std::string out = twltest::MakeTempDir("bad") + "/out.bmp";
  for (const auto& c : cases) {
    std::string output;
    EXPECT_EQ(ConvertFile(c.in, out, c.format, &output), 1) << c.in;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.in << ": " << output;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.in << ": nothing is written";
  }
}

}  // namespace
