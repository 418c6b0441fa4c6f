// Dev_RicohMP6200 of the Yamaha line: page 05h from the drive's answer of
// 64 bytes, the free blocks from READ CAPACITY, and a disc at once through
// the vendor track table with host-written lead-in, pregap and lead-out.
#include <cstring>

#include "kilnar/recorder/device/HostWrittenBlocks.h"
#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/families/d/FamilyDRecorders.h"
#include "kilnar/recorder/transport/ByteOrder.h"
#include "kilnar/recorder/transport/ScsiCodes.h"

namespace {

// Adapts the Yamaha line's steps to a drive that needs its own mode list and a host-written disc
// at once. GetConfig leaves the drive's 64-byte answer in the transfer buffer, and SetConfig,
// WriteTrack and Fixation change that answer in place and send it back. For a disc at once,
// PrepareDAO must run before EndDAO, because it stores the lead-out length that EndDAO writes.
constexpr uint8_t kList = 64;
constexpr uint32_t kPage = 12;
constexpr uint16_t kRicohDBlock = host_blocks::kBlockBytes;
constexpr uint16_t kMp6200Piece = 10;


}  // namespace

const uint32_t* Dev_RicohMP6200::GetSpeeds() { return SpeedsOrBuiltIn(*this, kSpeedsTo2); }

int16_t Dev_RicohMP6200::ReadCDDA(uint32_t address, uint16_t count, bool) { return ::ReadCDDA(*this, address, count); }

bool Dev_RicohMP6200::BlankDisc() { return ::BlankDisc(*this); }

bool Dev_RicohMP6200::BlankSession() { return ::BlankSession(*this); }

uint32_t Dev_RicohMP6200::GetFreeBlocks() {
  const int32_t next = FirstWriteAdress(0, 1, 0, 0);
  // A negative address means that none was found, which is reported as no free blocks.
  if (next < 0) return 0;
  uint8_t cdb[10] = {0x25};
  cdb[9] = 0x40;
  if (ExecCommand(10, cdb, 8, kDataIn) != 0) return 0;
  const uint32_t capacity = GetBigEndian32(GetTransferBuffer());
  // A next address past the capacity leaves no room, not a wrapped count.
  return capacity > static_cast<uint32_t>(next) ? capacity - static_cast<uint32_t>(next) : 0;
}

int16_t Dev_RicohMP6200::GetConfig(int, WriteConfig& config) {
  const uint8_t cdb[6] = {0x1A, 0, 0x05, 0, 0x40, 0};
  if (ExecCommand(6, cdb, 255, kDataIn) != 0 && SenseKey() == kUnitAttention) m_Status = 0;
  if (m_Status == 0) ReadSensedConfig(config);
  // The code comes from m_Speed and not from the drive's answer, so it is filled in even when the
  // command failed.
  SpeedCodeOfFactor(16, config.speedCode);
  return m_Status;
}

int16_t Dev_RicohMP6200::SetConfig(const WriteConfig& config, uint16_t) {
  // The speed goes first; if the drive refuses it, no mode list is sent.
  if (ApplySpeedCode(config.speedCode) != 0) return -1;
  WriteConfig current;
  if (const int16_t status = GetConfig(0, current); status != 0) return status;
  uint8_t* list = GetTransferBuffer();
  // The first 12 bytes are a 4-byte header and an 8-byte block descriptor. They are rebuilt, with
  // 08h as the descriptor's length and the block size in its last three bytes, while page bytes
  // not set below keep the drive's values.
  std::memset(list, 0, kPage);
  list[3] = 0x08;
  SetBigEndian24(list + 9, config.blockSize);
  uint8_t* page = list + kPage;
  page[0] = 0x05;
  page[1] = 0x32;
  page[2] = static_cast<uint8_t>(0x01 | (config.testWrite ? 0x10 : 0));
  page[3] = 0x04;
  page[4] = page[8] = 0;
  SetBigEndian16(page + 14, 150);
  return SelectList(kList);
}

