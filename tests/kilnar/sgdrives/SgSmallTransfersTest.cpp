// A drive whose node takes only small transfers, behind the SG_IO seam: its
// adapter names itself as the small-transfer adapters do, so the engine
// moves its data in small pieces; an image written through that path
// reads back equal, a playlist burned through it holds its files, and a
// transfer above the node's limit is answered "buffer too big" without
// reaching the node. The tool's commands and the engine
// run in this process, where the fake drive answers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "FakeSgRecorder.h"
#include "kilnar/KilnarTestTool.h"
#include "kilnar/KilnartoolHere.h"
#include "kilnar/recorder/factory/ScsiMan.h"
#include "kilnar/recorder/transport/AspiLayer.h"
#include "kilnar/recorder/transport/ScsiDrive.h"
#include "kilnar/recorder/transport/SmallTransferMode.h"
#include "support/Polls.h"
#include "twlwin/testing_user.h"

namespace {

constexpr uint32_t k64KiB = 65536;

using kilnartest::RunKilnartoolHere;
using kilnartest::ToolAnswer;

TEST(SgSmallTransfersTest, TheAdapterAsksForSmallTransfersWhenTheNodeTakesLessThanOrdinaryRequests) {
  struct Row {
    const char* node;
    uint32_t limit;  // 0: the node does not say
    bool small;
  };
  const Row rows[] = {
      {"/dev/sg5", 0, false},       {"/dev/sg5", 131072, false}, {"/dev/sg5", 27 * 2448, false},
      {"/dev/sg5", 27 * 2448 - 1, true}, {"/dev/sg5", k64KiB, true},  {"/dev/sg5", 32768, true},
      {"/dev/sr0", k64KiB, true},   {"/dev/sr0", 131072, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.node) + " " + std::to_string(row.limit));
    SetSmallTransferMode(false);
    const kilnartest::FakeSgRecorder drive("", row.node, row.limit);
    const ToolAnswer adapters = RunKilnartoolHere({"adapters"});
    EXPECT_EQ(adapters.exitCode, 0) << adapters.err;
    EXPECT_EQ(adapters.out, row.small ? "adapter 0 \"epst\" targets 2\nsmall-transfers on\n"
                                      : "adapter 0 \"atapi\" targets 2\n");
    const ToolAnswer drives = RunKilnartoolHere({"drives"});
    EXPECT_EQ(drives.out, "drive 0 0 type 21 class Dev_ATAPIRecorder name \"MITSUMI CR-2801TE\"\n");
  }
}

TEST(SgSmallTransfersTest, AnImageBurnedThroughTheSmallTransferPathReadsBackEqual) {
  // The close's waits pass on the layer's clock at once.
  TwlTestUseManualClock(TRUE);
  TwlTestSleepAdvancesClock(TRUE);
  kilnartest::FakeSgRecorder drive("", "/dev/sg5", k64KiB);
  const std::string folder = twltest::MakeTempDir("smallburn");
  twltest::RunCommand("mkdir -p " + kilnartest::Quoted(folder + "/src"));
  twltest::WriteFile(folder + "/src/data.bin", kilnartest::PatternBytes(400000, 31));
  const std::string image = folder + "/image.iso";
  ASSERT_EQ(twltest::RunCommand("genisoimage -quiet -o " + kilnartest::Quoted(image) + " " +
                                kilnartest::Quoted(folder + "/src")),
            0);

  const ToolAnswer burned = RunKilnartoolHere({"write-image", image});
  ASSERT_EQ(burned.exitCode, 0) << burned.err;
  EXPECT_NE(burned.out.find("\nclosed\n"), std::string::npos) << burned.out;
  EXPECT_TRUE(GetSmallTransferMode());
  const std::string copy = folder + "/copy.iso";
  const ToolAnswer read = RunKilnartoolHere({"read-track", "1", copy});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(twltest::RunCommand("cmp " + kilnartest::Quoted(copy) + " " + kilnartest::Quoted(image)), 0);
  // Every command went out whole and within 32 KiB: the small pieces.
  EXPECT_EQ(drive.Refused(), 0);
  EXPECT_GT(drive.LargestTransfer(), 0u);
  EXPECT_LE(drive.LargestTransfer(), 32768u);
  TwlTestSleepAdvancesClock(FALSE);
  TwlTestUseManualClock(FALSE);
}

