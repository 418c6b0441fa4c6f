/*
 * Provides the services of a program without a player system: queries get neutral values, reports
 * are discarded, and requests for a resource are refused with the reason left in the thread error
 * state. CDefaultPlayerServices overrides all but the two request methods, so it inherits their
 * refusals from CPlayerServices. NoPlayerServices hands out one shared instance, whose only data
 * is its own DirectSound loader.
 */
#include "pluginhost/players/PlayerServices.h"

#include "display/directx/DirectSoundLoader.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Placeholder.h"
#include "playback/sound/SoundOptions.h"

namespace {

class CDefaultPlayerServices final : public CPlayerServices {
 public:
  void GetSoundOptions(SoundOptions& options) override { options.SetDefaults(); }
  CDirectSoundLoader& DirectSoundLoader() override { return m_DirectSoundLoader; }
  void PauseVisualization(PLUGIN_HANDLE) override {}
  void ResumeVisualization(PLUGIN_HANDLE) override {}
  void StopVisualization(PLUGIN_HANDLE) override {}
  void FeedVisualization(const void*, DWORD, DWORD, DWORD, DWORD, DWORD, PLUGIN_HANDLE) override {}
  void SetPosition(DWORD, PLUGIN_HANDLE) override {}
  bool IsCurrentPlayer(PLUGIN_HANDLE) override { return false; }
  void NotifyStickToFile(PLUGIN_HANDLE) override {}
  void NotifyPlaybackFinished(DWORD, PLUGIN_HANDLE) override {}
  void SetLength(DWORD, PLUGIN_HANDLE) override {}
  void SetSampleFeed(bool, DWORD, PLUGIN_HANDLE) override {}
  // 256 is the top of the 0 to 256 range, so sound plays unattenuated.
  int GetEffectiveVolume() override { return 256; }
  CurrentEntryInfo GetCurrentEntryInfo() override { return {}; }

 private:
  CDirectSoundLoader m_DirectSoundLoader;
};

}  // namespace

void RefuseExclusiveFileAccess(const char* plugInName) {
  const CStr text = ReplacePlaceholder(
      LocalText("CPlayerSystem.GetExclusiveFileAccessNotAllowed",
                "The plugin '%PLUGIN%' called 'GetExclusiveFileAccess' but is not allowed to do so."),
      {"%PLUGIN%", plugInName});
  SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_ACCESS_DENIED, text);
}

// Without a player system no player is current, and none is known by name.
bool CPlayerServices::GetExclusiveFileAccess(const char*, PLUGIN_HANDLE) {
  RefuseExclusiveFileAccess("");
  return false;
}

// A null `control` is refused as an invalid parameter, because there is nowhere to store a result.
// Otherwise the result is set to null before access is denied, so the caller never reads a
// leftover pointer.
bool CPlayerServices::GetMixerVolumeControl(DWORD, CMixerVolumeControl** control, PLUGIN_HANDLE) {
  if (!control) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_INVALID_PARAM, GetMiscErrorText(MISC_ERROR_INVALID_PARAM));
    return false;
  }
  *control = nullptr;
  SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_ACCESS_DENIED, GetMiscErrorText(MISC_ERROR_ACCESS_DENIED));
  return false;
}

CPlayerServices& NoPlayerServices() {
  static auto* const services = new CDefaultPlayerServices;  // never destroyed: a player thread may call late
  return *services;
}
