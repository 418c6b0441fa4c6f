// The Plextor line of drive family D: its speed read from the capabilities
// page (or the vendor page 20h), page 05h sent from zero with MODE
// SELECT(10), WRITE(10) at the track's address, the session closed with
// CLOSE TRACK/SESSION and waited for, a disc at once through a cue sheet.
#include <windows.h>

#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/disc/CueSheet.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/families/d/FamilyDRecorders.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/transport/ByteOrder.h"
#include "kilnar/recorder/transport/ScsiCodes.h"

namespace {

// Drives the three recorders of the line through one set of methods, with the differences held in
// a constant member entry for each class. Settings reach the drive as page 05h, which
// StartPageList begins from zero, the caller completes and SelectPageList sends. GetConfig, the
// page list, the cue sheet and the pregap blocks share the transfer buffer, so values needed later
// are copied out before the next step overwrites them. A disc at once runs from PrepareDAO through
// the writes to EndDAO.
constexpr uint16_t kPlextorPregapPiece = 10;

const uint32_t kSpeeds8220[] = {1, 2, 4, 6, 8, 0};
const uint32_t kSpeeds412[] = {1, 2, 4, 0};

const PlextorLineTraces kPlextor8220Traces = {
    "Dev_Plextor8220 :: MODE SENSE retval: %d\n",
    "Dev_Plextor8220 :: GetConfig speed: %d\n",
    "Dev_Plextor8220 :: GetConfig cnf.speed: %d\n",
    {"Dev_Plextor8220 :: SetConfig 1\n", "Dev_Plextor8220 :: SetConfig 2\n", "Dev_Plextor8220 :: SetConfig 3\n"},
    "Dev_Plextor8220 :: SetConfig cnf.speed: %d\n",
    "Dev_Plextor8220 :: SetConfig m_Speed: %d\n",
    {"Dev_Plextor8220 :: FirstWriteAdress: 1\n", "Dev_Plextor8220 :: FirstWriteAdress: 2\n",
     "Dev_Plextor8220 :: FirstWriteAdress: 3\n", "Dev_Plextor8220 :: FirstWriteAdress: 4\n"},
    "Dev_Plextor8220 :: FirstWriteAdress: %d\n",
    "Dev_Plextor8220 :: Write_1( %li, %li, %li )",
    {"Dev_Plextor8220 :: WriteTrack: READ DISC INFORMATION\n", "Dev_Plextor8220 :: WriteTrack: READ TRACK INFORMATION\n",
     "Dev_Plextor8220 :: WriteTrack: GetConfig\n", "Dev_Plextor8220 :: WriteTrack: Mode Select\n"},
};
// Without the speed codes, m_Speed and the address answered.
const PlextorLineTraces kPlextor412Traces = {
    "Dev_Plextor412 :: MODE SENSE retval: %d\n",
    "Dev_Plextor412 :: GetConfig speed: %d\n",
    nullptr,
    {"Dev_Plextor412 :: SetConfig 1\n", "Dev_Plextor412 :: SetConfig 2\n", "Dev_Plextor412 :: SetConfig 3\n"},
    nullptr,
    nullptr,
    {"Dev_Plextor412 :: FirstWriteAdress: 1\n", "Dev_Plextor412 :: FirstWriteAdress: 2\n",
     "Dev_Plextor412 :: FirstWriteAdress: 3\n", "Dev_Plextor412 :: FirstWriteAdress: 4\n"},
    nullptr,
    "Dev_Plextor412 :: Write_1( %li, %li, %li )",
    {"Dev_Plextor412 :: WriteTrack: READ DISC INFORMATION\n", "Dev_Plextor412 :: WriteTrack: READ TRACK INFORMATION\n",
     "Dev_Plextor412 :: WriteTrack: GetConfig\n", "Dev_Plextor412 :: WriteTrack: Mode Select\n"},
};
// The address steps, the writes and the track's steps only.
const PlextorLineTraces kPanasonic7502Traces = {
    nullptr,
    nullptr,
    nullptr,
    {nullptr, nullptr, nullptr},
    nullptr,
    nullptr,
    {"Dev_Panasonic7502 :: FirstWriteAdress: 1\n", "Dev_Panasonic7502 :: FirstWriteAdress: 2\n",
     "Dev_Panasonic7502 :: FirstWriteAdress: 3\n", "Dev_Panasonic7502 :: FirstWriteAdress: 4\n"},
    nullptr,
    "Dev_Panasonic7502 :: Write_1( %li, %li, %li )",
    {"Dev_Panasonic7502 :: WriteTrack: READ DISC INFORMATION\n",
     "Dev_Panasonic7502 :: WriteTrack: READ TRACK INFORMATION\n", "Dev_Panasonic7502 :: WriteTrack: GetConfig\n",
     "Dev_Panasonic7502 :: WriteTrack: Mode Select\n"},
};

// The two lengths belong together: 8 header bytes, 2 bytes of page head and 32h (50) bytes of page
// make a list of 60. With 36h (54) it is 64, as for kPanasonic7502. Changing one without the other
// sends a list that contradicts its own page.
const PlextorLineMember kPlextor8220 = {"Dev_Plextor8220", kSpeeds8220, PlextorLineMember::SpeedRead::Capabilities,
                                        0x32, 60, true, true, true, true, kPlextor8220Traces};
const PlextorLineMember kPlextor412 = {"Dev_Plextor412", kSpeeds412,
                                       PlextorLineMember::SpeedRead::CapabilitiesRounded, 0x32, 60, false, true, true,
                                       true, kPlextor412Traces};
const PlextorLineMember kPanasonic7502 = {"Dev_Panasonic7502", kSpeeds412, PlextorLineMember::SpeedRead::VendorPage20,
                                          0x36, 64, false, false, false, false, kPanasonic7502Traces};

// Passes a class's trace text on, when the class has it.
template <class... Values>
void Trace(const char* text, Values... values) {
  if (!text) return;
  // A text without values is passed as an argument and not as the format, so a percent sign in it
  // would be printed as it stands.
  if constexpr (sizeof...(Values) == 0) DebugTrace("%s", text);
  else DebugTrace(text, values...);
}

// The speed code of a factor the drive reports rounded to the codes it
// has; the record's stays for a factor of 0 or below.
void RoundedSpeedCode(int factor, int16_t& speedCode) {
  // Rounds down: a factor of 3 gives code 1, and 8 gives code 2.
  if (factor >= 4) speedCode = 2;
  else if (factor >= 2) speedCode = 1;
  else if (factor == 1) speedCode = 0;
}

// Codes and factors differ at the low end: factor 1 is code 0, 2 is code 1 and 4 is code 2. From 6
// on, the listed even factors are their own code, so 12 stays 12. A reported 255 counts as 8, and
// whatever has no code, such as 0, 3 or 42, falls back to code 2.
int16_t SpeedCodeOfCapabilities(int factor) {
  if (factor == 1) return 0;
  if (factor == 2) return 1;
  if (factor == 6) return 6;
  if (factor == 8 || factor == 255) return 8;
  if (factor >= 10 && factor <= 40 && factor % 2 == 0) return static_cast<int16_t>(factor);
  return 2;
}

// Works on a page that StartPageList has just cleared, so audio and unknown modes simply keep the
// zeros. In C4h the two top bits allow a further session and the low 4 marks a data track. Mode 3
// sets session format 20h for track 1 only; the low byte of `track` decides, so 0101h counts as
// track 1 too.
void PutTrackSettings(uint8_t* page, uint8_t audioFlag, uint16_t mode, uint16_t track) {
  if (audioFlag == 4) return;  // track mode and block type 0: raw audio
  switch (mode) {
    case 1: page[3] = 0xC4; page[4] = 0x08; break;
    case 2: page[3] = 0xC4; page[4] = 0x0A; page[8] = 0x20; break;
    case 3: page[3] = 0xC4; page[4] = 0x0C; page[8] = (track & 0xFF) == 1 ? 0x20 : 0x00; break;
    default: break;
  }
}

}  // namespace

