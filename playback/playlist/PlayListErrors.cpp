/*
 * Builds the texts of the playlist reading errors and throws each as a CError under one shared
 * caption. The texts carry %NAME% marks that are filled in after LocalText has returned, so the
 * numbers and names are not part of the text it is given.
 */
#include "playback/playlist/PlayListErrors.h"

#include "foundation/appcore/ProductName.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"

namespace {

CStr Caption() { return LocalText("PlayListError.Caption", "PlayList Error"); }

// The high word is the major number and the low word the minor one, padded to at least two digits:
// 0x00010005 gives "1.05" and 0x0002000C gives "2.12".
CStr VersionText(DWORD version) {
  return CStr::Format("%d.%02d", static_cast<int>(version >> 16), static_cast<int>(version & 0xFFFF));
}

}  // namespace

void ThrowCorruptedPlayListError() {
  ThrowError<CError>(Caption(), LocalText("PlayListError.Corrupted", "The file is not a valid playlist"));
}

void ThrowPlayListTooLargeError(DWORD maxEntries, DWORD maxMebibytes) {
  const CStr text = LocalText("PlayListError.TooLarge",
                              "The playlist is too large: a playlist may hold at most %MAXENTRIES% entries in "
                              "%MAXSIZE% MiB");
  // The cast makes the argument fit %lu whatever integer type DWORD is defined as.
  const auto number = [](DWORD value) { return CStr::Format("%lu", static_cast<unsigned long>(value)); };
  ThrowError<CError>(
      Caption(), FillPlaceholders(text, {{"%MAXENTRIES%", number(maxEntries)}, {"%MAXSIZE%", number(maxMebibytes)}}));
}

void ThrowNewerPlayListVersionError(DWORD minimumVersion, DWORD playerVersion) {
  const CStr text = LocalText("PlayListError.NewerVersionRequired",
                              "The PlayList was created for a newer version of %PLAYER% and cannot be read by this "
                              "version (this version: %PLAYERVERSION%, minimum version required: %MINVERSION%");
  ThrowError<CError>(Caption(), FillPlaceholders(text, {{"%PLAYER%", kProductName},
                                                        {"%PLAYERVERSION%", VersionText(playerVersion)},
                                                        {"%MINVERSION%", VersionText(minimumVersion)}}));
}
