/*
 * Serves the recorder interface with MMC commands built here and keeps the block size, the speed
 * list and the result of the load probe in the object. Speed and configuration queries go through
 * ModeSense, which returns a pointer into the shared transfer buffer, so a page's fields must be
 * read before the next command. Speeds appear as factors (1, 2, 4, 6) and as codes (0, 1, 2, 6):
 * the queries turn drive values into codes, and SetConfig turns a code back into a factor for
 * SetSpeed. The block size is just stored and handed back; no command here sends it to the drive.
 */
#include "kilnar/recorder/device/MmcDevice.h"

#include <algorithm>
#include <cstring>

#include "kilnar/recorder/transport/ByteOrder.h"
#include "kilnar/recorder/transport/ScsiCodes.h"

namespace {

constexpr uint32_t kModeSenseLength = 7168;
// A page walk stops before this offset of the answer.
constexpr uint32_t kPageWalkEnd = 500;
constexpr uint8_t kSenseIllegalRequest = 5;
constexpr uint8_t kInvalidFieldInCdb = 0x24;
// Mode 2 form 2 blocks arrive with four spare bytes after their 2324.
constexpr uint32_t kForm2Block = 2324;
constexpr uint32_t kForm2Stride = 2328;

// Whatever is not exactly 1, 2 or 4 gets code 6, so 0, 3 and 8 do too.
uint16_t SpeedCodeOf(uint32_t v) {
  switch (v) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    default: return 6;
  }
}

}  // namespace

MmcDevice::MmcDevice(ScsiMan* manager) : ScsiDevice(manager) {}

uint8_t* MmcDevice::ModeSense(uint8_t page) {
  uint8_t cdb[10] = {0x5A, 0, page};
  SetBigEndian16(cdb + 7, kModeSenseLength);
  if (ExecCommand(10, cdb, kModeSenseLength, kDataIn) != 0) return nullptr;
  uint8_t* answer = GetTransferBuffer();
  // Where the pages start depends on the answer's layout: 4 fits a short header, 8 the header of
  // MODE SENSE(10), and 12 a short header followed by a block descriptor. Each start is tried in
  // turn.
  for (uint32_t first : {4u, 8u, 12u}) {
    for (uint32_t at = first; at < kPageWalkEnd;) {
      if (answer[at] == page) return answer + at;
      // A page's length byte leaves out its own two leading bytes, so a page with length 18 is
      // stepped over by 20.
      at += answer[at + 1] + 2u;
      // The bound is tested before the byte is read. A page code of 0 ends this walk, and the next
      // start is tried.
      if (at >= kPageWalkEnd || answer[at] == 0) break;
    }
  }
  return nullptr;
}

const uint32_t* MmcDevice::FillSpeedList(uint32_t v) {
  // The zeros left behind the last speed end the list. The returned pointer is to this member
  // array, so the next call changes what an earlier caller sees.
  std::fill(std::begin(m_Speeds), std::end(m_Speeds), 0u);
  m_Speeds[0] = 1;
  if (v == 1) return m_Speeds;
  m_Speeds[1] = 2;
  if (v == 2) return m_Speeds;
  m_Speeds[2] = 4;
  if (v == 4) return m_Speeds;
  m_Speeds[3] = 6;
  return m_Speeds;
}

const uint32_t* MmcDevice::SpeedsFromCapabilities(uint32_t offset) {
  std::fill(std::begin(m_Speeds), std::end(m_Speeds), 0u);
  m_Speeds[0] = 1;
  const uint8_t* page = ModeSense(kCapabilitiesPage);
  if (!page) return nullptr;
  // The division drops the remainder: 706 counts as 4 and gives 1, 2, 4, while 1411 counts as 8
  // and gives 1, 2, 4, 6.
  return FillSpeedList(GetBigEndian16(page + offset) / 176u);
}

const uint32_t* MmcDevice::GetSpeeds() { return SpeedsFromCapabilities(8); }

// Type 5 with bits 5, for example, gives the flags 1, 0, 0, 1 and kind 1.
void MmcDevice::FillMediumFields(WriteConfig& config, uint8_t type, uint8_t bits) {
  config.mediumFlags[0] = type < 9;
  config.mediumFlags[1] = (bits >> 1) & 1;
  config.mediumFlags[2] = type < 5;
  config.mediumFlags[3] = 1;
  config.mediumKind = (type == 1 || type == 2 || type == 5 || type == 6) ? 1 : (type == 4 || type == 8) ? 2 : 0;
  config.pauseLength = 2;
}

int16_t MmcDevice::GetMaxSpeed() {
  const uint8_t* page = ModeSense(kCapabilitiesPage);
  // A page that cannot be read gives 0, which is also the code of speed 1.
  if (!page) return 0;
  return static_cast<int16_t>(SpeedCodeOf(GetBigEndian16(page + 8) / 176u));
}

bool MmcDevice::SetSpeed(uint16_t factor) {
  uint8_t cdb[12] = {0xBB};
  const uint32_t read = factor * 176u;
  SetBigEndian16(cdb + 2, static_cast<uint16_t>(read));
  // The write speed stops at 704, four times 176: factor 6 asks for 1056 when reading and 704 when
  // writing.
  SetBigEndian16(cdb + 4, static_cast<uint16_t>(factor >= 4 ? 704u : read));
  return ExecCommand(12, cdb, 0, kNoData) == 0;
}

