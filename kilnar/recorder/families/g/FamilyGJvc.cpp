// Dev_JVC2010, the base of drive family G: every track announced with its
// limits (B3h) and sub-codes (C2h) for its pregap, its first block and the
// rest, its pregap written by the host, its data by WRITE(10) with the
// link bit; the table of contents built here and sent when the session
// is closed (C2h, then E3h).
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/disc/CdAddress.h"
#include "kilnar/recorder/families/g/FamilyGRecorders.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/time/SleepSeconds.h"
#include "kilnar/recorder/transport/ByteOrder.h"
#include "kilnar/recorder/transport/ScsiCodes.h"

namespace {

// Runs a session on the base drive of the family. WriteTrack counts the track and has OpenTrack
// announce its areas, enter it in m_TocTable and write its pregap; the data then goes through
// Write_1, and FlushCache moves the write position in m_DriveClassValue past the track. Fixation
// turns the entries and that position into the table of contents, clears the counters and closes
// the session. The order matters, since each step uses members the one before has set, and most
// commands share one transfer buffer.
constexpr uint8_t kNoDataFollows = 0xD7;
constexpr uint32_t kFlushWaitSeconds = 470;
// Equals the 8000h that ReadVendorToc puts in its command; the two must change together.
constexpr uint32_t kVendorTocLength = 32768;
constexpr size_t kTocDescriptor = 11;
constexpr size_t kJvcTableHead = 3;
constexpr size_t kJvcTableEntry = 5;
constexpr int32_t kLargestJvcCapacity = 400000;
constexpr uint8_t kLinkBit = 0x80;
constexpr uint16_t kJvcMostTracks = 99;

const uint32_t kSpeeds2020[] = {1, 2, 0};

// BCD minute, second and frame of an address.
void PutJvcBcdTime(uint8_t* at, int32_t lba) {
  uint8_t minute = 0, second = 0, frame = 0;
  LbaToMsf(lba, minute, second, frame);
  at[0] = BinaryToBcd(minute);
  at[1] = BinaryToBcd(second);
  at[2] = BinaryToBcd(frame);
}

// READ TOC in the drive's vendor form (control byte 80h): the full
// table, 11-byte descriptors from byte 4. The end of the descriptors the
// answer gives, at most what was asked; 0 when the drive did not answer.
size_t ReadVendorToc(ScsiDevice& device) {
  // Cleared first, so that bytes the drive does not fill read as 0.
  std::memset(device.GetTransferBuffer(), 0, kVendorTocLength);
  uint8_t cdb[10] = {0x43};
  SetBigEndian16(cdb + 7, 0x8000);
  cdb[9] = 0x80;
  if (device.ExecCommand(10, cdb, kVendorTocLength, kDataIn) != 0) return 0;
  // The length field does not count its own two bytes. A length of 46 gives 48, the end of four
  // descriptors from byte 4; a length above the request is cut to 32768.
  return std::min<size_t>(GetBigEndian16(device.GetTransferBuffer()) + 2u, kVendorTocLength);
}

}  // namespace

const uint32_t* Dev_JVC2010::GetSpeeds() { return SpeedsOrBuiltIn(*this, kSpeedsTo2); }

int16_t Dev_JVC2010::ReadCDDA(uint32_t address, uint16_t count, bool subchannel) {
  uint8_t cdb[12] = {0xD8};
  SetBigEndian32(cdb + 2, address);
  SetBigEndian32(cdb + 6, count);
  // The sub-channel adds 16 bytes to each block, so ten blocks take 23680 bytes instead of 23520.
  const uint32_t block = subchannel ? 2368 : 2352;
  // A recovered error, or D7h as additional sense code, counts as success; other failures stay in
  // m_Status.
  if (ExecCommand(12, cdb, uint32_t{count} * block, kDataIn) != 0 &&
      (SenseKey() == kRecoveredError || GetSenseData()[12] == kNoDataFollows))
    m_Status = 0;
  return m_Status;
}

uint32_t Dev_JVC2010::GetFreeBlocks() {
  const int32_t next = FirstWriteAdress(0, 0, 0, 0);
  if (next == -1) return 0;
  uint8_t cdb[10] = {0x25};
  cdb[9] = 0x80;
  if (ExecCommand(10, cdb, 8, kDataIn) != 0) return 0;
  int32_t capacity = static_cast<int32_t>(GetBigEndian32(GetTransferBuffer()));
  // A value with the top bit set or above 400000 is not taken as a capacity, and the answer
  // becomes 0 free blocks.
  if (capacity < 0 || capacity > kLargestJvcCapacity) capacity = 0;
  return capacity > next ? static_cast<uint32_t>(capacity - next) : 0;
}