Dev_Plextor8220::Dev_Plextor8220(ScsiMan* manager) : PlextorLineRecorder(manager, kPlextor8220) {}
Dev_Plextor412::Dev_Plextor412(ScsiMan* manager) : PlextorLineRecorder(manager, kPlextor412) {}
Dev_Panasonic7502::Dev_Panasonic7502(ScsiMan* manager) : PlextorLineRecorder(manager, kPanasonic7502) {}

const uint32_t* PlextorLineRecorder::GetSpeeds() { return SpeedsOrBuiltIn(*this, m_Member.speeds); }

int16_t PlextorLineRecorder::GetConfig(int, WriteConfig& config) {
  uint8_t* answer = GetTransferBuffer();
  if (m_Member.speedRead == PlextorLineMember::SpeedRead::VendorPage20) {
    // The factor is read as a signed byte, so FFh becomes -1 and leaves the record's speed code
    // unchanged.
    SenseModePage(*this, 0x20, 20);
    RoundedSpeedCode(static_cast<int8_t>(answer[18]), config.speedCode);
  } else {
    // Cleared first so that an answer the drive does not give reads as a rate of 0 and not as
    // leftovers of an earlier command.
    std::memset(answer, 0, 38);
    SenseModePage(*this, 0x2A, 38);
    const int retval = SenseModePage(*this, 0x2A, 38);
    Trace(m_Member.traces.modeSenseStatus, retval);
    // The rate is in kilobytes per second, about 176 for single speed: 1408 gives factor 8, and
    // 706 gives 4 with the remainder dropped.
    const int factor = GetBigEndian16(answer + 36) / 176;
    Trace(m_Member.traces.getConfigFactor, factor);
    if (m_Member.speedRead == PlextorLineMember::SpeedRead::Capabilities)
      config.speedCode = SpeedCodeOfCapabilities(factor);
    else if (factor != 0)
      RoundedSpeedCode(factor, config.speedCode);
    Trace(m_Member.traces.getConfigCode, static_cast<int>(config.speedCode));
  }
  // This answer replaces the speed page in the buffer, which is why the speed code is settled
  // above. The offsets below count 8 header bytes and an 8-byte block descriptor, so the page
  // starts at 16: answer[18] is its byte 2 and answer[30] its byte 14. On failure the speed code
  // may already have changed, while the other fields have not.
  const int16_t status = SenseModePage(*this, 0x05, 72);
  if (status != 0) return status;
  const uint8_t medium = answer[2];
  config.testWrite = (answer[18] >> 4) & 1;
  config.blockSize = static_cast<uint16_t>(GetBigEndian24(answer + 13));
  config.mediumFlags[0] = (medium >> 7) & 1;
  config.mediumFlags[1] = (medium >> 2) & 1;
  config.mediumFlags[2] = (answer[3] & 0x04) ? 0 : 1;
  config.mediumFlags[3] = (medium >> 6) & 1;
  const int kind = medium & 0x03;
  // The two bits are taken as a signed number: 0 and 1 stay, 2 becomes -2 and 3 becomes -1.
  config.mediumKind = static_cast<int16_t>(kind >= 2 ? kind - 4 : kind);
  // From blocks to whole seconds at 75 blocks each: 150 gives 2, and 149 gives 1. SetConfig
  // multiplies back.
  config.pauseLength = static_cast<uint16_t>(GetBigEndian16(answer + 30) / 75);
  return 0;
}

