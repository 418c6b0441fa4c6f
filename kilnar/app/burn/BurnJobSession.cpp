// The disc's last session read into an image: the recorder made ready and
// set to 2048-byte blocks, the session found, its volume descriptors taken
// over, then its tree read by the session reader. A read is kept until
// the disc may have changed.
#include <windows.h>

#include <cstring>
#include <memory>
#include <span>

#include "kilnar/app/FileNode.h"
#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/app/burn/DiagnosticLog.h"
#include "kilnar/app/burn/SessionTreeReader.h"
#include "kilnar/app/playlists/Transliteration.h"
#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/disc/SessionRecords.h"
#include "kilnar/recorder/time/SleepSeconds.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

constexpr uint32_t kSessionBlock = 2048;
constexpr uint32_t kFirstDescriptor = 16;
// Bounds the descriptor scan on a disc without a terminator: blocks 16 to 55 of the session at
// most.
constexpr uint32_t kDescriptorBlocks = 40;
// Five attempts with a pause before each but the first wait 4 x 500 ms, or two seconds, on an
// unreadable block.
constexpr int kReadAttempts = 5;
constexpr uint32_t kAttemptPauseMs = 500;
// The fourth failed test gives up without a further pause, so a drive that never gets ready costs
// three pauses of 10 seconds.
constexpr int kReadyTests = 4;
constexpr uint32_t kReadyPauseMs = 10000;
constexpr uint8_t kPrimaryType = 1;
constexpr uint8_t kSupplementaryType = 2;
constexpr uint8_t kTerminatorType = 255;

// A supplementary descriptor is Joliet's when its escape sequence names
// one of the three UCS-2 levels.
bool IsJolietDescriptor(const uint8_t* sector) {
  return sector[88] == '%' && sector[89] == '/' && (sector[90] == '@' || sector[90] == 'C' || sector[90] == 'E');
}

// On success the block lies in the recorder's transfer buffer, where the caller must use it before
// the next read.
bool ReadWithRetries(ScsiDevice& recorder, uint32_t address) {
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    if (attempt > 0) WaitMilliseconds(kAttemptPauseMs);
    if (recorder.Read_1(address, 1, kSessionBlock) == 0) return true;
  }
  return false;
}

}  // namespace

// Refuses a session that is still open or holds a second written track, and otherwise may lower
// session.end to what was really recorded. Records the drive cannot supply do not cause a refusal.
bool BurnJob::CheckSessionTrack(ScsiDevice& recorder, uint16_t track, SessionExtent& session) {
  TrackRecord record;
  // A drive of an older command set tells nothing of this: the table of
  // contents and the tree's own checks bound the read then.
  if (!ReadTrackRecord(recorder, track, record)) return true;
  LastSessionRecord last;
  if (ReadLastSessionRecord(recorder, last) && last.open && record.session == last.number) {
    SetError(kErrorMissing, std::string(kSessionNotRead) + " The session of track " + std::to_string(track) +
                                " was never closed: a burn that failed left it open.");
    return false;
  }
  // Readers find a session's files through its first track: a second one
  // (a track written into a session left open) is hidden behind it.
  TrackRecord next;
  if (ReadTrackRecord(recorder, track + 1u, next) && next.session == record.session && !next.blank) {
    SetError(kErrorMissing, std::string(kSessionNotRead) + " Its session holds more than one track, from track " +
                                std::to_string(track) + " on.");
    return false;
  }
  // The end is exclusive, hence the one added: a last recorded block of 999 gives an end of 1000.
  // The limit is only ever lowered here.
  if (record.lastRecordedKnown && static_cast<uint32_t>(record.lastRecorded) + 1 < session.end)
    session.end = static_cast<uint32_t>(record.lastRecorded) + 1;
  return true;
}

void BurnJob::SetErrorFromSense(const ScsiDrive& recorder) {
  // The low four bits of sense byte 2 are the sense key, so each key gets its own code: key 3
  // becomes kErrorDevice + 3.
  SetError(static_cast<uint16_t>(kErrorDevice + (recorder.GetSenseData()[2] & 0x0F)));
}

void BurnJob::ForgetSession() {
  m_SessionKnown = false;
  m_Session.reset();
}

