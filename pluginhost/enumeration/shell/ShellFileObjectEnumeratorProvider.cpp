/*
 * Turns a request for a listing into a running enumerator, or into null when the URL is not a
 * shell URL. Each enumerator gets its own copy of the three icon indices, so LoadIcons has to run
 * before the first CreateEnumerator; until then all three are 0.
 */
#include "pluginhost/enumeration/shell/ShellFileObjectEnumeratorProvider.h"

#include "foundation/errors/LocalText.h"
#include "pluginhost/hostapi/HostEnvironment.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CShellFileObjectEnumeratorProvider, CFileObjectEnumeratorProvider)

namespace {

constexpr WORD kShellOpenFolderIconResource = 114;
constexpr WORD kShellFolderIconResource = 113;
constexpr WORD kFileIconResource = 115;

}  // namespace

CShellFileObjectEnumeratorProvider::CShellFileObjectEnumeratorProvider()
    : TBuiltInObject(LocalText("Plugin.ShellFileObjectEnumeratorProvider.Name", "Shell file object enumerator provider"),
                     LocalText("Plugin.ShellFileObjectEnumeratorProvider.Description",
                              "provides standard shell file object enumeration services")) {}

void CShellFileObjectEnumeratorProvider::LoadIcons(CHostEnvironment& environment) {
  m_Icons.openFolder = environment.GetProgramIconIndex(kShellOpenFolderIconResource);
  m_Icons.folder = environment.GetProgramIconIndex(kShellFolderIconResource);
  m_Icons.file = environment.GetProgramIconIndex(kFileIconResource);
}

CFileObjectEnumerator* CShellFileObjectEnumeratorProvider::CreateEnumerator(CFileObjectEnumerationContext& context,
                                                                           const char* url, const char* pattern,
                                                                           DWORD flags, HWND owner) {
  if (!CShellFileObjectEnumerator::IsShellUrl(url)) return nullptr;
  auto* enumerator = new CShellFileObjectEnumerator(context, url, pattern, flags, m_Icons, owner);
  // Start reports a failure on the context and not to this method, so a non-null result does not
  // prove that a worker runs; the caller learns the outcome from the context.
  enumerator->Start();
  return enumerator;
}
