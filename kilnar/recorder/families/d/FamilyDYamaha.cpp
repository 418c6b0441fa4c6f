// The Yamaha line of drive family D: page 05h read with MODE SENSE(6) and
// sent back changed with MODE SELECT(6), WRITE(12) at the track's
// address, the session closed through page 05h's multi-session bits and
// CLOSE TRACK/SESSION, a disc at once through a cue sheet with the first
// pregap written by the drive and the lead-out by the host.
#include <windows.h>

#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/disc/CueSheet.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/families/d/FamilyDRecorders.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

constexpr uint8_t kYamahaDUnitAttention = 6;
constexpr uint8_t kYamahaDIllegalModeForTrack = 0x64;
// A 4-byte header, an 8-byte block descriptor and 56 bytes of page 05h; the same length is sensed
// and sent back.
constexpr uint8_t kSenseLength = 68;
constexpr uint32_t kYamahaDPage = 12;  // page 05h in the MODE SELECT(6) list
// The product name starts at byte 16 of the INQUIRY data, so this is its seventh character.
constexpr size_t kYamahaDProductLetterByte = 22;
constexpr uint16_t kYamahaDBlock = 2352;
constexpr uint32_t kYamahaDLeadOutPiece = 10;
// 15 pieces of 10 blocks make a lead-out of 150 blocks, two seconds at 75 blocks a second.
constexpr uint32_t kLeadOutPieces = 15;
constexpr DWORD kEndSettleMilliseconds = 10000;
constexpr DWORD kTestWriteEndMilliseconds = 60000;
constexpr DWORD kDiscStatusPollMilliseconds = 5000;

const uint32_t kSpeeds400[] = {1, 2, 4, 0};
const uint32_t kSpeeds200[] = {1, 2, 0};

// The mode header and block descriptor of a list sent back over the
// drive's answer: no data length, an 8-byte descriptor, density 0.
void ResetListHeader(uint8_t* list) {
  list[0] = 0;
  list[3] = 0x08;
  list[8] = 0;
}

}  // namespace

// Static, so one value serves all objects of this class and those derived from it. PrepareDAO sets
// it and Dev_Yamaha4416::EndDAO reads it to choose how to wait.
uint8_t Dev_Yamaha400::s_TestWriteFlag = 0;

uint8_t Dev_Yamaha400::TestWriteFlag() { return s_TestWriteFlag; }

void Dev_Yamaha400::ResetTestWriteFlag() { s_TestWriteFlag = 0; }

const uint32_t* Dev_Yamaha400::GetSpeeds() { return SpeedsOrBuiltIn(*this, kSpeeds400); }

const uint32_t* Dev_Yamaha200::GetSpeeds() { return SpeedsOrBuiltIn(*this, kSpeeds200); }

bool Dev_Yamaha400::CanLoad() { return GetInquiryData()[kYamahaDProductLetterByte] == 't'; }

// Turns m_Speed back into a speed code. A factor without a code, such as 7 or one above largest,
// returns false and leaves speedCode as the caller had it.
bool Dev_Yamaha400::SpeedCodeOfFactor(int16_t largest, int16_t& speedCode) const {
  switch (m_Speed) {
    case 1: speedCode = 0; return true;
    case 2: speedCode = 1; return true;
    case 4: speedCode = 2; return true;
    case 6: speedCode = 6; return true;
    default: break;
  }
  if (m_Speed < 8 || m_Speed > largest || m_Speed % 2 != 0) return false;
  speedCode = m_Speed;
  return true;
}

void Dev_Yamaha400::ReadSensedConfig(WriteConfig& config) {
  const uint8_t* list = GetTransferBuffer();
  const uint8_t medium = list[1];
  config.testWrite = (list[kYamahaDPage + 2] >> 4) & 1;
  config.blockSize = static_cast<uint16_t>(GetBigEndian24(list + 9));
  config.mediumFlags[0] = (medium >> 7) & 1;
  config.mediumFlags[1] = (medium >> 2) & 1;
  config.mediumFlags[2] = (list[3] & 0x04) ? 0 : 1;
  config.mediumFlags[3] = (medium >> 6) & 1;
  // The two low bits are read as a signed number: 0 and 1 stay, 2 becomes -2 and 3 becomes -1.
  const int kind = medium & 0x03;
  config.mediumKind = static_cast<int16_t>(kind >= 2 ? kind - 4 : kind);
}

