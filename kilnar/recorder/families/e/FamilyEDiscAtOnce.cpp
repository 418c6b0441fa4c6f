// A disc at once on the Dev_IMS522 line: raw 2352-byte writing, a vendor
// cue sheet (EDh) of the tracks, then the host writes the lead-in, the
// first pregap, the tracks and the lead-out itself.
#include <cstring>
#include <string>

#include "kilnar/recorder/device/HostWrittenBlocks.h"
#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/families/e/FamilyERecorders.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

constexpr uint16_t kFamilyEBlock = host_blocks::kBlockBytes;
constexpr uint16_t kFamilyEPiece = 20;
constexpr int32_t kFamilyEPregapPiece = 15;
constexpr int32_t kFamilyEPregapBlocks = 150;

}  // namespace

bool Dev_IMS522::SendCueSheet(const DiscInfo& disc) {
  for (int i = 0; i < disc.trackCount; ++i) {
    const TrackInfo& track = disc.TrackOrSpare(i);
    if (m_FirstAudioBlock == kNoAudioBlock && track.format == kTrackAudio) m_FirstAudioBlock = track.start.ToLba();
  }
  const uint32_t length = host_blocks::PutVendorTrackTable(GetTransferBuffer(), disc, 0x00);
  uint8_t cdb[10] = {0xED};
  cdb[6] = host_blocks::VendorDiscTypeCode(disc.discType);
  SetBigEndian16(cdb + 7, static_cast<uint16_t>(length));
  return ExecCommand(10, cdb, length, kDataOut) == 0;
}

bool Dev_IMS522::WriteLeadInAndPregap(const DiscInfo& disc, uint32_t leadIn) {
  const TrackInfo& first = disc.TrackOrSpare(0);
  const bool data = first.format != kTrackAudio;
  const auto mode = static_cast<uint8_t>(first.format);
  if (!host_blocks::WriteLeadIn(*this, first, leadIn, kFamilyEPiece, true)) return false;
  uint8_t* buffer = GetTransferBuffer();
  for (int32_t a = -kFamilyEPregapBlocks; a < 0; a += kFamilyEPregapPiece) {
    if (data) host_blocks::PutPregapBlock(buffer, mode, a);
    if (Write_1(static_cast<uint32_t>(a), kFamilyEPregapPiece, true, kFamilyEBlock) != 0) return false;
  }
  return true;
}

bool Dev_IMS522::PrepareDAO(const DiscInfo& disc, int) {
  if (host_blocks::RefuseOverfullDisc(*this, disc)) return false;
  // Samples are swapped from the first audio track on; the raw blocks of
  // data tracks before it, or of a disc without audio, go unchanged.
  m_FirstAudioBlock = kNoAudioBlock;
  uint32_t leadIn = 0;
  if (!ReadLeadLengths(leadIn, m_LeadOutLength)) return false;
  if (host_blocks::SelectRawWriting(*this) != 0) return false;
  if (!SendCueSheet(disc)) return false;
  if (!WriteLeadInAndPregap(disc, leadIn)) return FailAfterFlush(*this);
  DebugTrace("In Process: %2i", static_cast<int>(Poll()));
  DebugTrace("In Process: %2i", static_cast<int>(Poll()));
  return true;
}

bool Dev_IMS522::EndDAO(const DiscInfo& disc) {
  return host_blocks::WriteLeadOutAndFlush(*this, disc, m_LeadOutLength, kFamilyEPiece);
}