// Returns true even when no descriptor was found; the caller must test primary for 0. No real
// address can be 0, since the scan starts 16 blocks into the session. If several descriptors of a
// kind are accepted, the last one counts.
bool BurnJob::ScanDescriptors(ScsiDevice& recorder, IsoTrack& image, uint32_t start, uint32_t end, uint32_t& primary,
                              uint32_t& joliet) {
  primary = joliet = 0;
  // The descriptors begin after the session's 16 system-area blocks, whose
  // bytes are any program's own.
  for (uint32_t block = 0; block < kDescriptorBlocks; ++block) {
    if (m_CancelRequested) {
      SetError(kErrorCancelled);
      return false;
    }
    const uint32_t address = start + kFirstDescriptor + block;
    if (address >= end) break;
    if (!ReadWithRetries(recorder, address)) {
      SetErrorFromSense(recorder);
      WriteDiagnosticLog("Prepare: Read_1-Error");
      return false;
    }
    // A view of the transfer buffer, not a copy: it is valid only until the next pass reads
    // another block.
    const std::span<const uint8_t> sector(recorder.GetTransferBuffer(), kSessionBlock);
    if (sector[0] == kPrimaryType && image.ReadPrimaryDescriptor(sector)) primary = address;
    else if (sector[0] == kSupplementaryType && IsJolietDescriptor(sector.data()) && image.ReadJolietDescriptor(sector))
      joliet = address;
    if (sector[0] == kTerminatorType) break;
  }
  return true;
}

// Fills the given image from the disc in stages, each relying on the one before: drive ready,
// block size set, session located and bounded, descriptors scanned, path tables located, tree
// read. On failure the error is set and the image may be partly filled.
bool BurnJob::ReadSessionTree(ScsiDevice* recorder, IsoTrack* image) {
  if (!recorder || !image) {
    SetError(kErrorMissing);
    return false;
  }
  for (int test = 1; recorder->TestUnitReady() != 0; ++test) {
    if (test == kReadyTests) {
      SetErrorFromSense(*recorder);
      WriteDiagnosticLog("CD not ready");
      return false;
    }
    WaitMilliseconds(kReadyPauseMs);
  }
  WriteConfig config;
  if (recorder->GetConfig(0, config) != 0) {
    SetErrorFromSense(*recorder);
    WriteDiagnosticLog("GetConfig-Error");
    return false;
  }
  config.blockSize = kSessionBlock;
  if (recorder->SetConfig(config, 0) != 0) {
    SetErrorFromSense(*recorder);
    WriteDiagnosticLog("SetConfig-Error");
    return false;
  }
  int32_t start = -1;
  const uint16_t track = recorder->GetLastSessionStart(start);
  int32_t trackStart = 0, trackLength = 0;
  bool audio = false, data = false;
  // The session's written blocks bound every structure read from it.
  if (track < 1 || track > 99 || start < 0 ||
      !recorder->GetTrackInfo(track, trackStart, trackLength, audio, data) || trackStart != start ||
      trackLength <= 0) {
    // Tells a disc whose first session was never closed from one whose table of contents is of no
    // use, so that the message fits.
    OpenSession open;
    if (FindOpenSession(*recorder, open) && open.number == 1)
      SetError(kErrorMissing, std::string(kSessionNotRead) + " No session on this CD is closed: a burn that failed left "
                                                         "session 1 open.");
    else
      SetError(kErrorMissing, std::string(kSessionNotRead) + " The CD's table of contents names no session to read.");
    return false;
  }
  SessionExtent session;
  session.start = static_cast<uint32_t>(start);
  session.end = session.start + static_cast<uint32_t>(trackLength);
  // Must come before the scan, as it may shorten the extent that bounds all later reads.
  if (!CheckSessionTrack(*recorder, track, session)) return false;
  uint32_t primary = 0, joliet = 0;
  if (!ScanDescriptors(*recorder, *image, session.start, session.end, primary, joliet)) return false;
  if (primary == 0) {
    SetError(kErrorNoDescriptor);
    return false;
  }
  // A Joliet tree is used only when the disc has one and name scheme 1 is chosen; otherwise the
  // ISO names are read.
  session.joliet = joliet != 0 && m_NameScheme == 1;
  image->SetNameMode(session.joliet ? 5 : 4);
  // The scan may have read further blocks into the transfer buffer since, so the primary
  // descriptor is fetched again.
  if (recorder->Read_1(primary, 1, kSessionBlock) != 0) {
    SetErrorFromSense(*recorder);
    WriteDiagnosticLog("IsoLba: Read-Error");
    return false;
  }
  // Bytes 132 and 140 of a descriptor hold the path table's size and the block of its
  // little-endian copy. Both are taken before the Joliet descriptor overwrites the buffer.
  session.pathTableSize = GetLittleEndian32(recorder->GetTransferBuffer() + 132);
  session.pathTableSector = GetLittleEndian32(recorder->GetTransferBuffer() + 140);
  if (session.joliet) {
    if (recorder->Read_1(joliet, 1, kSessionBlock) != 0) {
      SetErrorFromSense(*recorder);
      WriteDiagnosticLog("JolietLba-Error");
      return false;
    }
    session.jolietPathTableSize = GetLittleEndian32(recorder->GetTransferBuffer() + 132);
    session.jolietPathTableSector = GetLittleEndian32(recorder->GetTransferBuffer() + 140);
  }
  SessionTreeReader::Job job{[this] { return m_CancelRequested; }, [this](int percent) { ReportProgress(percent); }};
  SessionTreeReader reader(*recorder, *image, session, std::move(job));
  if (!reader.Read()) {
    // The reader leaves code 0 only when a device read failed, so the sense data holds the cause.
    // Other failures carry a code and sometimes a reason.
    if (reader.GetErrorCode() == 0) SetErrorFromSense(*recorder);
    else if (reader.GetReason().empty()) SetError(reader.GetErrorCode());
    else SetError(reader.GetErrorCode(), std::string(kSessionNotRead) + " " + reader.GetReason());
    return false;
  }
  ReportProgress(100);
  return true;
}

