// The page-05 recorders' disc-at-once start: the session-at-once page,
// the cue sheet and the 150 blocks before the first track. Both lines
// share it; the shadow line reads the disc information and sets the
// track speed on the way.
#include <windows.h>

#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/disc/CdAddress.h"
#include "kilnar/recorder/disc/CueSheet.h"
#include "kilnar/recorder/families/pagefive/PageFiveRecorders.h"
#include "kilnar/recorder/messages/DebugTrace.h"

namespace {

// Readies a drive to take a whole disc in one pass and gives up with false at the first checked
// step that fails. The write parameters are selected before the cue sheet goes out, and the sheet
// before any block. Sheet and pregap use the same buffer, so it is cleared only once the sheet has
// been sent.
constexpr uint16_t kPageFivePregapPiece = 10;

}  // namespace

bool PageFiveRecorder::PrepareDAO(const DiscInfo& disc, int) {
  if (disc.trackCount == 0) return false;
  WriteConfig config;
  if (GetConfig(0, config) != 0) return false;
  DebugTrace("Speed: %d", config.speedCode);
  const bool shadowLine = m_Member.IsShadowLine();
  if (shadowLine) ReadDiscInformationTwice();
  uint8_t* list = StartWriteParameters(256);
  list[10] = SessionAtOnceWriteType(config.testWrite != 0);
  list[16] = SessionFormatOfDiscType(disc.discType);
  if (SelectWriteParameters() != 0) return false;
  // The sleeps block the calling thread, for 8 seconds in all or 13 on the shadow line.
  Sleep(3000);
  if (shadowLine) {
    SetTrackSpeed(config.speedCode);
    Sleep(5000);
  }
  if (ReadInvisibleTrack() != 0) return false;
  DebugTrace("PrepareDAO\n");
  const size_t entries = BuildCueSheet(disc, CueSheetForm{m_Member.firstPregapForm}, GetTransferBuffer());
  if (entries == 0) {
    SetErrorText("The disc's tracks do not fit into a cue sheet.");
    return false;
  }
  if (SendCueSheet(*this, entries) != 0) return false;
  Sleep(5000);
  if (m_Member.writesDaoPregap) {
    std::memset(GetTransferBuffer(), 0, size_t{kPageFivePregapPiece} * kRawBlockSize);
    for (uint32_t written = 0; written < kFirstPregapBlocks; written += kPageFivePregapPiece) {
      // Addresses run from -150 in steps of ten up to -10. Each write sends a full piece, so the
      // piece size must divide the pregap evenly or the last write would run into the first track.
      const int32_t address = static_cast<int32_t>(written) - static_cast<int32_t>(kFirstPregapBlocks);
      if (Write_1(static_cast<uint32_t>(address), kPageFivePregapPiece, false, kRawBlockSize) != 0) return false;
    }
  }
  DebugTrace("PrepareDAO: END\n");
  return true;
}

bool PageFiveRecorder::EndDAO(const DiscInfo&) { return EndDaoFlush(*this); }