// Clears the whole 64 bytes even when 60 are sent, and puts the page right behind the 8-byte
// header, without a block descriptor. This destroys any answer still in the buffer, so callers run
// GetConfig first. The returned pointer is good only until the buffer is used again.
uint8_t* PlextorLineRecorder::StartPageList(uint8_t writeType) {
  uint8_t* list = GetTransferBuffer();
  std::memset(list, 0, 64);
  uint8_t* page = list + 8;
  page[0] = 0x05;
  page[1] = m_Member.pageLength;
  page[2] = writeType;
  return page;
}

int16_t PlextorLineRecorder::SelectPageList() {
  uint8_t cdb[10] = {0x55, 0x10};
  cdb[8] = m_Member.listLength;
  return ExecCommand(10, cdb, m_Member.listLength, kDataOut);
}

// Reads the drive's settings first and gives up with that status if it cannot. The page is sent
// before the speed is set, so a refused speed returns -1 with the new page already in the drive.
int16_t PlextorLineRecorder::SetConfig(const WriteConfig& config, uint16_t) {
  const PlextorLineTraces& traces = m_Member.traces;
  Trace(traces.setConfigStep[0]);
  WriteConfig current;
  if (const int16_t status = GetConfig(0, current); status != 0) return status;
  Trace(traces.setConfigStep[1]);
  // Write type 1 is track at once; 10h adds the test-write bit.
  uint8_t* page = StartPageList(static_cast<uint8_t>(0x01 | (config.testWrite ? 0x10 : 0)));
  // A pause of 2 seconds is sent as 150 blocks.
  SetBigEndian16(page + 14, static_cast<uint16_t>(config.pauseLength * 75u));
  if (SelectPageList() != 0) return -1;
  Trace(traces.setConfigStep[2]);
  Trace(traces.setConfigCode, static_cast<int>(config.speedCode));
  const int16_t applied = ApplySpeedCode(config.speedCode);
  Trace(traces.setConfigFactor, static_cast<int>(m_Speed));
  return applied;
}

