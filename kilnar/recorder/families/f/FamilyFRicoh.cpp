// Dev_RicohRO1420: speed and test write in vendor page 31h, the track's
// block size in page 21h, tracks opened with E6h, data by WRITE(6)
// without an address, the session closed with E9h; a disc at once through
// the vendor track table (EDh) with the lead-in, first pregap and
// lead-out written by the host.
#include <cstring>

#include "kilnar/recorder/device/HostWrittenBlocks.h"
#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/device/VendorModeData6.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/families/e/FamilyEModeData.h"
#include "kilnar/recorder/families/f/FamilyFRecorders.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

// Both list lengths count the 4-byte header and the 8-byte block descriptor before the page: 12 +
// 4 for page 31h, 12 + 16 for page 21h.
constexpr uint8_t kPage31Length = 16;
constexpr uint8_t kPage21ListLength = 28;
constexpr uint16_t kRicohFBlock = host_blocks::kBlockBytes;
constexpr uint16_t kLeadPiece = 20;
constexpr int32_t kRicohFPregapPiece = 15;
constexpr uint8_t kRicohFAudioFlag = 4;

const uint32_t kRicohFSpeeds[] = {1, 2, 0};

// The result is the high half of page 31h's byte 3, whose low half carries test write. GetConfig
// maps it back (1 to code 0, 4 to code 2, the rest to code 1), so code 99 is read back as 2.
uint8_t SpeedNibble(int16_t speedCode) {
  if (speedCode == 0) return 0x10;
  return speedCode == 2 || speedCode == 99 ? 0x40 : 0x20;
}

}  // namespace

const uint32_t* Dev_RicohRO1420::GetSpeeds() { return kRicohFSpeeds; }

int16_t Dev_RicohRO1420::ReadCDDA(uint32_t address, uint16_t count, bool) {
  return ::ReadCDDA(*this, address, count);
}

int16_t Dev_RicohRO1420::GetConfig(int, WriteConfig& config) {
  if (const int16_t status = vendor_mode6::Sense(*this, 0x31, kPage31Length); status != 0) return status;
  const uint8_t* data = GetTransferBuffer();
  vendor_mode6::ReadBlockAndMedium(data, false, config);
  config.mediumFlags[2] = ((data[3] >> 2) & 1) ^ 1;
  config.testWrite = data[15] & 1;
  const uint8_t speed = data[15] >> 4;
  config.speedCode = speed == 1 ? 0 : speed == 4 ? 2 : 1;
  return 0;
}

int16_t Dev_RicohRO1420::SelectList(uint8_t length) {
  // The drive refuses a first selection now and then; it takes it sent once more.
  if (vendor_mode6::Select(*this, 0, length) == 0) return 0;
  return vendor_mode6::Select(*this, 0, length);
}

// With a flag, both pages go out: the call to itself with flag 0 sends page 31h first, then page
// 21h follows. A failure of that first half comes back as -1, not as the drive's status. The
// sensed record is not used; the query only has to succeed, and its answer in the buffer is
// cleared for the new list.
int16_t Dev_RicohRO1420::SetConfig(const WriteConfig& config, uint16_t flag) {
  if (flag != 0 && SetConfig(config, 0) != 0) return -1;
  WriteConfig sensed;
  if (const int16_t status = GetConfig(0, sensed); status != 0) return status;
  uint8_t* list = GetTransferBuffer();
  std::memset(list, 0, kPage21ListLength);
  list[3] = 0x08;
  SetBigEndian24(list + 9, config.blockSize);
  if (flag == 0) {
    list[12] = 0x31;
    list[13] = 0x02;
    // Test write 1 with speed code 2 gives 0x01 + 0x40 = 0x41, from which GetConfig reads the same
    // two values again.
    list[15] = static_cast<uint8_t>((config.testWrite & 0x0F) + SpeedNibble(config.speedCode));
    return SelectList(kPage31Length);
  }
  list[12] = 0x21;
  list[13] = 0x0E;
  list[15] = config.blockSize == kRicohFBlock ? 0x04 : 0x01;
  return SelectList(kPage21ListLength);
}

int32_t Dev_RicohRO1420::FirstWriteAdress(int first, int second, int third, int fourth) {
  return FirstWriteAdressByVendorQuery(*this, first, second, third, fourth);
}

uint32_t Dev_RicohRO1420::GetFreeBlocks() {
  const int32_t next = FirstWriteAdress(0, 1, 0, 0);
  if (next < 0) return 0;
  uint8_t cdb[10] = {0x25};
  cdb[8] = 0x02;
  if (ExecCommand(10, cdb, 8, kDataIn) != 0) return 0;
  const uint32_t capacity = GetBigEndian32(GetTransferBuffer());
  // An address past the capacity leaves no room, not a wrapped count.
  return capacity > static_cast<uint32_t>(next) ? capacity - static_cast<uint32_t>(next) : 0;
}

