/*
 * Load fills three untyped addresses from the library in one step, and the getters cast them to
 * their function types for the callers.
 */
#include "display/directx/DirectDrawLoader.h"

#include "display/directx/LibraryEntryPoints.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CDirectDrawLoader, CTypedObject)

void CDirectDrawLoader::Load() {
  if (m_Module) return;
  const LibraryTexts texts{"ddraw.dll", "CDirectDrawLoader.FatalErrorCaption", "CDirectDrawLoader.NoDirectDrawDLL",
                           "Unable to load 'ddraw.dll'."};
  // Each row pairs an export with its message key, its English message and the member for its
  // address. The export has the A suffix, the message does not.
  const EntryPoint entryPoints[] = {
      {"DirectDrawCreate", "CDirectDrawLoader.NoDirectDrawCreate",
       "Unable to find 'DirectDrawCreate' function in ddraw.dll.", &m_DirectDrawCreate},
      {"DirectDrawCreateClipper", "CDirectDrawLoader.NoDirectDrawCreateClipper",
       "Unable to find 'DirectDrawCreateClipper' function in ddraw.dll.", &m_DirectDrawCreateClipper},
      {"DirectDrawEnumerateA", "CDirectDrawLoader.NoDirectDrawEnumerate",
       "Unable to find 'DirectDrawEnumerate' function in ddraw.dll.", &m_DirectDrawEnumerate},
  };
  // Set last: if the helper throws, m_Module stays null, so IsLoaded stays false and the next Load
  // tries again.
  m_Module = LoadLibraryEntryPoints(texts, entryPoints);
}

LPDIRECTDRAWCREATE CDirectDrawLoader::GetDirectDrawCreate() const {
  return EntryPointAs<LPDIRECTDRAWCREATE>(m_DirectDrawCreate);
}

LPDIRECTDRAWCREATECLIPPER CDirectDrawLoader::GetDirectDrawCreateClipper() const {
  return EntryPointAs<LPDIRECTDRAWCREATECLIPPER>(m_DirectDrawCreateClipper);
}

LPDIRECTDRAWENUMERATEA CDirectDrawLoader::GetDirectDrawEnumerate() const {
  return EntryPointAs<LPDIRECTDRAWENUMERATEA>(m_DirectDrawEnumerate);
}
