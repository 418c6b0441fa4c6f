/*
 * Writes a whole disc with the host supplying the lead-in and lead-out. PrepareDAO asks the drive
 * for both lengths, sends the track table and writes lead-in and first pregap; the tracks follow
 * through Write_1, and EndDAO writes the lead-out with the length kept in m_LeadOutLength. As the
 * drive places the blocks itself, their order alone decides where they land.
 */
#include "kilnar/recorder/families/atapi/RicohMP6200A.h"

#include <cstring>
#include <string>

#include "kilnar/recorder/device/HostWrittenBlocks.h"
#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/disc/CdAddress.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

constexpr uint16_t kMp6200APiece = 10;

}  // namespace

const uint32_t* Dev_RicohMP6200A::GetSpeeds() {
  static const uint32_t speeds[] = {1, 2, 4, 0};
  return SpeedsOrBuiltIn(*this, speeds);
}

// Changes only the write type in the page the drive reports, so the other settings, the audio
// pause among them, stay the drive's own.
int16_t Dev_RicohMP6200A::SetConfig(const WriteConfig& config, uint16_t) {
  m_BlockSize = config.blockSize;
  if (!SetSpeed(SpeedFactorFromTwice(config.speedCode))) return -1;
  uint8_t* page = ListFromReportedPage();
  if (!page) return -1;
  page[2] = config.testWrite ? 0x11 : 0x01;
  return SelectWriteParameters(12);
}

bool Dev_RicohMP6200A::BlankDisc() { return ::BlankDisc(*this); }

bool Dev_RicohMP6200A::BlankSession() { return BlankSessionAsDisc(*this); }

int16_t Dev_RicohMP6200A::Write_1(uint32_t, uint16_t count, bool, uint16_t blockSize) {
  // No block address: the drive writes at its own next writable address.
  uint8_t cdb[10] = {0x2A};
  // The count has only this byte, so one write may carry at most 255 blocks.
  cdb[8] = static_cast<uint8_t>(count);
  return RepeatWhileLongWrite(*this, 10, cdb, uint32_t{count} * blockSize);
}

bool Dev_RicohMP6200A::QueryLeadLengths(uint32_t& leadIn, uint32_t& leadOut) {
  return ReadLeadLengths(*this, leadIn, leadOut, 12);
}

bool Dev_RicohMP6200A::SendTrackTable(const DiscInfo& disc) {
  const uint32_t length = host_blocks::PutVendorTrackTable(GetTransferBuffer(), disc, 0x00);
  uint8_t cdb[12] = {0xED};
  cdb[6] = host_blocks::VendorDiscTypeCode(disc.discType);
  // One byte is enough for 12 * 20 = 240; a thirteenth entry would make 260, which would be cut to
  // 4. PrepareDAO refuses such a disc beforehand.
  cdb[8] = static_cast<uint8_t>(length);
  return ExecCommand(12, cdb, cdb[8], kDataOut) == 0;
}

bool Dev_RicohMP6200A::WriteLeadInAndPregap(const DiscInfo& disc, uint32_t leadIn) {
  const TrackInfo& first = disc.TrackOrSpare(0);
  const bool data = first.format != kTrackAudio;
  const auto mode = static_cast<uint8_t>(first.format);
  if (!host_blocks::WriteLeadIn(*this, first, leadIn, kMp6200APiece, false)) return false;
  uint8_t* buffer = GetTransferBuffer();
  // Blocks go out singly and in rising order up to -1. A data track needs a new block for each
  // address, as the address goes into building it; Write_1 itself does not send it.
  for (int32_t a = -kFirstPregapBlocks; a < 0; ++a) {
    if (data) host_blocks::PutPregapBlock(buffer, mode, a);
    if (Write_1(static_cast<uint32_t>(a), 1, true, kRawBlockSize) != 0) return false;
  }
  return true;
}

bool Dev_RicohMP6200A::PrepareDAO(const DiscInfo& disc, int) {
  // The track table's length travels in one byte.
  if (disc.trackCount > kMaxTracks) {
    SetErrorText("A disc written at once on this drive holds at most 12 tracks.");
    return false;
  }
  DebugTrace("PrepareDAO\n");
  uint32_t leadIn = 0;
  // The lead-out length has to survive until EndDAO, so it goes straight into the field.
  if (!QueryLeadLengths(leadIn, m_LeadOutLength)) return false;
  DebugTrace(" leadInLen: %ld", static_cast<long>(leadIn));
  if (!SendTrackTable(disc)) return false;
  // Once the lead-in has begun, data may be on its way to the disc, so a failure here passes
  // through the flush; the earlier steps just return false.
  if (!WriteLeadInAndPregap(disc, leadIn)) return FailAfterFlush(*this);
  return true;
}

bool Dev_RicohMP6200A::EndDAO(const DiscInfo& disc) {
  return host_blocks::WriteLeadOutAndFlush(*this, disc, m_LeadOutLength, kMp6200APiece);
}
