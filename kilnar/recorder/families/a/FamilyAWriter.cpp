// Drive family A writing track-at-once: the stored configuration, page 05h
// from zero, the writes (raw ones with their sub-channel) and the session
// closes.
#include "kilnar/recorder/families/a/FamilyAWriter.h"

#include <windows.h>

#include <array>
#include <cstring>
#include <vector>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/disc/RawSubChannel.h"
#include "kilnar/recorder/families/atapi/AtapiRecorder.h"
#include "kilnar/recorder/families/b/FamilyBRecorders.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/time/SleepSeconds.h"
#include "kilnar/recorder/transport/ByteOrder.h"
#include "kilnar/recorder/transport/ScsiCodes.h"

namespace {

constexpr uint8_t kFamilyAWriteParametersPage = 0x05;
constexpr uint32_t kFamilyAHeaderLength = 8;
constexpr uint16_t kFamilyAAudioPause = 150;
// The least time, in seconds, that the F2 close takes up, counted from just before the command.
constexpr uint32_t kSettlingSeconds = 190;

using StagingArea = std::array<uint8_t, FamilyAWriter::kStagingBytes>;

// The areas live as long as the program and are shared by all objects of a class, so a raw write
// must finish with its area before another begins. Each holds 20 * 2368 = 47360 bytes.
StagingArea& StagingOf(int area) {
  static std::array<StagingArea, FamilyAWriter::kStagingAreas> areas{};
  return areas[static_cast<size_t>(area) % areas.size()];
}

uint8_t WriteTypeOf(bool testWrite) { return testWrite ? 0x11 : 0x01; }

}  // namespace

FamilyAWriter::FamilyAWriter(Dev_ATAPIRecorder& drive, const FamilyAMember& member) : m_Drive(drive), m_Member(member) {}

void FamilyAWriter::ResetStagingAreas() {
  for (int i = 0; i < kStagingAreas; ++i) StagingOf(i).fill(0);
}

// Used by FamilyAOn for members whose configuration is kept by the base class. SelectRawWriting
// and the F3 close read the copy, whichever way it was set.
void FamilyAWriter::StoreConfig(const WriteConfig& config) {
  m_Stored = config;
  DebugTrace("WriteSpeeed: %d\n", config.speedCode);
}

// The returned pointer lies inside the transfer buffer, behind the mode header. A command that
// uses the buffer before SelectPage would spoil the page.
uint8_t* FamilyAWriter::StartPage() {
  uint8_t* list = m_Drive.GetTransferBuffer();
  std::memset(list, 0, kWriteParametersListLength);
  uint8_t* page = list + kFamilyAHeaderLength;
  page[0] = kFamilyAWriteParametersPage;
  page[1] = 0x32;
  return page;
}

// Sends the list as it stands in the transfer buffer, header included, so StartPage or
// SelectRawWriting must have filled it.
int16_t FamilyAWriter::SelectPage() {
  uint8_t cdb[10] = {0x55, 0x10};
  SetBigEndian16(cdb + 7, kWriteParametersListLength);
  return m_Drive.ExecCommand(10, cdb, kWriteParametersListLength, kDataOut);
}

// The configuration is stored before the drive is asked and stays stored when the drive refuses
// it. The returned status is that of the mode select alone.
int16_t FamilyAWriter::SetConfig(const WriteConfig& config) {
  const char* name = m_Member.traceName;
  DebugTrace("%s :: SetConfig: 1\n", name);
  m_Stored = config;
  DebugTrace("%s :: SetConfig: 2\n", name);
  DebugTrace("%s :: speed: %d\n", name, config.speedCode);
  // The page goes out even when the drive refuses the speed.
  m_Drive.SetSpeed(SpeedFactorFromTwice(config.speedCode));
  uint8_t* page = StartPage();
  page[2] = WriteTypeOf(config.testWrite != 0);
  SetBigEndian16(page + 14, kFamilyAAudioPause);
  DebugTrace("%s :: SetConfig sizeof( atapi_set_mode): %d\n", name, kWriteParametersListLength);
  const int16_t status = SelectPage();
  DebugTrace("%s :: SetConfig ModeSelect retval: %d\n", name, status);
  return status;
}

