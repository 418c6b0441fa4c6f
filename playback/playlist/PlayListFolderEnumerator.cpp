/*
 * Gives playlist files found in a folder listing a second appearance as folders. The context is
 * marked done from construction, since nothing is listed here on its own account; each delivery of
 * results reopens it, adds the folders and marks it done again.
 */
#include "playback/playlist/PlayListFolderEnumerator.h"

#include <strings.h>

#include <string>

#include "playback/playlist/PlayListExtensions.h"
#include "pluginhost/abi/PlugInAbi.h"
#include "pluginhost/enumeration/FileObjectEnumeration.h"
#include "pluginhost/enumeration/FileObjectEnumerationContext.h"

TWL_IMPLEMENT_CLASS(CPlayListFolderEnumerator, CFileObjectEnumerator)

namespace {

// Playlist folders sort by their text, without case, among the groups.
constexpr DWORD kPlayListFolderKind = FILEOBJECT_SORTBYTEXT | FILEOBJECT_NOCASE | FILEOBJECT_GROUPED;

const char* NamePart(const char* path) {
  const char* name = path;
  for (const char* c = path; *c; ++c)
    if (*c == '/' || *c == '\\') name = c + 1;
  return name;
}

}  // namespace

CPlayListFolderEnumerator::CPlayListFolderEnumerator(CFileObjectEnumerationContext& context, INT image, INT openImage)
    : m_Context(context), m_Image(image), m_OpenImage(openImage) {
  m_Context.SetDone();
}

void CPlayListFolderEnumerator::OnResults(CFileObjectEnumeration* results, bool) {
  m_Context.Reopen();
  results->SelectFiles(2);
  while (const FileObjectEntry* file = results->GetNextFile()) {
    const char* path = file->GetUrl();
    if (!HasPlayListExtension(path)) continue;
    if (strncasecmp(path, "file://", 7) == 0) path += 7;
    m_Context.AddFolder((std::string(kPlayListScheme) + path).c_str(), NamePart(path), m_Image, m_OpenImage,
                        kPlayListFolderKind);
  }
  // The results are this call's to free, once no entry's path is needed.
  delete results;
  m_Context.SetDone();
}
