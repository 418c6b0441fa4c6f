// kilnartool write-image, verify and toc on the emulated ATAPI recorder
// (the default model on an ATAPI adapter) with the layer's fast clock:
// genisoimage images burned session after session and read back by
// isoinfo and xorriso, test writes, write errors and a changed disc.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "kilnar/EmulatedRecorder.h"

namespace {

using kilnartest::Quoted;
using kilnartest::RunKilnartool;

// Drives kilnartool as a command and judges it by its exit status, its output and the files the
// emulated recorder leaves behind. BurnFolder builds ISO images and supplies the environment of
// its recorder; the disc, its layout and the command log stay in files between runs, so a second
// command finds what the first one burned. LineOf and WithoutProgress cut the tool's output down
// to what a test compares. A test uses one BurnFolder for commands that build on one another, and
// a fresh one where a blank disc is needed.
struct BurnFolder : kilnartest::EmulatedRecorderFolder {
  std::string Env(const std::string& more = "") const { return Environment("TWL_CLOCK=fast " + more); }
  // A folder of files and its ISO image; `options` go to genisoimage.
  std::string MakeImage(const std::string& name, const std::string& options, size_t fileBytes) const {
    // The source folder stays after the image is made, so a test can compare a file read from the
    // disc with the original.
    const std::string source = SourceOf(name);
    const std::string image = folder + "/" + name + ".iso";
    twltest::RunCommand("mkdir -p " + Quoted(source));
    // The size doubles as the pattern's seed, so the sessions of 700000 and 5000 bytes are filled
    // from different seeds.
    twltest::WriteFile(source + "/data.bin", kilnartest::PatternBytes(fileBytes, static_cast<unsigned>(fileBytes)));
    twltest::WriteFile(source + "/note.txt", "session " + name + "\n");
    EXPECT_EQ(twltest::RunCommand("genisoimage -quiet " + options + " -o " + Quoted(image) + " " + Quoted(source) +
                                  " 2>/dev/null"),
              0);
    return image;
  }
  std::string SourceOf(const std::string& name) const { return folder + "/src-" + name; }
};

// The first line that begins with `start`, without its newline, or "" when there is none. A match
// at the very beginning is tried first, since no newline precedes it.
std::string LineOf(const std::string& output, const std::string& start) {
  size_t at = output.rfind(start, 0) == 0 ? 0 : output.find("\n" + start);
  if (at == std::string::npos) return "";
  // A match found by its newline is one character early. The second condition covers output whose
  // first character is that newline, where `at` is 0 as well.
  if (at != 0 || output.rfind(start, 0) != 0) ++at;
  return output.substr(at, output.find('\n', at) - at);
}

// The output without its progress lines.
std::string WithoutProgress(const std::string& output) {
  std::string kept;
  size_t start = 0;
  // Text after the last newline is dropped, so an unterminated last line never shows in the
  // result.
  for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = output.substr(start, end - start + 1);
    if (line.rfind("progress ", 0) != 0) kept += line;
  }
  return kept;
}

