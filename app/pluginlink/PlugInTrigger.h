// CPlugInTrigger: a trigger a plug-in made through the host API; running
// it calls the plug-in's callback with the trigger's handle, id and the
// plug-in's value. Its category is "Plugin/<kind>/<plug-in name>" (the
// owner's kind in the plug-in registry: "Player", "Visualizer", ...), with
// the sub-category after one more "/" when there is one.
//
// Threading: as CTrigger. The callback runs outside the trigger's lock.
#pragma once

#include <windows.h>

#include "app/keys/Trigger.h"
#include "pluginhost/abi/PlugInAbi.h"

class CPlugInRegistry;

class CPlugInTrigger : public CTrigger {
  TWL_DECLARE_CLASS(CPlugInTrigger)
 public:
  // Throws a CError when the owner is not in the plug-in registry.
  void Init(CPlugInRegistry& registry, PLUGIN_HANDLE owner, const char* plugInName, int id, const char* subCategory,
            const char* name, const char* description, DWORD flags, HOST_TriggerCallback callback, uintptr_t userValue);
  void Clear() override;
  void Execute() override;
  // The owner's kind index in the plug-in registry.
  int GetOwnerKind();
  // What the plug-in holds it by.
  HOST_TRIGGER GetHandle() { return reinterpret_cast<HOST_TRIGGER>(this); }

 private:
  HOST_TriggerCallback m_Callback = nullptr;
  uintptr_t m_UserValue = 0;
  int m_OwnerKind = -1;
};

// "Plugin/<kind word>/<plug-in name>[/<sub-category>]"; the word is empty
// for a kind outside the registry's.
CStr PlugInTriggerCategory(int ownerKind, const char* plugInName, const char* subCategory);
