// One burn: the disc looked at and the new session's tree built, the image
// written as one track and the session closed, every exit leaving the job
// idle.
#include <windows.h>

#include <memory>

#include "kilnar/app/FileNode.h"
#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/TreeMessages.h"
#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/app/burn/DiagnosticLog.h"
#include "kilnar/app/playlists/CdContent.h"
#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/disc/SessionRecords.h"

namespace {

constexpr uint8_t kTestWriteFlag = 0x02;

// Removes the first entry of the folder shown with exactly this name.
void RemoveFirstNamed(FileNode& folder, const std::string& name) {
  for (size_t i = 0; i < folder.GetCount(); ++i) {
    Node* entry = folder.GetChild(i);
    if (entry->GetName() != name) continue;
    folder.RemoveChild(entry);
    return;
  }
}

}  // namespace

int BurnJob::NameModeOfScheme(uint16_t scheme) {
  if (scheme == 0) return 1;
  if (scheme == 2) return 4;
  return 5;
}

void BurnJob::SetPhase(int16_t phase) {
  m_Phase = phase;
  if (m_PhaseCallback) m_PhaseCallback(phase);
}

bool BurnJob::EndRun(bool result) {
  ForgetSession();
  DeleteImageFile();
  m_Phase = kPhaseIdle;
  m_Busy = false;
  m_CancelRequested = false;
  m_ClosingOpenSession = false;
  // A failed run says why, whatever status the step that failed left.
  if (!result) SetStatus(GetFailureText());
  return result;
}

bool BurnJob::TakeLeftOpenSession() {
  m_ClosingOpenSession = false;
  OpenSession open;
  if (!FindLeftOpenSession(open)) return true;
  if (!m_CloseOpenSession) {
    SetError(kErrorOpenSession);
    SetError(kErrorOpenSession, GetFailureText() + " (Session " + std::to_string(open.number) + ": " +
                                    std::to_string(open.blocks) + " blocks from block " + std::to_string(open.start) +
                                    ".)");
    return false;
  }
  m_ClosingOpenSession = true;
  m_OpenSession = open;
  return true;
}

bool BurnJob::CloseLeftOpenSession() {
  if (!m_ClosingOpenSession || m_Simulation) return true;
  SetStatus("Closing the session a failed burn left open...");
  if (!CloseOpenSession(*m_Recorder, m_OpenSession)) {
    SetErrorFromDevice();
    WriteDiagnosticLog("Fehler beim Fixieren!");
    return false;
  }
  return true;
}

void BurnJob::Cancel() {
  if (m_CancelRequested) return;
  SetStatus("Cancel request registered.");
  m_CancelRequested = true;
  if (m_Image) m_Image->RequestCancel();
  if (m_BuildingImage) m_BuildingImage->RequestCancel();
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
  // The disc is about to change.
  ForgetSession();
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
  // Before anything is written to the disc: a file that fails to open
  // mid-track would leave the disc's session open.
  if (!CheckSourcesReadable()) return EndRun(false);
  // After the last closed session was read, before the new session's
  // address is asked: the new track goes into a session of its own.
  if (!CloseLeftOpenSession()) return EndRun(false);
  if (!m_DirectMode) return EndRun(RecordThroughImageFile());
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

bool BurnJob::CheckSourcesReadable() {
  FileNode* root = m_Image ? m_Image->GetRoot() : nullptr;
  if (!root) {
    SetError(kErrorMissing);
    return false;
  }
  try {
    if (root->CheckReadable(m_CancelRequested)) return true;
    SetError(kErrorCancelled);
  } catch (const SourceNotReadable& unreadable) {
    SetUnreadableSource(unreadable.what(), unreadable.GetCode());
  }
  return false;
}

void BurnJob::SetUnreadableSource(const std::string& path, uint32_t code) {
  std::string text = TreeMessage("ERROR", "ERR_FILENODE_CANNOT_OPEN", {path});
  // Without the message file the path is still named.
  if (text.empty()) text = "A file of the burn cannot be opened for reading: " + path;
  SetError(static_cast<uint16_t>(code != 0 ? code : ERROR_ACCESS_DENIED), text);
}

bool BurnJob::Analyze(CdContent& content) {
  if (!m_Image) {
    SetError(kErrorMissing);
    return false;
  }
  auto fresh = std::make_unique<IsoTrack>();
  SetStatus("Analyzing CD structure...");
  // A session left open is never written into: its track would hide the
  // new one from readers, which find a session by its first track.
  int state = CheckDisc();
  if (state >= 0 && !TakeLeftOpenSession()) state = -1;
  if (state < 0) return false;
  if (m_ClosingOpenSession && m_OpenSession.number <= 1) state = 0;
  SetStatus("Generating file list...");
  SetPhase(kPhaseFileList);
  const int mode = NameModeOfScheme(m_NameScheme);
  fresh->SetNameMode(mode);
  m_BuildingImage = fresh.get();
  const bool built = BuildTree(fresh.get(), content);
  m_BuildingImage = nullptr;
  if (!built) return false;
  if (m_MultisessionMode == 0 || state != 1) {
    m_Image = std::move(fresh);
  } else if (!MergeIntoLastSession(*fresh, content, mode)) {
    return false;
  }
  m_Image->SetVolumeLabel(m_VolumeLabel.c_str());
  return true;
}

bool BurnJob::MergeIntoLastSession(IsoTrack& fresh, CdContent& content, int mode) {
  SetPhase(kPhaseReadingSession);
  SetStatus("Reading last session from CD...");
  m_Image = std::make_unique<IsoTrack>();
  if (!ReadLastSession()) {
    SetStatus("Could not read last session from CD!");
    return false;
  }
  FileNode* root = m_Image->GetRoot();
  if (!root) {
    SetError(kErrorMissing);
    return false;
  }
  // The new session brings its own CD playlist, and its own AUTORUN.INF
  // when autostart is on; without autostart the old one must not start.
  RemoveFirstNamed(*root, "CDPLAYLIST.P4U");
  if (content.GetAutorunInfPath().empty()) RemoveFirstNamed(*root, "AUTORUN.INF");
  m_Image->SetNameMode(mode);
  m_Image->RemapNames(root);
  SetStatus("Merging old and new CD file directories...");
  if (!MergeSessions(m_Image.get(), &fresh, m_MultisessionMode == 1)) return false;
  m_Image->SetNameMode(mode);
  return true;
}
