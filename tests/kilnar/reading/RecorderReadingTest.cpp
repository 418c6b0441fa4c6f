// The reading and configuration operations of the common recorder class on
// the emulated recorder, with scripted answers where a case needs an
// answer the emulated disc does not give.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kilnar/EmulatedRecorder.h"
#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/factory/ScsiMan.h"
#include "kilnar/recorder/messages/IniFile.h"
#include "kilnar/recorder/streams/CwStream.h"
#include "kilnar/recorder/transport/SmallTransferMode.h"
#include "twlwin/testing_recorder.h"

namespace {

// One track descriptor for TocAnswer. In these tests control 0x14 marks a data track and 0x10 an
// audio track, number 0xAA is the lead-out, and start is a block address.
struct TocEntry {
  uint8_t control;
  uint8_t number;
  uint32_t start;
};

// Writes bytes in the form the emulated recorder takes as a scripted answer: {0, 10, 3} becomes
// "data 00 0a 03". Each byte needs a space, two digits and the ending null, hence the buffer of 4.
std::string DataReply(const std::vector<uint8_t>& bytes) {
  std::string reply = "data";
  char hex[4];
  for (uint8_t byte : bytes) {
    std::snprintf(hex, sizeof hex, " %02x", byte);
    reply += hex;
  }
  return reply;
}

// A READ TOC answer of the given descriptors and the last track number as
// claimed.
std::vector<uint8_t> TocAnswer(const std::vector<TocEntry>& entries, uint8_t lastTrack) {
  // Leaves room for the four header bytes. The length goes in last, when the number of descriptors
  // is known.
  std::vector<uint8_t> toc(4, 0);
  toc[2] = 1;
  // Taken as given and not checked against the entries, so that a test can claim 99 tracks and
  // supply one.
  toc[3] = lastTrack;
  for (const auto& entry : entries) {
    const uint8_t d[8] = {0,
                          entry.control,
                          entry.number,
                          0,
                          static_cast<uint8_t>(entry.start >> 24),
                          static_cast<uint8_t>(entry.start >> 16),
                          static_cast<uint8_t>(entry.start >> 8),
                          static_cast<uint8_t>(entry.start)};
    toc.insert(toc.end(), d, d + 8);
  }
  // The length field does not count its own two bytes. Two descriptors make 4 + 16 = 20 bytes, so
  // it holds 18, high byte first.
  const size_t length = toc.size() - 2;
  toc[0] = static_cast<uint8_t>(length >> 8);
  toc[1] = static_cast<uint8_t>(length);
  return toc;
}

// Both are fixed-format sense data, with the sense key in the third byte: 8 is blank check and 5
// is illegal request. The 26 in the second one says that a field in the parameter list was not
// accepted.
constexpr const char* kBlankCheck = "sense 70 00 08 00 00 00 00 0a 00 00 00 00 00 00";
constexpr const char* kIllegal = "sense 70 00 05 00 00 00 00 0a 00 00 00 00 26 00";

// A test prepares the disc and the registry before OpenDrive and adds scripted replies after it.
// Loops open the drive again for each row and expect the replies and command counts of that row
// alone.
class RecorderReadingTest : public testing::Test {
 protected:
  // A drive of the given model; each test names its own, so that its
  // [READER] key and registry override are its alone.
  void OpenDrive(const std::string& model) {
    // The emulated recorder is described through the environment, so the variables have to be set
    // before the adapters are searched and the drive is opened.
    setenv("TWL_RECORDER_INQUIRY", model.c_str(), 1);
    setenv("TWL_RECORDER_ADAPTER", "scsi:8", 1);
    recorder_.UseInThisProcess();
    ASSERT_TRUE(manager_.FindHostAdapters());
    // On a second call the new device is built before the assignment destroys the old one. Both
    // use the same manager_.
    device_ = std::make_unique<ScsiDevice>(&manager_);
    ASSERT_TRUE(device_->Open(0, 0));
  }
  // The environment belongs to the whole process, so a model left set here would still be there
  // for the next test.
  void TearDown() override {
    unsetenv("TWL_RECORDER_INQUIRY");
    unsetenv("TWL_RECORDER_ADAPTER");
  }
  // Occurrences count from 1. Occurrence 0 answers each command that has no reply of its own: in
  // the label search, reply 0 serves forty reads and reply 41 the last one.
  static void Reply(uint8_t opcode, uint32_t occurrence, const std::string& reply) {
    TwlTestRecorderAddReply(opcode, occurrence, reply.c_str());
  }
  // A disc with one data track of `blocks` pattern blocks from `start`,
  // put in the drive before it opens; its bytes.
  std::string PutDataTrack(uint32_t start, uint32_t blocks) const {
    const std::string data = kilnartest::PatternBytes(size_t{blocks} * 2048, start + blocks);
    // The disc file begins at block 0, so `start` blocks of zeros go before the data. The layout
    // claims two blocks more than the data, and reading the track must leave them out.
    twltest::WriteFile(recorder_.disc, std::string(size_t{start} * 2048, '\0') + data);
    twltest::WriteFile(recorder_.disc + ".layout", "medium cdr 359849\nsession 1 appendable\ntrack 1 session 1 start " +
                                                       std::to_string(start) + " length " + std::to_string(blocks + 2) +
                                                       " data\n");
    return data;
  }
  // Fetches the expected text from the message file itself. Callers first check that it is not
  // empty, because two empty texts would compare as equal.
  static std::string ErrorMessage(const char* key) { return IniFile("MSG\\SCSI.MSG", nullptr).GetString("ERROR", key); }

