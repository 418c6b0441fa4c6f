/*
 * Keeps the settings of a burn and puts the dialog's questions and tray commands to the chosen
 * recorder. The manager must be created before SelectNextRecorder can find a drive; the drive it
 * picks is owned through one pointer and used through a second of the recorder type, and the two
 * change together. CheckDisc and ReadDiscLabel wait on IsDiscReady, which also drops the session
 * read earlier when the drive is not ready. Failures that are given a code pass through SetError.
 */
#include "kilnar/app/burn/BurnJob.h"

#include <windows.h>

#include <cstring>

#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/RunFolder.h"
#include "kilnar/app/burn/DiagnosticLog.h"
#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/disc/SessionRecords.h"
#include "kilnar/recorder/factory/ScsiMan.h"
#include "kilnar/recorder/time/SleepSeconds.h"
#include "kilnar/recorder/transport/AspiTarget.h"

namespace {

// Vendor, product and revision follow one another in the INQUIRY data from byte 8: 8 + 16 + 4 = 28
// characters.
constexpr size_t kNameOffset = 8;
constexpr size_t kNameLength = 28;

}  // namespace

BurnJob::BurnJob() = default;

bool BurnJob::RefusedWhileBusy() {
  if (!m_Busy) return false;
  SetError(kErrorBusy);
  return true;
}

// The order matters: the plain pointer is cleared before its object is freed, and the recorder
// goes before the manager that created it.
BurnJob::~BurnJob() {
  DeleteImageFile();
  m_Image.reset();
  m_Recorder = nullptr;
  m_RecorderObject.reset();
  m_Manager.reset();
}

bool BurnJob::SetSpeed(uint16_t factor) {
  if (RefusedWhileBusy()) return false;
  m_Speed = factor < 1 ? 1 : factor;
  return true;
}

bool BurnJob::SetSimulation(bool on) {
  if (RefusedWhileBusy()) return false;
  m_Simulation = on;
  return true;
}

bool BurnJob::SetMultisessionMode(uint16_t mode) {
  if (RefusedWhileBusy()) return false;
  if (mode > 2) {
    SetError(kErrorMultisessionMode);
    return false;
  }
  m_MultisessionMode = mode;
  return true;
}

bool BurnJob::SetNameScheme(uint16_t scheme) {
  if (RefusedWhileBusy()) return false;
  if (scheme > 2) {
    SetError(kErrorNameScheme);
    return false;
  }
  m_NameScheme = scheme;
  return true;
}

void BurnJob::SetVolumeLabel(const std::string& label) { m_VolumeLabel = label.empty() ? "NONAME" : label; }

bool BurnJob::SetProgressCallback(ProgressCallback callback) {
  // An empty function removes the callback and gives false, which is no failure and sets no code.
  m_Progress = std::move(callback);
  return static_cast<bool>(m_Progress);
}

bool BurnJob::SetPhaseCallback(PhaseCallback callback) {
  m_PhaseCallback = std::move(callback);
  return static_cast<bool>(m_PhaseCallback);
}

bool BurnJob::SetStatusCallback(StatusCallback callback) {
  m_StatusCallback = std::move(callback);
  return static_cast<bool>(m_StatusCallback);
}

bool BurnJob::CreateScsiManager() {
  if (m_Manager) return true;
  m_Manager = std::make_unique<ScsiMan>();
  return m_Manager->FindHostAdapters();
}