uint32_t Dev_JVC2010::GetMaxBlocks() {
  uint8_t cdb[10] = {0x25};
  cdb[9] = 0x80;
  if (ExecCommand(10, cdb, 8, kDataIn) != 0) return 0;
  // Copied out before the second command overwrites the buffer; the result is the sum of the
  // answers with control byte 80h and 0.
  const uint32_t vendor = GetBigEndian32(GetTransferBuffer());
  cdb[9] = 0;
  if (ExecCommand(10, cdb, 8, kDataIn) != 0) return 0;
  return vendor + GetBigEndian32(GetTransferBuffer());
}

uint16_t Dev_JVC2010::GetLastSessionStart(int32_t& start) {
  uint8_t cdb[10] = {0x43};
  cdb[8] = 0xFF;
  if (ExecCommand(10, cdb, 12, kDataIn) != 0) return 0;
  // Last track number from the plain TOC header. It must be saved here because ReadVendorToc
  // clears the buffer.
  const uint8_t last = GetTransferBuffer()[3];
  const size_t end = ReadVendorToc(*this);
  const uint8_t* toc = GetTransferBuffer();
  // Takes whole descriptors only. When the vendor table fails, `end` is 0 and the loop never runs;
  // without a match `start` keeps the caller's value.
  for (size_t at = 4; at + kTocDescriptor <= end; at += kTocDescriptor) {
    if (toc[at + 3] == BinaryToBcd(last) && toc[at] == last) {
      // Bytes 8 to 10 hold the minute, second and frame the entry points to, in BCD.
      start = BcdMsfToLba(toc[at + 8], toc[at + 9], toc[at + 10]);
      break;
    }
  }
  return last;
}

int16_t Dev_JVC2010::Load() {
  const uint8_t cdb[10] = {0xE7};
  ExecCommand(10, cdb, 0, kNoData);
  // The drive's refusal is not reported to the caller.
  return 0;
}

int16_t Dev_JVC2010::ReadTrackInformation(uint16_t track) {
  ScsiDevice::ReadTrackInformation(track);
  // Callers judge by the contents of m_TrackInformation, as FirstWriteAdress does, and not by a
  // status.
  m_Status = 0;
  return 0;
}

int32_t Dev_JVC2010::FirstWriteAdress(int, int, int, int) {
  // Within an open session the position comes from memory, as last moved by FlushCache; the disc
  // is asked only before the first track.
  if (m_TracksWritten != 0) return static_cast<int32_t>(m_DriveClassValue);
  ReadTrackInformation(1);
  if (m_TrackInformation.bytes[1] == 0) return 0;
  const size_t end = ReadVendorToc(*this);
  const uint8_t* toc = GetTransferBuffer();
  int32_t address = 0;
  for (size_t at = 4; at + kTocDescriptor <= end; at += kTocDescriptor)
    if (toc[at + 3] == 0xB0 && toc[at] == toc[3]) address = BcdMsfToLba(toc[at + 4], toc[at + 5], toc[at + 6]) + 150;
  return address;
}

bool Dev_JVC2010::SetLimits(int32_t start, uint32_t count) {
  DebugTrace("SetLimits( lad=%li, nr=%li )", static_cast<long>(start), static_cast<long>(count));
  uint8_t cdb[12] = {0xB3};
  // Pregap addresses may be negative and go out in two's complement: -150 is sent as FFFFFF6Ah.
  SetBigEndian32(cdb + 2, static_cast<uint32_t>(start));
  SetBigEndian32(cdb + 6, count);
  // Drives that take the area without answering well still write it.
  if (ExecCommand(12, cdb, 0, kNoData) != 0) {
    m_Status = 0;
    // Sets the sense key to 7 and keeps the upper four bits: 23h becomes 27h.
    m_Sense[2] = static_cast<uint8_t>((m_Sense[2] & 0xF0) | 7);
  }
  return true;
}

