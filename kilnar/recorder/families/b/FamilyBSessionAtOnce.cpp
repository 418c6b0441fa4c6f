// Drive family B writing a disc at once: the session-at-once page, the
// cue sheet, the blocks before the first track (P1-P5), and the end
// (E1-E4).
#include <windows.h>

#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/disc/CdAddress.h"
#include "kilnar/recorder/disc/CueSheet.h"
#include "kilnar/recorder/families/b/FamilyBRecorders.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

// Opens and closes a disc written at once, with each variation picked by the recorder's member
// entry. PrepareDAO reads the configuration, sends page 05h, then the cue sheet, and lastly has
// the 150 blocks before address 0 written, a step P4 leaves out. The page, the track answer, the
// cue sheet and the zeroed blocks are meant for the same transfer buffer, so each must be used
// before the next is built. EndDAO then flushes the drive or waits out a fixed time.
constexpr int32_t kSessionPregapBlocks = 150;
constexpr uint16_t kSessionPause = 150;

// The settling time after a disc written at once, by the speed code.
DWORD SettlingMilliseconds(int16_t speedCode) {
  if (speedCode == 0) return 130000;
  if (speedCode == 2) return 40000;
  return 70000;
}

}  // namespace

bool FamilyBRecorder::PrepareDAO(const DiscInfo& disc, int) {
  using P = FamilyBMember::PrepareForm;
  const P form = m_Member.prepare;
  if (form != P::P2 && form != P::P5) DebugTrace("%s :: PrepareDAO\n", m_Member.className);
  if (disc.trackCount == 0) return false;
  WriteConfig config;
  if (GetConfig(0, config) != 0) return false;
  const bool fromDrive = form == P::P5;
  uint8_t* page = StartParameterList(fromDrive);
  if (!page) return false;
  page[2] = SessionAtOnceWriteType(config.testWrite != 0);
  page[8] = SessionFormatOfDiscType(disc.discType);
  // Only a page taken from the drive can hold old values here, so bytes 10 to 13 are cleared and
  // the pause is set again.
  if (fromDrive) {
    std::memset(page + 10, 0, 4);
    SetBigEndian16(page + 14, kSessionPause);
  }
  if (SelectParameters(form == P::P3, fromDrive) != 0) return false;
  if (form == P::P3 && !SetSpeed(m_DaoSpeed)) return false;
  // READ TRACK INFORMATION for track FFh: the answer is not evaluated, but a drive that refuses
  // the command stops the preparation before a cue sheet is sent.
  if (form != P::P5) {
    uint8_t cdb[10] = {0x52, 0x01};
    SetBigEndian32(cdb + 2, 0xFF);
    SetBigEndian16(cdb + 7, 28);
    if (ExecCommand(10, cdb, 28, kDataIn) != 0) return false;
  }
  const CueSheetForm cueForm{static_cast<uint8_t>(form == P::P1 ? 0x00 : 0x01)};
  const size_t entries = BuildCueSheet(disc, cueForm, GetTransferBuffer());
  if (entries == 0) {
    SetErrorText("The disc's tracks do not fit into a cue sheet.");
    return false;
  }
  DebugTrace(form == P::P5 ? "Dev_Yamaha401 :: PrepareDAO jasdjhasdjhgasd" : "%s :: PrepareDAO\n", m_Member.className);
  if (SendCueSheet(*this, entries) != 0) return false;
  if (form == P::P5) {
    // The drive writes the 150 blocks before the first track itself.
    uint8_t cdb[12] = {0xAA};
    // As an unsigned address, -150 goes out as FFFFFF6Ah.
    SetBigEndian32(cdb + 2, static_cast<uint32_t>(-kSessionPregapBlocks));
    SetBigEndian32(cdb + 6, kSessionPregapBlocks);
    return ExecCommand(12, cdb, 0, kDataOut) == 0;
  }
  Sleep(5000);
  if (form == P::P2) {
    constexpr uint16_t piece = 25;
    // One zeroed buffer serves all six pieces, at -150, -125 and so on to -25, so nothing has to
    // be refilled while a write is still running.
    std::memset(GetTransferBuffer(), 0, size_t{piece} * kRawBlockSize);
    // Started one after the other without waiting; the transport ends
    // each before it starts the next.
    for (int32_t at = -kSessionPregapBlocks; at < 0; at += piece) {
      SetNoWait();
      Write_1(static_cast<uint32_t>(at), piece, false, kRawBlockSize);
    }
    DebugTrace("PrepareDAO: END\n");
    return true;
  }
  DebugTrace("PrepareDAO: END\n");
  if (form == P::P4) return true;
  constexpr uint16_t piece = 10;
  std::memset(GetTransferBuffer(), 0, size_t{piece} * kRawBlockSize);
  for (int32_t at = -kSessionPregapBlocks; at < 0; at += piece)
    if (Write_1(static_cast<uint32_t>(at), piece, false, kRawBlockSize) != 0) return false;
  return true;
}

bool FamilyBRecorder::EndDAO(const DiscInfo&) {
  using E = FamilyBMember::EndForm;
  switch (m_Member.end) {
    case E::E1:
      DebugTrace("ENDDAO");
      return EndDaoFlush(*this);
    case E::E2: {
      DebugTrace("ENDDAO");
      WriteConfig config;
      if (GetConfig(0, config) != 0) return false;
      const DWORD settle = SettlingMilliseconds(config.speedCode);
      // The drive's answer does not shorten the wait: speed code 2 gives 40000 ms and so 41 rounds
      // of one second.
      for (DWORD waited = 0; waited <= settle; waited += 1000) {
        TestUnitReady();
        Sleep(1000);
      }
      return true;
    }
    case E::E3:
      // Only the second flush decides the result.
      FlushCacheStatus(*this);
      return EndDaoFlush(*this);
    case E::E4:
      DebugTrace("ENDDAO");
      return FlushCacheStatus(*this) == 0;
  }
  return false;
}