int16_t Dev_RicohMP6200::WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t track, uint32_t, uint32_t, uint32_t,
                                    uint32_t, uint8_t) {
  WriteConfig current;
  if (const int16_t status = GetConfig(0, current); status != 0) return status;
  uint8_t* list = GetTransferBuffer();
  std::memset(list, 0, kPage);
  list[3] = 0x08;
  SetBigEndian16(list + kPage + 14, 150);
  // `current` was filled before the header was cleared, so its block size is still there for data
  // modes without a length of their own.
  PutTrackPage(list, current, audioFlag, mode, track, current.blockSize);
  return SelectList(kList);
}

int16_t Dev_RicohMP6200::Fixation(uint32_t, uint32_t, uint32_t openNext, uint32_t) {
  WriteConfig config;
  if (const int16_t status = GetConfig(0, config); status != 0) return status;
  uint8_t* page = GetTransferBuffer() + kPage;
  page[5] = page[6] = 0;
  // The top two bits allow a further session: 04h becomes C4h when `openNext` is set, and C4h goes
  // back to 04h when it is 0.
  page[3] = static_cast<uint8_t>(openNext != 0 ? page[3] | 0xC0 : page[3] & 0x0F);
  if (const int16_t status = SelectList(kList); status != 0) return status;
  // A test write has put nothing on the disc, so there is no session to close.
  if (config.testWrite) return 0;
  // Byte 1 is 0, so the command returns only when the close has ended, and no wait follows.
  const uint8_t cdb[10] = {0x5B, 0x00, 0x02};
  return ExecCommand(10, cdb, 0, kNoData);
}

bool Dev_RicohMP6200::SendTrackTable(const DiscInfo& disc) {
  const uint32_t length = host_blocks::PutVendorTrackTable(GetTransferBuffer(), disc, 0x02);
  uint8_t cdb[10] = {0xED};
  cdb[6] = host_blocks::VendorDiscTypeCode(disc.discType);
  SetBigEndian16(cdb + 7, static_cast<uint16_t>(length));
  return ExecCommand(10, cdb, length, kDataOut) == 0;
}

bool Dev_RicohMP6200::PrepareDAO(const DiscInfo& disc, int) {
  if (host_blocks::RefuseOverfullDisc(*this, disc)) return false;
  uint32_t leadIn = 0;
  // The lead-out length is kept in the member until EndDAO uses it.
  if (!ReadLeadLengths(*this, leadIn, m_LeadOutLength)) return false;
  if (host_blocks::SelectRawWriting(*this) != 0) return false;
  if (!SendTrackTable(disc)) return false;
  // Each piece of the lead-in goes to its own address, as the pregap's
  // blocks do.
  const TrackInfo& first = disc.TrackOrSpare(0);
  // From here on blocks have gone to the drive, so failures leave through FailAfterFlush and not
  // with a plain false.
  if (!host_blocks::WriteLeadIn(*this, first, leadIn, kMp6200Piece, true)) return FailAfterFlush(*this);
  uint8_t* buffer = GetTransferBuffer();
  const bool data = first.format != kTrackAudio;
  // Written block by block because a data track's pregap block is built from its own address;
  // audio gets zeros.
  for (int32_t b = -150; b < 0; ++b) {
    if (data)
      host_blocks::PutPregapBlock(buffer, static_cast<uint8_t>(first.format), b);
    else
      std::memset(buffer, 0, kRicohDBlock);
    if (Write_1(static_cast<uint32_t>(b), 1, true, kRicohDBlock) != 0) return FailAfterFlush(*this);
  }
  return true;
}

// Relies on a successful PrepareDAO for m_LeadOutLength, which is 0 until then.
bool Dev_RicohMP6200::EndDAO(const DiscInfo& disc) {
  return host_blocks::WriteLeadOutAndFlush(*this, disc, m_LeadOutLength, kMp6200Piece);
}
