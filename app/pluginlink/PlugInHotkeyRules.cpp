/*
 * Decides whether a plug-in may set a key combination, through a chain of tests in which the first
 * broken rule supplies the reason. The order matters: once Shift and visualizers are settled, the
 * later tests meet only other owners without Shift. What passes in the end is Ctrl alone for a
 * player, and none of the three modifiers for a kind that is neither player nor visualizer.
 */
#include "app/pluginlink/PlugInHotkeyRules.h"

#include "app/keys/Hotkey.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/loading/PlugInRegistry.h"

namespace {

// The thread's error is set first and then wrapped, so the reason follows the general text. The
// result is false, so that a rule can return it directly.
bool Refuse(DWORD code, const char* key, const char* reason) {
  SetThreadError(THREAD_ERROR_MISC, code, GetMiscErrorText(code));
  WrapThreadErrorText(nullptr, (CStr(" (") + LocalText(key, reason) + ")").c_str());
  return false;
}

}  // namespace

bool CheckPlugInHotkey(bool partitioned, int ownerKind, DWORD modifiers) {
  const bool player = ownerKind == PLUGIN_REGISTRY_PLAYER;
  const bool visualizer = ownerKind == PLUGIN_REGISTRY_VISUALIZER;
  const bool shift = (modifiers & CHotkey::kShift) != 0;
  const bool control = (modifiers & CHotkey::kCtrl) != 0;
  if (!partitioned)
    return Refuse(MISC_ERROR_ACCESS_DENIED, "InvalidHotkeyModifiers.AssignNeedsPartitioned",
                  "only partitioned hotkeys can be assigned by plugins");
  // A visualizer's Shift key is its own, whatever else is held.
  if (shift && visualizer) return true;
  if (shift)
    return Refuse(MISC_ERROR_INVALID_PARAM, "InvalidHotkeyModifiers.OnlyVisualizersAssignShift",
                  "only visualizers can assign hotkeys with the SHIFT modifier");
  if (visualizer)
    return Refuse(MISC_ERROR_INVALID_PARAM, "InvalidHotkeyModifiers.VisualizerAssignNeedsShift",
                  "visualizers can only assign hotkeys with the SHIFT modifier");
  // Visualizers have returned by now; their Shift+Alt was accepted above.
  if (modifiers & CHotkey::kAlt)
    return Refuse(MISC_ERROR_INVALID_PARAM, "InvalidHotkeyModifiers.AssignAltNotAllowed",
                  "plugins cannot assign hotkeys with the ALT modifier");
  if (!control && player)
    return Refuse(MISC_ERROR_INVALID_PARAM, "InvalidHotkeysModifiers.PlayerAssignNeedsControl",
                  "players can only assign hotkeys with the CONTROL modifier");
  if (control && !player)
    return Refuse(MISC_ERROR_INVALID_PARAM, "InvalidHotkeyModifiers.OnlyPlayersAssignControl",
                  "only players can assign hotkeys with the CONTROL modifier");
  return true;
}
