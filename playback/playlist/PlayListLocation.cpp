/*
 * Passes "://" URLs through, makes other paths absolute and turns null into empty text.
 */
#include "playback/playlist/PlayListLocation.h"

#include <cstring>

#include "foundation/appcore/Directories.h"

CStr PlayListLocation(const char* url) {
  if (!url || std::strstr(url, "://")) return CStr(url ? url : "");
  return AbsolutePathOf(url);
}
