// Key bindings, triggers and key events of the user interface: the
// built-in triggers with their default keys and the user's from Keys.ini,
// the command each one runs, the switching of the full-screen and plug-in
// triggers, key messages handed to the key event listeners, and the names
// and tokens of keys.
//
// Threading: the user-interface thread; the static members hold no state.
#pragma once

#include <windows.h>

#include "app/keys/KeyEvents.h"
#include "app/keys/TriggerDatabase.h"
#include "app/keys/TriggerManager.h"
#include "foundation/runtime/Str.h"

class CControlWindowSystem;
class CMainWindowSet;
class CPlayerSystem;
class CTrigger;

class CKeyBindings {
 public:
  // `players` and `viewer` run the player's and the full-screen triggers;
  // `windows`: the user interface's main windows, whose main window shows
  // the menu.
  CKeyBindings(CPlayerSystem& players, CControlWindowSystem& viewer, const CMainWindowSet& windows)
      : m_Players(players), m_Viewer(viewer), m_Windows(windows) {}
  CKeyBindings(const CKeyBindings&) = delete;
  CKeyBindings& operator=(const CKeyBindings&) = delete;

  // Key names as menus show them: the localised name of a virtual key
  // ("Alt", "F1", "Num7", "Page up"), else the keyboard's own name of it,
  // else "". GetSystemKeyName asks the keyboard alone ("" when it has no
  // name for the key).
  static CStr GetKeyName(UINT key);
  static CStr GetSystemKeyName(UINT key, bool extended);
  // The key tokens of the key bindings file: "A", "F12", "Num7", "PageUp",
  // else "#" and the number. ParseKeyToken reads them without regard to
  // case (also "#N" for any key and "NumSep"); 0 is no key.
  static CStr GetKeyToken(UINT key);
  static UINT ParseKeyToken(const char* token);
  // The display form of the first hotkey of the built-in trigger with
  // that id in "Main", as menus show it beside the command; "" when the
  // trigger is missing or has no keys.
  CStr GetMainTriggerKeyText(int id);

  CTriggerManager& GetTriggerManager() { return m_Triggers; }
  CTriggerDatabase& GetTriggerDatabase() { return m_TriggerDatabase; }
  CKeyEventManager& GetKeyEventManager() { return m_KeyEvents; }
  void LoadKeyBindings(const char* programFolder);
  void ReleaseKeyBindings() noexcept;
  // A built-in trigger's command, by its id.
  void ExecuteTrigger(CTrigger* trigger);
  void EnableFullscreenTriggers(bool on);
  // The partitioned triggers of plug-ins fire only for the current
  // visualizer or player (1324, 1325).
  void ActivateVisualizerTriggers();
  void ActivatePlayerTriggers();
  void OnKey(UINT key, LPARAM keyMessageData);
  void DispatchKeyEvent(DWORD key, DWORD flags);
  void InitKeyEvents();
  void ExitKeyEvents() noexcept;
  // A key a plug-in posted (1354): dispatched when it comes from no
  // plug-in object or from the viewer's current user, else dropped.
  void OnPostedKeyEvent(DWORD key, DWORD flags, PLUGIN_HANDLE poster);

 private:
  // The full-screen triggers act on the viewer.
  void ExecuteViewerTrigger(int id, bool playing);

  CPlayerSystem& m_Players;
  CControlWindowSystem& m_Viewer;
  const CMainWindowSet& m_Windows;
  // The key events' listeners go before the triggers they run.
  CTriggerManager m_Triggers;
  CTriggerDatabase m_TriggerDatabase;
  CKeyEventManager m_KeyEvents;
};