TEST(WritingToolTest, ImagesBurnedSessionAfterSession) {
  const BurnFolder place;
  const std::string one = place.MakeImage("ONE", "-V ONE", 700000);
  const uint32_t oneBlocks = static_cast<uint32_t>(kilnartest::FileSize(one) / 2048);
  std::string output, error;
  ASSERT_EQ(RunKilnartool("write-image " + Quoted(one), &output, place.Env(), &error), 0) << error;
  EXPECT_EQ(WithoutProgress(output), "recorder Dev_ATAPIRecorder\nfree-blocks 359849\nstart 0\nclosed\n");
  EXPECT_EQ(LineOf(output, "progress "), "progress 5") << "30 of 347 blocks after the first piece";
  EXPECT_NE(output.find("progress 100\nclosed\n"), std::string::npos);
  // The comparison stops at the image's size, so whatever the disc file holds after the image does
  // not count.
  EXPECT_EQ(twltest::RunCommand("cmp -n " + std::to_string(kilnartest::FileSize(one)) + " " + Quoted(one) + " " +
                                Quoted(place.disc)),
            0);
  std::string shown;
  twltest::RunCommand("isoinfo -d -i " + Quoted(place.disc) + " | grep '^Volume id:'", &shown);
  EXPECT_EQ(shown, "Volume id: ONE\n");
  // The pipe's status is that of cmp, so an extraction that yields too little fails here as a
  // difference.
  EXPECT_EQ(twltest::RunCommand("isoinfo -i " + Quoted(place.disc) + " -x '/DATA.BIN;1' | cmp - " +
                                Quoted(place.SourceOf("ONE") + "/data.bin")),
            0);
  twltest::RunCommand("xorriso -indev " + Quoted(place.disc) + " -ls 2>/dev/null", &shown);
  EXPECT_EQ(shown, "'DATA.BIN'\n'NOTE.TXT'\n");

  // The next session starts 11400 blocks after the track's end (its two
  // run-out blocks included).
  ASSERT_EQ(RunKilnartool("toc", &output, place.Env(), &error), 0) << error;
  // With an image of 500 blocks this is 500 + 2 + 11400 = 11902, which leaves 359849 - 11902 =
  // 347947 free blocks for the second burn to report.
  const uint32_t next = oneBlocks + 2 + 11400;
  EXPECT_EQ(LineOf(output, "next-writable"), "next-writable " + std::to_string(next));
  // The image is built for one place on the disc: -C makes its block addresses count from `next`.
  // The burn must therefore start exactly there, or the files could not be found.
  const std::string two = place.MakeImage("TWO", "-V TWO -C 0," + std::to_string(next), 5000);
  ASSERT_EQ(RunKilnartool("write-image " + Quoted(two), &output, place.Env(), &error), 0) << error;
  EXPECT_EQ(LineOf(output, "start"), "start " + std::to_string(next));
  EXPECT_EQ(LineOf(output, "free-blocks"), "free-blocks " + std::to_string(359849 - next));
  twltest::RunCommand("isoinfo -d -T " + std::to_string(next) + " -i " + Quoted(place.disc) +
                          " | grep '^Volume id:'; isoinfo -f -T " + std::to_string(next) + " -i " + Quoted(place.disc),
                      &shown);
  EXPECT_EQ(shown, "Volume id: TWO\n/DATA.BIN;1\n/NOTE.TXT;1\n");
  ASSERT_EQ(RunKilnartool("toc", &output, place.Env(), &error), 0) << error;
  EXPECT_EQ(LineOf(output, "sessions"), "sessions 2");
  // The first 17 characters are just the track and session numbers; the rest of the line is not
  // checked. The blank after the number in the search keeps track 10 from matching track 1.
  EXPECT_EQ(LineOf(output, "track 1 ").substr(0, 17), "track 1 session 1");
  EXPECT_EQ(LineOf(output, "track 2 ").substr(0, 17), "track 2 session 2");
  EXPECT_EQ(LineOf(output, "label"), "label \"TWO\"");

  ASSERT_EQ(RunKilnartool("verify " + Quoted(one) + " 1", &output, place.Env(), &error), 0) << error;
  EXPECT_EQ(output, "verified\n");
  ASSERT_EQ(RunKilnartool("verify " + Quoted(two), &output, place.Env(), &error), 0) << error;
  EXPECT_EQ(output, "verified\n") << "the last track by default";
  EXPECT_EQ(WEXITSTATUS(RunKilnartool("verify " + Quoted(two) + " 3", &output, place.Env(), &error)), 1);
  EXPECT_EQ(error, "kilnartool: the disc holds no track 3: it has 2\n");
}