bool PlextorLineRecorder::BlankDisc() { return m_Member.canBlank ? ::BlankDisc(*this) : ScsiDevice::BlankDisc(); }

bool PlextorLineRecorder::BlankSession() {
  return m_Member.canBlank ? ::BlankSession(*this) : ScsiDevice::BlankSession();
}

int32_t PlextorLineRecorder::FirstWriteAdress(int, int, int, int) {
  const PlextorLineTraces& traces = m_Member.traces;
  Trace(traces.firstWriteStep[0]);
  if (TestUnitReady() != 0) return -1;
  Trace(traces.firstWriteStep[1]);
  uint8_t information[10] = {0x51};
  information[8] = 34;
  // The result is not looked at here; READ TRACK INFORMATION below decides whether there is an
  // address.
  ExecCommand(10, information, 34, kDataIn);
  Trace(traces.firstWriteStep[2]);
  if (m_Member.blankStartsAtZero) std::memset(GetTransferBuffer(), 0, 28);
  uint8_t cdb[10] = {0x52, 0x01};
  cdb[5] = 0xFF;
  cdb[8] = 28;
  // Byte 12 of the sense data is the additional sense code. A refusal for the track's mode is
  // answered as address 0; another failure gives -1.
  if (ExecCommand(10, cdb, 28, kDataIn) != 0) return GetSenseData()[12] == kIllegalModeForTrack ? 0 : -1;
  Trace(traces.firstWriteStep[3]);
  auto next = static_cast<int32_t>(GetBigEndian32(GetTransferBuffer() + 12));
  // A next address of -150 lies at the start of the first pregap; callers get 0, where the first
  // track's own data begins.
  if (m_Member.blankStartsAtZero && next == -150) next = 0;
  Trace(traces.firstWriteAddress, static_cast<int>(next));
  return next;
}

// Address, length and test-write arguments are ignored: the test write comes from the drive's
// current configuration. The two information commands run for their status alone, and a failure of
// either ends the method before page 05h is touched.
int16_t PlextorLineRecorder::WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t track, uint32_t, uint32_t,
                                        uint32_t, uint32_t, uint8_t) {
  const PlextorLineTraces& traces = m_Member.traces;
  Trace(traces.writeTrackStep[0]);
  uint8_t information[10] = {0x51};
  information[8] = 34;
  if (const int16_t status = ExecCommand(10, information, 34, kDataIn); status != 0) return status;
  Trace(traces.writeTrackStep[1]);
  uint8_t invisible[10] = {0x52, 0x01};
  invisible[5] = 0xFF;
  invisible[8] = 28;
  if (const int16_t status = ExecCommand(10, invisible, 28, kDataIn); status != 0) return status;
  Trace(traces.writeTrackStep[2]);
  WriteConfig current;
  if (const int16_t status = GetConfig(0, current); status != 0) return status;
  uint8_t* page = StartPageList(static_cast<uint8_t>(0x01 | (current.testWrite ? 0x10 : 0)));
  page[15] = 0x96;  // a pause of 150 blocks
  // Must follow StartPageList, which would wipe these settings.
  PutTrackSettings(page, audioFlag, mode, track);
  Trace(traces.writeTrackStep[3]);
  return SelectPageList();
}

