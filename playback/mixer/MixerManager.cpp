/*
 * Hands out volume controls for mixer lines, opening a device only when a request needs it, and
 * passes change notices on to those controls. Init makes the notice window, then sizes a table
 * with one slot per device; GetVolumeControl walks that table and fills a slot when the device has
 * a fitting line. The slots are bare pointers: a control keeps its mixer alive, and a leaving
 * mixer empties its slot through ForgetMixer. The mixer lock guards the table and the count.
 */
#include "playback/mixer/MixerManager.h"

#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "playback/mixer/Mixer.h"
#include "playback/mixer/MixerLine.h"
#include "playback/mixer/MixerLock.h"
#include "playback/mixer/MixerVolumeControl.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CMixerManager, CTypedObject)

void CMixerManager::Init() {
  Clear();
  try {
    // Comes before the count is taken: on failure the table stays empty, as Clear left it, and
    // GetVolumeControl has no device to try.
    m_NoticeWindow.Create(&CMixerManager::OnNotice, this);
  } catch (CError* error) {
    StoreThreadError(error);
    DisposeError(error);
    LogThreadError(LOG_CATEGORY_ERROR, LocalText("CMixerManager.NoticeWindowError", "Mixer notices:").c_str());
    return;
  }
  CriticalSectionLock lock(GetMixerLock());
  m_DeviceCount = static_cast<INT>(mixerGetNumDevs());
  m_Mixers.assign(static_cast<size_t>(m_DeviceCount), nullptr);
}

void CMixerManager::Clear() {
  {
    CriticalSectionLock lock(GetMixerLock());
    ReleaseAllControls();
    m_Mixers.clear();
    m_DeviceCount = 0;
  }
  // Goes last, after the controls are released, because open devices send their notices to this
  // window.
  m_NoticeWindow.Destroy();
}

void CMixerManager::RestoreAllVolumes() {
  CriticalSectionLock lock(GetMixerLock());
  ReleaseAllControls();
}

// Each mixer leaves the table when its last control goes.
void CMixerManager::ReleaseAllControls() {
  // Releasing controls can lead back into ForgetMixer, which nulls a slot but never resizes the
  // table, so the index stays valid.
  for (size_t device = 0; device < m_Mixers.size(); ++device) {
    if (CMixer* mixer = m_Mixers[device]) mixer->ReleaseAllControls();
  }
}

bool CMixerManager::GetVolumeControl(DWORD componentType, CMixerVolumeControl** control) {
  if (!control) return false;
  *control = nullptr;
  CriticalSectionLock lock(GetMixerLock());
  // Set up front so that the reason is there even when the loop has no device to visit.
  ReportMixerControlUnavailable();
  for (INT device = 0; device < m_DeviceCount; ++device) {
    CMixer* mixer = m_Mixers[static_cast<size_t>(device)];
    if (mixer ? mixer->GetVolumeControl(componentType, control) : OpenDeviceControl(device, componentType, control)) {
      return true;
    }
    // Only "unavailable" moves on to the next device; any other failure ends the search and stays
    // as the reported reason.
    const ThreadErrorState* error = GetThreadErrorState();
    if (error->type != THREAD_ERROR_MISC || error->code != MISC_ERROR_MIXER_CONTROL_UNAVAILABLE) return false;
  }
  return false;
}

// Probes an unopened device for the line's volume control, then opens it
// and keeps it in the table while the control lives.
bool CMixerManager::OpenDeviceControl(INT device, DWORD componentType, CMixerVolumeControl** control) {
  MIXERCONTROLA found{};
  // With this flag WinMM takes the number as a device identifier, so the probe needs no open
  // handle.
  if (!FindVolumeControl(reinterpret_cast<HMIXEROBJ>(static_cast<uintptr_t>(device)), MIXER_OBJECTF_MIXER,
                         componentType, found)) {
    return false;
  }
  auto* mixer = new CMixer;
  if (!mixer->Open(*this, device, m_NoticeWindow.GetWindowHandle()) ||
      !mixer->GetVolumeControl(componentType, control)) {
    // The slot is still null here, so a later request probes the device afresh.
    mixer->Release();
    return false;
  }
  m_Mixers[static_cast<size_t>(device)] = mixer;
  mixer->Release();  // the control keeps it now
  return true;
}

void CMixerManager::ForgetMixer(INT device, const CMixer* mixer) {
  CriticalSectionLock lock(GetMixerLock());
  // A mixer can leave without having been entered, or after the table was emptied, hence the
  // checks of both range and pointer.
  if (device >= 0 && static_cast<size_t>(device) < m_Mixers.size() && m_Mixers[static_cast<size_t>(device)] == mixer) {
    m_Mixers[static_cast<size_t>(device)] = nullptr;
  }
}

void CMixerManager::ReportError(MMRESULT result) { ReportMixerError(result); }

void CMixerManager::OnNotice(void* context, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != MM_MIXM_CONTROL_CHANGE) return;
  static_cast<CMixerManager*>(context)->OnControlChange(reinterpret_cast<HMIXER>(wParam), static_cast<DWORD>(lParam));
}

// A notice of a device or control that has gone since it was posted finds
// nothing and is dropped.
void CMixerManager::OnControlChange(HMIXER handle, DWORD controlId) {
  CriticalSectionLock lock(GetMixerLock());
  for (CMixer* mixer : m_Mixers) {
    if (!mixer || mixer->GetHandle() != handle) continue;
    if (CMixerVolumeControl* control = mixer->FindControl(controlId)) control->OnControlChange();
    return;
  }
}
