// kilnartool toc and read-track on the emulated recorder as a plain
// recorder (an unknown model on a wide adapter): discs made from
// genisoimage images, an audio track, the [READER] setting and lying
// answers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "kilnar/EmulatedRecorder.h"
#include "kilnar/OwnProgramFolder.h"

namespace {

using kilnartest::Quoted;
using kilnartest::RunKilnartool;

// Holds what one emulated drive needs for a test. MakeImage and WriteDisc fill the folder first,
// and the string from Env then carries the model to each kilnartool run. A test that never calls
// WriteDisc runs against a blank disc.
struct ReadingDisc : kilnartest::EmulatedRecorderFolder {
  explicit ReadingDisc(const std::string& model = "NOBODY  PLAIN READER") : model_(model) {}
  // The model contains spaces, so it is quoted for the shell. The text in `more` is appended as it
  // stands and must bring its own quoting, as the replies path does.
  std::string Env(const std::string& more = "") const {
    return Environment("TWL_CLOCK=fast TWL_RECORDER_ADAPTER=scsi:8 TWL_RECORDER_INQUIRY=" + Quoted(model_) + " " + more);
  }
  // An ISO image of one small file, with the volume id given.
  std::string MakeImage(const std::string& volumeId, size_t fileBytes) const {
    const std::string source = folder + "/src-" + volumeId;
    const std::string image = folder + "/" + volumeId + ".iso";
    twltest::RunCommand("mkdir -p " + Quoted(source));
    twltest::WriteFile(source + "/file.bin", kilnartest::PatternBytes(fileBytes, static_cast<unsigned>(fileBytes)));
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a string. The volume id goes into the command unquoted, so it has to be a plain shell word
    // such as ONE.
    EXPECT_EQ(twltest::RunCommand("genisoimage -quiet -V " + volumeId + " -o " + Quoted(image) + " " + Quoted(source)),
              0);
    return image;
  }
  // The disc file and its layout: each image a data track of its own
  // session at the given block.
  void WriteDisc(const std::vector<std::pair<std::string, uint32_t>>& tracks, const std::string& kind = "data") const {
    std::string bytes, layout = "medium cdr 359849\n", trackLines;
    int number = 0;
    for (const auto& [image, start] : tracks) {
      const std::string data = twltest::ReadFile(image);
      // Fills the gap before the track with zeros. Starts must be given in ascending order: a
      // start below the bytes gathered so far would make resize cut off the end of the previous
      // image.
      bytes.resize(static_cast<size_t>(start) * 2048, '\0');
      bytes += data;
      ++number;
      layout += "session " + std::to_string(number) + " appendable\n";
      // The layout claims two blocks more than the image holds, so an image of 150 blocks gets
      // length 152. The expected addresses in the tests add the same 2. Track lines are gathered
      // apart so that they follow all session lines in the file.
      trackLines += "track " + std::to_string(number) + " session " + std::to_string(number) + " start " +
                    std::to_string(start) + " length " + std::to_string(data.size() / 2048 + 2) + " " + kind + "\n";
    }
    twltest::WriteFile(disc, bytes);
    twltest::WriteFile(disc + ".layout", layout + trackLines);
  }
  std::string model_;
};

// Gives the whole line that begins with `start`, without its line end, or an empty string if there
// is none. Searching for a newline plus `start` keeps a match in the middle of a line from
// counting. The output's first line has no newline before it and is tested separately.
std::string Line(const std::string& output, const std::string& start) {
  const size_t at = output.find("\n" + start);
  if (at == std::string::npos) return output.rfind(start, 0) == 0 ? output.substr(0, output.find('\n')) : "";
  return output.substr(at + 1, output.find('\n', at + 1) - at - 1);
}

TEST(ReadingToolTest, TocOfATwoSessionDisc) {
  const ReadingDisc place;
  const std::string one = place.MakeImage("ONE", 300000);
  const std::string two = place.MakeImage("TWO", 5000);
  const uint32_t oneBlocks = static_cast<uint32_t>(kilnartest::FileSize(one) / 2048);
  // 11400 is 11250 + 150: the 11250 blocks that the next-writable check below also adds after a
  // track's end, and 150 more.
  const uint32_t twoStart = oneBlocks + 2 + 11400;  // 11400 blocks after the first track's end
  const uint32_t twoBlocks = static_cast<uint32_t>(kilnartest::FileSize(two) / 2048);
  place.WriteDisc({{one, 0}, {two, twoStart}});
  std::string output, error;
  ASSERT_EQ(RunKilnartool("toc", &output, place.Env(), &error), 0) << error;
  // MSF addresses run 150 frames ahead of block numbers, with 75 frames a second and 4500 a
  // minute. A start of 11550 would give 11700 frames, which is 02:36:00.
  const int frames = static_cast<int>(twoStart) + 150;
  char msf[16];
  std::snprintf(msf, sizeof msf, "%02d:%02d:%02d", frames / 4500, frames / 75 % 60, frames % 75);
  EXPECT_EQ(output.substr(0, output.find("track 1 ")), "sessions 2\ntracks 2\ndisc-type 1\n");
  // The fixed text is 33 characters and the address 8, so 41 characters are compared and the rest
  // of the line is left out.
  EXPECT_EQ(Line(output, "track 2 ").substr(0, 41), std::string("track 2 session 1 format 1 start ") + msf);
  EXPECT_EQ(Line(output, "last-session-start"), "last-session-start " + std::to_string(twoStart) + " track 2");
  std::string isoinfo;
  // The expected label is what isoinfo reads from the second image, so the tool is held against
  // another reader of the same image and not against the name passed to MakeImage.
  twltest::RunCommand("isoinfo -d -i " + Quoted(two) + " | sed -n 's/^Volume id: //p'", &isoinfo);
  ASSERT_FALSE(isoinfo.empty());
  EXPECT_EQ(Line(output, "label"), "label \"" + isoinfo.substr(0, isoinfo.find('\n')) + "\"");
  // The last track ends two blocks after its image, as in the layout, and the next writable block
  // is 11250 further on. The free blocks below are what remains from there up to 333000.
  EXPECT_EQ(Line(output, "next-writable"), "next-writable " + std::to_string(twoStart + twoBlocks + 2 + 11250));
  EXPECT_EQ(Line(output, "free-blocks"), "free-blocks " + std::to_string(333000 - (twoStart + twoBlocks + 2 + 11250)));
}

TEST(ReadingToolTest, BlankDisc) {
  const ReadingDisc place;
  std::string output, error;
  // A blank disc is a valid answer and not an error: the tool exits with 0 and prints every line,
  // with -150, the block at 00:00:00, as the next writable one.
  ASSERT_EQ(RunKilnartool("toc", &output, place.Env(), &error), 0) << error;
  EXPECT_EQ(output,
            "sessions 0\ntracks 0\ndisc-type 0\nlast-session-start 0 track 0\nlabel none\nnext-writable -150\n"
            "free-blocks 0\n");
}

TEST(ReadingToolTest, ReadTrackCopiesDataTracks) {
  const ReadingDisc place;
  const std::string one = place.MakeImage("ONE", 300000);
  place.WriteDisc({{one, 0}});
  const std::string copy = place.folder + "/copy.iso";
  std::string output, error;
  ASSERT_EQ(RunKilnartool("read-track 1 " + Quoted(copy), &output, place.Env(), &error), 0) << error;
  // The copy must match byte for byte, so it has to stop at the image's end and leave out the two
  // extra blocks the layout claims.
  EXPECT_EQ(twltest::RunCommand("cmp " + Quoted(copy) + " " + Quoted(one)), 0);

  // 2324-byte Mode 2 blocks are read as 2336-byte blocks and unpacked.
  const std::string mode2 = place.folder + "/mode2.bin";
  ASSERT_EQ(RunKilnartool("read-track 1 " + Quoted(mode2) + " --block-size 2324", &output, place.Env(), &error), 0)
      << error;
  // Each 2048-byte block of the image becomes 2324 bytes in the file, so 150 blocks would give
  // 348600 bytes.
  EXPECT_EQ(kilnartest::FileSize(mode2), kilnartest::FileSize(one) / 2048 * 2324);
  // Counts the accepted MODE SELECT commands (15h) whose 12-byte list ends in 09 20, which is
  // 0920h = 2336. Asking the drive for 2324 would end the list in 09 14 and leave the count at 0.
  int asked2336 = 0;
  for (const auto& line : place.LogLines())
    if (line.rfind("15 10 00 00 0c 00 | out 12 | good | ", 0) == 0 && line.size() > 6 &&
        line.substr(line.size() - 6) == " 09 20")
      ++asked2336;
  EXPECT_EQ(asked2336, 1) << twltest::ReadFile(place.log);
  EXPECT_EQ(twltest::ReadFile(mode2).substr(0, 2048), twltest::ReadFile(one).substr(0, 2048));
}

TEST(ReadingToolTest, AudioTracksByReaderSetting) {
  struct Case {
    const char* model;
    // The key is the model with its spaces removed, and the setting is found only if the two
    // agree.
    const char* key;
    // The first number is the read command's opcode in decimal: 40 is 28h, 216 is D8h, and 0 means
    // that the drive cannot read audio. The 1b in the logged commands is a count of 27 blocks, or
    // 63504 bytes of audio.
    const char* value;
    const char* logged;  // the read command's first bytes; null: the read fails
  } cases[] = {
      {"NOBODY  AUDIO READ10", "NOBODYAUDIOREAD10", "40;0", "28 00 00 00 00 00 00 00 1b 00"},
      {"NOBODY  AUDIO D8", "NOBODYAUDIOD8", "216;0", "d8 00 00 00 00 00 00 00 00 1b 00 00"},
      {"NOBODY  AUDIO NONE", "NOBODYAUDIONONE", "0;0", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    const ReadingDisc place(c.model);
    // The [READER] values lie beside kilnartool, in a folder of the row's own.
    const kilnartest::OwnKilnartool tool(place.folder + "/bin");
    twltest::WriteFile(place.folder + "/audio.img", kilnartest::PatternBytes(1000 * 2048));
    // WriteDisc divides by 2048 for audio as well, so the file is sized as 1000 units of 2048
    // bytes to get a track of 1000 blocks, although each audio block read from it has 2352 bytes.
    place.WriteDisc({{place.folder + "/audio.img", 0}}, "audio");
    std::string output, error;
    // The setting has to be stored before read-track runs, since that is the run that looks it up
    // for the model.
    ASSERT_EQ(tool.Run(std::string("msg 'MSG\\SCSI.MSG' READER ") + c.key + " '" + c.value + "'", &output), 0);
    const std::string wave = place.folder + "/track.wav";
    const int status = tool.Run("read-track 1 " + Quoted(wave), &output, place.Env(), &error);
    if (!c.logged) {
      EXPECT_EQ(WEXITSTATUS(status), 1);
      EXPECT_EQ(error, "kilnartool: Read CDDA not supported\n");
      continue;
    }
    ASSERT_EQ(status, 0) << error;
    EXPECT_EQ(place.CountLogged(c.logged), 1) << twltest::ReadFile(place.log);
    std::string soxi;
    twltest::RunCommand("soxi -r " + Quoted(wave) + " && soxi -c " + Quoted(wave) + " && soxi -b " + Quoted(wave), &soxi);
    // soxi prints one value a line, in the order asked: sample rate, channels and bits per sample.
    EXPECT_EQ(soxi, "44100\n2\n16\n");
    // A 44-byte WAVE header and 1000 blocks of 2352 bytes make 2352044 bytes.
    EXPECT_EQ(kilnartest::FileSize(wave), 44 + 1000LL * 2352);
  }
}

TEST(ReadingToolTest, ReaderValueBeginningWithALetterBecomesZeros) {
  const ReadingDisc place("NOBODY  LETTER VALUE");
  const kilnartest::OwnKilnartool tool(place.folder + "/bin");
  std::string output;
  ASSERT_EQ(tool.Run("msg 'MSG\\SCSI.MSG' READER NOBODYLETTERVALUE 'D8;1'", &output), 0);
  // Opening the drive in this run is what rewrites the value. The msg call before it stores
  // 'D8;1', and the one after it, given no value, prints what is there now: both numbers are 0,
  // the valid 1 included.
  ASSERT_EQ(tool.Run("toc", &output, place.Env()), 0);
  ASSERT_EQ(tool.Run("msg 'MSG\\SCSI.MSG' READER NOBODYLETTERVALUE", &output), 0);
  EXPECT_EQ(output, "value 0;0\n");
}

TEST(ReadingToolTest, LyingTocAnswersEndWithATextAndNoCrash) {
  struct Case {
    const char* name;
    const char* reply;
  } cases[] = {
      {"255 tracks", "43 data 00 12 01 ff 00 14 01 00 00 00 00 00 00 14 aa 00 00 00 03 e8"},
      {"99 tracks in two descriptors", "43 data 00 12 01 63 00 14 01 00 00 00 00 00 00 14 aa 00 00 00 03 e8"},
      {"descriptors at 7FFFFFFFh", "43 data 00 12 01 01 00 14 01 00 7f ff ff ff 00 14 aa 00 7f ff ff ff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadingDisc place;
    // In these answers 00 12 is the length, 18 bytes: two header bytes and two descriptors of 8.
    // The next two bytes are the first and last track, and track aa is the lead-out.
    twltest::WriteFile(place.folder + "/replies", std::string(c.reply) + "\n");
    std::string output, error;
    const int status =
        RunKilnartool("toc", &output, place.Env("TWL_RECORDER_REPLIES=" + Quoted(place.folder + "/replies")), &error);
    // An exit code of 1 shows that the tool ended by itself with an error. The text is compared
    // only at its beginning, so more may follow it.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(error.rfind("kilnartool: The drive's table of contents is not valid", 0), 0u) << error;
  }
}

}  // namespace
