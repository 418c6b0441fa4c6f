// The preferred sound options kept in the settings key's "\SoundOptions":
// read and checked at start, written when the user applies new ones.
#include <array>

#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/appcore/StepTiming.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/sound/DirectSoundCalls.h"

namespace {

constexpr DWORD kSoundWarningCategory = 0x10000;
constexpr DWORD kSoundErrorCategory = 0x100;
constexpr const char* kSubKey = "\\SoundOptions";
constexpr DWORD kGuidSize = 16;

using GuidBytes = std::array<BYTE, kGuidSize>;

// The GUID as it is stored: its four fields one after the other,
// little-endian.
GuidBytes StoredGuid(const GUID* guid) {
  GuidBytes bytes{};
  // A null device is stored as sixteen zero bytes, the value ReadSoundOptions takes to mean that
  // no device is preferred.
  if (!guid) return bytes;
  // The shifts fix the byte order: a Data1 of 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(guid->Data1 >> (8 * i));
  for (int i = 0; i < 2; ++i) bytes[4 + i] = static_cast<BYTE>(guid->Data2 >> (8 * i));
  for (int i = 0; i < 2; ++i) bytes[6 + i] = static_cast<BYTE>(guid->Data3 >> (8 * i));
  for (int i = 0; i < 8; ++i) bytes[8 + i] = guid->Data4[i];
  return bytes;
}

// The inverse of StoredGuid. Each byte of Data1 is widened to DWORD before its shift, so that a
// top byte of 0x80 or more does not run into the sign bit of an int. Bytes 34 12 at positions 4
// and 5 give a Data2 of 0x1234.
GUID GuidOfStored(const GuidBytes& bytes) {
  GUID guid{};
  for (int i = 0; i < 4; ++i) guid.Data1 |= static_cast<DWORD>(bytes[i]) << (8 * i);
  guid.Data2 = static_cast<WORD>(bytes[4] | bytes[5] << 8);
  guid.Data3 = static_cast<WORD>(bytes[6] | bytes[7] << 8);
  for (int i = 0; i < 8; ++i) guid.Data4[i] = bytes[8 + i];
  return guid;
}

// Writing creates the key when it is absent, while reading only opens it, so a first start without
// stored options gives false. On true the caller must close the key; on false it is null and there
// is nothing to close.
bool OpenSoundOptionsKey(bool writing, HKEY* key) {
  const CStr path = GetSettingsPath() + kSubKey;
  const LONG result = writing ? RegCreateKeyExA(GetSettingsRoot(), path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                KEY_SET_VALUE, nullptr, key, nullptr)
                              : RegOpenKeyExA(GetSettingsRoot(), path, 0, KEY_QUERY_VALUE, key);
  if (result == ERROR_SUCCESS) return true;
  *key = nullptr;
  return false;
}

// The text is passed as an argument and not as the format, so a percent sign in a translation is
// printed as it stands.
void Warn(const char* key, const char* text) { LogFormat(kSoundWarningCategory, "%s\n", LocalText(key, text).c_str()); }

// A DWORD value that is one of the accepted ones, or a warning and the
// default left as it is.
void ReadChoice(HKEY key, const char* name, std::initializer_list<DWORD> accepted, DWORD& value, const char* textKey,
                const char* text) {
  // A value that cannot be read and one outside the list end in the same warning: a stored
  // frequency of 48000 matches none of 11025, 22050 and 44100, so `value` keeps what the caller
  // put there.
  DWORD read = 0;
  if (GetRegistryDWord(key, name, &read)) {
    for (DWORD choice : accepted) {
      if (read != choice) continue;
      value = read;
      return;
    }
  }
  Warn(textKey, text);
}

// The values are read independently: a bad one costs a warning and keeps its default, and the
// others still take effect.
void ReadSoundOptions(HKEY key, SoundOptions& options) {
  GuidBytes device{};
  if (!GetRegistryBinary(key, "PreferredDevice", device.data(), kGuidSize)) {
    Warn("CPlayerSystem.LoadSoundDevice",
         "Error reading preferred sound device from registry. It will be set to its default value.");
  } else if (device != GuidBytes{}) {
    // Reached only for a GUID that is not all zeros; an all-zero one leaves the device unset
    // without a warning.
    const GUID guid = GuidOfStored(device);
    options.SetDevice(&guid);
  }
  ReadChoice(key, "PreferredFrequency", {11025, 22050, 44100}, options.frequency, "CPlayerSystem.LoadSoundFrequency",
             "Error reading preferred sound frequency from registry. It will be set to its default value.");
  ReadChoice(key, "PreferredBitsPerSample", {8, 16}, options.bitsPerSample, "CPlayerSystem.LoadSoundSampleSize",
             "Error reading preferred sound sample size from registry. It will be set to its default value.");
  ReadChoice(key, "PreferredChannels", {1, 2}, options.channels, "CPlayerSystem.LoadSoundChannels",
             "Error reading preferred sound channel count from registry. It will be set to its default value.");
  ReadChoice(key, "PreferredCooperativeLevel", {1, 2, 3}, options.cooperativeLevel,
             "CPlayerSystem.LoadSoundCooperativeLevel",
             "Error reading preferred DirectSound cooperative level from registry. It will be set to its default "
             "value.");
}

}  // namespace