TEST(WritingToolTest, RefusalsAndFailures) {
  const std::string readError = "Medium Error! (support info: aa, 0c, 00 )";
  // `switches` are environment assignments added for the run. A null `error` means that just the
  // beginning of a "Not Ready!" message is checked; otherwise the whole error text must match.
  struct Case {
    const char* name;
    const char* arguments;  // IMAGE stands for the image
    const char* switches;
    const char* error;
  } cases[] = {
      {"a write error fails the burn", "write-image IMAGE", "TWL_RECORDER_FAULTS=writeerror=100", readError.c_str()},
      {"a drive with no disc", "write-image IMAGE", "TWL_RECORDER_FAULTS=nomedium", nullptr},
      {"an image of part blocks", "write-image IMAGE.part", "", "IMAGE.part is not whole 2048-byte blocks"},
      {"no recorder of a known model", "write-image IMAGE", "TWL_RECORDER_INQUIRY='NOBODY  KNOWS ME'",
       "no recorder of a known model found"},
      {"an unknown switch", "write-image IMAGE --fast", "", "write-image takes IMAGE [--test] [--dao] [--speed F] [--drive H:T]"},
      {"verify of a blank disc", "verify IMAGE", "", "the disc holds no track"},
      // Refused as the burn refuses it, before a part of it ends in an
      // open session.
      {"an image larger than the free blocks", "write-image IMAGE", "TWL_RECORDER_MEDIUM=cdr:100",
       "IMAGE needs BLOCKS blocks, the disc has 100 free: nothing was written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder per row, so what one burn leaves cannot reach the next; the verify row depends
    // on a blank disc.
    const BurnFolder place;
    const std::string image = place.MakeImage("ONE", "-V ONE", 300000);
    // One byte more than whole blocks, so the size no longer divides by 2048.
    twltest::WriteFile(image + ".part", twltest::ReadFile(image) + "x");
    std::string arguments = c.arguments;
    // The first IMAGE becomes the path, which turns IMAGE.part into the name of the file written
    // above. A row without the word would make replace throw.
    arguments.replace(arguments.find("IMAGE"), 5, image);
    std::string output, error;
    const int status = RunKilnartool(arguments, &output, place.Env(c.switches), &error);
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    if (c.error) {
      std::string expected = c.error;
      // Replaced at the start alone, because the usage message has IMAGE further on as literal
      // text.
      if (expected.rfind("IMAGE", 0) == 0) expected.replace(0, 5, image);
      if (const size_t blocks = expected.find("BLOCKS"); blocks != std::string::npos)
        expected.replace(blocks, 6, std::to_string(kilnartest::FileSize(image) / 2048));
      EXPECT_EQ(error, "kilnartool: " + expected + "\n");
    } else {
      EXPECT_EQ(error.rfind("kilnartool: Not Ready!", 0), 0u) << error;
    }
    // The search is case-sensitive: it picks the row that sets a 100-block medium and passes over
    // "nomedium". A layout of the medium line alone shows that no session was begun.
    if (std::string(c.switches).find("MEDIUM") != std::string::npos) {
      EXPECT_EQ(twltest::ReadFile(place.disc + ".layout"), "medium cdr 100\n");
    }
  }
}

TEST(WritingToolTest, TestWriteLeavesTheDiscBlank) {
  const BurnFolder place;
  const std::string image = place.MakeImage("ONE", "-V ONE", 300000);
  std::string output, error;
  ASSERT_EQ(RunKilnartool("write-image " + Quoted(image) + " --test --speed 4", &output, place.Env(), &error), 0)
      << error;
  // No "closed" line is expected here, unlike after a real burn.
  EXPECT_EQ(WithoutProgress(output), "recorder Dev_ATAPIRecorder\nfree-blocks 359849\nstart 0\n");
  EXPECT_EQ(twltest::ReadFile(place.disc + ".layout"), "medium cdr 359849\n");
  EXPECT_EQ(kilnartest::FileSize(place.disc), 0);
  // The page sent for the track has the test-write bit; 4x is 708 kB/s.
  EXPECT_GE(place.CountLogged("55 10 00 00 00 00 00 00 3c 00 | out 60 | good | 00 00 00 00 00 00 00 00 05 30 11"), 1);
  // 02 c4 is 2 * 256 + 196 = 708, given once for reading and once for writing.
  EXPECT_EQ(place.CountLogged("bb 00 02 c4 02 c4"), 2) << twltest::ReadFile(place.log);
  EXPECT_EQ(place.CountLogged("5b"), 0) << "the session is not closed";
}

TEST(WritingToolTest, VerifyFindsAChangedByte) {
  const BurnFolder place;
  const std::string image = place.MakeImage("ONE", "-V ONE", 300000);
  std::string output, error;
  ASSERT_EQ(RunKilnartool("write-image " + Quoted(image), &output, place.Env(), &error), 0) << error;
  std::string disc = twltest::ReadFile(place.disc);
  // Byte 17 of block 40, offset 81937, lies well inside the image of over 300000 bytes. The first
  // track starts at block 0, so offsets in the disc file and the image agree, and flipping one bit
  // is sure to make the byte differ.
  disc[40 * 2048 + 17] ^= 0x01;
  twltest::WriteFile(place.disc, disc);
  const int status = RunKilnartool("verify " + Quoted(image), &output, place.Env(), &error);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(error, "kilnartool: The data on the disc differs from the data written.\n");
}

}  // namespace
