// One burn: the disc looked at and the new session's tree built, the image
// written as one track and the session closed, every exit leaving the job
// idle.
#include <memory>

#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/recorder/ScsiDevice.h"

namespace {

constexpr uint8_t kTestWriteFlag = 0x02;

// The image's name mode of a name scheme.
int NameModeOfScheme(uint16_t scheme) {
  if (scheme == 0) return 1;
  if (scheme == 2) return 4;
  return 5;
}

}  // namespace

void BurnJob::SetPhase(int16_t phase) {
  m_Phase = phase;
  if (m_PhaseCallback) m_PhaseCallback(phase);
}

bool BurnJob::EndRun(bool result) {
  m_Phase = kPhaseIdle;
  m_Busy = false;
  m_CancelRequested = false;
  return result;
}

void BurnJob::Cancel() {
  if (m_CancelRequested) return;
  SetStatus("Cancel request registered.");
  m_CancelRequested = true;
  if (m_Image) m_Image->RequestCancel();
}

bool BurnJob::Run() {
  if (m_Busy) {
    SetError(kErrorBusy);
    return false;
  }
  m_CancelRequested = false;
  m_Busy = true;
  m_ErrorCode = 0;
  m_StatusText.clear();
  m_Image = std::make_unique<IsoTrack>();
  if (!m_Content) {
    SetError(kErrorMissing);
    return EndRun(false);
  }
  SetStatus("Creating an ISO track...");
  if (!Analyze(*m_Content)) return EndRun(false);
  if (m_CancelRequested) {
    SetError(kErrorCancelled);
    return EndRun(false);
  }
  SetStatus("Recording CD in Track At Once mode...");
  // In a simulation the track is written in test mode throughout, so the
  // recorder neither keeps it nor closes it.
  if (!WriteDirect(m_Recorder, 1, m_Simulation ? kTestWriteFlag : 0)) return EndRun(false);
  if (!m_Simulation) {
    SetPhase(kPhaseClosing);
    SetStatus("Closing current session...\nThis can take a few minutes - please be patient!");
    if (!CloseSession()) return EndRun(false);
  }
  return EndRun(true);
}

bool BurnJob::Analyze(CdContent& content) {
  if (!m_Image) {
    SetError(kErrorMissing);
    return false;
  }
  auto fresh = std::make_unique<IsoTrack>();
  SetStatus("Analyzing CD structure...");
  const int state = CheckDisc();
  if (state < 0) return false;
  SetStatus("Generating file list...");
  SetPhase(kPhaseFileList);
  fresh->SetNameMode(NameModeOfScheme(m_NameScheme));
  // A cancel while the tree is built reaches the image being built.
  m_Image = std::move(fresh);
  if (!BuildTree(m_Image.get(), content)) return false;
  if (m_MultisessionMode != 0 && state == 1) {
    // Merging needs the last session read from the disc.
    SetPhase(kPhaseReadingSession);
    SetStatus("Could not read last session from CD!");
    SetError(kErrorMissing);
    return false;
  }
  m_Image->SetVolumeLabel(m_VolumeLabel.c_str());
  return true;
}
