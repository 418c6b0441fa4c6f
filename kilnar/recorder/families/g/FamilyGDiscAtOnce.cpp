// A whole disc at once on drive family G: form J announces every track's
// limits and sub-codes and sends the finished table of contents before
// the host writes the first pregap; EndDAO writes the run-out and flushes.
// The 56S sends an MMC cue sheet instead.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/device/VendorModeData6.h"
#include "kilnar/recorder/disc/CdAddress.h"
#include "kilnar/recorder/disc/CueSheet.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/families/g/FamilyGRecorders.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

constexpr size_t kTableHead = 3;
constexpr size_t kTableEntry = 5;
constexpr uint32_t kReadyPollSeconds = 5;
constexpr uint16_t kMostTracks = 99;

// Raw blocks of 2352 bytes, medium type 83h; no page format.
int16_t SelectRawBlocks(ScsiDevice& device) {
  uint8_t* list = device.GetTransferBuffer();
  std::memset(list, 0, 12);
  list[1] = 0x83;
  list[3] = 0x08;
  list[4] = 0x04;
  SetBigEndian24(list + 9, kRawBlockSize);
  return vendor_mode6::Select(device, 0, 12);
}

// The 150 zero blocks before the first track, ten at a time.
bool WriteFirstPregap(ScsiDevice& device) {
  std::memset(device.GetTransferBuffer(), 0, 10 * kRawBlockSize);
  for (int32_t at = -150; at < 0; at += 10)
    if (device.Write_1(static_cast<uint32_t>(at), 10, false, kRawBlockSize) != 0) return false;
  return true;
}

bool RefuseTooManyTracks(ScsiDevice& device, const DiscInfo& disc) {
  if (disc.trackCount > 0 && disc.trackCount <= kMostTracks) return false;
  device.SetErrorText(disc.trackCount == 0 ? "The disc has no track." : "A disc holds at most 99 tracks.");
  return true;
}

}  // namespace

bool Dev_JVC2010::PrepareDiscAtOnce(const DiscInfo& disc, bool setOption) {
  uint8_t ask[12] = {0xE6, 0, 0xFF, 0xFF, 0xFF, 0xFB, 0, 0x05, 0x22, 0xD8};
  ExecCommand(12, ask, 4, kDataIn);
  WriteConfig config;
  if (GetConfig(0, config) != 0) return false;
  config.blockSize = kRawBlockSize;
  if (setOption) config.reserved = 1;
  if (SetConfig(config, 0) != 0) return false;
  std::memset(m_TocTable, 0, kTocTableSize);
  uint8_t begin[12] = {0xE4};
  begin[5] = 0x80;
  ExecCommand(12, begin, 0, kNoData);
  uint8_t control = 0;
  uint8_t number = 0;
  int32_t end = 0;
  for (int i = 0; i < disc.trackCount; ++i) {
    const TrackInfo& track = disc.tracks[i];
    // Addresses as the data is written: the layout's LBA.
    const int32_t start = track.start.ToLba();
    const int32_t length = track.length.ToFrames();
    const int32_t pregap = track.pregap.ToFrames();
    control = track.format == kTrackAudio ? 0x01 : 0x41;
    number = static_cast<uint8_t>(track.trackNumber);
    if (i == 0) {
      if (!SetLimits(-150, 150) || !SetSubcode(1, control, number, 0)) return false;
    } else if (pregap != 0) {
      if (!SetLimits(start - pregap, static_cast<uint32_t>(pregap)) || !SetSubcode(1, control, number, 0))
        return false;
    }
    if (!SetLimits(start, static_cast<uint32_t>(length)) || !SetSubcode(0, control, number, 1)) return false;
    PutTableEntry(static_cast<size_t>(i) + 1, control, number, start);
    end = start + length;
  }
  m_EndAddress = static_cast<uint32_t>(end);
  if (!SetLimits(end, 160) || !SetSubcode(1, control, number, 1)) return false;
  // The three points, each with the last track's control: the first
  // track, the last track and the lead-out's start.
  const size_t tracks = disc.trackCount;
  uint8_t* points = m_TocTable + kTableHead + tracks * kTableEntry;
  const uint8_t firstAndLast[2 * kTableEntry] = {control, 0xA0, BinaryToBcd(1), 0, 0,
                                                 control, 0xA1, BinaryToBcd(static_cast<uint8_t>(tracks)), 0, 0};
  std::memcpy(points, firstAndLast, sizeof firstAndLast);
  PutTableEntry(tracks + 3, control, 0, end);
  points[2 * kTableEntry + 1] = 0xA2;
  m_DriveClassValue = static_cast<uint32_t>(end);
  const auto length = static_cast<uint16_t>(kTableEntry * (tracks + 3) + kTableHead);
  std::memcpy(GetTransferBuffer(), m_TocTable, length);
  uint8_t toc[10] = {0xC2};
  SetBigEndian16(toc + 7, length);
  ExecCommand(10, toc, length, kDataOut);
  SelectRawBlocks(*this);
  if (!WriteFirstPregap(*this)) return false;
  SelectRawBlocks(*this);
  m_Status = 0;
  return true;
}

bool Dev_JVC2010::PrepareDAO(const DiscInfo& disc, int) {
  if (RefuseTooManyTracks(*this, disc)) return false;
  m_TracksWritten = disc.trackCount;
  return PrepareDiscAtOnce(disc, true);
}

bool Dev_JVC2010::EndDAO(const DiscInfo& disc) {
  const TrackInfo& last = disc.TrackOrSpare(disc.trackCount - 1);
  const int32_t end = last.start.ToLba() + last.length.ToFrames();
  // 150 blocks of run-out, whatever the buffer holds, the last write
  // ending the disc.
  int32_t at = end;
  for (int i = 0; i < 30; ++i, at += 5)
    if (Write_1(static_cast<uint32_t>(at), 5, i == 29, kRawBlockSize) != 0) return false;
  if (!ReadyOrWaitUntilReady(*this, kReadyPollSeconds)) return false;
  FlushCache(0, 0, 0, 0, 0, 0);
  m_DriveClassValue = static_cast<uint32_t>(at);
  return true;
}

bool Dev_TEAC55S::PrepareDAO(const DiscInfo& disc, int) {
  if (RefuseTooManyTracks(*this, disc)) return false;
  std::memset(m_TocTable, 0, kTocTableSize);
  SendVendorEC();
  return PrepareDiscAtOnce(disc, false);
}

bool Dev_TEAC55S::EndDAO(const DiscInfo&) { return FlushCacheStatus(*this) == 0; }

bool Dev_TEAC56S::PrepareDAO(const DiscInfo& disc, int) {
  DebugTrace("Dev_TEAC56S :: PrepareDAO\n");
  if (RefuseTooManyTracks(*this, disc)) return false;
  // A refused settings question or cue sheet leaves its text and the
  // answer true: the drive is then written as it stands.
  WriteConfig config;
  if (GetConfig(0, config) != 0) return true;
  DebugTrace("Speed: %d\n", config.speedCode);
  if (SelectSessionAtOnce(*this, config.testWrite != 0, disc.discType) != 0) return false;
  Sleep(3000);
  if (FirstWriteAdressByTrackInformation(*this) == -1) return false;
  const size_t entries = BuildCueSheet(disc, CueSheetForm{}, GetTransferBuffer());
  if (entries == 0 || SendCueSheet(*this, entries) != 0) return true;
  Sleep(5000);
  if (!WriteFirstPregap(*this)) return false;
  DebugTrace("PrepareDAO: END\n");
  return true;
}

bool Dev_TEAC56S::EndDAO(const DiscInfo&) { return EndDaoFlush(*this); }