// Besides filling config, this leaves the sensed page in the transfer buffer. SetConfig,
// WriteTrack and both Fixation methods change that answer in place and send it back, so no other
// command may use the buffer in between.
int16_t Dev_Yamaha400::GetConfig(int, WriteConfig& config) {
  const uint8_t cdb[6] = {0x1A, 0, 0x05, 0, 0xFF, 0};
  // A unit attention only tells of an event such as a disc change, so it is not passed on as a
  // failure.
  if (ExecCommand(6, cdb, kSenseLength, kDataIn) != 0 && SenseKey() == kYamahaDUnitAttention) m_Status = 0;
  if (m_Status == 0) {
    ReadSensedConfig(config);
    // The page holds the pause in blocks, 75 to a second: 150 reads as 2. SetConfig multiplies by
    // 75 again.
    config.pauseLength = static_cast<uint16_t>(GetBigEndian16(GetTransferBuffer() + kYamahaDPage + 14) / 75);
  }
  // The drive does not report its speed: it is the one last set.
  SpeedCodeOfFactor(40, config.speedCode);
  return m_Status;
}

// Sends the first length bytes of the transfer buffer, which the caller must have filled. Bit 10h
// of byte 1 says that the pages follow the standard format.
int16_t Dev_Yamaha400::SelectList(uint8_t length) {
  const uint8_t cdb[6] = {0x15, 0x10, 0, 0, length, 0};
  return ExecCommand(6, cdb, length, kDataOut);
}

// The page is sensed, changed and sent back; the speed goes in a command of its own, and only
// after the drive has taken the page. A failed sense returns its status, a refused page or speed
// -1.
int16_t Dev_Yamaha400::SetConfig(const WriteConfig& config, uint16_t) {
  WriteConfig current;
  if (const int16_t status = GetConfig(0, current); status != 0) return status;
  uint8_t* list = GetTransferBuffer();
  ResetListHeader(list);
  SetBigEndian24(list + 9, config.blockSize);
  uint8_t* page = list + kYamahaDPage;
  page[0] = 0x05;
  // Write type 1 is track at once, and 10h is the test-write bit.
  page[2] = static_cast<uint8_t>(0x01 | (config.testWrite ? 0x10 : 0));
  page[5] = page[6] = 0;
  // The field has 16 bits, so pauses up to 873 seconds fit: 873 * 75 = 65475.
  SetBigEndian16(page + 14, static_cast<uint16_t>(config.pauseLength * 75u));
  if (SelectList(kSenseLength) != 0) return -1;
  return ApplySpeedCode(config.speedCode);
}

// Returns 0 even when the command fails. The table a form clears at the start then keeps its
// cleared state, which for form 40h has a 1 in bytes 3 and 4 of m_Session.
int16_t Dev_Yamaha400::ReadToc(uint16_t form, uint16_t number) {
  if (form == 0x40) {
    std::memset(m_Session, 0, sizeof m_Session);
    m_Session[3] = 1;
    m_Session[4] = 1;
  } else {
    std::memset(m_Toc, 0, sizeof m_Toc);
  }
  uint8_t cdb[10] = {0x43};
  cdb[2] = form == 0x40 ? 0x01 : 0x00;
  cdb[6] = static_cast<uint8_t>(number);
  SetBigEndian16(cdb + 7, kTocAnswerSize);
  if (ExecCommand(10, cdb, kTocAnswerSize, kDataIn) == 0) {
    const uint8_t* answer = GetTransferBuffer();
    if (form == 0x00) std::memcpy(m_Toc, answer, kTocAnswerSize);
    if (form == 0xC0) std::memcpy(m_FullToc, answer, kTocAnswerSize);
    if (form == 0x40) RebuildSessionList(answer);
  }
  m_Status = 0;
  return 0;
}

// The next writable address is taken from bytes 12-15 of the track information. -1 stands for a
// drive that is not ready or a failed query, except that sense code 64h gives address 0.
int32_t Dev_Yamaha400::FirstWriteAdress(int, int, int, int) {
  if (TestUnitReady() != 0) return -1;
  std::memset(GetTransferBuffer(), 0, 28);
  uint8_t cdb[10] = {0x52, 0x01};
  // As a 32-bit number this puts FFh into byte 5, the track number that stands for the open track.
  SetBigEndian32(cdb + 2, 0xFF);
  SetBigEndian16(cdb + 7, 28);
  if (ExecCommand(10, cdb, 28, kDataIn) != 0) return GetSenseData()[12] == kYamahaDIllegalModeForTrack ? 0 : -1;
  return static_cast<int32_t>(GetBigEndian32(GetTransferBuffer() + 12));
}