void CPlayerSystem::LoadOptions() {
  LoadSoundOptions();
  LoadPlayerPreference();
}

// The options are put together in a local, so the lock is held only for the final copy and not
// during registry access.
void CPlayerSystem::LoadSoundOptions() {
  SoundOptions options;
  HKEY key = nullptr;
  const bool stored = OpenSoundOptionsKey(false, &key);
  if (stored) {
    ReadSoundOptions(key, options);
    RegCloseKey(key);
  } else {
    // Used only when the key cannot be opened. With a key present, missing values keep the
    // defaults a new SoundOptions has.
    FitDefaultSoundOptions(m_DirectSoundLoader, options);
  }
  {
    CriticalSectionLock lock(m_SoundOptionsLock);
    m_SoundOptions = options;
  }
  // Must follow the copy into m_SoundOptions, since the check reads the options back from there,
  // and must stay outside the block above because it takes the same lock.
  if (stored) CheckPreferredSoundDevice();
}

void CPlayerSystem::SaveSoundOptions() {
  HKEY key = nullptr;
  if (!OpenSoundOptionsKey(true, &key)) {
    LogFormat(kSoundErrorCategory, "%s\n",
              LocalText("CPlayerSystem.StoreSoundOptions.ErrorCreateKey",
                        "Error creating sound options registry key. Unable to store sound options.")
                  .c_str());
    return;
  }
  SoundOptions options;
  // One copy taken under the lock makes the five stored values belong to the same set, and no
  // registry write happens while the lock is held.
  GetSoundOptions(options);
  const GuidBytes device = StoredGuid(options.GetDevice());
  // Every value is written even after one failed.
  bool written = SetRegistryBinary(key, "PreferredDevice", device.data(), kGuidSize);
  // Unlike &&, the &= evaluates its right side even when `written` is already false.
  written &= SetRegistryDWord(key, "PreferredFrequency", options.frequency);
  written &= SetRegistryDWord(key, "PreferredBitsPerSample", options.bitsPerSample);
  written &= SetRegistryDWord(key, "PreferredChannels", options.channels);
  written &= SetRegistryDWord(key, "PreferredCooperativeLevel", options.cooperativeLevel);
  RegCloseKey(key);
  if (written) return;
  LogFormat(kSoundErrorCategory, "%s\n",
            LocalText("CPlayerSystem.StoreSoundOptions.ErrorStoreValues",
                      "Unable to write one or more sound options values to the registry. They will be initialized "
                      "with their old values when the player restarts.")
                .c_str());
}

void CPlayerSystem::GetSoundOptions(SoundOptions& options) {
  CriticalSectionLock lock(m_SoundOptionsLock);
  options.Assign(m_SoundOptions);
}

// The new options take effect in memory first; a failed save is only logged and does not undo
// them. The lock is released before saving, which takes it again through GetSoundOptions.
void CPlayerSystem::SetSoundOptions(const SoundOptions& options) {
  {
    CriticalSectionLock lock(m_SoundOptionsLock);
    m_SoundOptions.Assign(options);
  }
  SaveSoundOptions();
}

// Tests the device by creating a DirectSound object for it and releasing that object at once.
void CPlayerSystem::CheckPreferredSoundDevice() {
  TimedStep timed("validate preferred sound device");
  SoundOptions options;
  GetSoundOptions(options);
  if (!options.GetDevice()) return;
  IDirectSound* directSound = nullptr;
  if (CreateDirectSoundObject(m_DirectSoundLoader, options.GetDevice(), &directSound)) {
    directSound->Release();
    return;
  }
  const ThreadErrorState* error = GetThreadErrorState();
  // Only a missing driver counts as a missing device. After another failure, such as a device that
  // is in use, the preference stays.
  if (error->type != THREAD_ERROR_DIRECTSOUND || error->code != static_cast<DWORD>(DSERR_NODRIVER)) return;
  Warn("CPlayerSystem.PreferredSoundDeviceNotFound",
       "WARNING: Unable to find preferred sound device. Switching to default device.");
  // Only the copy in memory falls back to the default device; the registry keeps the stored GUID
  // until the options are next saved.
  CriticalSectionLock lock(m_SoundOptionsLock);
  m_SoundOptions.SetDevice(nullptr);
}
