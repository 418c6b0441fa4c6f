// The progress stream's percentages and the ring of transfer blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kilnar/KilnarTestTool.h"
#include "kilnar/recorder/streams/BlockBufferSet.h"
#include "kilnar/recorder/streams/CwProgressStream.h"
#include "kilnar/recorder/transport/SmallTransferMode.h"
#include "twlwin/testing.h"

namespace {

// The stream takes a plain function pointer, which can carry no data of its own, so the callback
// leaves its values here. Tests that use it clear it first, as it lives through the whole run.
std::vector<uint32_t> reportedPercents;

void RecordPercent(uint32_t percent) { reportedPercents.push_back(percent); }

TEST(ProgressStreamTest, ReportsTheShareOfTheTotalUpTo100) {
  reportedPercents.clear();
  const std::string path = twltest::MakeTempDir("progress") + "/out.bin";
  CwProgressStream stream(path.c_str(), 1000, &RecordPercent);
  ASSERT_TRUE(stream.IsOpen());
  // The three writes bring the sum to 500, 999 and 1200 of 1000 bytes. 99.9 percent is rounded
  // down to 99, so 100 is not shown early, and the 120 percent at the end is held at 100.
  const std::string bytes(500, 'p');
  ASSERT_TRUE(stream.Write(bytes.data(), 500));
  ASSERT_TRUE(stream.Write(bytes.data(), 499));
  ASSERT_TRUE(stream.Write(bytes.data(), 201));
  EXPECT_EQ(reportedPercents, (std::vector<uint32_t>{50, 99, 100}));
}

TEST(ProgressStreamTest, NoTotalOrNoCallbackReportsNothing) {
  reportedPercents.clear();
  const std::string path = twltest::MakeTempDir("progress") + "/out.bin";
  // A total of 0 gives no share to work out, and dividing by it must not be tried. The write
  // itself still succeeds.
  CwProgressStream zero(path.c_str(), 0, &RecordPercent);
  ASSERT_TRUE(zero.Write("x", 1));
  CwProgressStream silent((path + "2").c_str(), 10, nullptr);
  ASSERT_TRUE(silent.Write("x", 1));
  EXPECT_TRUE(reportedPercents.empty());
}

TEST(BlockBufferSetTest, RingOfFourIsFullAfterThreeCommits) {
  BlockBufferSet ring(4, 1000);
  ASSERT_TRUE(ring.IsValid());
  EXPECT_TRUE(ring.IsEmpty());
  // At most three of the four blocks hold data at a time. The first byte and the length differ for
  // each block, 1 with 100 up to 3 with 102, so the reading loop can prove that blocks come out in
  // the order written and with their own length.
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(ring.IsFull()) << i;
    uint8_t* block = ring.GetWriteBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[999], 0) << "blocks start zero-filled";
    block[0] = static_cast<uint8_t>(i + 1);
    ASSERT_TRUE(ring.CommitWrite(100 + i));
  }
  EXPECT_TRUE(ring.IsFull());
  EXPECT_EQ(ring.GetWriteBlock(), nullptr);
  EXPECT_FALSE(ring.CommitWrite(1));
  for (uint32_t i = 0; i < 3; ++i) {
    uint32_t length = 0;
    const uint8_t* block = ring.GetReadBlock(length);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], i + 1);
    EXPECT_EQ(length, 100 + i);
    ASSERT_TRUE(ring.CommitRead());
  }
  EXPECT_TRUE(ring.IsEmpty());
  // Starts at 7 to show that an empty ring sets the length to 0 and does not just return null.
  uint32_t length = 7;
  EXPECT_EQ(ring.GetReadBlock(length), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(ring.CommitRead());
  // The indexes wrap: three more go in after the ring went round once.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ring.CommitWrite(5000)) << i;
  ring.GetReadBlock(length);
  EXPECT_EQ(length, 1000u) << "a length beyond the block is cut to it";
}

TEST(BlockBufferSetTest, BlocksThatCannotBeHadLeaveAnEmptyRingWithAText) {
  // Has to be set before the ring is built, because the constructor fetches the blocks. There is
  // no exception to catch: the owner must ask IsValid, and the calls on a failed ring answer with
  // null or false.
  TwlTestFailGlobalAlloc(2);
  BlockBufferSet ring(4, 1000);
  EXPECT_FALSE(ring.IsValid());
  EXPECT_NE(ring.GetErrorText(), "");
  EXPECT_EQ(ring.GetWriteBlock(), nullptr);
  EXPECT_FALSE(ring.CommitWrite(1));
  uint32_t length = 1;
  EXPECT_EQ(ring.GetReadBlock(length), nullptr);

  // A ring of four takes three blocks, so by the same rule a ring of one could take none. It is
  // refused at construction.
  BlockBufferSet tooSmall(1, 1000);
  EXPECT_FALSE(tooSmall.IsValid());
  EXPECT_EQ(tooSmall.GetWriteBlock(), nullptr);
}

// The mode is shared by the whole process. The first check relies on no earlier test having left
// it on, and for the same reason this test ends with it off.
TEST(SmallTransferModeTest, StartsOffAndKeepsWhatIsSet) {
  EXPECT_FALSE(GetSmallTransferMode());
  SetSmallTransferMode(true);
  EXPECT_TRUE(GetSmallTransferMode());
  SetSmallTransferMode(false);
  EXPECT_FALSE(GetSmallTransferMode());
}

}  // namespace