// Steps target by target, then adapter by adapter. With two adapters of 8 targets and the choice
// at 0/7, the target becomes 8, which is out of range, so 1/0 is probed next; after 1/7 the search
// wraps to 0/0. With nothing chosen it starts at 0/0 and gives up after the last adapter instead
// of wrapping.
bool BurnJob::SelectNextRecorder() {
  // A run keeps the recorder it started with, so the choice is left alone and counts as made.
  if (m_Busy) return true;
  const uint16_t adapters = m_Manager ? m_Manager->GetHostAdapterCount() : 0;
  if (adapters == 0) {
    m_HostAdapter = m_Target = -1;
    return false;
  }
  const bool chosen = m_Recorder != nullptr;
  int adapter = m_HostAdapter < 0 ? 0 : m_HostAdapter;
  int target = m_Target;
  bool found = false;
  // Every place is probed at most once a round; the search stops at the
  // first drive of a known model or back at the current choice.
  for (int steps = 0; steps < 256 * 256 && !found; ++steps) {
    ++target;
    uint16_t targets = 0;
    {
      AspiTarget inquiry(static_cast<uint16_t>(adapter), 0, 0);
      if (!inquiry.HostAdapterInquiry(targets)) targets = 0;
    }
    if (target >= targets) {
      target = 0;
      ++adapter;
    }
    if (adapter >= adapters) {
      if (!chosen) return false;
      adapter = 0;
    }
    ScsiDrive probe(m_Manager.get());
    found = probe.Open(static_cast<uint16_t>(adapter), static_cast<uint16_t>(target)) &&
            probe.GetType() != ScsiDrive::kNotIdentified;
    // The round is complete and even the current place no longer shows a known model. The device
    // is still created there once more below, and that result decides whether the choice stands.
    if (!found && adapter == m_HostAdapter && target == m_Target) break;
  }
  if (!found && !chosen) return false;
  std::unique_ptr<ScsiDrive> device = m_Manager->CreateDevice(adapter, target);
  auto* recorder = dynamic_cast<ScsiDevice*>(device.get());
  // Covers both a device that was not created and one that is no recorder. The old choice is
  // dropped too, and the places return to -1 so that the next call starts from the beginning.
  if (!recorder) {
    m_Recorder = nullptr;
    m_RecorderObject.reset();
    m_HostAdapter = m_Target = -1;
    return false;
  }
  m_Recorder = nullptr;
  m_RecorderObject = std::move(device);
  m_Recorder = recorder;
  m_HostAdapter = static_cast<int16_t>(adapter);
  m_Target = static_cast<int16_t>(target);
  return true;
}

std::string BurnJob::GetRecorderName() {
  if (!m_Recorder) {
    SetError(kErrorNoRecorder);
    return {};
  }
  const auto* inquiry = reinterpret_cast<const char*>(m_Recorder->GetInquiryData()) + kNameOffset;
  // The identification need not end with a zero, so its length is bounded here; a zero byte
  // earlier on ends the name there.
  return std::string(inquiry, strnlen(inquiry, kNameLength));
}

std::vector<uint32_t> BurnJob::GetSpeeds() {
  std::vector<uint32_t> speeds;
  if (!m_Recorder) return speeds;
  const uint32_t* list = m_Recorder->GetSpeeds();
  // The list ends with 0; no recorder offers more than a few dozen.
  for (int i = 0; list && i < 64 && list[i] != 0; ++i) speeds.push_back(list[i]);
  return speeds;
}

bool BurnJob::IsDiscReady() {
  const bool ready = m_Recorder && m_Recorder->TestUnitReady() == 0;
  // A drive without a disc may hold another one when it is ready again.
  if (!ready) ForgetSession();
  return ready;
}

// Widened before the multiplication, because 2,097,152 blocks of 2048 bytes already exceed 32
// bits.
uint64_t BurnJob::GetFreeBytes() { return m_Recorder ? uint64_t{m_Recorder->GetFreeBlocks()} * 2048 : 0; }

uint16_t BurnJob::GetSessionCount() { return m_Recorder ? m_Recorder->GetSessionCount() : 0; }

bool BurnJob::FindLeftOpenSession(OpenSession& open) { return m_Recorder && FindOpenSession(*m_Recorder, open); }

bool BurnJob::IsDiscWritable() { return m_Recorder && m_Recorder->FirstWriteAdress(0, 1, 0, 0) != -1; }

bool BurnJob::Eject() {
  if (RefusedWhileBusy()) return false;
  if (!m_Recorder) return false;
  // Forgotten before the command is sent, so that even a failed eject cannot leave a stale session
  // in use.
  ForgetSession();
  if (m_Recorder->Eject() == 0) return true;
  SetErrorFromDevice();
  return false;
}

bool BurnJob::LoadTray() {
  if (RefusedWhileBusy()) return false;
  if (!m_Recorder) return false;
  ForgetSession();
  if (m_Recorder->Load() == 0) return true;
  SetErrorFromDevice();
  return false;
}

bool BurnJob::AllowMediumRemoval() { return m_Recorder && m_Recorder->AllowMediaRemoval(true); }

// The first test comes without a wait, so 6 tests at 2000 ms give up after five waits, about 10
// seconds. A cancel is noticed only after a wait, and the last failed test leaves the drive's
// sense key as the code.
bool BurnJob::WaitUntilReady(int tests, uint32_t waitMs, bool checkCancel) {
  for (int test = 0; test < tests; ++test) {
    if (test > 0) {
      WaitMilliseconds(waitMs);
      if (checkCancel && m_CancelRequested) {
        SetError(kErrorCancelled);
        return false;
      }
    }
    if (IsDiscReady()) return true;
  }
  SetErrorFromDevice();
  return false;
}

