// The last stages of a burn in direct mode: the recorder configured, the
// image streamed straight into it as one track-at-once data track, and
// the session closed.
#include <span>

#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/app/burn/DiagnosticLog.h"
#include "kilnar/app/burn/SpeedCode.h"
#include "kilnar/recorder/device/ScsiDevice.h"

// Reads the recorder's current configuration, changes three fields and writes the whole record
// back, so every other setting keeps the value the recorder reported. Either call counts as failed
// on any nonzero result.
bool BurnJob::PrepareWriteConfig() {
  if (!m_Recorder) {
    SetError(kErrorNoRecorder);
    WriteDiagnosticLog("Config: Kein Recorder");
    return false;
  }
  WriteConfig config;
  if (m_Recorder->GetConfig(0, config) != 0) {
    SetErrorFromDevice();
    WriteDiagnosticLog("Fehler beim Zurückholen der Config");
    return false;
  }
  config.speedCode = SpeedCodeOfFactor(m_Speed);
  config.testWrite = m_Simulation ? 1 : 0;
  config.blockSize = 2048;
  if (m_Recorder->SetConfig(config, 0) != 0) {
    SetErrorFromDevice();
    WriteDiagnosticLog("Fehler beim Zurückschreiben der Config");
    return false;
  }
  return true;
}

// Gives -1 for a missing recorder or one that is not ready, which WriteDirect treats as a device
// error.
int32_t BurnJob::GetTrackStartAddress(ScsiDevice* recorder) {
  if (!recorder || recorder->TestUnitReady() != 0) return -1;
  if (!m_Image) return recorder->FirstWriteAdress(0, 1, 0, 0);
  return recorder->FirstWriteAdress(m_Image->GetTrackKind() == 1 ? 4 : 0, m_Image->GetWriteOption(), 0, 0);
}

// The order matters: the image is sized first, then room is checked and the recorder configured,
// and only then is the start address asked and the track opened. Until StartTrack a failure can
// simply return; once CreateImage has begun, a failure must also end the track.
bool BurnJob::WriteDirect(ScsiDevice* recorder, uint16_t track, uint8_t flags) {
  if (!recorder || track == 0 || !m_Image) {
    SetError(kErrorMissing);
    return false;
  }
  if (!WaitUntilReady(6, 10000, true)) {
    if (m_ErrorCode != kErrorCancelled) WriteDiagnosticLog("Recorder nicht bereit");
    return false;
  }
  // A tree that cannot become an image sizes as 0: nothing is sent then.
  const uint32_t blocks = m_Image->CalcImageSize();
  if (!CheckRoomAndConfigure(*recorder, blocks)) return false;
  const int32_t start = GetTrackStartAddress(recorder);
  if (start < 0) {
    SetErrorFromDevice();
    return false;
  }
  SetPhase(kPhaseWritingTrack);
  // Clears old sense data, so that a nonzero sense key after a failed CreateImage comes from this
  // track and not from an earlier command.
  recorder->ClearSense();
  const auto mode = static_cast<uint16_t>(m_Image->GetWriteOption() & 0xFF);
  if (!recorder->StartTrack(blocks, track, mode, 0, 0, flags, m_Progress)) {
    SetErrorFromDevice();
    return false;
  }
  // The image is built in the recorder's own transfer buffer, which this span only borrows.
  const std::span<uint8_t> buffer(recorder->GetTransferBuffer(), ScsiDrive::kTransferBufferSize);
  if (!m_Image->CreateImage(*recorder, static_cast<uint32_t>(start), buffer, false, kByteLimit)) {
    // The failing write's sense names the fault; the track is still ended.
    if (m_CancelRequested) SetError(kErrorCancelled);
    else if ((recorder->GetSenseData()[2] & 0x0F) != 0) SetErrorFromDevice();
    else SetError(kErrorMissing, m_Image->FailureText());
    // The error is set before this call because EndTrack is a further device command and could
    // replace the sense data. Its result is ignored, as the run has already failed.
    recorder->EndTrack(track, flags, 0);
    recorder->ClearErrorText();
    return false;
  }
  if (!recorder->EndTrack(track, flags, 0)) {
    SetErrorFromDevice();
    return false;
  }
  if (m_Progress) m_Progress(100);
  SetPhase(kPhaseWritingTrack);
  return true;
}

// Zero blocks means the image could not be sized, and its own failure text is passed on. An image
// that fills the free blocks exactly is accepted.
bool BurnJob::CheckRoomAndConfigure(ScsiDevice& recorder, uint32_t blocks) {
  if (blocks == 0) {
    SetError(kErrorMissing, m_Image ? m_Image->FailureText() : std::string());
    return false;
  }
  const uint32_t free = recorder.GetFreeBlocks();
  if (free < blocks) {
    SetTooFewBlocks(blocks, free);
    return false;
  }
  return PrepareWriteConfig();
}

void BurnJob::SetTooFewBlocks(uint32_t needed, uint32_t free) {
  SetError(kErrorTooFewBlocks);
  // Megabytes rounded up for what is needed and down for what is free, so
  // that the two never read alike.
  constexpr uint32_t kBlocksPerMegabyte = 512;
  // The first SetError makes GetFailureText return the plain sentence, whose last character is cut
  // to append the figures. With 1025 blocks needed and 1024 free it reads 3 MB needed, 2 MB free.
  SetError(kErrorTooFewBlocks, GetFailureText().substr(0, GetFailureText().size() - 1) + ": " +
                                   std::to_string((needed + kBlocksPerMegabyte - 1) / kBlocksPerMegabyte) +
                                   " MB needed, " + std::to_string(free / kBlocksPerMegabyte) + " MB free.");
}

bool BurnJob::CloseSession() {
  // A simulated burn leaves no session to close, so this succeeds without touching the recorder.
  if (m_Simulation) return true;
  if (!m_Recorder) {
    WriteDiagnosticLog("Rekorder nicht bereit beim Fixieren");
    SetErrorFromDevice();
    return false;
  }
  if (m_Progress) m_Progress(10);
  SetPhase(kPhaseClosing);
  if (m_Recorder->Fixation(0, 1, 8, 1) != 0) {
    SetErrorFromDevice();
    WriteDiagnosticLog("Fehler beim Fixieren!");
    return false;
  }
  if (m_Progress) m_Progress(100);
  SetPhase(kPhaseClosing);
  return true;
}
