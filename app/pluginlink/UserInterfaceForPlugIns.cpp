/*
 * Answers the host slots' user interface calls by passing them on: the window request goes to the
 * display, trigger and key listener requests to the pluginlink functions. A single adapter object
 * carries the references they need. Installing creates it and puts it in the host context as the
 * CHostUserInterface; removing gives up the held commands, takes it out and deletes it.
 */
#include "app/pluginlink/UserInterfaceForPlugIns.h"

#include "app/pluginlink/PlugInTriggerSlots.h"
#include "app/ui/MainWindowMakers.h"
#include "app/ui/UserInterfaceDisplay.h"
#include "pluginhost/hostapi/HeldCommands.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostUserInterface.h"

namespace {

class CUserInterfaceForPlugIns : public CHostUserInterface {
 public:
  CUserInterfaceForPlugIns(const CUserInterfaceDisplay& display, const MainWindowParts& parts)
      : m_Display(display), m_Parts(PartsOf(parts)) {}

  // Asked of the display on each call and not kept here, so the answer follows the display's
  // current window.
  HWND GetCommandWindow() override { return m_Display.GetMessageWindowHandle(); }

  BOOL CreateHotkey(int32_t id, const char* subCategory, const char* name, const char* description,
                    HOST_TriggerCallback callback, uintptr_t userValue, DWORD flags, HOST_TRIGGER* trigger,
                    PLUGIN_HANDLE caller) override {
    return pluginlink::CreateHotkey(m_Parts, id, subCategory, name, description, callback, userValue, flags, trigger,
                                    caller);
  }
  BOOL SetHotkey(HOST_TRIGGER trigger, int32_t index, DWORD key, DWORD modifiers, bool asDefault) override {
    return pluginlink::SetHotkey(m_Parts, trigger, index, key, modifiers, asDefault);
  }
  // The handle alone is enough here and in EnableTrigger, so neither passes the parts on.
  BOOL GetHotkey(HOST_TRIGGER trigger, int32_t index, DWORD* key, DWORD* modifiers) override {
    return pluginlink::GetHotkey(trigger, index, key, modifiers);
  }
  BOOL EnableTrigger(HOST_TRIGGER trigger, BOOL on) override { return pluginlink::EnableTrigger(trigger, on); }
  BOOL EndTrigger(HOST_TRIGGER trigger, bool deleteKeys) override {
    return pluginlink::EndTrigger(m_Parts, trigger, deleteKeys);
  }
  BOOL AddKeyEventListener(HOST_KeyEventCallback callback, uintptr_t userValue, HOST_KEYLISTENER* listener,
                           PLUGIN_HANDLE caller) override {
    return pluginlink::AddKeyEventListener(m_Parts, callback, userValue, listener, caller);
  }
  BOOL RemoveKeyEventListener(HOST_KEYLISTENER listener) override {
    return pluginlink::RemoveKeyEventListener(m_Parts, listener);
  }

 private:
  static pluginlink::TriggerSlotParts PartsOf(const MainWindowParts& parts) {
    const UserInterfaceSystems& systems = parts.systems;
    return {parts.keys, systems.players, systems.controlWindows, systems.plugIns};
  }

  const CUserInterfaceDisplay& m_Display;
  const pluginlink::TriggerSlotParts m_Parts;
};

CUserInterfaceForPlugIns* installed = nullptr;

}  // namespace

void InstallUserInterfaceForPlugIns(const CUserInterfaceDisplay& display, const MainWindowParts& parts) {
  // An earlier adapter goes first: overwriting `installed` would leak it and leave it in the host
  // context.
  RemoveUserInterfaceForPlugIns();
  installed = new CUserInterfaceForPlugIns(display, parts);
  HostContext().Install<CHostUserInterface>(*installed);
}

void RemoveUserInterfaceForPlugIns() noexcept {
  // With none installed there is nothing to undo, so a first installation or a repeated removal
  // passes through here harmlessly.
  if (!installed) return;
  // The commands still held will never run: the log names them.
  hostapi::GiveUpHeldCommands();
  // Taken out before the delete, so the context is not left referring to a freed object.
  HostContext().Remove<CHostUserInterface>(*installed);
  delete installed;
  installed = nullptr;
}
