/*
 * Prepares and ends discs written in one go. PrepareDAO first settles the write parameters, then
 * SendCueSheetAndStart builds the cue sheet in the same transfer buffer, sends it and opens the
 * write with the first pregap. The caller's track data follows through Write_1, and EndDAO adds
 * the post-gap and flushes. The second class changes how the parameters are made and how blocks
 * are written, and shares the cue sheet step and the ending.
 */
#include "kilnar/recorder/families/atapi/CueSheetRecorders.h"

#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/disc/CdAddress.h"
#include "kilnar/recorder/disc/CueSheet.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

constexpr uint8_t kCueSheetWriteParametersPage = 0x05;
constexpr uint32_t kCueSheetHeaderLength = 8;
constexpr uint32_t kMmp3DataLength = 65000;
constexpr uint16_t kPostGapPiece = 10;
// 15 pieces of 10 blocks make the 150 blocks of the post-gap, each piece 10 * 2352 = 23520 bytes.
constexpr int kPostGapPieces = 15;
// Where the session format lies in a MODE SENSE(10) answer without block
// descriptors: page byte 8.
constexpr uint32_t kSessionFormatByte = kCueSheetHeaderLength + 8;

}  // namespace

const uint32_t* Dev_Delta::GetSpeeds() {
  static const uint32_t speeds[] = {1, 2, 4, 0};
  return SpeedsOrBuiltIn(*this, speeds);
}

int16_t Dev_Delta::Write_1(uint32_t address, uint16_t count, bool, uint16_t blockSize) {
  DebugTrace("Write_1( %li, %d, %d )", static_cast<long>(static_cast<int32_t>(address)), count, blockSize);
  // The drive takes its WRITE(10) in a 12-byte block; bytes 10 and 11 stay 0.
  uint8_t cdb[12] = {0x2A};
  SetBigEndian32(cdb + 2, address);
  SetBigEndian16(cdb + 7, count);
  return ExecCommand(12, cdb, uint32_t{count} * blockSize, kDataOut);
}

bool Dev_Delta::PrepareDAO(const DiscInfo& disc, int) {
  if (disc.trackCount == 0) return false;
  WriteConfig config;
  if (GetConfig(0, config) != 0) return false;
  // GetConfig has to come before this call, as both use the transfer buffer. From here on only the
  // write type byte changes.
  uint8_t* page = ListFromReportedPage();
  if (!page) return false;
  page[2] = SessionAtOnceWriteType(config.testWrite != 0);
  if (SelectWriteParameters(12) != 0) return false;
  return SendCueSheetAndStart(disc);
}

bool Dev_Delta::SendCueSheetAndStart(const DiscInfo& disc) {
  // The cue sheet overwrites the parameter list in the buffer, so the list must have been sent by
  // now. A count of 0 means that no sheet could be built.
  const size_t entries = BuildCueSheet(disc, kEveryPregapCueSheet, GetTransferBuffer());
  if (entries == 0) {
    SetErrorText("The disc's tracks do not fit into a cue sheet.");
    return false;
  }
  if (SendCueSheet(*this, entries) != 0) return false;
  // The first pregap's length, without data: the drive writes it.
  uint8_t cdb[12] = {0xAA};
  // The negative address goes out in two's complement: -150 becomes FFFFFF6Ah.
  SetBigEndian32(cdb + 2, static_cast<uint32_t>(-kLbaOffset));
  SetBigEndian32(cdb + 6, static_cast<uint32_t>(disc.TrackOrSpare(0).pregap.ToFrames()));
  // The block count is that of the pregap while the data length is 0, so no buffer content is
  // sent.
  return ExecCommand(12, cdb, 0, kDataOut) == 0;
}

// Needs a disc with at least one track, which PrepareDAO has made sure of. One zeroed buffer
// serves all the pieces.
bool Dev_Delta::EndDAO(const DiscInfo& disc) {
  DebugTrace("postgap");
  std::memset(GetTransferBuffer(), 0, size_t{kPostGapPiece} * kRawBlockSize);
  const TrackInfo& last = disc.TrackOrSpare(disc.trackCount - 1);
  // The first block after the last track: a start at 10000 and a length of 5000 give 15000, and
  // the last piece then begins at 15140.
  uint32_t address = static_cast<uint32_t>(last.start.ToLba() + last.length.ToFrames());
  for (int i = 0; i < kPostGapPieces; ++i, address += kPostGapPiece) {
    uint8_t cdb[12] = {0xAA};
    SetBigEndian32(cdb + 2, address);
    SetBigEndian32(cdb + 6, kPostGapPiece);
    if (ExecCommand(12, cdb, uint32_t{kPostGapPiece} * kRawBlockSize, kDataOut) != 0) return false;
  }
  return FlushCacheStatus(*this) == 0;
}

// The :: reaches the shared function; a plain BlankDisc would name this method.
bool Dev_MMP3Ver8RW::BlankDisc() { return ::BlankDisc(*this); }

bool Dev_MMP3Ver8RW::BlankSession() { return ::BlankSession(*this); }

int16_t Dev_MMP3Ver8RW::Write_1(uint32_t address, uint16_t count, bool, uint16_t blockSize) {
  return Write10(*this, address, count, blockSize);
}

bool Dev_MMP3Ver8RW::PrepareDAO(const DiscInfo& disc, int) {
  if (disc.trackCount == 0) return false;
  SetDataLength(kMmp3DataLength);
  std::memset(GetTransferBuffer(), 0, kMmp3DataLength);
  WriteConfig config;
  if (GetConfig(0, config) != 0) return false;
  // This must be the last mode sense before the select, because its answer in the buffer is itself
  // the list that is sent.
  if (!ModeSense(kCueSheetWriteParametersPage)) return false;
  // The drive's answer goes back as it came, header included; only the
  // session format follows the disc, the write type stays the drive's.
  GetTransferBuffer()[kSessionFormatByte] = SessionFormatOfDiscType(disc.discType);
  if (SelectWriteParameters(10) != 0) return false;
  return SendCueSheetAndStart(disc);
}
