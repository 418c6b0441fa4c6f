// The blocks a host writes itself before the first track of a disc
// written at once through a vendor track table: 2352-byte data blocks with
// the sync pattern, the header's BCD address and mode and, in the first
// pregap, a form-2 sub-header and its EDC.
#pragma once

#include <cstdint>

class ScsiDevice;
struct DiscInfo;
struct TrackInfo;

namespace host_blocks {

constexpr uint16_t kBlockBytes = 2352;

// Bytes 1-10 FFh between two zeros, byte 15 the mode.
void PutSyncAndMode(uint8_t* block, uint8_t mode);
// The header address (bytes 12-14): the MSF in BCD, lead-in addresses
// counted back from 100:00:00 as on the disc.
void PutHeaderAddress(uint8_t* block, int32_t address);
// `piece` zero blocks, each with the sync pattern and mode of `first`
// when that is a data track: the lead-in pieces before their addresses.
void PrepareLeadInPieces(uint8_t* buffer, const TrackInfo& first, uint16_t piece);
// The lead-in before -150: `leadIn` blocks in writes of `piece` blocks
// (the last one the rest), each block with its header address when the
// first track is data or `headersForAudio`; false at the first failed write.
bool WriteLeadIn(ScsiDevice& device, const TrackInfo& first, uint32_t leadIn, uint16_t piece, bool headersForAudio);
// A pregap block of a data first track at `address`.
void PutPregapBlock(uint8_t* block, uint8_t mode, int32_t address);

// The lead-out after the last track of `disc`: `length` zero blocks in
// writes of `piece` blocks, then SYNCHRONIZE CACHE. A failed write flushes
// the cache and keeps its own text; false then, or when the flush fails.
bool WriteLeadOutAndFlush(ScsiDevice& device, const DiscInfo& disc, uint32_t length, uint16_t piece);
// How a vendor track table gives a track's start and end: as frames
// (150 blocks more than the address) or as the address itself.
enum class TableAddresses { Frames, Lba };
// MODE SELECT(6) of raw writing before the blocks the host writes itself:
// medium type A8h, 2352-byte blocks, page format. The status.
int16_t SelectRawWriting(ScsiDevice& device);
// A layout of more tracks than a disc holds is refused with a text.
bool RefuseOverfullDisc(ScsiDevice& device, const DiscInfo& disc);

// The vendor track table of `disc` (20 bytes a track: 14h, the track's
// kind, 04h for data and `audioKind` for audio, its start and end),
// cleared first; its length in bytes.
uint32_t PutVendorTrackTable(uint8_t* table, const DiscInfo& disc, uint8_t audioKind,
                             TableAddresses addresses = TableAddresses::Frames);
// The disc form byte of the vendor track table (EDh) for a disc type.
uint8_t VendorDiscTypeCode(uint16_t discType);

}  // namespace host_blocks