// Writes the track's settings over the sensed page. Audio flag 4 outranks the mode; mode 2, for
// example, gives 2048-byte blocks with data block type 0Ah and session format 20h. A mode not
// named here gets otherBlockLength and keeps bytes 3, 4 and 8 of the page.
void Dev_Yamaha400::PutTrackPage(uint8_t* list, const WriteConfig& current, uint8_t audioFlag, uint16_t mode,
                                 uint16_t track, uint32_t otherBlockLength) {
  uint8_t* page = list + kYamahaDPage;
  page[0] = 0x05;
  page[2] = static_cast<uint8_t>(0x01 | (current.testWrite ? 0x10 : 0));
  // Track mode, data block type and session format; where a case names
  // none, the drive's own stays.
  uint32_t blockLength = otherBlockLength;
  // For audio and mode 3 the session format is written with track 1 only; later tracks keep what
  // the drive reports.
  const bool firstTrack = track == 1;
  if (audioFlag == 4) {
    blockLength = kYamahaDBlock;
    page[3] = page[4] = 0x00;
    if (firstTrack) page[8] = 0x00;
  } else if (mode == 1) {
    blockLength = 2048;
    page[3] = 0xC4;
    page[4] = 0x08;
    page[8] = 0x00;
  } else if (mode == 2) {
    blockLength = 2048;
    page[3] = 0xC4;
    page[4] = 0x0A;
    page[8] = 0x20;
  } else if (mode == 3) {
    blockLength = 2324;
    page[3] = 0xC4;
    page[4] = 0x0C;
    if (firstTrack) page[8] = 0x20;
  }
  SetBigEndian24(list + 9, blockLength);
}

// Sends only the mode page; no command opens the track, since Write_1 gives the drive an address
// with every write.
int16_t Dev_Yamaha400::WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t track, uint32_t, uint32_t, uint32_t,
                                  uint32_t, uint8_t) {
  WriteConfig current;
  if (const int16_t status = GetConfig(0, current); status != 0) return status;
  uint8_t* list = GetTransferBuffer();
  // Clears the header and block descriptor but not the page behind them, which PutTrackPage
  // changes in place.
  std::memset(list, 0, kYamahaDPage);
  list[3] = 0x08;
  list[kYamahaDPage + 5] = list[kYamahaDPage + 6] = 0;
  PutTrackPage(list, current, audioFlag, mode, track, kYamahaDBlock);
  return SelectList(kSenseLength);
}

int16_t Dev_Yamaha400::Write_1(uint32_t address, uint16_t count, bool, uint16_t blockSize) {
  DebugTrace("Dev_Yamaha400 :: Write_1( %li, %li, %li )", static_cast<long>(address), static_cast<long>(count),
             static_cast<long>(blockSize));
  uint8_t cdb[12] = {0xAA};
  // A block before 0 goes as two's complement, so -150 is sent as FFFFFF6Ah.
  SetBigEndian32(cdb + 2, address);
  SetBigEndian32(cdb + 6, count);
  return ExecCommand(12, cdb, uint32_t{count} * blockSize, kDataOut);
}

int16_t Dev_Yamaha400::FlushCache(int, int, uint16_t, uint32_t, uint8_t, uint8_t) { return FlushCacheStatus(*this); }

// Expects the finished list in the transfer buffer. The page is sent in a test write too, but the
// close command then follows only when closeInTestWrite is set, as Dev_Yamaha200 does.
int16_t Dev_Yamaha400::CloseSession(const WriteConfig& config, bool closeInTestWrite) {
  if (const int16_t status = SelectList(kSenseLength); status != 0) return status;
  if (config.testWrite && !closeInTestWrite) return 0;
  const uint8_t cdb[10] = {0x5B, 0x00, 0x02};
  return ExecCommand(10, cdb, 0, kNoData);
}

namespace {

// Page 05h's multi-session bits for a session close: the next session
// allowed when `openNext`, else the disc closed.
void PutMultiSession(uint8_t* page, uint32_t openNext) {
  page[5] = page[6] = 0;
  // Only the two top bits change, so the track mode below them survives: C4h becomes 04h when the
  // disc is closed, and 04h becomes C4h when it stays open.
  page[3] = static_cast<uint8_t>((page[3] & 0x3F) | (openNext != 0 ? 0xC0 : 0x00));
}

}  // namespace

int16_t Dev_Yamaha400::Fixation(uint32_t, uint32_t, uint32_t openNext, uint32_t) {
  WriteConfig config;
  if (const int16_t status = GetConfig(0, config); status != 0) return status;
  uint8_t* list = GetTransferBuffer();
  ResetListHeader(list);
  PutMultiSession(list + kYamahaDPage, openNext);
  return CloseSession(config, false);
}

