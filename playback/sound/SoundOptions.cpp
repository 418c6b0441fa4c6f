/*
 * Builds the preferred sound format and fits it to the default device. A query opens a DirectSound
 * object just long enough to read its capability flags, and the fitting rule then lowers the
 * defaults step by step from the resulting booleans.
 */
#include "playback/sound/SoundOptions.h"

#include "display/directx/DirectSoundLoader.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "playback/sound/DirectSoundCalls.h"

SoundOptions::SoundOptions() = default;

void SoundOptions::SetDefaults() {
  m_Device.reset();
  frequency = 44100;
  bitsPerSample = 16;
  channels = 2;
  cooperativeLevel = DSSCL_PRIORITY;
}

void SoundOptions::SetDevice(const GUID* device) {
  // The new copy is made before the old GUID is freed, so passing this object's own GetDevice()
  // works.
  m_Device = device ? std::make_unique<GUID>(*device) : nullptr;
}

void SoundOptions::Assign(const SoundOptions& other) {
  SetDevice(other.GetDevice());
  frequency = other.frequency;
  bitsPerSample = other.bitsPerSample;
  channels = other.channels;
  cooperativeLevel = other.cooperativeLevel;
}

bool SoundDeviceCaps::Query(CDirectSoundLoader& loader, const GUID* device) {
  IDirectSound* directSound = nullptr;
  if (!CreateDirectSoundObject(loader, device, &directSound)) return false;
  const bool read = QueryFromDirectSound(directSound);
  directSound->Release();
  return read;
}

bool SoundDeviceCaps::QueryFromDirectSound(IDirectSound* directSound) {
  DSCAPS caps{};
  static_assert(sizeof(DSCAPS) == 96);
  // GetCaps fails unless dwSize is set beforehand.
  caps.dwSize = sizeof(DSCAPS);
  if (HRESULT result = directSound->GetCaps(&caps); FAILED(result)) return FailWithDirectSoundError(result);
  SetFromFlags(caps.dwFlags);
  return true;
}

void SoundDeviceCaps::SetFromFlags(DWORD capsFlags) {
  primary8Bit = (capsFlags & DSCAPS_PRIMARY8BIT) != 0;
  primary16Bit = (capsFlags & DSCAPS_PRIMARY16BIT) != 0;
  stereo = (capsFlags & DSCAPS_PRIMARYSTEREO) != 0;
  mono = (capsFlags & DSCAPS_PRIMARYMONO) != 0;
}

void FitDefaultSoundOptions(CDirectSoundLoader& loader, SoundOptions& options) {
  options.SetDefaults();
  SoundDeviceCaps caps;
  if (!caps.Query(loader, options.GetDevice())) return;
  if (!caps.primary16Bit) options.frequency = 22050;
  // Order matters: the mono test precedes the stereo test, so a device reporting neither goes from
  // two channels to one and stays there. With no 16-bit flag either, the result is 22050 Hz, 8
  // bits, one channel.
  if (options.channels == 1 && !caps.mono) options.channels = 2;
  if (options.channels == 2 && !caps.stereo) options.channels = 1;
  if (options.bitsPerSample == 8 && !caps.primary8Bit) options.bitsPerSample = 16;
  if (options.bitsPerSample == 16 && !caps.primary16Bit) options.bitsPerSample = 8;
}
