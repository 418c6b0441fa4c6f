/*
 * Fills the device's transfer buffer with 2352-byte blocks and sends them through Write_1 in
 * pieces, for the lead-in before the first track and the lead-out after the last. The block
 * helpers set only certain bytes, so a buffer can be prepared once and then get new addresses for
 * each piece. The buffer is also used for the mode select list, so that command belongs before any
 * blocks are laid out. The caller chooses `piece`, which must not be 0 and whose blocks must fit
 * the buffer.
 */
#include "kilnar/recorder/device/HostWrittenBlocks.h"

#include <cstring>

#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/disc/CdAddress.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/disc/RawSubChannel.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace host_blocks {
namespace {

constexpr uint32_t kSyncEnd = 11;
constexpr uint32_t kHeaderAddress = 12;
constexpr uint32_t kModeByte = 15;
constexpr uint8_t kForm2 = 0x20;
constexpr uint8_t kPregapEdc[4] = {0x3F, 0x13, 0xB0, 0xBE};

}  // namespace

void PutSyncAndMode(uint8_t* block, uint8_t mode) {
  block[0] = 0x00;
  std::memset(block + 1, 0xFF, kSyncEnd - 1);
  block[kSyncEnd] = 0x00;
  block[kModeByte] = mode;
}

void PutHeaderAddress(uint8_t* block, int32_t address) {
  int32_t frames = address + kLbaOffset;
  // Address -151 gives -1 frames, which becomes 449999 and so 99:59:74.
  if (frames < 0) frames += 100 * kFramesPerMinute;
  PutBcdTime(block + kHeaderAddress, frames);
}

void PrepareLeadInPieces(uint8_t* buffer, const TrackInfo& first, uint16_t piece) {
  std::memset(buffer, 0, size_t{piece} * kBlockBytes);
  // Audio blocks have no sync pattern or mode, so they stay all zero.
  if (first.format == kTrackAudio) return;
  for (uint16_t k = 0; k < piece; ++k) PutSyncAndMode(buffer + size_t{k} * kBlockBytes, static_cast<uint8_t>(first.format));
}

bool WriteLeadIn(ScsiDevice& device, const TrackInfo& first, uint32_t leadIn, uint16_t piece, bool headersForAudio) {
  constexpr int32_t kPregapStart = -kLbaOffset;
  uint8_t* buffer = device.GetTransferBuffer();
  // Sync and mode are laid down once; the loop renews just the addresses, so it counts on Write_1
  // leaving the buffer as it was.
  PrepareLeadInPieces(buffer, first, piece);
  const bool headers = headersForAudio || first.format != kTrackAudio;
  for (int32_t a = kPregapStart - static_cast<int32_t>(leadIn); a < kPregapStart; a += piece) {
    DebugTrace(" Adr: %ld", static_cast<long>(a));
    // With `leadIn` 100 and `piece` 32 the writes start at -250, -218, -186 and -154, and the last
    // has 4 blocks. A `leadIn` of 0 writes nothing and succeeds.
    const auto count = static_cast<uint16_t>(a < kPregapStart - piece ? piece : kPregapStart - a);
    if (headers)
      for (uint16_t k = 0; k < count; ++k) PutHeaderAddress(buffer + size_t{k} * kBlockBytes, a + k);
    if (device.Write_1(static_cast<uint32_t>(a), count, true, kBlockBytes) != 0) return false;
  }
  return true;
}

void PutPregapBlock(uint8_t* block, uint8_t mode, int32_t address) {
  PutSyncAndMode(block, mode);
  // The sub-header is stored twice, in bytes 16-19 and 20-23, so its submode byte is set in both
  // copies. Bytes not set in this function keep what the caller had in the block.
  block[18] = kForm2;
  block[22] = kForm2;
  // A form 2 EDC covers the sub-header and data but not the header, so the same four bytes serve
  // whatever the address.
  std::memcpy(block + kBlockBytes - sizeof kPregapEdc, kPregapEdc, sizeof kPregapEdc);
  PutHeaderAddress(block, address);
}

bool WriteLeadOutAndFlush(ScsiDevice& device, const DiscInfo& disc, uint32_t length, uint16_t piece) {
  std::memset(device.GetTransferBuffer(), 0, size_t{piece} * kBlockBytes);
  DebugTrace("write leadout %li", static_cast<long>(length));
  const TrackInfo& last = disc.TrackOrSpare(disc.trackCount - 1);
  // The lead-out begins at the block right after the last track.
  const int32_t end = last.start.ToLba() + last.length.ToFrames();
  for (uint32_t i = 0; i < length; i += piece) {
    const auto count = static_cast<uint16_t>(i + piece < length ? piece : length - i);
    if (device.Write_1(static_cast<uint32_t>(end + static_cast<int32_t>(i)), count, true, kBlockBytes) != 0)
      return FailAfterFlush(device);
  }
  DebugTrace("Flush Cache");
  // Written blocks may still be in the drive's cache, so a write error can show up as late as this
  // flush; hence the variant that passes failures on.
  return FlushCacheStatus(device) == 0;
}

int16_t SelectRawWriting(ScsiDevice& device) {
  uint8_t* list = device.GetTransferBuffer();
  std::memset(list, 0, 12);
  // The list is a 4-byte header and one 8-byte block descriptor: byte 3 holds the descriptor's
  // length, and the block length fills its last three bytes.
  list[1] = 0xA8;
  list[3] = 0x08;
  SetBigEndian24(list + 9, kBlockBytes);
  const uint8_t select[6] = {0x15, 0x10, 0, 0, 12, 0};
  return device.ExecCommand(6, select, 12, kDataOut);
}

// True means refused, so the caller has to stop then.
bool RefuseOverfullDisc(ScsiDevice& device, const DiscInfo& disc) {
  if (disc.trackCount <= DiscInfo::kMaxTracks) return false;
  device.SetErrorText("A disc holds at most 100 tracks.");
  return true;
}

uint32_t PutVendorTrackTable(uint8_t* table, const DiscInfo& disc, uint8_t audioKind, TableAddresses addresses) {
  constexpr uint32_t kEntryBytes = 20;
  // The cap keeps the loop inside disc.tracks. The caller's table needs 20 bytes for each track
  // counted here.
  const int tracks = disc.trackCount < DiscInfo::kMaxTracks ? disc.trackCount : DiscInfo::kMaxTracks;
  const uint32_t length = static_cast<uint32_t>(tracks) * kEntryBytes;
  std::memset(table, 0, length);
  for (int t = 0; t < tracks; ++t) {
    const TrackInfo& track = disc.tracks[t];
    uint8_t* entry = table + size_t(t) * kEntryBytes;
    entry[1] = kEntryBytes;
    entry[2] = track.format == kTrackAudio ? audioKind : 0x04;
    const int32_t start = addresses == TableAddresses::Frames ? track.start.ToFrames() : track.start.ToLba();
    SetBigEndian32(entry + 12, static_cast<uint32_t>(start));
    // The end is the first block after the track: start address 0 and 300 blocks give 150 and 450
    // as frames, or 0 and 300 as addresses.
    SetBigEndian32(entry + 16, static_cast<uint32_t>(start + track.length.ToFrames()));
  }
  return length;
}

uint8_t VendorDiscTypeCode(uint16_t discType) {
  switch (discType) {
    case 1: return 0x11;
    case 2: return 0x12;
    case 3: return 0x23;
    case 4: return 0x24;
    default: return 0x00;
  }
}

}  // namespace host_blocks