// Only the block size is changed in the record just sensed, so speed and test write stay as the
// drive has them. Both pages must be accepted before E6h opens the track. Byte 6 of the command is
// 1 for mode 1, 2 for modes 2 and 3, and 4 when the audio flag is set; another mode keeps the
// sensed block size and sends 0.
int16_t Dev_RicohRO1420::WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t, uint32_t, uint32_t, uint32_t,
                                    uint32_t, uint8_t) {
  WriteConfig record;
  if (const int16_t status = GetConfig(0, record); status != 0) return status;
  uint8_t code = 0;
  uint8_t kind = 0;
  if (audioFlag != 0) {
    record.blockSize = kRicohFBlock;
    kind = kRicohFAudioFlag;
  } else if (mode == 1) {
    record.blockSize = 2048;
    code = 1;
  } else if (mode == 2 || mode == 3) {
    record.blockSize = 2336;
    code = 2;
  } else if (mode == kTrackAudio) {
    record.blockSize = kRicohFBlock;
  }
  if (const int16_t status = SetConfig(record, 1); status != 0) return status;
  uint8_t cdb[10] = {0xE6};
  cdb[6] = static_cast<uint8_t>(code | kind);
  return ExecCommand(10, cdb, 0, kNoData);
}

int16_t Dev_RicohRO1420::Write_1(uint32_t, uint16_t count, bool, uint16_t blockSize) {
  // The command has one byte for the count, so 256 would go out as 0. The call is refused before
  // the buffer is touched.
  if (count > 0xFF) {
    SetErrorText("At most 255 blocks can be written at a time, not " + std::to_string(count) + ".");
    return m_Status = -1;
  }
  // Every audio block goes swapped, however many a call carries.
  if (blockSize == kRicohFBlock) family_e::SwapSampleBytes(GetTransferBuffer(), count);
  // The exchange above was done in place: sending the same buffer again would swap the bytes back,
  // so a caller fills it anew before each raw write.
  const uint8_t cdb[6] = {0x0A, 0, 0, 0, static_cast<uint8_t>(count), 0};
  return ExecCommand(6, cdb, uint32_t{count} * blockSize, kDataOut);
}

int16_t Dev_RicohRO1420::FlushCache(int, int, uint16_t, uint32_t, uint8_t, uint8_t) { return FlushCacheStatus(*this); }

int16_t Dev_RicohRO1420::Fixation(uint32_t, uint32_t second, uint32_t third, uint32_t) {
  WriteConfig sensed;
  if (const int16_t status = GetConfig(0, sensed); status != 0) return status;
  // The test-write bit comes from the drive, not from the caller. When it is set nothing is
  // closed, and the call still reports success.
  if (sensed.testWrite) return 0;
  uint8_t cdb[10] = {0xE9};
  cdb[8] = static_cast<uint8_t>(second | (third != 0 ? 0x08 : 0));
  return ExecCommand(10, cdb, 0, kNoData);
}

bool Dev_RicohRO1420::ReadLeadLengths(uint32_t& leadIn, uint32_t& leadOut) {
  return ::ReadLeadLengths(*this, leadIn, leadOut);
}

bool Dev_RicohRO1420::WriteFirstPregap(const TrackInfo& first) {
  uint8_t* buffer = GetTransferBuffer();
  const bool data = first.format != kTrackAudio;
  // Ten writes of 15 blocks cover addresses -150 to -1; the piece size has to divide 150, or the
  // last write would run into the track. The buffer is filled again on each pass because Write_1
  // exchanges its bytes in place.
  for (int32_t address = -150; address < 0; address += kRicohFPregapPiece) {
    // Each block at its own address, as the lead-in's are.
    for (int32_t i = 0; i < kRicohFPregapPiece; ++i) {
      uint8_t* block = buffer + size_t(i) * kRicohFBlock;
      if (data)
        host_blocks::PutPregapBlock(block, static_cast<uint8_t>(first.format), address + i);
      else
        std::memset(block, 0, kRicohFBlock);
    }
    if (Write_1(static_cast<uint32_t>(address), kRicohFPregapPiece, false, kRicohFBlock) != 0) return false;
  }
  return true;
}

// The order matters: the lead lengths are asked first, and the lead-out's is kept in
// m_LeadOutLength for EndDAO. The track table is built in the transfer buffer just before EDh
// sends it, since other commands use that buffer too. Lead-in and pregap follow once the drive has
// taken the table, and from there on a failure leaves through FailAfterFlush instead of a plain
// false.
bool Dev_RicohRO1420::PrepareDAO(const DiscInfo& disc, int) {
  if (host_blocks::RefuseOverfullDisc(*this, disc)) return false;
  uint32_t leadIn = 0;
  if (!ReadLeadLengths(leadIn, m_LeadOutLength)) return false;
  if (host_blocks::SelectRawWriting(*this) != 0) return false;
  const uint32_t length =
      host_blocks::PutVendorTrackTable(GetTransferBuffer(), disc, 0x00, host_blocks::TableAddresses::Lba);
  uint8_t cdb[10] = {0xED};
  cdb[6] = disc.discType <= 4 ? static_cast<uint8_t>(disc.discType) : 0;
  SetBigEndian16(cdb + 7, static_cast<uint16_t>(length));
  if (ExecCommand(10, cdb, length, kDataOut) != 0) return false;
  const TrackInfo& first = disc.TrackOrSpare(0);
  if (!host_blocks::WriteLeadIn(*this, first, leadIn, kLeadPiece, true)) return FailAfterFlush(*this);
  if (!WriteFirstPregap(first)) return FailAfterFlush(*this);
  return true;
}

bool Dev_RicohRO1420::EndDAO(const DiscInfo& disc) {
  return host_blocks::WriteLeadOutAndFlush(*this, disc, m_LeadOutLength, kLeadPiece);
}
