/*
 * Asks the drive for its track and disc information, works out from the answers whether the last
 * session was begun and left open, and closes it. FindOpenSession combines the last session's
 * record with those of its first track and the next one to be written; CloseOpenSession then acts
 * on the result. The commands share the drive's one transfer buffer, so the values needed are
 * copied out before the next command overwrites them.
 */
#include "kilnar/recorder/disc/SessionRecords.h"

#include <algorithm>
#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/disc/CdReader.h"
#include "kilnar/recorder/transport/ByteOrder.h"
#include "kilnar/recorder/transport/ScsiCodes.h"
#include "kilnar/recorder/transport/ScsiDrive.h"

namespace {

constexpr uint32_t kTrackAnswer = 36;
constexpr uint32_t kDiscAnswer = 34;
constexpr uint8_t kLastSessionIncomplete = 1;

bool IsTrackNumber(uint32_t number) { return number >= 1 && number <= CdReader::kMaxTrackNumber + 1; }

bool IsAddress(int64_t lba) { return lba >= CdReader::kLowestAddress && lba <= CdReader::kHighestAddress; }

}  // namespace

bool ReadTrackRecord(ScsiDrive& drive, uint32_t track, TrackRecord& record) {
  record = TrackRecord();
  uint8_t* answer = drive.GetTransferBuffer();
  // Zeros left by a short transfer fail the length test below instead of passing off an earlier
  // command's data as this answer.
  std::memset(answer, 0, kTrackAnswer);
  uint8_t cdb[10] = {0x52, 0x01};
  SetBigEndian32(cdb + 2, track);
  SetBigEndian16(cdb + 7, kTrackAnswer);
  if (drive.ExecCommand(10, cdb, kTrackAnswer, kDataIn) != 0) return false;
  // Fields up to the last recorded address.
  if (GetBigEndian16(answer) + 2u < 32) return false;
  // Addresses before LBA 0 arrive in two's complement: FFFFFF6Ah becomes -150, the lowest one
  // accepted.
  const int64_t start = static_cast<int32_t>(GetBigEndian32(answer + 8));
  const int64_t next = static_cast<int32_t>(GetBigEndian32(answer + 12));
  const int64_t last = static_cast<int32_t>(GetBigEndian32(answer + 28));
  if (!IsTrackNumber(answer[2]) || !IsAddress(start)) return false;
  record.number = answer[2];
  record.session = answer[3];
  record.start = static_cast<int32_t>(start);
  record.blank = (answer[6] & 0x40) != 0;
  // The drive's valid bit is not enough: the address must also lie on a disc and not before the
  // track's start. nextWritable is stored either way, so read it only when this flag is set.
  record.nextWritableKnown = (answer[7] & 0x01) != 0 && IsAddress(next) && next >= start;
  record.nextWritable = static_cast<int32_t>(next);
  record.lastRecordedKnown = (answer[7] & 0x02) != 0 && IsAddress(last) && last >= start;
  record.lastRecorded = static_cast<int32_t>(last);
  return true;
}

bool ReadLastSessionRecord(ScsiDrive& drive, LastSessionRecord& session) {
  session = LastSessionRecord();
  uint8_t* answer = drive.GetTransferBuffer();
  std::memset(answer, 0, kDiscAnswer);
  uint8_t cdb[10] = {0x51};
  SetBigEndian16(cdb + 7, kDiscAnswer);
  if (drive.ExecCommand(10, cdb, kDiscAnswer, kDataIn) != 0) return false;
  if (GetBigEndian16(answer) + 2u < 7) return false;
  const uint8_t first = answer[5];
  const uint8_t last = answer[6];
  if (!IsTrackNumber(first) || !IsTrackNumber(last) || first > last) return false;
  session.number = answer[4];
  session.open = ((answer[2] >> 2) & 0x03) == kLastSessionIncomplete;
  session.firstTrack = first;
  session.lastTrack = last;
  return true;
}