TEST(SgSmallTransfersTest, APlaylistBurnedThroughTheSmallTransferPathHoldsItsFiles) {
  TwlTestUseManualClock(TRUE);
  TwlTestSleepAdvancesClock(TRUE);
  kilnartest::FakeSgRecorder drive("", "/dev/sg5", k64KiB);
  const std::string folder = twltest::MakeTempDir("smallplaylist");
  // Above 2 MB: smaller albums are burned only with the installer.
  const std::string song = folder + "/song.mp3";
  twltest::WriteFile(song, kilnartest::PatternBytes(2500000, 32));
  const std::string playlist = folder + "/list.p4u";
  ASSERT_EQ(twltest::RunCommand("TWL_HEADLESS=1 '" + twltest::ProgramPath("twltool") + "' playlist write " +
                                kilnartest::Quoted(playlist) + " " + kilnartest::Quoted(song) + " >/dev/null"),
            0);
  const ToolAnswer burned =
      RunKilnartoolHere({"burn", "--simulation", "0", "--installer", "0", "--autorun", "0", "-n", "Rock", "-p", playlist});
  ASSERT_EQ(burned.exitCode, 0) << burned.out << burned.err;
  EXPECT_NE(burned.out.find("burn ok"), std::string::npos) << burned.out;
  EXPECT_EQ(drive.Refused(), 0);
  EXPECT_LE(drive.LargestTransfer(), 32768u);
  const std::string extracted = folder + "/extracted";
  ASSERT_EQ(twltest::RunCommand("osirrox -indev " + kilnartest::Quoted(drive.disc) + " -extract / " +
                                kilnartest::Quoted(extracted) + " >/dev/null 2>&1"),
            0);
  EXPECT_EQ(twltest::ReadFile(extracted + "/Rock/song.mp3"), twltest::ReadFile(song));
  TwlTestSleepAdvancesClock(FALSE);
  TwlTestUseManualClock(FALSE);
}

TEST(SgSmallTransfersTest, ATransferAboveTheLimitIsBufferTooBigAndNeverReachesTheNode) {
  kilnartest::FakeSgRecorder drive("", "/dev/sg5", k64KiB);
  ScsiMan manager;
  ASSERT_TRUE(manager.FindHostAdapters());
  ScsiDrive scsi(&manager);
  ASSERT_TRUE(scsi.Open(0, 0));
  // READ(10) of 40 blocks: 81920 bytes.
  const uint8_t tooMuch[10] = {0x28, 0, 0, 0, 0, 0, 0, 0, 40, 0};
  EXPECT_EQ(scsi.ExecCommand(10, tooMuch, 40 * 2048, kDataIn), -1);
  EXPECT_STREQ(GetAspiErrorText(), "SCSI I/O: Buffer to big (81920)\n");
  scsi.SetNoWait();
  ASSERT_EQ(scsi.ExecCommand(10, tooMuch, 40 * 2048, kDataIn), 0) << "started";
  // The drive's worker answers it; polled until then, for at most 10 s.
  int16_t polled = 1;
  twltest::PollUntil([&] { return (polled = scsi.Poll()) != 1; }, std::chrono::seconds(10),
                     std::chrono::milliseconds(1));
  EXPECT_EQ(polled, -1);
  EXPECT_EQ(std::string(scsi.GetErrorText()).rfind("SCSI I/O: Buffer to big\n\n", 0), 0u) << scsi.GetErrorText();
  EXPECT_EQ(drive.Refused(), 0) << "nothing above the limit was sent";
  // Exactly the limit goes out: READ(10) of 32 blocks.
  const uint8_t atTheLimit[10] = {0x28, 0, 0, 0, 0, 0, 0, 0, 32, 0};
  scsi.ExecCommand(10, atTheLimit, 32 * 2048, kDataIn);
  EXPECT_EQ(drive.LargestTransfer(), k64KiB);
}

}  // namespace
