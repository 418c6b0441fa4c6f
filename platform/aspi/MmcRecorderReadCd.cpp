// READ CD of the emulated recorder: each block built from the 2048 user
// bytes the disc keeps, in the parts byte 9 selects. A data track reads as
// Mode 1 sectors (or Mode 2 Form 1 ones when the host expects those): the
// sync pattern and the header with the block's address are made, the user
// data is the disc's, EDC and ECC are zeros. An audio block is 2352
// bytes with the disc's bytes where a raw write took them from (byte 16
// on) and zeros around them. C2 error bits come as zeros; sub-channel data
// is not given.
#include <algorithm>
#include <cstring>
#include <vector>

#include "CommandFields.h"
#include "MmcRecorder.h"

namespace twl::aspi {
namespace {

constexpr uint32_t kReadCdUserBytes = 2048;
constexpr uint32_t kAudioBytes = 2352;
constexpr uint32_t kAudioUserOffset = 16;

// Expected sector types of byte 1 (0 takes any type).
constexpr uint8_t kCdDa = 1;
constexpr uint8_t kMode1 = 2;
constexpr uint8_t kMode2Form1 = 4;

// Byte 9's selection.
constexpr uint8_t kSync = 0x80;
constexpr uint8_t kUserData = 0x10;
constexpr uint8_t kEdcEcc = 0x08;
constexpr uint8_t kErrorBits = 0x06;

struct Selection {
  bool sync = false;
  bool header = false;
  bool subHeader = false;
  bool user = false;
  bool edcEcc = false;
  uint32_t errorBytes = 0;
};

Selection SelectionOf(uint8_t byte9) {
  Selection selection;
  selection.sync = (byte9 & kSync) != 0;
  const uint8_t headers = (byte9 >> 5) & 0x03;
  selection.header = headers == 1 || headers == 3;
  selection.subHeader = headers == 2 || headers == 3;
  selection.user = (byte9 & kUserData) != 0;
  selection.edcEcc = (byte9 & kEdcEcc) != 0;
  selection.errorBytes = (byte9 & kErrorBits) == 0x02 ? 294 : (byte9 & kErrorBits) == 0x04 ? 296 : 0;
  return selection;
}

uint8_t Bcd(int value) { return static_cast<uint8_t>(value / 10 << 4 | value % 10); }

// The parts of one data sector; `user` holds its 2048 bytes.
void AppendDataSector(std::vector<uint8_t>& out, const Selection& selection, bool form1, int64_t lba,
                      const uint8_t* user) {
  if (selection.sync) {
    static const uint8_t kSyncPattern[12] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    out.insert(out.end(), kSyncPattern, kSyncPattern + 12);
  }
  if (selection.header) {
    uint8_t msf[3];
    PutMsf(msf, lba);
    const uint8_t header[4] = {Bcd(msf[0]), Bcd(msf[1]), Bcd(msf[2]), static_cast<uint8_t>(form1 ? 2 : 1)};
    out.insert(out.end(), header, header + 4);
  }
  // Only Mode 2 sectors have a sub-header; a data track's form 1 blocks
  // carry sub-mode 08h (data) in both copies.
  if (selection.subHeader && form1) {
    const uint8_t subHeader[8] = {0, 0, 0x08, 0, 0, 0, 0x08, 0};
    out.insert(out.end(), subHeader, subHeader + 8);
  }
  if (selection.user) out.insert(out.end(), user, user + kReadCdUserBytes);
  if (selection.edcEcc) out.insert(out.end(), form1 ? 280 : 288, 0);
}

}  // namespace

MmcAnswer MmcRecorder::ReadCd(const uint8_t* cdb, uint8_t* data, uint32_t dataLength) {
  const int64_t lba = static_cast<int32_t>(Big32(cdb + 2));
  const uint32_t count = Big24(cdb + 6);
  const uint8_t expected = (cdb[1] >> 2) & 0x07;
  if ((cdb[9] & kErrorBits) == kErrorBits || (cdb[10] & 0x07) != 0) return Check(0x05, 0x24, 0x00);
  if (expected > kMode2Form1 || expected == 3) return Check(0x05, 0x64, 0x00);
  const Selection selection = SelectionOf(cdb[9]);
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> user(kReadCdUserBytes);
  for (uint32_t i = 0; i < count && bytes.size() < dataLength; ++i) {
    const int64_t at = lba + i;
    const auto& tracks = m_Disc.Tracks();
    const auto track = std::find_if(tracks.begin(), tracks.end(), [&](const DiscTrack& t) {
      return at >= static_cast<int64_t>(t.start) && at < static_cast<int64_t>(t.start) + t.length;
    });
    if (track == tracks.end() || !m_Disc.ReadBlock(static_cast<uint32_t>(at), user.data()))
      return Check(0x05, 0x21, 0x00);
    const bool audioExpected = expected == kCdDa;
    const bool dataExpected = expected == kMode1 || expected == kMode2Form1;
    if ((track->audio && dataExpected) || (!track->audio && audioExpected)) return Check(0x05, 0x64, 0x00);
    if (track->audio) {
      if (selection.user) {
        std::vector<uint8_t> block(kAudioBytes, 0);
        std::memcpy(block.data() + kAudioUserOffset, user.data(), kReadCdUserBytes);
        bytes.insert(bytes.end(), block.begin(), block.end());
      }
    } else {
      AppendDataSector(bytes, selection, expected == kMode2Form1, at, user.data());
    }
    bytes.insert(bytes.end(), selection.errorBytes, 0);
  }
  return Answer(data, dataLength, bytes);
}

}  // namespace twl::aspi
