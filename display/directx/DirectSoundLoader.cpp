/*
 * The two DirectSound addresses are looked up together by Load and kept untyped until a getter
 * casts them for its caller.
 */
#include "display/directx/DirectSoundLoader.h"

#include "display/directx/LibraryEntryPoints.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CDirectSoundLoader, CTypedObject)

void CDirectSoundLoader::Load() {
  // A second call must not look the entry points up again, as other threads may be reading them.
  if (m_Module) return;
  // "Douns": the key translations have always used.
  const LibraryTexts texts{"dsound.dll", "CDirectSoundLoader.FatalErrorCaption", "CDirectDounsLoader.NoDirectSound",
                           "Unable to load 'dsound.dll'."};
  const EntryPoint entryPoints[] = {
      {"DirectSoundCreate", "CDirectSoundLoader.NoDirectSoundCreate",
       "Unable to find 'DirectSoundCreate' function in dsound.dll.", &m_DirectSoundCreate},
      {"DirectSoundEnumerateA", "CDirectSoundLoader.NoDirectSoundEnumerate",
       "Unable to find 'DirectSoundEnumerate' function in dsound.dll.", &m_DirectSoundEnumerate},
  };
  // Assigned only when the helper returns, so a throw leaves m_Module null and a later Load starts
  // afresh.
  m_Module = LoadLibraryEntryPoints(texts, entryPoints);
}

LPDIRECTSOUNDCREATE CDirectSoundLoader::GetDirectSoundCreate() const {
  return EntryPointAs<LPDIRECTSOUNDCREATE>(m_DirectSoundCreate);
}

LPDIRECTSOUNDENUMERATEA CDirectSoundLoader::GetDirectSoundEnumerate() const {
  return EntryPointAs<LPDIRECTSOUNDENUMERATEA>(m_DirectSoundEnumerate);
}