  // Members are destroyed in reverse order: the device goes first, then the manager it points to,
  // then the folder with the disc. Keep this order when adding members.
  kilnartest::EmulatedRecorderFolder recorder_;
  ScsiMan manager_;
  std::unique_ptr<ScsiDevice> device_;
};

TEST_F(RecorderReadingTest, FactoryMakesAPlainRecorderForAnUnknownModelOnAWideAdapter) {
  OpenDrive("NOBODY  FACTORY PLAIN");
  auto made = manager_.CreateDevice(0, 0);
  ASSERT_NE(made, nullptr) << manager_.GetErrorText();
  EXPECT_STREQ(made->GetClassName(), "ScsiDevice");
}

TEST_F(RecorderReadingTest, SetBlockSizeRetriesWithTheDensityOfTheSize) {
  struct Case {
    const char* model;
    uint16_t size;
    uint8_t density;
  } cases[] = {
      {"TOSHIBA XM-2352 RETRY", 2352, 0x82}, {"NOBODY  DENS2352 RETRY", 2352, 0x04},
      {"TOSHIBA XM-2048 RETRY", 2048, 0x83}, {"NOBODY  DENS2048 RETRY", 2048, 0x01},
      {"NOBODY  DENS2336 RETRY", 2336, 0xC1}, {"NOBODY  DENS2324 RETRY", 2324, 0x82},
      {"NOBODY  DENS0512 RETRY", 512, 0x00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    OpenDrive(c.model);
    // Refuses only the first MODE SELECT. SetBlockSize must then send a second one with a density
    // code, so two commands are counted even in the row whose density is 0.
    Reply(0x15, 1, kIllegal);
    EXPECT_TRUE(device_->SetBlockSize(c.size));
    EXPECT_EQ(TwlTestRecorderCommandCount(0x15), 2u);
    // The transfer buffer still holds the last list sent. Byte 3 is the length of the block
    // descriptor, byte 4 the density, and bytes 9 to 11 the block size, high byte first: 2352 is
    // 00 09 30.
    const uint8_t* list = device_->GetTransferBuffer();
    EXPECT_EQ(list[3], 8);
    EXPECT_EQ(list[4], c.density);
    EXPECT_EQ(list[9] << 16 | list[10] << 8 | list[11], c.size);
  }
}

TEST_F(RecorderReadingTest, SessionCountRules) {
  struct Case {
    const char* name;
    // Byte 2 of an answer is the first session, byte 3 the last, and byte 6 the first track of the
    // last session. With last session 2 the count is 2 if byte 6 is 5, but 1 if it is 0, since an
    // empty last session is not counted. If the first READ TOC fails, a second one that succeeds
    // gives 1, and a second failure gives 0.
    std::vector<std::string> replies;  // READ TOC answers in order
    uint16_t sessions;
  } cases[] = {
      {"last session 0 gives the first", {DataReply({0, 10, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0})}, 3},
      {"a first track in the last session", {DataReply({0, 10, 1, 2, 0, 0, 5, 0, 0, 0, 0, 0})}, 2},
      {"no track in the last session", {DataReply({0, 10, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0})}, 1},
      {"failure with tracks", {kIllegal, DataReply({0, 10, 1, 3})}, 1},
      {"failure without tracks", {kIllegal, kIllegal}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenDrive("NOBODY  SESSION RULES");
    // The replies are numbered from 1 in the order of the list, so a second answer is used only if
    // the device asks again.
    for (size_t i = 0; i < c.replies.size(); ++i) Reply(0x43, static_cast<uint32_t>(i + 1), c.replies[i]);
    EXPECT_EQ(device_->GetSessionCount(), c.sessions);
  }
}

TEST_F(RecorderReadingTest, ReadDiscInfoPregapsAndDiscType) {
  OpenDrive("NOBODY  PREGAPS");
  Reply(0x43, 0,
        DataReply(TocAnswer({{0x10, 1, 0}, {0x10, 2, 1000}, {0x14, 3, 2000}, {0x10, 4, 3000}, {0x14, 0xAA, 4000}},
                            4)));
  auto disc = std::make_unique<DiscInfo>();
  std::vector<int> percents;
  ASSERT_TRUE(device_->ReadDiscInfo(*disc, [&](int percent) { percents.push_back(percent); }))
      << device_->GetErrorText();
  ASSERT_EQ(disc->trackCount, 4);
  // The first track has a pregap of 150, and so has each track whose kind differs from the one
  // before it. Track 2 is audio after audio and gets 0; track 3 changes to data and track 4 back
  // to audio.
  const int pregaps[] = {150, 0, 150, 150};
  const uint16_t formats[] = {kTrackAudio, kTrackAudio, kTrackDataMode1, kTrackAudio};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(disc->tracks[i].pregap.ToFrames(), pregaps[i]);
    EXPECT_EQ(disc->tracks[i].format, formats[i]);
  }
  // Each track is its TOC length less 152 blocks, less the next one's pregap.
  EXPECT_EQ(disc->tracks[0].length.ToFrames(), 1000 - 152);
  // Track 2 runs from 1000 to 2000 and is followed by a pregap, so 1000 - 152 - 150 = 698 blocks
  // remain. Track 1 is followed by a pregap of 0 and keeps 848.
  EXPECT_EQ(disc->tracks[1].length.ToFrames(), 1000 - 152 - 150);
  EXPECT_EQ(disc->tracks[3].length.ToFrames(), 1000 - 152);
  EXPECT_EQ(disc->tracks[2].start.ToLba(), 2000);
  EXPECT_EQ(disc->discType, 0);
  // Progress is reported once for each of the four tracks, in steps of 25, and once more with 100
  // at the end.
  EXPECT_EQ(percents, (std::vector<int>{25, 50, 75, 100, 100}));
}

TEST_F(RecorderReadingTest, LyingTocsAreRefusedWithATextAndNeverReadPastTheTable) {
  struct Case {
    const char* name;
    std::vector<uint8_t> toc;
    // GetTrackCount takes the claimed last track and limits it to 99 without looking at the
    // descriptors. A false count therefore passes here, and it is ReadDiscInfo that must refuse
    // the table.
    uint16_t trackCount;
  } cases[] = {
      {"255 tracks", TocAnswer({{0x14, 1, 0}, {0x14, 0xAA, 1000}}, 255), 99},
      {"99 tracks in two descriptors", TocAnswer({{0x14, 1, 0}, {0x14, 0xAA, 1000}}, 99), 99},
      {"addresses at 7FFFFFFFh", TocAnswer({{0x14, 1, 0x7FFFFFFF}, {0x14, 0xAA, 0x7FFFFFFF}}, 1), 1},
      {"a lead-out before the track", TocAnswer({{0x14, 1, 1000}, {0x14, 0xAA, 500}}, 1), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenDrive("NOBODY  LYING TOC");
    Reply(0x43, 0, DataReply(c.toc));
    EXPECT_EQ(device_->GetTrackCount(), c.trackCount);
    auto disc = std::make_unique<DiscInfo>();
    // The progress callback may be null. The rows break the table in different ways: descriptors
    // that are not there, an address that overflows 32 signed bits once 150 is added, and a track
    // of 500 - 1000 = -500 blocks.
    EXPECT_FALSE(device_->ReadDiscInfo(*disc, nullptr));
    EXPECT_NE(std::string(device_->GetErrorText()).find("not valid"), std::string::npos) << device_->GetErrorText();
    EXPECT_LE(disc->trackCount, 1);
    // Each table describes one track only, so asking for track 2 has to return an error even when
    // the header claims 99 tracks.
    EXPECT_NE(device_->ReadTrackInformation(2), 0);
  }
}

TEST_F(RecorderReadingTest, FirstWriteAddressAndFreeBlocks) {
  OpenDrive("NOBODY  NEXT WRITABLE");
  Reply(0x43, 0, DataReply(TocAnswer({{0x14, 1, 0}, {0x14, 0xAA, 300000}}, 1)));
  // The lead-out at 300000 plus 11250 blocks gives 311250, which leaves 333000 - 311250 = 21750
  // blocks free.
  EXPECT_EQ(device_->FirstWriteAdress(0, 1, 0, 0), 311250);
  EXPECT_EQ(device_->GetFreeBlocks(), 333000u - 311250u);
  // Opens the drive again so that the table of contents scripted above no longer answers. From
  // here each READ TOC fails with blank check, which must give the values of a blank disc and not
  // an error.
  OpenDrive("NOBODY  NEXT WRITABLE");
  Reply(0x43, 0, kBlankCheck);
  EXPECT_EQ(device_->FirstWriteAdress(0, 1, 0, 0), -150);
  EXPECT_EQ(device_->GetFreeBlocks(), 0u);
}

// Builds an ISO 9660 volume descriptor: the type, "CD001" from byte 1, and the volume id at byte
// 40, cut or filled with blanks to 32 characters. The sign of a bridge disc goes at byte 8 if
// asked for.
std::vector<uint8_t> Block(uint8_t type, const std::string& volumeId, bool bridge = false) {
  std::vector<uint8_t> block(2048, 0);
  block[0] = type;
  std::memcpy(&block[1], "CD001", 5);
  if (bridge) std::memcpy(&block[8], "CD-RTOS CD-BRIDGE", 17);
  std::string id = volumeId;
  id.resize(32, ' ');
  std::memcpy(&block[40], id.data(), 32);
  return block;
}

TEST_F(RecorderReadingTest, VolumeLabelSearchEndsAtTheFortiethBlock) {
  for (const bool found : {true, false}) {
    SCOPED_TRACE(found);
    OpenDrive("NOBODY  LABEL SEARCH");
    // Type 2 is not the primary descriptor, so the search has to pass over these blocks although
    // they carry a volume id.
    Reply(0x28, 0, DataReply(Block(0x02, "NOT THIS")));
    // The first two reads are of block s+16; the 41st read is block s+55.
    if (found) Reply(0x28, 41, DataReply(Block(0x01, "FOUND AT 55", true)));
    bool bridge = false;
    char label[32] = {};
    EXPECT_EQ(device_->ReadVolumeLabel(100, bridge, label, sizeof label), found);
    // With s = 100, block 116 is read twice and then 117 to 155 once each: 40 blocks in 41 reads.
    // Both cases need all of them, since the label is either in the last block or nowhere.
    EXPECT_EQ(TwlTestRecorderCommandCount(0x28), 41u);
    if (found) {
      // Only the 11 characters of the name are compared, because the label may keep the blanks
      // that fill the field.
      EXPECT_EQ(std::string(label).substr(0, 11), "FOUND AT 55");
      EXPECT_TRUE(bridge);
    }
  }
}

TEST_F(RecorderReadingTest, VolumeLabelSizes) {
  struct Case {
    uint32_t size;
    const char* label;
  } cases[] = {{10, "ABCDEFGHI"}, {40, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"}, {1, ""}};
  // The size counts the ending null, so 10 leaves room for 9 characters and 1 for none. A larger
  // buffer does not give more than 31: the last character of the 32-character id is dropped.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    OpenDrive("NOBODY  LABEL SIZES");
    Reply(0x28, 0, DataReply(Block(0x01, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345")));
    bool bridge = false;
    char label[48];
    // Filled with x so that the ending null can only come from ReadVolumeLabel.
    std::memset(label, 'x', sizeof label);
    ASSERT_TRUE(device_->ReadVolumeLabel(0, bridge, label, c.size));
    EXPECT_STREQ(label, c.label);
    EXPECT_FALSE(bridge);
  }
}

// The device gives its speeds as a list ended by 0. A list that begins with 0 becomes an empty
// vector.
std::vector<uint32_t> SpeedList(const uint32_t* speeds) {
  std::vector<uint32_t> list;
  for (; *speeds; ++speeds) list.push_back(*speeds);
  return list;
}

TEST_F(RecorderReadingTest, WriteSpeedsFromTheRegistry) {
  struct Case {
    const char* model;
    const char* writeSpeed;  // null: no key
    // 12 and 8 give the speeds up to that value. 5 and 41 are not accepted and give 1, 2, 4 and 6,
    // while a model without a key has no speeds.
    std::vector<uint32_t> speeds;
  } cases[] = {
      {"NOBODY  SPEED 12", "12", {1, 2, 4, 6, 8, 10, 12}},
      {"NOBODY  SPEED 5", "5", {1, 2, 4, 6}},
      {"NOBODY  SPEED 41", "41", {1, 2, 4, 6}},
      {"NOBODY  SPEED 8", "8", {1, 2, 4, 6, 8}},
      {"NOBODY  SPEED NONE", nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    if (c.writeSpeed) {
      // The key carries the model's name exactly as the drive reports it, with both spaces. It has
      // to exist before OpenDrive.
      const std::string path = std::string("SOFTWARE\\Velbrook\\DRIVER1\\") + c.model;
      HKEY key = nullptr;
      ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                ERROR_SUCCESS);
      // The speed is stored as text, and the size of a REG_SZ value includes its ending null.
      RegSetValueExA(key, "WriteSpeed", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.writeSpeed),
                     static_cast<DWORD>(std::strlen(c.writeSpeed) + 1));
      RegCloseKey(key);
    }
    OpenDrive(c.model);
    EXPECT_EQ(SpeedList(device_->GetSpeeds()), c.speeds);
  }
}

TEST_F(RecorderReadingTest, SetSpeedCodesAndConfiguration) {
  OpenDrive("NOBODY  SET SPEED");
  EXPECT_TRUE(device_->SetSpeed(4));
  EXPECT_TRUE(device_->SetSpeed(8));
  WriteConfig config;
  EXPECT_EQ(device_->GetConfig(0, config), 0);
  // The configuration does not give back the speed set just before: the code is -1 even after
  // SetSpeed(8).
  EXPECT_EQ(config.speedCode, -1);
  EXPECT_EQ(config.pauseLength, 2);
  config.blockSize = 2336;
  EXPECT_EQ(device_->SetConfig(config, 0), 0);
  EXPECT_TRUE(recorder_.Logged("1a 00 01 00 ff 00 | in 255 | good"));
  EXPECT_EQ(recorder_.CountLogged("15 10 00 00 0c 00"), 3);
  // SetConfig has passed the block size on to the drive: the last list in the buffer ends in 00 09
  // 20, which is 2336.
  const uint8_t* list = device_->GetTransferBuffer();
  EXPECT_EQ(list[9] << 16 | list[10] << 8 | list[11], 2336);
}

TEST_F(RecorderReadingTest, TrackFilesRefuseBlockSizesTheTransferBufferCannotTake) {
  // The disc holds a readable track, so the block size is the only thing left that can make the
  // calls below fail.
  PutDataTrack(0, 20);
  OpenDrive("NOBODY  TRACK SIZES");
  ASSERT_FALSE(ErrorMessage("FILE_INVALID").empty()) << "the message file beside the program";
  const std::string path = recorder_.folder + "/track.bin";
  for (const bool small : {false, true}) {
    SetSmallTransferMode(small);
    // 2353 is one more than a full CD block of 2352 bytes. The largest value would overflow if it
    // were multiplied by a block count before being checked.
    for (const uint32_t size : {0u, 2353u, 0xFFFFFFFFu}) {
      SCOPED_TRACE(std::to_string(size) + (small ? " small" : ""));
      // Counts MODE SENSE (1Ah) and READ(10) (28h) before the call. An unchanged sum afterwards
      // shows that the size was refused before the drive was asked for anything.
      const uint32_t sent = TwlTestRecorderCommandCount(0x1A) + TwlTestRecorderCommandCount(0x28);
      CwStream stream(path.c_str(), false);
      EXPECT_EQ(device_->ReadTrackToFile(stream, 1, size), -1);
      EXPECT_EQ(device_->GetErrorText(), ErrorMessage("FILE_INVALID"));
      EXPECT_EQ(TwlTestRecorderCommandCount(0x1A) + TwlTestRecorderCommandCount(0x28), sent) << "nothing asked";
    }
  }
  // The mode is not part of the device and would still be set for later tests.
  SetSmallTransferMode(false);
}

TEST_F(RecorderReadingTest, UnreadableTrackBlocksBecomeZerosAndNoMoreThanTheTrackHolds) {
  struct Case {
    const char* name;
    uint32_t start;
    uint32_t blocks;
    // READ(10) answers by occurrence, counted from the track's first read.
    std::vector<std::pair<uint32_t, std::string>> replies;
    uint32_t zeroBlocks;  // the file's first blocks that must be zeros
  };
  const std::string mediumError = "sense 70 00 03 00 00 00 00 0a 00 00 00 00 11 00";
  // Fails like the plain error but also delivers a few bytes, which must not reach the file.
  const std::string partlyRead = mediumError + " data aa bb cc dd ee ff";
  const Case cases[] = {
      // The first read of a data disc: zero blocks stand for it, as many
      // as the track still holds (10, not 16).
      {"first block", 0, 10, {{1, mediumError}}, 10},
      // Near the end, single blocks are tried and one that still fails is
      // written as zeros, not as what the drive sent before it failed.
      {"near the end", 100, 20, {{1, mediumError}, {2, partlyRead}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = PutDataTrack(c.start, c.blocks);
    OpenDrive("NOBODY  TRACK ZEROS");
    // Opening the drive may already have read blocks. Counting on from here makes occurrence 1 the
    // first read of the track itself.
    const uint32_t readsBefore = TwlTestRecorderCommandCount(0x28);
    for (const auto& [occurrence, reply] : c.replies) Reply(0x28, readsBefore + occurrence, reply);
    const std::string path = recorder_.folder + "/track.bin";
    {
      // The inner scope closes the stream before the file is read back. Until then the last block
      // may still be in its buffer.
      CwStream stream(path.c_str(), false);
      ASSERT_EQ(device_->ReadTrackToFile(stream, 1, 2048), 0) << device_->GetErrorText();
    }
    const std::string copy = twltest::ReadFile(path);
    // ASSERT, because on a shorter copy the compare calls below would start past its end and
    // throw.
    ASSERT_EQ(copy.size(), data.size()) << "never more blocks than the track holds";
    for (uint32_t block = 0; block < c.blocks; ++block) {
      const std::string expected = block < c.zeroBlocks ? std::string(2048, '\0') : data.substr(block * 2048u, 2048);
      EXPECT_TRUE(copy.compare(block * 2048u, 2048, expected) == 0) << "block " << block;
    }
  }
}

TEST_F(RecorderReadingTest, ATrackFileThatCannotBeWrittenFailsWithItsText) {
  PutDataTrack(100, 20);
  OpenDrive("NOBODY  TRACK FULL");
  ASSERT_FALSE(ErrorMessage("ERR_CW_FILE_ACCESS").empty());
  // /dev/full can be opened, but each write to it fails for lack of space. The track's 20 * 2048 =
  // 40960 bytes are more than one 32768-byte stream block, so the stream cannot keep them all in
  // its buffer.
  CwStream full("/dev/full", false);
  ASSERT_TRUE(full.IsOpen());
  EXPECT_EQ(device_->ReadTrackToFile(full, 1, 2048), -1);
  EXPECT_EQ(device_->GetErrorText(), ErrorMessage("ERR_CW_FILE_ACCESS"));
}

}  // namespace