int BurnJob::CheckDisc() {
  if (!WaitUntilReady(6, 2000, false)) {
    WriteDiagnosticLog("not ready");
    return -1;
  }
  // A first writable address of 0 means an empty disc. It has to be sorted out here, since such a
  // disc could pass the tests below and be reported as holding data.
  if (m_Recorder->FirstWriteAdress(0, 1, 0, 0) == 0) return 0;
  // The session a run closes holds nothing to continue; no session before
  // it was closed.
  if (m_ClosingOpenSession && m_OpenSession.number <= 1) return 0;
  if (!IsDiscWritable()) {
    WriteDiagnosticLog("not writable");
    SetErrorFromDevice();
    return -1;
  }
  if (GetSessionCount() == 1 && GetFreeBytes() == 0) {
    SetError(kErrorDiscFull);
    return -1;
  }
  return 1;
}

std::string BurnJob::ReadDiscLabel() {
  // The drive is in use by the run, so the job's own label is given without touching it.
  if (m_Busy) return m_VolumeLabel;
  if (!m_Recorder) return {};
  for (int test = 0; !IsDiscReady(); ++test) {
    // Gives up at the sixth failed test, after five waits of 3 seconds.
    if (test == 5) return {};
    WaitMilliseconds(3000);
  }
  if (m_Recorder->FirstWriteAdress(0, 1, 0, 0) == 0) return {};
  int32_t start = -1;
  const uint16_t track = m_Recorder->GetLastSessionStart(start);
  if (track < 1 || track > 99 || start < 0) {
    SetError(kErrorMissing);
    return {};
  }
  WriteConfig config;
  if (m_Recorder->GetConfig(0, config) != 0) return {};
  // Only the block size of the present configuration is changed before it is sent back; the reads
  // below ask for blocks of 2048 bytes.
  config.blockSize = 2048;
  if (m_Recorder->SetConfig(config, 0) != 0) return {};
  constexpr int kDescriptorBlocks = 40;
  constexpr int kAttempts = 10;
  for (int block = 0; block < kDescriptorBlocks; ++block) {
    // Volume descriptors begin 16 blocks into a session: for one starting at block 20000, blocks
    // 20016 to 20055 are searched. Each block gets up to ten attempts, and one that stays
    // unreadable ends the search with an empty label.
    const uint32_t address = static_cast<uint32_t>(start) + 16 + static_cast<uint32_t>(block);
    int attempt = 0;
    while (attempt < kAttempts && m_Recorder->Read_1(address, 1, 2048) != 0) ++attempt;
    if (attempt == kAttempts) return {};
    const uint8_t* data = m_Recorder->GetTransferBuffer();
    if (data[0] != 1 && data[0] != 16) continue;
    constexpr size_t kLabelOffset = 40;
    constexpr size_t kLabelMost = 31;
    const auto* label = reinterpret_cast<const char*>(data + kLabelOffset);
    // Only a zero byte shortens the label; spaces that pad it are kept.
    return std::string(label, strnlen(label, kLabelMost));
  }
  return {};
}

void BurnJob::SetStatus(const std::string& text) {
  m_StatusText = text;
  if (m_StatusCallback) m_StatusCallback(text);
}

void BurnJob::ReportProgress(int percent) {
  // The stages can also be used on their own, outside a run; the phase is idle then and neither
  // callback is called.
  if (m_Phase == kPhaseIdle) return;
  if (m_Progress) m_Progress(percent);
  if (m_PhaseCallback) m_PhaseCallback(m_Phase);
}

void BurnJob::SetErrorFromDevice() {
  if (!m_Recorder) {
    SetError(kErrorNoRecorder);
    return;
  }
  // The sense key is the low half of byte 2, whose upper bits are flags: 0x23 gives key 3 and the
  // code 10003.
  SetError(static_cast<uint16_t>(kErrorDevice + (m_Recorder->GetSenseData()[2] & 0x0F)));
}

// Has to be called right after the failed system call, before another one replaces its code; the
// low 16 bits are kept.
void BurnJob::SetErrorFromSystem() { SetError(static_cast<uint16_t>(GetLastError())); }