// Reads the configuration before StartPage, because GetConfig may be a drive query that uses the
// same buffer. For an unlisted mode, bytes 3, 4 and 8 stay zero.
int16_t FamilyAWriter::WriteTrackPage(uint8_t audioFlag, uint16_t mode, uint16_t track) {
  WriteConfig config;
  const int16_t read = m_Drive.GetConfig(0, config);
  if (read != 0) return read;
  uint8_t* page = StartPage();
  page[2] = WriteTypeOf(config.testWrite != 0);
  SetBigEndian16(page + 14, kFamilyAAudioPause);
  if (audioFlag == kAudioFlag) {
    page[3] = 0xC0;
  } else if (mode == 1) {
    page[3] = 0xC4;
    page[4] = 0x08;
  } else if (mode == 2) {
    page[3] = 0xC4;
    page[4] = 0x0A;
    page[8] = 0x20;
  } else if (mode == 3) {
    page[3] = 0xC4;
    page[4] = 0x0C;
    // In this mode the value of byte 8 depends on the track: 20h for track 1, zero for later ones.
    page[8] = track == 1 ? 0x20 : 0x00;
  }
  return SelectPage();
}

bool FamilyAWriter::DiscAnswers() {
  DebugTrace("testCD: READ DISC INFORMATION\n");
  for (int i = 0; i < 2; ++i) {
    uint8_t cdb[10] = {0x51};
    cdb[8] = 0x22;
    if (m_Drive.ExecCommand(10, cdb, 256, kDataIn) != 0) return false;
  }
  return true;
}

// Serves the trace only. The status is dropped, and the base class asks for the address again
// afterwards.
void FamilyAWriter::TraceFirstWriteAdress() {
  uint8_t cdb[10] = {0x52, 0x01};
  SetBigEndian32(cdb + 2, 0xFF);
  SetBigEndian16(cdb + 7, 28);
  m_Drive.ExecCommand(10, cdb, 28, kDataIn);
  DebugTrace("Dev_Philips3600 :: FirstWriteAdress: %d", GetBigEndian32(m_Drive.GetTransferBuffer() + 12));
}

// The raw flag, set by PrepareDAO and cleared by EndDAO, picks the path. The flag for the last
// block has no effect in either.
int16_t FamilyAWriter::Write(uint32_t address, uint16_t count, bool, uint16_t blockSize) {
  if (m_Raw) return WriteRaw(static_cast<int32_t>(address), count, blockSize);
  uint8_t cdb[10] = {0x2A};
  SetBigEndian32(cdb + 2, address);
  SetBigEndian16(cdb + 7, count);
  return m_Drive.ExecCommand(10, cdb, uint32_t{count} * blockSize, kDataOut);
}

int16_t FamilyAWriter::WriteRaw(int32_t address, uint16_t count, uint16_t blockSize) {
  if (blockSize != kUserBlock) {
    m_Drive.SetErrorText("A raw write takes blocks of 2352 bytes.");
    return -1;
  }
  if (count <= kRawPieceBlocks) return WriteRawPiece(address, count);
  // The staging area holds twenty blocks; a longer write goes out in
  // pieces of twenty, each moved to the buffer's start in its turn.
  const uint8_t* buffer = m_Drive.GetTransferBuffer();
  // A copy is needed because each piece grows in place. Twenty blocks come in as 47040 bytes and
  // go out as 47360, which would overwrite the first 320 bytes of block 21.
  const std::vector<uint8_t> blocks(buffer, buffer + size_t{count} * kUserBlock);
  // 45 blocks go out as 20, 20 and 5, at address, address + 20 and address + 40. A failure returns
  // at once, with the earlier pieces already sent.
  for (uint16_t done = 0; done < count;) {
    const uint16_t piece = count - done < kRawPieceBlocks ? static_cast<uint16_t>(count - done) : kRawPieceBlocks;
    std::memcpy(m_Drive.GetTransferBuffer(), blocks.data() + size_t{done} * kUserBlock, size_t{piece} * kUserBlock);
    const int16_t status = WriteRawPiece(address + done, piece);
    if (status != 0) return status;
    done += piece;
  }
  return 0;
}

