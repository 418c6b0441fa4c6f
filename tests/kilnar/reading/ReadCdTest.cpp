// The MMC recorder class's READ CD reads on the emulated recorder: data
// blocks in the sizes other than 2048 (raw sectors with their sync and
// header, blocks with EDC and ECC), audio blocks as CD-DA, a read of the
// wrong sector type refused by the drive, and kilnartool read-track of an
// audio track through READ CD; READ(10) of several 2048-byte blocks at
// once, and of blocks never written.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kilnar/EmulatedRecorder.h"
#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/factory/ScsiMan.h"

namespace {

constexpr uint32_t kDataStart = 0;
constexpr uint32_t kAudioStart = 1000;
constexpr uint32_t kBlocks = 20;
// Long enough that the pregap search at its end looks only inside it.
constexpr uint32_t kAudioBlocks = 400;

struct ReadCdDisc : kilnartest::EmulatedRecorderFolder {
  std::string data = kilnartest::PatternBytes(kBlocks * 2048, 21);
  std::string audio = kilnartest::PatternBytes(kAudioBlocks * 2048, 22);

  // A data track of 20 blocks at 0 and an audio track of 400 at 1000.
  ReadCdDisc() {
    std::string bytes = data;
    bytes.resize(kAudioStart * 2048, '\0');
    bytes += audio;
    twltest::WriteFile(disc, bytes);
    twltest::WriteFile(disc + ".layout", "medium cdr 359849\nsession 1 appendable\n"
                                         "track 1 session 1 start 0 length 22 data\n"
                                         "track 2 session 1 start 1000 length 402 audio\n");
  }
};

class ReadCdTest : public testing::Test {
 protected:
  void SetUp() override {
    disc_.UseInThisProcess();
    ASSERT_TRUE(manager_.FindHostAdapters());
    auto made = manager_.CreateDevice(0, 0);
    recorder_.reset(dynamic_cast<ScsiDevice*>(made.release()));
    ASSERT_NE(recorder_, nullptr);
    ASSERT_STREQ(recorder_->GetClassName(), "Dev_ATAPIRecorder");
  }
  std::string Buffer(size_t offset, size_t length) const {
    return std::string(reinterpret_cast<const char*>(recorder_->GetTransferBuffer()) + offset, length);
  }

  ReadCdDisc disc_;
  ScsiMan manager_;
  std::unique_ptr<ScsiDevice> recorder_;
};

TEST_F(ReadCdTest, DataBlocksInTheirSizesAndAudioBlocksAsCdDa) {
  struct Case {
    const char* name;
    uint32_t address;
    uint16_t size;          // 0: ReadCDDA
    const char* logged;     // the command's first bytes
    uint32_t stride;        // bytes a block in the answer
    uint32_t userAt;        // where the disc's bytes lie in a block
    std::string header;     // a block's first bytes (the second block's)
  };
  const std::string sync = std::string("\x00", 1) + std::string(10, '\xFF') + std::string("\x00", 1);
  const Case cases[] = {
      // Raw Mode 2 Form 1 sectors: sync, header 00:02:01 mode 2, sub-header.
      {"raw", kDataStart, 2352, "be 10 00 00 00 00 00 00 02 f8 00 00", 2352, 24,
       sync + std::string("\x00\x02\x01\x02\x00\x00\x08\x00\x00\x00\x08\x00", 12)},
      // User data with EDC and ECC.
      {"2336", kDataStart, 2336, "be 00 00 00 00 00 00 00 02 58 00 00", 2336, 0, ""},
      // CD-DA: 2352 bytes a block, the disc's bytes from byte 16 on.
      {"audio", kAudioStart, 0, "be 04 00 00 03 e8 00 00 02 10 00 00", 2352, 16, std::string(16, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t status = c.size ? recorder_->Read_1(c.address, 2, c.size) : recorder_->ReadCDDA(c.address, 2);
    ASSERT_EQ(status, 0) << recorder_->GetErrorText();
    EXPECT_TRUE(disc_.Logged(std::string(c.logged) + " | in " + std::to_string(2 * c.stride) + " | good"))
        << twltest::ReadFile(disc_.log);
    const std::string& source = c.address == kAudioStart ? disc_.audio : disc_.data;
    for (uint32_t block = 0; block < 2; ++block)
      EXPECT_TRUE(Buffer(block * c.stride + c.userAt, 2048) == source.substr(block * 2048, 2048)) << block;
    EXPECT_EQ(Buffer(c.stride, c.header.size()), c.header);
  }
}

TEST_F(ReadCdTest, TheDriveRefusesAReadOfTheOtherSectorType) {
  EXPECT_NE(recorder_->ReadCDDA(kDataStart, 1), 0) << "CD-DA asked of a data track";
  EXPECT_TRUE(disc_.Logged("be 04 00 00 00 00 00 00 01 10 00 00 | in 2352 | check 05/64/00"));
  EXPECT_NE(recorder_->Read_1(kAudioStart, 1, 2352), 0) << "a data sector asked of an audio track";
  EXPECT_TRUE(disc_.Logged("be 10 00 00 03 e8 00 00 01 f8 00 00 | in 2352 | check 05/64/00"));
}

TEST_F(ReadCdTest, ReadTenGivesSeveralBlocksAtOnceAndRefusesUnwrittenOnes) {
  struct Case {
    const char* name;
    uint32_t address;
    uint16_t count;
    bool read;
  };
  const Case cases[] = {
      {"the whole data track", kDataStart, kBlocks, true},
      {"blocks inside it", kDataStart + 3, 5, true},
      {"one block", kDataStart + kBlocks - 1, 1, true},
      {"into the track's run-out", kDataStart + kBlocks - 2, 4, false},
      {"between the tracks", 500, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t bytes = size_t{c.count} * 2048;
    std::memset(recorder_->GetTransferBuffer(), 0x5A, bytes);
    const int16_t status = recorder_->Read_1(c.address, c.count, 2048);
    const std::vector<std::string> lines = disc_.LogLines();
    ASSERT_FALSE(lines.empty());
    const std::string answer = " | in " + std::to_string(bytes) + (c.read ? " | good" : " | check 05/21/00");
    EXPECT_TRUE(lines.back().rfind("28 ", 0) == 0 && lines.back().ends_with(answer)) << lines.back();
    if (!c.read) {
      EXPECT_NE(status, 0);
      continue;
    }
    ASSERT_EQ(status, 0) << recorder_->GetErrorText();
    EXPECT_TRUE(Buffer(0, bytes) == disc_.data.substr((c.address - kDataStart) * 2048, bytes));
  }
}

TEST(ReadCdToolTest, AnAudioTrackReadThroughReadCdBecomesAWaveFile) {
  const ReadCdDisc place;
  const std::string wave = place.folder + "/track.wav";
  std::string output, error;
  ASSERT_EQ(kilnartest::RunKilnartool("read-track 2 " + kilnartest::Quoted(wave), &output,
                                      place.Environment("TWL_CLOCK=fast"), &error),
            0)
      << error;
  EXPECT_GT(place.CountLogged("be 04 00 00 03 e8"), 0) << twltest::ReadFile(place.log);
  const std::string written = twltest::ReadFile(wave);
  ASSERT_EQ(written.size(), 44u + kAudioBlocks * 2352);
  for (uint32_t block = 0; block < kAudioBlocks; ++block)
    EXPECT_TRUE(written.compare(44 + block * 2352 + 16, 2048, place.audio, block * 2048, 2048) == 0) << block;
}

}  // namespace
