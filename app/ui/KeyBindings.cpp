// The built-in triggers: made at start from the table with their default
// keys and the user's from Keys.ini, the player's command each one runs,
// and the switching of the full-screen and plug-in triggers.
#include "app/ui/KeyBindings.h"

#include "app/core/System.h"
#include "app/keys/BuiltInTriggers.h"
#include "app/keys/Hotkey.h"
#include "app/ui/MainWindowNotices.h"
#include "app/ui/MainWindowSet.h"
#include "app/ui/UserInterface.h"
#include "display/window/Window.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/visualizer/Visualizer.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

static_assert(CUserInterface::kPlayerTriggersMessage == PLAYER_NOTICE_CURRENT_PLAYER);

namespace {

constexpr int kVolumeStep = 25;
constexpr LONG kSeekStepMs = 10000;

// The player's own commands; false when the id is not one of them.
bool RunPlayerTrigger(CPlayerSystem& players, int id) {
  switch (id) {
    case TRIGGER_PLAY: players.Play(true); return true;
    case TRIGGER_STOP: players.Stop(true); return true;
    case TRIGGER_PAUSE: players.TogglePause(); return true;
    case TRIGGER_NEXT_FILE: players.SelectNextFile(); return true;
    case TRIGGER_PREVIOUS_FILE: players.SelectPreviousFile(); return true;
    case TRIGGER_FIRST_FILE: players.SelectFirstFile(); return true;
    case TRIGGER_LAST_FILE: players.SelectLastFile(); return true;
    case TRIGGER_LOOP: players.SetLoop(!players.GetLoop()); return true;
    case TRIGGER_SHUFFLE: players.SetShuffle(!players.GetShuffle()); return true;
    case TRIGGER_INCREASE_VOLUME: players.ChangeVolume(kVolumeStep); return true;
    case TRIGGER_DECREASE_VOLUME: players.ChangeVolume(-kVolumeStep); return true;
    case TRIGGER_SEEK_BACK: players.SeekRelative(-kSeekStepMs); return true;
    case TRIGGER_SEEK_AHEAD: players.SeekRelative(kSeekStepMs); return true;
    default: return false;
  }
}

// A built-in trigger runs the command of its id of the key bindings that
// made it; they remove it before they go.
class CUserInterfaceTrigger : public CTrigger {
  TWL_DECLARE_CLASS(CUserInterfaceTrigger)
 public:
  explicit CUserInterfaceTrigger(CKeyBindings& bindings) : m_Bindings(bindings) {}
  void Execute() override { m_Bindings.ExecuteTrigger(this); }

 private:
  CKeyBindings& m_Bindings;
};

}  // namespace

TWL_IMPLEMENT_CLASS(CUserInterfaceTrigger, CTrigger)

void CKeyBindings::LoadKeyBindings(const char* programFolder) {
  m_TriggerDatabase.Open((CStr(programFolder) + CUserInterface::kKeyBindingsFileName).c_str(),
                         CUserInterface::kKeyBindingsValueSize);
  // Without Keys.ini (the usual case) or without a section in it, no
  // trigger has an entry: one look instead of a read of the missing file
  // for every trigger.
  const bool anyEntries = m_TriggerDatabase.HasAnySection();
  int id = 0;
  for (const TriggerTableEntry& row : BuiltInTriggerTable()) {
    CTrigger* trigger = new CUserInterfaceTrigger(*this);
    trigger->Init(nullptr, row.category, id++, row.name, row.description, row.flags);
    for (DWORD slot = 0; slot < row.keyCount; ++slot)
      trigger->AddHotkey(new CHotkey(row.keys[slot].key, row.keys[slot].modifiers));
    // A value that is not understood loads what was: nothing to report.
    if (anyEntries && !(row.flags & CTrigger::kKeysFixed)) trigger->LoadKeys(m_TriggerDatabase, false, nullptr);
    m_Triggers.AddTrigger(trigger);
    trigger->Release();
  }
  EnableFullscreenTriggers(false);
}

void CKeyBindings::ReleaseKeyBindings() noexcept {
  m_Triggers.RemoveAll();
  m_TriggerDatabase.Close();
}

void CKeyBindings::ExecuteTrigger(CTrigger* trigger) {
  if (!trigger) return;
  if (RunPlayerTrigger(m_Players, trigger->GetId())) return;
  switch (trigger->GetId()) {
    case TRIGGER_MENU:
      if (auto* window = dynamic_cast<CMainWindowNotices*>(m_Windows.GetMainWindow(0))) window->ShowMenuCentered();
      break;
    case TRIGGER_EXIT: PostQuitMessage(0); break;
    case TRIGGER_FULLSCREEN:
    case TRIGGER_FULLSCREEN_LEAVE:
    case TRIGGER_FULLSCREEN_DEACTIVATE: ExecuteViewerTrigger(trigger->GetId(), m_Players.IsPlaying()); break;
    default: break;
  }
}

void CKeyBindings::ExecuteViewerTrigger(int id, bool playing) {
  if (id == TRIGGER_FULLSCREEN && playing) m_Viewer.ToggleDisplayMode();
  if (id == TRIGGER_FULLSCREEN_LEAVE) m_Viewer.SetDisplayMode(0);
  if (id == TRIGGER_FULLSCREEN_DEACTIVATE) m_Viewer.DeactivateFullScreen(false);
}

void CKeyBindings::EnableFullscreenTriggers(bool on) { m_Triggers.EnableCategory(kFullscreenTriggerCategory, on); }

// A visualizer's keys act while it shows its picture: the viewer's user,
// with the viewer shown or in full screen.
void CKeyBindings::ActivateVisualizerTriggers() {
  m_Triggers.ActivateCategory("Plugin/Visualizer", false);
  auto* visualizer = dynamic_cast<CVisualizer*>(m_Viewer.GetCurrentUser());
  if (visualizer && m_Viewer.IsFullScreenActive()) m_Triggers.ActivateOwner(visualizer->GetHandle(), true);
}

void CKeyBindings::ActivatePlayerTriggers() {
  m_Triggers.ActivateCategory("Plugin/Player", false);
  if (PLUGIN_HANDLE player = m_Players.GetCurrentPlayerHandle()) m_Triggers.ActivateOwner(player, true);
}

CStr CKeyBindings::GetMainTriggerKeyText(int id) {
  CTrigger* trigger = m_Triggers.FindTrigger(kMainTriggerCategory, id);
  if (!trigger) return CStr();
  CStr text;
  if (const std::optional<CHotkey> hotkey = trigger->GetHotkey(0)) text = hotkey->GetDisplayText();
  trigger->Release();
  return text;
}
