// What a drive of the MMC command set tells of its disc's sessions and
// tracks (READ DISC INFORMATION, READ TRACK INFORMATION): the state of the
// last session, one track's session, start and written blocks, and a
// session that was begun and never closed. A drive of an older command
// set does not answer; the callers then know what the table of contents
// says and nothing more. Answers are untrusted: fields outside a disc's
// addresses or track numbers count as no answer.
#pragma once

#include <cstdint>

class ScsiDrive;

// The track to be written next, in READ TRACK INFORMATION.
constexpr uint32_t kNextTrack = 0xFF;

struct TrackRecord {
  uint16_t number = 0;
  uint16_t session = 0;
  int32_t start = 0;
  // Nothing is written in the track yet.
  bool blank = false;
  // The track's last written block, when the drive names it.
  bool lastRecordedKnown = false;
  int32_t lastRecorded = 0;
  // Where the next block of the track would go, when the drive names it.
  bool nextWritableKnown = false;
  int32_t nextWritable = 0;
};
bool ReadTrackRecord(ScsiDrive& drive, uint32_t track, TrackRecord& record);

struct LastSessionRecord {
  uint16_t number = 0;
  // Begun and not closed: it takes further tracks.
  bool open = false;
  uint16_t firstTrack = 0;
  // Its last track, the one to be written included.
  uint16_t lastTrack = 0;
};
bool ReadLastSessionRecord(ScsiDrive& drive, LastSessionRecord& session);

// A session that holds written blocks and was never closed, as a burn
// that failed leaves it: tracks closed in it, or a track begun.
struct OpenSession {
  uint16_t number = 0;
  uint16_t firstTrack = 0;
  int32_t start = 0;
  uint32_t blocks = 0;
  // The track begun and never closed, 0 when every track of it is closed.
  uint16_t begunTrack = 0;
};
// True when the disc's last session is such a session.
bool FindOpenSession(ScsiDrive& drive, OpenSession& open);
// Closes such a session so that the disc takes a new one after it: the
// write parameters ask for a next session, the begun track is closed,
// then the session; waits (bounded) until the drive is ready again.
bool CloseOpenSession(ScsiDrive& drive, const OpenSession& open);