bool Dev_JVC2010::SetSubcode(uint8_t p, uint8_t control, uint8_t track, uint8_t index) {
  DebugTrace("SetSubcode( p=%i, qadr=0x%02x, track=%i, index=%i )", p, control, track, index);
  // Overwrites the first four bytes of the transfer buffer, so areas must be announced before
  // write data is put there.
  uint8_t* list = GetTransferBuffer();
  list[0] = p;
  list[1] = control;
  list[2] = BinaryToBcd(track);
  list[3] = BinaryToBcd(index);
  uint8_t cdb[10] = {0xC2};
  cdb[8] = 4;
  return ExecCommand(10, cdb, 4, kDataOut) == 0;
}

void Dev_JVC2010::PutTableEntry(size_t entry, uint8_t control, uint8_t track, int32_t lba) {
  // Entries count from 1, and entry 0 would point before the table. Entry 2 starts at 3 + 5 = 8.
  uint8_t* at = m_TocTable + kJvcTableHead + (entry - 1) * kJvcTableEntry;
  at[0] = control;
  at[1] = BinaryToBcd(track);
  PutJvcBcdTime(at + 2, lba);
}

int16_t Dev_JVC2010::OpenTrack(uint8_t audioFlag, uint32_t blocks, int32_t address) {
  const bool audio = audioFlag == kAudioFlag;
  // WriteTrack has already counted this track: with 3 from GetTrackCount and a first new track,
  // the number is 4.
  const auto number = static_cast<uint8_t>(GetTrackCount() + m_TracksWritten);
  const uint8_t control = audio ? 0x01 : 0x41;
  // The pregap (index 0), the track's first block, then the rest with the
  // pause flag off.
  if (!SetLimits(address - 150, 150) || !SetSubcode(1, control, number, 0)) return m_Status;
  if (!SetLimits(address, 1) || !SetSubcode(1, control, number, 1)) return m_Status;
  // The last area reaches two blocks past the data. For address 0 and 1000 blocks it covers 1 to
  // 1001, m_EndAddress is 1000 and the next free block is 1002.
  if (!SetLimits(address + 1, blocks + 1) || !SetSubcode(0, control, number, 1)) return m_Status;
  m_EndAddress = static_cast<uint32_t>(address) + blocks;
  m_NextTrackAddress = m_EndAddress + 2;
  PutTableEntry(m_TracksWritten, control, number, address);
  // A data track's pregap holds 145 blocks of 2048 bytes, an audio
  // track's 150 of 2352.
  const uint16_t blockSize = audio ? 2352 : 2048;
  const int32_t pregap = audio ? 150 : 145;
  // Clears what SetSubcode left in the buffer, so the pregap is written as zeros.
  std::memset(GetTransferBuffer(), 0, 23520);
  // Chunks of five blocks: 30 writes for an audio track, 29 for a data track.
  for (int32_t at = address - pregap; at < address; at += 5)
    if (const int16_t status = Write_1(static_cast<uint32_t>(at), 5, false, blockSize); status != 0) return status;
  // Reserves the following track's pregap once this one is written: 1002 becomes 1152 in the
  // example above. Fixation takes the 150 off again.
  m_NextTrackAddress += 150;
  return 0;
}

int16_t Dev_JVC2010::WriteTrack(uint8_t audioFlag, uint16_t, uint16_t, uint32_t, uint32_t, uint32_t blocks,
                                uint32_t nextAddress, uint8_t) {
  if (m_TracksWritten >= kJvcMostTracks) {
    SetErrorText("A session holds at most 99 tracks.");
    return m_Status = -1;
  }
  // Counted before OpenTrack, which takes both the track number and the table entry from this
  // count.
  ++m_TracksWritten;
  return OpenTrack(audioFlag, blocks, static_cast<int32_t>(nextAddress));
}

int16_t Dev_JVC2010::WriteLinked(uint32_t address, uint16_t count, bool last, uint16_t blockSize) {
  uint8_t cdb[10] = {0x2A};
  SetBigEndian32(cdb + 2, address);
  SetBigEndian16(cdb + 7, count);
  // The chunk that ends the track goes without the link bit.
  cdb[9] = last || address + count == m_EndAddress ? 0x00 : kLinkBit;
  return ExecCommand(10, cdb, uint32_t{count} * blockSize, kDataOut);
}

int16_t Dev_JVC2010::Write_1(uint32_t address, uint16_t count, bool last, uint16_t blockSize) {
  DebugTrace("Write_1( %li, %li, %s, %li )", static_cast<long>(static_cast<int32_t>(address)),
             static_cast<long>(count), last ? "last" : "", static_cast<long>(blockSize));
  return WriteLinked(address, count, last, blockSize);
}