int16_t MmcDevice::GetConfig(int, WriteConfig& config) {
  const uint8_t* page = ModeSense(kCapabilitiesPage);
  if (!page) return -1;
  // Byte 2 of the mode header is the medium type. It can still be read here because no command has
  // followed ModeSense.
  const uint8_t t = GetTransferBuffer()[2];
  config.blockSize = m_BlockSize;
  FillMediumFields(config, t, t);
  config.speedCode = static_cast<int16_t>(SpeedCodeOf(GetBigEndian16(page + 14) / 176u));
  return 0;
}

int16_t MmcDevice::SetConfig(const WriteConfig& config, uint16_t) {
  m_BlockSize = config.blockSize;
  // Codes other than 0, 1 and 2, including -1, select factor 6.
  const uint16_t factor = config.speedCode == 0 ? 1 : config.speedCode == 1 ? 2 : config.speedCode == 2 ? 4 : 6;
  return SetSpeed(factor) ? 0 : -1;
}

int16_t MmcDevice::Read_1(uint32_t address, uint16_t count, uint16_t size) {
  if (size == 2048) return ScsiDevice::Read_1(address, count, size);
  uint8_t cdb[12] = {0xBE};
  SetBigEndian32(cdb + 2, address);
  SetBigEndian24(cdb + 6, count);
  // Byte 9 chooses the parts of a sector to send: 10h the user data, 58h the sub-header, user data
  // and EDC/ECC, and F8h the sync pattern and headers as well.
  switch (size) {
    case kForm2Block: cdb[9] = 0x10; break;
    case 2336: cdb[9] = 0x58; break;
    case 2352:
      cdb[1] = 0x10;
      cdb[9] = 0xF8;
      break;
    default: break;
  }
  // Form 2 blocks are asked for whole, spare bytes and all, so that every
  // block unpacked below is one the drive sent.
  const uint32_t stride = size == kForm2Block ? kForm2Stride : size;
  int16_t status = ExecCommand(12, cdb, uint32_t{count} * stride, kDataIn);
  if (status != 0 && SenseKey() == kRecoveredError) return m_Status = 0;
  if (status == 0 && size == kForm2Block) {
    uint8_t* data = GetTransferBuffer();
    // Block 0 is already in place. Block 1 moves from 2328 to 2324, block 2 from 4656 to 4648;
    // source and target overlap, so this needs memmove and rising order.
    for (uint32_t i = 1; i < count; ++i) std::memmove(data + i * kForm2Block, data + i * kForm2Stride, kForm2Block);
  }
  return status;
}

int16_t MmcDevice::ReadCDDA(uint32_t address, uint16_t count, bool) {
  uint8_t cdb[12] = {0xBE, 0x04};
  SetBigEndian32(cdb + 2, address);
  SetBigEndian24(cdb + 6, count);
  cdb[9] = 0x10;
  const int16_t status = ExecCommand(12, cdb, uint32_t{count} * 2352u, kDataIn);
  // The stored status is reset too, so that it agrees with the returned 0.
  if (status != 0 && SenseKey() == kRecoveredError) return m_Status = 0;
  return status;
}

int16_t MmcDevice::Eject() {
  const uint8_t cdb[12] = {0x1B, 0, 0, 0, 0x02};
  return ExecCommand(12, cdb, 0, kNoData);
}

int16_t MmcDevice::Load() {
  const uint8_t cdb[12] = {0x1B, 0, 0, 0, 0x03};
  return ExecCommand(12, cdb, 0, kNoData);
}

void MmcDevice::ProbeLoad() {
  Load();
  const uint8_t* sense = GetSenseData();
  // Only an illegal request for an invalid CDB field means that the drive cannot load; after any
  // other failure it still counts as able to.
  m_CanLoad = (sense[2] & 0x0F) == kSenseIllegalRequest && sense[12] == kInvalidFieldInCdb ? 0 : 1;
}

bool MmcDevice::CanLoad() {
  // Each question sends a real load command, so asking may move the tray.
  ProbeLoad();
  return m_CanLoad != 0;
}

bool MmcDevice::ReadFullToc(DiscInfo& disc) {
  // Taken before the answer is fetched, since a query in between could overwrite the transfer
  // buffer.
  const uint16_t sessions = GetSessionCount();
  uint8_t* answer = GetTransferBuffer();
  // Clearing gives descriptors the drive did not send the session number 0, which the loop below
  // passes over.
  std::memset(answer, 0, kFullTocLength);
  uint8_t cdb[10] = {0x43, 0, 0xC0};
  SetBigEndian16(cdb + 7, kFullTocLength);
  if (ExecCommand(10, cdb, kFullTocLength, kDataIn) != 0) {
    std::memset(answer, 0, kFullTocLength);
    cdb[2] = 0x02;
    if (ExecCommand(10, cdb, kFullTocLength, kDataIn) != 0) return false;
  }
  // Only descriptors inside the bytes asked for are read, whatever length
  // the answer claims.
  const uint32_t claimed = (GetBigEndian16(answer) + 10u) / kFullTocDescriptor;
  const uint32_t count = std::min(claimed, (kFullTocLength - 4) / kFullTocDescriptor);
  uint16_t first = 0, last = 0;
  for (uint16_t s = 1; s <= sessions; ++s) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* d = answer + 4 + i * kFullTocDescriptor;
      // Only entries of this session with ADR 1 and track number 0 count. Among these, point A0h
      // names the session's first track and A1h its last, both in byte 8.
      if (d[0] != s || (d[1] >> 4) != 1 || d[2] != 0) continue;
      if (d[3] == 0xA0) first = d[8];
      if (d[3] == 0xA1) last = d[8];
    }
    for (uint16_t t = first; t <= last; ++t)
      if (t >= 1 && t <= disc.trackCount && t <= DiscInfo::kMaxTracks) disc.tracks[t - 1].sessionNumber = s;
  }
  return true;
}
