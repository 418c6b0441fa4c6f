/*
 * Carries out the host calls with which plug-ins make, change and end hotkeys and key listeners.
 * Each new object is entered in two places: the manager that key events go through, and a handle
 * table that keeps the plug-in's own reference. Calls that take a handle pin the object first, so
 * it stays alive while they use it, and an unknown handle fails as an invalid parameter. Ending an
 * object takes it out of its manager and then retires the handle.
 */
#include "app/pluginlink/PlugInTriggerSlots.h"

#include "app/keys/KeyEvents.h"
#include "app/keys/TriggerManager.h"
#include "app/pluginlink/PlugInHotkeyRules.h"
#include "app/pluginlink/PlugInKeyEventListener.h"
#include "app/pluginlink/PlugInTrigger.h"
#include "app/ui/KeyBindings.h"
#include "foundation/errors/LocalText.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/handles/HandedOutObjects.h"
#include "pluginhost/hostapi/SlotErrors.h"
#include "pluginhost/loading/PlugInRegistry.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

namespace pluginlink {
namespace {

using hostapi::FailInvalidParameter;
using hostapi::RunSlot;

// The plug-in's own reference of each goes when its handle ends.
using HandedOutTriggers = HandedOutObjects<CPlugInTrigger, HOST_TRIGGER>;
using HandedOutListeners = HandedOutObjects<CPlugInKeyEventListener, HOST_KEYLISTENER>;

// Allocated once and not deleted, so the table stays usable during process exit, whatever the
// order in which static objects are destroyed.
HandedOutTriggers& Triggers() {
  static auto* triggers = new HandedOutTriggers([](CPlugInTrigger* trigger) noexcept { trigger->Release(); });
  return *triggers;
}

HandedOutListeners& Listeners() {
  static auto* listeners =
      new HandedOutListeners([](CPlugInKeyEventListener* listener) noexcept { listener->Release(); });
  return *listeners;
}

constexpr int kHotkeyCount = 2;
constexpr DWORD kHotkeyModifiers = HOST_HOTKEY_CONTROL | HOST_HOTKEY_ALT | HOST_HOTKEY_SHIFT;

bool IsHotkeyIndex(int32_t index) { return index >= 0 && index < kHotkeyCount; }

// A partitioned trigger acts only while its owner is the current one: the
// viewer's user for a visualizer, the current player for a player.
bool IsOwnersTurn(const TriggerSlotParts& ui, int ownerKind, PLUGIN_HANDLE owner) {
  if (ownerKind == PLUGIN_REGISTRY_VISUALIZER) return ui.viewer.IsCurrentUser(owner);
  if (ownerKind == PLUGIN_REGISTRY_PLAYER) return ui.players.GetCurrentPlayerHandle() == owner;
  // Other kinds have no turn to wait for; CreateHotkey has refused them partitioned triggers
  // before it asks.
  return true;
}

bool FailPartitionedKind() {
  FailInvalidParameter();
  WrapThreadErrorText(nullptr, (CStr(" (") +
                                LocalText("HotkeyCreate.PartitionedOnlyForPlayersAndVisualizers",
                                          "only player and visualizer plugins can create partitioned hotkeys") +
                                ")")
                                   .c_str());
  return false;
}

}  // namespace

BOOL CreateHotkey(const TriggerSlotParts& ui, int32_t id, const char* subCategory, const char* name,
                  const char* description, HOST_TriggerCallback callback, uintptr_t userValue, DWORD flags,
                  HOST_TRIGGER* trigger, PLUGIN_HANDLE caller) {
  // A null callback is let through: CPlugInTrigger::Execute then does nothing.
  if (!name || !description || !trigger) return FailInvalidParameter();
  CPlugInRegistry& registry = ui.plugIns;
  PlugInRegistryEntry entry;
  if (!caller || !registry.Lookup(caller, entry)) return FailInvalidParameter();
  const bool partitioned = (flags & CTrigger::kPartitioned) != 0;
  if (partitioned && entry.kind != PLUGIN_REGISTRY_PLAYER && entry.kind != PLUGIN_REGISTRY_VISUALIZER)
    return FailPartitionedKind();
  // Held outside the slot function so that its first reference can be released when a step in
  // there fails.
  CPlugInTrigger* made = new CPlugInTrigger;
  const BOOL created = RunSlot(FALSE, [&]() -> BOOL {
    made->Init(registry, caller, entry.plugInName.c_str(), id, subCategory, name, description, flags, callback,
               userValue);
    // Keys saved earlier for this command replace the trigger's own; when none are found, its
    // present keys are written, so a later creation finds them. A trigger with fixed keys neither
    // reads nor writes the database.
    if (!(flags & CTrigger::kKeysFixed)) {
      bool found = false;
      made->LoadKeys(ui.keys.GetTriggerDatabase(), false, &found);
      if (!found) made->SaveKeys(ui.keys.GetTriggerDatabase());
    }
    // Comes before AddTrigger, which exposes the trigger to key presses: otherwise it could run
    // although another plug-in is current.
    if (partitioned && !IsOwnersTurn(ui, entry.kind, caller)) made->Deactivate();
    // Last step of the slot, so a failure further up leaves nothing to take out of the manager.
    ui.keys.GetTriggerManager().AddTrigger(made);
    return TRUE;
  });
  if (!created) {
    made->Release();
    return FALSE;
  }
  *trigger = Triggers().Add(made);
  return TRUE;
}

BOOL SetHotkey(const TriggerSlotParts& ui, HOST_TRIGGER handle, int32_t index, DWORD key, DWORD modifiers,
               bool asDefault) {
  HandedOutTriggers::Pin trigger = Triggers().Find(handle);
  if (!trigger || !IsHotkeyIndex(index)) return FailInvalidParameter();
  // Unknown bits are dropped before the check, so the modifiers checked are exactly those set and
  // saved.
  modifiers &= kHotkeyModifiers;
  if (!CheckPlugInHotkey(trigger->IsPartitioned(), trigger->GetOwnerKind(), modifiers)) return FALSE;
  const CStr category = trigger->GetCategory();
  const CStr name = trigger->GetName();
  return RunSlot(FALSE, [&]() -> BOOL {
    // Every trigger of that command gets the key: a plug-in loaded twice
    // (or two objects of one plug-in) share their key bindings.
    ui.keys.GetTriggerManager().ForEachNamed(category.c_str(), name.c_str(), [&](CTrigger& named) {
      // Held over both calls, so that no other thread changes the keys between setting and saving
      // them.
      CriticalSectionLock lock(named.GetLock());
      if (named.SetHotkeyAt(index, key, modifiers, asDefault) && !(named.GetFlags() & CTrigger::kKeysFixed))
        named.SaveKeys(ui.keys.GetTriggerDatabase());
    });
    return TRUE;
  });
}

BOOL GetHotkey(HOST_TRIGGER handle, int32_t index, DWORD* key, DWORD* modifiers) {
  HandedOutTriggers::Pin trigger = Triggers().Find(handle);
  if (!trigger || !IsHotkeyIndex(index) || !key || !modifiers) return FailInvalidParameter();
  // An empty slot is no error: key and modifiers come back as 0 with TRUE.
  const std::optional<CHotkey> hotkey = trigger->GetHotkey(index);
  *key = hotkey ? hotkey->GetKey() : 0;
  *modifiers = hotkey ? hotkey->GetModifiers() : 0;
  return TRUE;
}

BOOL EnableTrigger(HOST_TRIGGER handle, BOOL on) {
  HandedOutTriggers::Pin trigger = Triggers().Find(handle);
  if (!trigger) return FailInvalidParameter();
  trigger->SetEnabled(on != FALSE);
  return TRUE;
}

BOOL EndTrigger(const TriggerSlotParts& ui, HOST_TRIGGER handle, bool deleteKeys) {
  HandedOutTriggers::Pin trigger = Triggers().Find(handle);
  if (!trigger) return FailInvalidParameter();
  return RunSlot(FALSE, [&]() -> BOOL {
    // Taken out first, so that later key presses no longer find it. The manager's reference goes
    // with this, but the pin keeps the trigger alive for the steps below.
    ui.keys.GetTriggerManager().RemoveTrigger(trigger.get());
    if (deleteKeys) {
      // DeleteKeysAndRelease drops a reference: this one, not the plug-in's.
      trigger->AddRef();
      trigger->DeleteKeysAndRelease(ui.keys.GetTriggerDatabase());
    }
    // The plug-in's reference goes as the last slot using it lets go.
    Triggers().Retire(handle);
    return TRUE;
  });
}

BOOL AddKeyEventListener(const TriggerSlotParts& ui, HOST_KeyEventCallback callback, uintptr_t userValue,
                         HOST_KEYLISTENER* listener, PLUGIN_HANDLE caller) {
  if (!listener || !caller) return FailInvalidParameter();
  auto* made = new CPlugInKeyEventListener(callback, userValue, caller, ui.viewer);
  ui.keys.GetKeyEventManager().AddListener(made);
  *listener = Listeners().Add(made);
  return TRUE;
}

BOOL RemoveKeyEventListener(const TriggerSlotParts& ui, HOST_KEYLISTENER handle) {
  HandedOutListeners::Pin listener = Listeners().Find(handle);
  if (!listener) return FailInvalidParameter();
  // Comes first because it waits for a callback under way and blocks later ones, even if the
  // manager still delivers an event before the listener is removed.
  listener->Detach();
  ui.keys.GetKeyEventManager().RemoveListener(listener.get());
  Listeners().Retire(handle);
  return TRUE;
}

}  // namespace pluginlink
