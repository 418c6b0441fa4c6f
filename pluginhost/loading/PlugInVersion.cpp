/*
 * Holds the player's packed version and compares plug-in versions with it, to accept or refuse
 * them, word the refusal and choose the interface version.
 */
#include "pluginhost/loading/PlugInVersion.h"

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Placeholder.h"

namespace {

constexpr DWORD kPlayerVersion = 0x1004B;

}  // namespace

DWORD GetPlayerVersion() { return kPlayerVersion; }

bool IsVersionSupported(const PlugInVersionInfo& version) {
  // Either value is enough: required 0x10050 (1.80) with API 0x10000 passes, because the API is
  // not above 0x1004B.
  return version.requiredPlayerVersion <= kPlayerVersion || version.apiVersion <= kPlayerVersion;
}

CStr GetHigherPlayerVersionRequiredText(DWORD requiredPlayerVersion) {
  const CStr text = LocalText("PlugIn.HigherPlayerVersionRequired",
                              "Unable to use plugin because it requires player version %VERSION% or higher. Download "
                              "the newest version of the player to use it.");
  // The high word is the major and the low word the minor, padded to two digits: 0x10005 gives
  // "1.05".
  const CStr version = CStr::Format("%d.%02d", static_cast<int>(requiredPlayerVersion >> 16),
                                    static_cast<int>(requiredPlayerVersion & 0xFFFF));
  return ReplacePlaceholder(text, {"%VERSION%", version});
}

bool SpeaksVersion2(const PlugInVersionInfo& version, const PlugInMainInterface& table) {
  // An API version equal to PLUGIN_API_VERSION_2 still counts as version 1.
  return version.apiVersion > PLUGIN_API_VERSION_2 && table.PLUGIN_EnumObjects != nullptr;
}
