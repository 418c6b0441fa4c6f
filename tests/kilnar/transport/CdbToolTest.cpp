// kilnartool cdb against the emulated recorder: INQUIRY text, failures
// with their sense and text, UNIT ATTENTION answered by sending again,
// command blocks refused before they go out, a track-at-once session
// written with raw commands, hostile answers, and a layout that cannot be
// written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "kilnar/EmulatedRecorder.h"

namespace {

using kilnartest::EmulatedRecorderFolder;
using kilnartest::Quoted;
using kilnartest::RunKilnartool;

// Raw command blocks go through kilnartool cdb, and the tests check the results on three sides:
// the printed status, sense and data, the recorder's command log, and the disc image with its
// .layout file. Several blocks in one run are parted by a quoted semicolon and numbered from 1 in
// the output. The disc's state passes from one run to the next through the files in the folder, so
// each scenario makes its own EmulatedRecorderFolder. In this INQUIRY the allocation length 2c is
// 44, the same as the --in size.
const char* const kInquiry = "12 00 00 00 2c 00 --in 44";

// The data line's bytes 8 to 35 as text.
std::string InquiryTextOf(const std::string& output) {
  // Only the first data line is read, so with several commands the text is that of the first one
  // that returned data.
  const auto at = output.find("data ");
  if (at == std::string::npos) return "";
  std::istringstream bytes(output.substr(at + 5, output.find('\n', at) - at - 5));
  std::string text, byte;
  // Bytes 8 to 35 are vendor (8), product (16) and revision (4), 28 characters in all. That is why
  // the expected texts are padded with blanks. A shorter answer gives a shorter text.
  for (int i = 0; bytes >> byte; ++i)
    if (i >= 8 && i < 36) text += static_cast<char>(std::stoi(byte, nullptr, 16));
  return text;
}

TEST(CdbToolTest, InquiryAnswersTheConfiguredText) {
  const EmulatedRecorderFolder recorder;
  std::string output;
  ASSERT_EQ(RunKilnartool(std::string("cdb 0 0 ") + kInquiry, &output, recorder.Environment()), 0);
  EXPECT_EQ(InquiryTextOf(output), "MITSUMI CR-2801TE           ");
  ASSERT_EQ(RunKilnartool(std::string("cdb 0 0 ") + kInquiry, &output,
                          recorder.Environment("TWL_RECORDER_INQUIRY='YAMAHA  CRW4416S        1.0q'")),
            0);
  EXPECT_EQ(InquiryTextOf(output), "YAMAHA  CRW4416S        1.0q");
}

TEST(CdbToolTest, NoMediumGivesStatusSenseAndText) {
  const EmulatedRecorderFolder recorder;
  std::string output;
  // The tool exits with 0 although the command fails: a SCSI error is a result to print, not a
  // failure of the run. In the support info the operation code comes first, then the two
  // additional sense bytes.
  ASSERT_EQ(RunKilnartool("cdb 0 0 00 00 00 00 00 00", &output, recorder.Environment("TWL_RECORDER_FAULTS=nomedium")),
            0);
  EXPECT_EQ(output, "command 1\nstatus -1\nsense 02 3a 00\nerror Not Ready! (support info: 00, 3a, 00 )\n");
}

TEST(CdbToolTest, UnitAttentionSendsTheCommandAgain) {
  const EmulatedRecorderFolder recorder;
  std::string output;
  // The first command the recorder meets is the INQUIRY of opening it.
  ASSERT_EQ(RunKilnartool(std::string("cdb 0 0 ") + kInquiry, &output,
                          recorder.Environment("TWL_RECORDER_FAULTS=unitattention")),
            0);
  const auto lines = recorder.LogLines();
  // At least three lines are needed: the refused INQUIRY of opening, the same one sent again, and
  // the INQUIRY given on the command line.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "12 00 00 00 2c 00 | in 44 | check 06/28/00");
  EXPECT_EQ(lines[1], "12 00 00 00 2c 00 | in 44 | good");
  EXPECT_EQ(InquiryTextOf(output), "MITSUMI CR-2801TE           ") << "the real data, not the empty first answer";

  const EmulatedRecorderFolder always;
  // In this sense data byte 2 is the key 06, and bytes 12 and 13 are 28 and 00, which the log
  // shows as 06/28/00.
  twltest::WriteFile(always.folder + "/replies", "00 sense 70 00 06 00 00 00 00 0a 00 00 00 00 28 00 # always\n");
  ASSERT_EQ(RunKilnartool("cdb 0 0 00 00 00 00 00 00", &output,
                          always.Environment("TWL_RECORDER_REPLIES=" + Quoted(always.folder + "/replies"))),
            0);
  // Opening the drive sends an INQUIRY, which starts with 12, so the four lines counted here all
  // come from the one command given.
  EXPECT_EQ(always.CountLogged("00 00 00 00 00 00 | none | check 06/28/00"), 4) << "sent, then three times again";
  EXPECT_NE(output.find("status 0\n"), std::string::npos) << output;
}

TEST(CdbToolTest, BlocksRefusedBeforeTheyGoOut) {
  const EmulatedRecorderFolder recorder;
  std::string output;
  // The first block is refused for its length, since the same zeros as a six-byte command are
  // accepted elsewhere. The second is refused because its 400000 bytes are more than the transfer
  // buffer takes.
  ASSERT_EQ(RunKilnartool("cdb 0 0 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ';' 28 00 00 00 00 00 00 00 c4 00 "
                          "--in 400000",
                          &output, recorder.Environment()),
            0);
  EXPECT_NE(output.find("command 1\nstatus -1\nsense 00 00 00\nerror Wrong SCSI-Command\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("command 2\nstatus -1\n"), std::string::npos) << output;
  EXPECT_NE(output.find("exceeds the transfer buffer"), std::string::npos) << output;
  // An empty count proves the refusal came before the recorder saw anything. Opening the drive
  // logs an INQUIRY and so does not disturb the prefix 00 00.
  EXPECT_EQ(recorder.CountLogged("00 00"), 0);
  EXPECT_EQ(recorder.CountLogged("28 00"), 0);
}

// MODE SELECT(10) of page 05h (track-at-once, multi-session C4h, mode 1;
// `testWrite` sets the test-write bit), a WRITE(10) of 100 blocks,
// SYNCHRONIZE CACHE, CLOSE TRACK, CLOSE SESSION, READ TRACK INFORMATION of
// track FFh.
std::string SessionCommands(const std::string& folder, bool testWrite) {
  // An 8-byte mode parameter header is followed by the page of 0x38 bytes: two bytes of page
  // header and the 0x36 announced in page[9]. Together they are 64 bytes, the 40 (hex) given as
  // parameter length in the MODE SELECT block. Change one and the others must follow.
  std::string page(8 + 0x38, '\0');
  page[8] = 0x05;
  page[9] = 0x36;
  // The low bits hold write type 1, track-at-once. 0x10 is the test-write bit, so 0x11 is the same
  // write as a rehearsal.
  page[10] = testWrite ? 0x11 : 0x01;
  page[11] = static_cast<char>(0xC4);
  page[12] = 0x08;
  twltest::WriteFile(folder + "/page", page);
  // 204800 bytes are 100 blocks of 2048, matching the 64 (hex) in the WRITE block.
  twltest::WriteFile(folder + "/data", kilnartest::PatternBytes(204800));
  // The order matters: the mode page must be set before the write, the cache is flushed before the
  // track is closed, and the track is closed before its session.
  return "cdb 0 0 55 10 00 00 00 00 00 00 40 00 --out " + Quoted(folder + "/page") +
         " ';' 2a 00 00 00 00 00 00 00 64 00 --out " + Quoted(folder + "/data") +
         " ';' 35 00 00 00 00 00 00 00 00 00 ';' 5b 00 01 00 00 00 00 00 00 00 ';' 5b 00 02 00 00 00 00 00 00 00"
         " ';' 52 01 00 00 00 ff 00 00 24 00 --in 36";
}

TEST(CdbToolTest, RawCommandsWriteATrackAtOnceSession) {
  const EmulatedRecorderFolder recorder;
  std::string output;
  ASSERT_EQ(RunKilnartool(SessionCommands(recorder.folder, false), &output, recorder.Environment()), 0);
  // The output has one status for each of the six commands, so a single failure among them is
  // caught here.
  EXPECT_EQ(output.find("status -1"), std::string::npos) << output;
  EXPECT_EQ(twltest::RunCommand("cmp -n 204800 " + Quoted(recorder.disc) + " " + Quoted(recorder.folder + "/data")), 0);
  // The track is 102 long: the 100 blocks written and two more. The next writable address, 11502,
  // lies 11400 further on: 6750 blocks of lead-out, 4500 of lead-in and 150 of pregap.
  EXPECT_EQ(twltest::ReadFile(recorder.disc + ".layout"),
            "medium cdr 359849\nsession 1 appendable\ntrack 1 session 1 start 0 length 102 data\n");
  // Next writable address, bytes 12-15 of the track information: 11502.
  EXPECT_NE(output.find("data 00 22 02 02 00 04 41 01 00 00 2c ee 00 00 2c ee"), std::string::npos) << output;
}

TEST(CdbToolTest, TestWriteStoresNothing) {
  const EmulatedRecorderFolder recorder;
  std::string output;
  ASSERT_EQ(RunKilnartool(SessionCommands(recorder.folder, true), &output, recorder.Environment()), 0);
  // The layout still has its medium line alone, with no session or track, and the image has not
  // grown by a byte.
  EXPECT_EQ(twltest::ReadFile(recorder.disc + ".layout"), "medium cdr 359849\n");
  EXPECT_EQ(kilnartest::FileSize(recorder.disc), 0);
}

// The layout's temporary is the full device, so that every write of it
// fails as on a full disk: the command that changes the layout fails with
// a write error (BLANK: an erase failure), the reason goes to stderr, and
// the layout and the first session stay. The failed store removes the
// temporary, so the next change is stored again.
TEST(CdbToolTest, ALayoutThatCannotBeWrittenFailsTheCommandAndKeepsTheDisc) {
  // An empty commands field stands for writing another session with SessionCommands. In that row
  // command 2, the WRITE, is the one that fails, because the MODE SELECT before it does not change
  // the layout.
  struct Row {
    const char* why;
    const char* medium;
    std::string commands;
    const char* failure;
  } rows[] = {
      {"a write that opens the second session", "cdr", "", "command 2\nstatus -1\nsense 03 0c 00\n"},
      {"a blank of the whole disc", "cdrw", "cdb 0 0 a1 00 00 00 00 00 00 00 00 00 00 00",
       "command 1\nstatus -1\nsense 03 51 00\n"},
  };
  for (const Row& row : rows) {
    const EmulatedRecorderFolder recorder;
    const std::string environment = recorder.Environment(std::string("TWL_RECORDER_MEDIUM=") + row.medium);
    std::string output, error;
    ASSERT_EQ(RunKilnartool(SessionCommands(recorder.folder, false), &output, environment), 0) << row.why;
    const std::string layout = twltest::ReadFile(recorder.disc + ".layout");
    // The link is made only after the first session is written, since that session has to store
    // its own layout.
    ASSERT_EQ(0, symlink("/dev/full", (recorder.disc + ".layout.new").c_str()));
    const std::string commands = row.commands.empty() ? SessionCommands(recorder.folder, false) : row.commands;
    ASSERT_EQ(RunKilnartool(commands, &output, environment, &error), 0) << row.why;
    EXPECT_NE(output.find(row.failure), std::string::npos) << row.why << ": " << output;
    EXPECT_NE(error.find("emulated recorder: cannot write " + recorder.disc + ".layout: No space left on device"),
              std::string::npos)
        << row.why << ": " << error;
    EXPECT_EQ(twltest::ReadFile(recorder.disc + ".layout"), layout) << row.why;
    // access follows links and /dev/full exists, so a failing call means the link itself is gone.
    EXPECT_NE(access((recorder.disc + ".layout.new").c_str(), F_OK), 0) << row.why;
    // The first block of the first session reads as it was written.
    ASSERT_EQ(RunKilnartool("cdb 0 0 28 00 00 00 00 00 00 00 01 00 --in 2048", &output, environment), 0) << row.why;
    const std::string block = kilnartest::PatternBytes(2048);
    std::string hex;
    // This builds the bytes as the tool prints them: two lowercase hex digits each, with a blank
    // before all but the first. The unsigned type keeps bytes from 80 up from being sign-extended,
    // and two has room for blank, digits and terminator.
    for (unsigned char c : block) {
      char two[4];
      std::snprintf(two, sizeof two, hex.empty() ? "%02x" : " %02x", c);
      hex += two;
    }
    EXPECT_NE(output.find("status 0\nsense 00 00 00\ndata " + hex + "\n"), std::string::npos) << row.why;
  }
}

TEST(CdbToolTest, HostileAnswersGiveClearResults) {
  const EmulatedRecorderFolder recorder;
  std::string sense200 = "70 00 03";
  // The loop fills up to 200 bytes of sense. Only bytes 12 and 13 carry 11 and 05, the rest are
  // ee, so reading from a wrong offset would show up as ee in the result.
  for (int i = 3; i < 200; ++i) sense200 += i == 12 ? " 11" : i == 13 ? " 05" : " ee";
  // The replies are a sense without bytes, a sense that ends before byte 12, an overlong sense and
  // data shorter than asked for. Where sense bytes are lacking, the expected codes are 00: the
  // seven-byte reply keeps its key 05 but gives 05 00 00.
  twltest::WriteFile(recorder.folder + "/replies",
                     "00 sense\n"
                     "01 sense 70 00 05 00 00 00 00\n"
                     "1e sense " + sense200 + "\n"
                     "25 data 01 02 03 04 05\n");
  std::string output;
  ASSERT_EQ(RunKilnartool("cdb 0 0 00 00 00 00 00 00 ';' 01 00 00 00 00 00 ';' 1e 00 00 00 00 00 ';' 25 00 00 00 "
                          "00 00 00 00 00 00 --in 8",
                          &output, recorder.Environment("TWL_RECORDER_REPLIES=" + Quoted(recorder.folder + "/replies"))),
            0);
  EXPECT_NE(output.find("command 1\nstatus -1\nsense 00 00 00\nerror No Sense! (support info: 00, 00, 00 )\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("command 2\nstatus -1\nsense 05 00 00\nerror Illegal Request! (support info: 01, 00, 00 )\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("command 3\nstatus -1\nsense 03 11 05\nerror Medium Error! (support info: 1e, 11, 05 )\n"),
            std::string::npos)
      << output;
  // Five bytes came for the eight requested. The command still succeeds, and the remainder reads
  // as zeros.
  EXPECT_NE(output.find("command 4\nstatus 0\nsense 00 00 00\ndata 01 02 03 04 05 00 00 00\n"), std::string::npos)
      << output;
}

TEST(CdbToolTest, ShortInquiryAndUnreadableLayout) {
  const EmulatedRecorderFolder recorder;
  // Byte 4, 1f, announces 31 further bytes, but the reply ends there. The output must show zeros
  // after it.
  twltest::WriteFile(recorder.folder + "/replies", "12 data 05 80 00 32 1f\n");
  std::string output;
  ASSERT_EQ(RunKilnartool(std::string("cdb 0 0 ") + kInquiry, &output,
                          recorder.Environment("TWL_RECORDER_REPLIES=" + Quoted(recorder.folder + "/replies"))),
            0);
  EXPECT_NE(output.find("data 05 80 00 32 1f 00 00 00 00 00 00"), std::string::npos) << output;

  const EmulatedRecorderFolder garbage;
  twltest::WriteFile(garbage.disc, "");
  // The length 40 is passed because the text holds a zero byte, at which a plain C string would
  // end. It must be adjusted when the text is changed.
  twltest::WriteFile(garbage.disc + ".layout", std::string("medium cdr 359849\ntrack 1 \xff\x00 9999999999\n", 40));
  std::string error;
  ASSERT_EQ(RunKilnartool("cdb 0 0 00 00 00 00 00 00", &output, garbage.Environment(), &error), 0);
  // A layout that cannot be parsed counts as an empty drive: the command gets sense 02 3a 00, and
  // the run still exits with 0.
  EXPECT_NE(output.find("sense 02 3a 00"), std::string::npos) << output;
  EXPECT_NE(error.find("cannot be read: no medium"), std::string::npos) << error;
}

}  // namespace