int16_t Dev_JVC2010::FlushCache(int, int, uint16_t, uint32_t, uint8_t, uint8_t) {
  // The drive writes the track's run-out on its own; it is given the time.
  SleepSeconds(kFlushWaitSeconds);
  const uint8_t cdb[12] = {0xE1};
  // The position moves only on success; after a refusal FirstWriteAdress still gives the old one.
  if (ExecCommand(12, cdb, 0, kNoData) == 0) m_DriveClassValue = m_NextTrackAddress;
  return m_Status;
}

int16_t Dev_JVC2010::Fixation(uint32_t first, uint32_t, uint32_t third, uint32_t fourth) {
  // A copy, because the member is cleared before the table is sent.
  const uint16_t tracks = m_TracksWritten;
  // The table's length goes in one byte of the command.
  if (tracks > kMostTracksInTable) {
    SetErrorText("A session of more than 47 tracks cannot be closed on this recorder; this one has " +
                 std::to_string(tracks) + ".");
    return m_Status = -1;
  }
  std::memset(m_TocTable, 0, kJvcTableHead);
  const uint8_t* firstEntry = m_TocTable + kJvcTableHead;
  // With no track counted this falls back to the first entry instead of pointing before the table.
  const uint8_t* lastEntry = m_TocTable + kJvcTableHead + (tracks > 0 ? tracks - 1 : 0) * kJvcTableEntry;
  uint8_t* points = m_TocTable + kJvcTableHead + size_t{tracks} * kJvcTableEntry;
  const uint8_t a0[kJvcTableEntry] = {lastEntry[0], 0xA0, firstEntry[1], 0, 0};
  const uint8_t a1[kJvcTableEntry] = {lastEntry[0], 0xA1, static_cast<uint8_t>(fourth), 0, 0};
  std::memcpy(points, a0, kJvcTableEntry);
  std::memcpy(points + kJvcTableEntry, a1, kJvcTableEntry);
  points[2 * kJvcTableEntry] = firstEntry[0];
  points[2 * kJvcTableEntry + 1] = 0xA2;
  // The stored position includes the pregap of a track that will not follow; without it the
  // lead-out starts right after the last area, at 1002 for a stored 1152. It must be worked out
  // before the position is cleared below.
  PutJvcBcdTime(points + 2 * kJvcTableEntry + 2, static_cast<int32_t>(m_DriveClassValue) - 150);
  // Cleared before the commands, so the session's record is gone whatever the drive answers.
  m_TracksWritten = 0;
  m_DriveClassValue = 0;
  const auto length = static_cast<uint8_t>(tracks * kJvcTableEntry + kJvcTableHead + 3 * kJvcTableEntry);
  std::memcpy(GetTransferBuffer(), m_TocTable, length);
  uint8_t toc[10] = {0xC2};
  toc[8] = length;
  // A refused table does not stop the close command.
  if (ExecCommand(10, toc, length, kDataOut) != 0) m_Status = 0;
  uint8_t close[12] = {0xE3};
  close[5] = third != 0 ? 0x00 : 0x80;
  if (ExecCommand(12, close, 0, kNoData) != 0) {
    // A failure with sense key and additional code both 0 reports no error, so the close counts as
    // done.
    if (SenseKey() != 0 || GetSenseData()[12] != 0) return m_Status;
    m_Status = 0;
  }
  // Only `first` equal to 1 waits for the drive; if it does not become ready, the result is -1
  // although the close was accepted.
  if (first == 1 && !ReadyOrWaitUntilReady(*this, kFixationPollSeconds)) return -1;
  return 0;
}

void Dev_JVC2010::ResetState() {
  // The same default of two seconds as in the constructor. With the track count at 0,
  // FirstWriteAdress asks the disc again.
  m_Pause = 2;
  m_TracksWritten = 0;
  m_DriveClassValue = 0;
  m_NextTrackAddress = 0;
}

const uint32_t* Dev_JVC2020::GetSpeeds() { return kSpeeds2020; }

int16_t Dev_JVC2020::Load() {
  // START STOP UNIT with the load and start bits, where the base sends E7h.
  const uint8_t cdb[6] = {0x1B, 0, 0, 0, 0x03, 0};
  ExecCommand(6, cdb, 0, kNoData);
  return 0;
}

// The leading :: reaches the free function; without it the name would find this member, which
// takes no argument.
bool Dev_JVC2042::BlankDisc() { return ::BlankDisc(*this); }