// Takes at most twenty blocks, the size of the staging area. The data goes there first because
// source and target overlap: block 1 moves from offset 2352 to 2368, so copying forward in place
// would destroy data not yet moved.
int16_t FamilyAWriter::WriteRawPiece(int32_t address, uint16_t count) {
  StagingArea& staging = StagingOf(m_Member.stagingArea);
  uint8_t* buffer = m_Drive.GetTransferBuffer();
  std::memcpy(staging.data(), buffer, size_t{count} * kUserBlock);
  std::memset(buffer, 0, size_t{count} * kRawBlock);
  for (uint16_t i = 0; i < count; ++i) {
    std::memcpy(buffer + size_t{i} * kRawBlock, staging.data() + size_t{i} * kUserBlock, kUserBlock);
    TrackSubChannel(m_Layout, address + i, m_Q);
    std::memcpy(buffer + size_t{i} * kRawBlock + kUserBlock, m_Q, sizeof m_Q);
  }
  return SendRawBlocks(address, count);
}

// Goes straight to the drive without Write, so the raw flag plays no part and no sub-channel is
// added; the buffer must already hold blocks of 2368 bytes.
int16_t FamilyAWriter::SendRawBlocks(int32_t address, uint16_t count) {
  uint8_t cdb[10] = {0x2A};
  SetBigEndian32(cdb + 2, static_cast<uint32_t>(address));
  SetBigEndian16(cdb + 7, count);
  return m_Drive.ExecCommand(10, cdb, uint32_t{count} * kRawBlock, kDataOut);
}

// With immediate set, the command may return before the close is done, so the F3 caller waits for
// the drive afterwards. Only the low byte of the track is sent.
int16_t FamilyAWriter::CloseSession(bool immediate, uint32_t track) {
  const uint8_t cdb[10] = {0x5B, static_cast<uint8_t>(immediate ? 1 : 0), 0x02, 0, 0, static_cast<uint8_t>(track)};
  return m_Drive.ExecCommand(10, cdb, 0, kNoData);
}

// F1, F2 and F3 wait for the drive first and then return 0 for a test write without closing. F1
// trusts the status of the close, while F2 and F3 also wait until the drive is ready again.
int16_t FamilyAWriter::Fixation(uint32_t openNext, uint32_t track) {
  using F = FamilyAMember::FixationForm;
  switch (m_Member.fixation) {
    case F::Nec: return FixationAfterReady(m_Drive, "Dev_NEC_NR7500A", openNext, track);
    case F::Hp8100: return FixationByPageFromZero(m_Drive, openNext);
    case F::F3: {
      DebugTrace("Dev_ATAPIRecorder :: Fixation(c,c,%d,%d)", openNext, track);
      if (!WaitUntilReady(m_Drive, kFirstReadyPause)) return -1;
      if (m_Stored.testWrite == 1) return 0;
      const int16_t status = CloseSession(true, track);
      if (status != 0) return status;
      return WaitUntilReady(m_Drive, kLastReadyPause) ? 0 : -1;
    }
    case F::F1:
    case F::F2: {
      DebugTrace("%s :: Fixation(c,c,%d,%d)", m_Member.traceName, openNext, track);
      WriteConfig config;
      const int16_t read = m_Drive.GetConfig(0, config);
      if (read != 0) return read;
      if (!WaitUntilReady(m_Drive, kFirstReadyPause)) return -1;
      // A test write leaves the session open.
      if (config.testWrite) return 0;
      const DWORD start = GetTickCount();
      const int16_t status = CloseSession(false, track);
      if (status != 0 || m_Member.fixation == F::F1) return status;
      // The unsigned difference stays right when the tick count wraps around. A close that took 40
      // seconds is followed by a sleep of 150.
      const DWORD passed = (GetTickCount() - start) / 1000;
      if (passed < kSettlingSeconds) SleepSeconds(kSettlingSeconds - passed);
      return WaitUntilReady(m_Drive, kLastReadyPause) ? 0 : -1;
    }
    case F::Atapi: break;
  }
  // The qualified name runs the base class's own version instead of the override. FamilyAOn
  // handles the Atapi form before it calls here.
  return m_Drive.Dev_ATAPIRecorder::Fixation(0, 0, openNext, track);
}

// The leading :: is needed, as the plain name would find this member instead of the free function.
bool FamilyAWriter::BlankDisc() { return ::BlankDisc(m_Drive); }

bool FamilyAWriter::BlankSession() { return ::BlankSession(m_Drive); }
