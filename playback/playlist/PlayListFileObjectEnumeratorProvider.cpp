/*
 * Chooses the enumerator for a URL: the entries of a playlist for a playlist URL, or extra
 * playlist folders for another listing that asks for folders. The icon indices loaded beforehand
 * are handed to the second kind.
 */
#include "playback/playlist/PlayListFileObjectEnumeratorProvider.h"

#include <strings.h>

#include "foundation/errors/LocalText.h"
#include "playback/playlist/PlayListContentEnumerator.h"
#include "playback/playlist/PlayListExtensions.h"
#include "playback/playlist/PlayListFolderEnumerator.h"
#include "pluginhost/abi/PlugInAbi.h"
#include "pluginhost/hostapi/HostEnvironment.h"

TWL_IMPLEMENT_CLASS(CPlayListFileObjectEnumeratorProvider, CFileObjectEnumeratorProvider)

namespace {

constexpr WORD kPlayListIconResource = 140;

}  // namespace

CPlayListFileObjectEnumeratorProvider::CPlayListFileObjectEnumeratorProvider(CFileSystem& fileSystem)
    : TBuiltInObject(LocalText("Plugin.PlayListFileObjectEnumeratorProvider.Name", "PlayList content enumerator"),
                     LocalText("Plugin.PlayListFileObjectEnumeratorProvider.Description",
                               "Enumerates the contents of playlist files.")),
      m_FileSystem(fileSystem) {}

// Has to run before CreateEnumerator makes a folder enumerator, which is given the two indices at
// that moment; until then both are 0. The open and closed folder share one icon.
void CPlayListFileObjectEnumeratorProvider::LoadImages(CHostEnvironment& environment) {
  m_Image = environment.GetProgramIconIndex(kPlayListIconResource);
  m_OpenImage = m_Image;
}

CFileObjectEnumerator* CPlayListFileObjectEnumeratorProvider::CreateEnumerator(CFileObjectEnumerationContext& context,
                                                                               const char* url, const char* pattern,
                                                                               DWORD flags, HWND) {
  if (!url) return nullptr;
  // The scheme is matched without case. A URL that has it but no playlist extension ends here with
  // null and doesn't fall through to the folder enumerator below.
  if (strncasecmp(url, kPlayListScheme, kPlayListSchemeLength) == 0)
    return HasPlayListExtension(url) ? new CPlayListContentEnumerator(m_FileSystem, context, url, pattern, flags)
                                     : nullptr;
  // Either flag is enough; a listing that asks for neither gets no enumerator from this provider.
  if (!(flags & (FOE_FOLDERS | FOE_RAWFOLDERS))) return nullptr;
  return new CPlayListFolderEnumerator(context, m_Image, m_OpenImage);
}