int16_t PlextorLineRecorder::Write_1(uint32_t address, uint16_t count, bool, uint16_t blockSize) {
  // The cast through a signed type lets a pregap address show as -150 in the trace and not as
  // 4294967146.
  Trace(m_Member.traces.write, static_cast<long>(static_cast<int32_t>(address)), static_cast<long>(count),
        static_cast<long>(blockSize));
  return Write10(*this, address, count, blockSize);
}

// Members with `flushTwice` report success whatever the drive answers; the others pass the flush
// status on.
int16_t PlextorLineRecorder::FlushCache(int, int, uint16_t, uint32_t, uint8_t, uint8_t) {
  if (!m_Member.flushTwice) return FlushCacheStatus(*this);
  FlushCacheStatus(*this);
  FlushCacheStatus(*this);
  return 0;
}

int16_t PlextorLineRecorder::Fixation(uint32_t, uint32_t, uint32_t, uint32_t) {
  // Byte 1 asks for an immediate return and byte 2 for closing the session. The command therefore
  // ends before the close does, and the wait below is what shows that the drive has finished.
  const uint8_t cdb[10] = {0x5B, 0x01, 0x02};
  // A close the drive refuses leaves the session open: that is a failure.
  if (const int16_t status = ExecCommand(10, cdb, 0, kNoData); status != 0) return status;
  return WaitUntilReady(*this, kFixationPollSeconds) ? 0 : -1;
}

bool PlextorLineRecorder::PrepareDAO(const DiscInfo& disc, int) {
  if (disc.trackCount == 0) return false;
  uint8_t information[10] = {0x51};
  information[8] = 34;
  uint8_t invisible[10] = {0x52, 0x01};
  invisible[5] = 0xFF;
  invisible[8] = 28;
  WriteConfig current;
  // GetConfig runs last and only when both commands succeeded; its test-write setting goes into
  // the write type of the page below.
  if (ExecCommand(10, information, 34, kDataIn) != 0 || ExecCommand(10, invisible, 28, kDataIn) != 0 ||
      GetConfig(0, current) != 0)
    return false;
  uint8_t* page = StartPageList(SessionAtOnceWriteType(current.testWrite != 0));
  page[8] = SessionFormatOfDiscType(disc.discType);
  if (SelectPageList() != 0) return false;
  if (m_Member.settleAndIgnorePregap) Sleep(kSettleMilliseconds);
  DebugTrace("Dev_Yamaha400 :: PrepareDAO");
  const CueSheetForm form{0x00, false, true, true};
  // The sheet is built over the page list in the same buffer, so the list has to be sent by now.
  const size_t entries = BuildCueSheet(disc, form, GetTransferBuffer());
  if (entries == 0 || SendCueSheet(*this, entries) != 0) return false;
  // Wipes the cue sheet, which would otherwise go onto the disc as pregap data.
  std::memset(GetTransferBuffer(), 0, size_t{kPlextorPregapPiece} * kRawBlockSize);
  // Fifteen pieces of 10 blocks, from -150 to -10, so the last one ends right before address 0.
  for (int32_t at = -150; at < 0; at += kPlextorPregapPiece) {
    const int16_t status = Write_1(static_cast<uint32_t>(at), kPlextorPregapPiece, false, kRawBlockSize);
    if (status != 0 && !m_Member.settleAndIgnorePregap) return false;
  }
  return true;
}

bool PlextorLineRecorder::EndDAO(const DiscInfo&) {
  // Without `flushTwice` the one flush decides whether the disc counts as finished.
  if (!m_Member.flushTwice) return FlushCacheStatus(*this) == 0;
  FlushCacheStatus(*this);
  FlushCacheStatus(*this);
  return true;
}
