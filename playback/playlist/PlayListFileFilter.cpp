/*
 * Offers a single description for playlist files and marks, in the caller's result array, the
 * names whose extension makes them playlists.
 */
#include "playback/playlist/PlayListFileFilter.h"

#include "foundation/errors/LocalText.h"
#include "playback/playlist/PlayListExtensions.h"
#include "pluginhost/filters/FileFilterDesc.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CPlayListFileFilter, CFileFilter)

CPlayListFileFilter::CPlayListFileFilter()
    : TBuiltInObject(LocalText("Plugin.PlayListFileFilter.Name", "PlayList File Filter"),
                     LocalText("Plugin.PlayListFileFilter.Description",
                               "Checks if a given file's extension identifies it as a playlist.")) {}

bool CPlayListFileFilter::EnumFilterDescs(CFileFilterDescEnum& collector) {
  collector.AddDesc(
      LocalText("Plugin.PlayListFileFilter.FilterName", "PlayList Files (*.p4u, *.pp4u, *.vp4u, *.m3u, *.pls, *.wpl)"),
      0, GetHandle());
  return true;
}

// The description values are not looked at: a count of one or more turns the extension check on,
// and with none the results stay untouched. A name that doesn't match keeps the result it had, as
// only 1 is ever written here, so the caller must set the starting values.
bool CPlayListFileFilter::FilterFiles(int32_t descriptionCount, const FILEFILTER_DESCRIPTION*, int32_t nameCount,
                                      const char* const* names, DWORD* results) {
  if (descriptionCount <= 0 || !names || !results) return true;
  for (int32_t i = 0; i < nameCount; ++i)
    if (HasPlayListExtension(names[i])) results[i] = 1;
  return true;
}