bool FindOpenSession(ScsiDrive& drive, OpenSession& open) {
  open = OpenSession();
  LastSessionRecord session;
  if (!ReadLastSessionRecord(drive, session) || !session.open) return false;
  TrackRecord first, next;
  if (!ReadTrackRecord(drive, session.firstTrack, first) || !ReadTrackRecord(drive, kNextTrack, next)) return false;
  // Written blocks: a track closed before the one to be written, or that
  // one begun.
  const bool written = session.firstTrack < session.lastTrack || !first.blank;
  // The next writable block must not lie before first.start, or the unsigned block count below
  // would wrap. From 40000 to 60000 it gives 20000 blocks.
  if (!written || !next.nextWritableKnown || next.nextWritable < first.start) return false;
  // A session of one track has only that track to be begun. With several, the last is asked about,
  // and if it is blank or cannot be read, begunTrack stays 0 and no track is closed later.
  if (first.number == session.lastTrack && !first.blank) open.begunTrack = first.number;
  else if (session.firstTrack < session.lastTrack) {
    TrackRecord last;
    if (ReadTrackRecord(drive, session.lastTrack, last) && !last.blank) open.begunTrack = last.number;
  }
  open.number = session.number;
  open.firstTrack = session.firstTrack;
  open.start = first.start;
  open.blocks = static_cast<uint32_t>(next.nextWritable - first.start);
  return true;
}

namespace {

constexpr uint16_t kModeAnswer = 255;
constexpr uint32_t kModeHeader = 8;
// Multi-session field: a next session is allowed.
constexpr uint8_t kNextSessionAllowed = 0xC0;
constexpr uint8_t kCloseTrack = 0x01;
constexpr uint8_t kCloseSession = 0x02;
constexpr uint32_t kClosePollSeconds = 2;

// Page 05h as the drive reports it, sent back with a next session allowed.
bool AllowNextSession(ScsiDrive& drive) {
  uint8_t* answer = drive.GetTransferBuffer();
  std::memset(answer, 0, kModeAnswer);
  uint8_t sense[10] = {0x5A, 0x08, kWriteParametersPage};
  SetBigEndian16(sense + 7, kModeAnswer);
  if (drive.ExecCommand(10, sense, kModeAnswer, kDataIn) != 0) return false;
  const uint32_t total = std::min<uint32_t>(GetBigEndian16(answer) + 2u, kModeAnswer);
  // Block descriptors, if the drive sends them despite the request for none, lie between header
  // and page and are skipped; without them the page starts at byte 8.
  const uint32_t at = kModeHeader + GetBigEndian16(answer + 6);
  if (at + 4 > total || (answer[at] & 0x3F) != kWriteParametersPage) return false;
  const uint32_t length = std::min<uint32_t>(answer[at + 1] + 2u, total - at);
  uint8_t page[kModeAnswer];
  // The page is set aside because it moves to byte 8 of the same buffer, where source and target
  // may overlap.
  std::memcpy(page, answer + at, length);
  // Bit 7 (PS) has a meaning only in the drive's answer and is reserved in MODE SELECT.
  page[0] &= 0x3F;
  page[3] = static_cast<uint8_t>((page[3] & 0x3F) | kNextSessionAllowed);
  std::memset(answer, 0, kModeHeader);
  std::memcpy(answer + kModeHeader, page, length);
  uint8_t select[10] = {0x55, 0x10};
  SetBigEndian16(select + 7, static_cast<uint16_t>(kModeHeader + length));
  return drive.ExecCommand(10, select, kModeHeader + length, kDataOut) == 0;
}

bool Close(ScsiDrive& drive, uint8_t function, uint16_t number) {
  uint8_t cdb[10] = {0x5B, 0, function};
  SetBigEndian16(cdb + 4, number);
  return drive.ExecCommand(10, cdb, 0, kNoData) == 0 && ReadyOrWaitUntilReady(drive, kClosePollSeconds);
}

}  // namespace

bool CloseOpenSession(ScsiDrive& drive, const OpenSession& open) {
  if (!AllowNextSession(drive)) return false;
  // The track goes first because a session cannot be closed around an open track; a failure here
  // leaves the session open.
  if (open.begunTrack != 0 && !Close(drive, kCloseTrack, open.begunTrack)) return false;
  return Close(drive, kCloseSession, 0);
}