int16_t Dev_Yamaha200::Fixation(uint32_t, uint32_t, uint32_t openNext, uint32_t) {
  WriteConfig config;
  if (const int16_t status = GetConfig(0, config); status != 0) return status;
  uint8_t* list = GetTransferBuffer();
  ResetListHeader(list);
  list[1] = list[2] = 0;
  PutMultiSession(list + kYamahaDPage, openNext);
  return CloseSession(config, true);
}

// The order matters: the mode page selects session at once before the cue sheet is sent, and the
// first pregap is asked for last. Both steps before it must succeed, while the pregap command's
// result is not looked at.
bool Dev_Yamaha400::PrepareDAO(const DiscInfo& disc, int) {
  if (disc.trackCount == 0) return false;
  WriteConfig current;
  if (GetConfig(0, current) != 0) return false;
  s_TestWriteFlag = current.testWrite;
  DebugTrace("Dev_Yamaha400 :: PrepareDAO");
  if (SelectSessionAtOnce(*this, current.testWrite != 0, disc.discType) != 0) return false;
  // An audio first track's index 0 carries the lead-in's data form.
  const CueSheetForm form{0x01, false, true, false};
  // The cue sheet is built in the transfer buffer, so it must be sent before the buffer is cleared
  // below. No entries means that there is nothing to send, and the disc is refused.
  const size_t entries = BuildCueSheet(disc, form, GetTransferBuffer());
  if (entries == 0 || SendCueSheet(*this, entries) != 0) return false;
  // The first pregap: 150 blocks the drive makes itself.
  std::memset(GetTransferBuffer(), 0, size_t{kYamahaDLeadOutPiece} * kYamahaDBlock);
  uint8_t pregap[12] = {0xAA};
  SetBigEndian32(pregap + 2, static_cast<uint32_t>(-150));
  SetBigEndian32(pregap + 6, 150);
  ExecCommand(12, pregap, 0, kNoData);
  return true;
}

// Writes silence behind the last track. With a start of 10000 and a length of 5000, the pieces go
// to 15000, 15010 and so on up to 15140. One clearing serves all 15 writes, and the first that
// fails ends the loop.
bool Dev_Yamaha400::EndDAO(const DiscInfo& disc) {
  std::memset(GetTransferBuffer(), 0, size_t{kYamahaDLeadOutPiece} * kYamahaDBlock);
  const TrackInfo& last = disc.TrackOrSpare(disc.trackCount - 1);
  const int32_t end = last.start.ToLba() + last.length.ToFrames();
  for (uint32_t i = 0; i < kLeadOutPieces; ++i)
    if (Write_1(static_cast<uint32_t>(end + static_cast<int32_t>(i * kYamahaDLeadOutPiece)), kYamahaDLeadOutPiece, true,
                kYamahaDBlock) != 0)
      return false;
  return true;
}

bool Dev_Yamaha4260::BlankDisc() { return ::BlankDisc(*this); }

bool Dev_Yamaha4260::BlankSession() { return ::BlankSession(*this); }

// 10h in byte 9 asks for the user data, which in an audio block is the whole 2352 bytes.
int16_t Dev_Yamaha4416::ReadCDDA(uint32_t address, uint16_t count, bool) { return ReadCdBlocks(address, count, 0x10); }

// Writes no lead-out but waits for the drive to finish. A test write leaves no change to poll for,
// so it gets a fixed wait of 10 and then 60 seconds.
bool Dev_Yamaha4416::EndDAO(const DiscInfo&) {
  Sleep(kEndSettleMilliseconds);
  DebugTrace("EndDAO testWriteFlag: %d\n", static_cast<int>(s_TestWriteFlag));
  if (s_TestWriteFlag) {
    Sleep(kTestWriteEndMilliseconds);
    return true;
  }
  // Only the sleeps are counted, not the time the commands take, so the real wait can exceed the
  // limit.
  for (DWORD waited = 0; waited < kLongestDriveWaitSeconds * 1000u; waited += kDiscStatusPollMilliseconds) {
    // Cleared in each round so that a query without an answer leaves byte 2 at 0, an empty disc,
    // and the polling goes on.
    std::memset(GetTransferBuffer(), 0, 28);
    uint8_t cdb[10] = {0x51};
    cdb[8] = 32;
    ExecCommand(10, cdb, 32, kDataIn);
    Sleep(kDiscStatusPollMilliseconds);
    if (GetTransferBuffer()[2] != 0) return true;
  }
  SetErrorText("The drive did not finish the disc within 30 minutes.");
  return false;
}