// Replaces m_Image with a copy of the disc's last session, reading the disc only when no result is
// kept. Failures are kept too, so asking again repeats the error without another long read.
bool BurnJob::ReadLastSession() {
  if (!m_Image) {
    SetError(kErrorMissing);
    return false;
  }
  if (!IsDiscReady()) {
    ForgetSession();
    SetErrorFromDevice();
    return false;
  }
  // The name scheme decides whether the Joliet tree is read, so a result kept under another scheme
  // cannot be reused.
  if (!m_SessionKnown || m_SessionScheme != m_NameScheme) {
    auto read = std::make_unique<IsoTrack>();
    const bool ok = ReadSessionTree(m_Recorder, read.get());
    // A cancelled read is no answer about the disc.
    m_SessionKnown = ok || m_ErrorCode != kErrorCancelled;
    m_SessionScheme = m_NameScheme;
    m_SessionError = ok ? 0 : m_ErrorCode;
    m_Session = ok ? std::move(read) : nullptr;
  }
  if (!m_Session) {
    SetError(m_SessionError);
    return false;
  }
  // Callers rename and remove nodes in m_Image, so they get a clone and the kept session stays as
  // it was read.
  std::unique_ptr<Node> copy = m_Session->Clone();
  m_Image.reset(static_cast<IsoTrack*>(copy.release()));
  return true;
}

// Borrows m_Image as working space and leaves it empty, so an image held there before is lost once
// the disc is read. A session that cannot be read counts as not holding the folder.
bool BurnJob::FolderExistsOnDisc(const std::string& name) {
  if (CheckDisc() == 0) return false;
  m_Image = std::make_unique<IsoTrack>();
  bool exists = false;
  if (ReadLastSession()) {
    if (FileNode* root = m_Image->GetRoot()) {
      // Both names as the burn would have them when it merges.
      m_Image->SetNameMode(NameModeOfScheme(m_NameScheme));
      m_Image->RemapNames(root);
      FileNode folder;
      folder.GetNames().SetLongName(Transliterated(name));
      // The name goes through the same mapping as the disc's names, since the two would otherwise
      // not compare as they do in a merge.
      m_Image->RemapNodeName(&folder, true);
      exists = FindMergePartner(*root, folder) >= 0;
    }
  }
  m_Image.reset();
  return exists;
}
