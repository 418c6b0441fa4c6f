/*
 * Ties a trigger to a plug-in's callback. Init looks the owner up for its kind, then fills the
 * base trigger and the callback fields under one lock. Execute copies them under that lock and
 * calls after leaving it; once Clear has run, a new Execute finds no callback and does nothing.
 */
#include "app/pluginlink/PlugInTrigger.h"

#include <iterator>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "pluginhost/loading/PlugInRegistry.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CPlugInTrigger, CTrigger)

namespace {

// By the kind index of the plug-in registry.
constexpr const char* kKindWords[] = {"Player",     "Visualizer", "ControlWindowProvider", "StreamProvider",
                                      "FileIdentifier", "FileFilter", "FileObjectEnumeratorProvider"};

}  // namespace

CStr PlugInTriggerCategory(int ownerKind, const char* plugInName, const char* subCategory) {
  const bool known = ownerKind >= 0 && static_cast<size_t>(ownerKind) < std::size(kKindWords);
  // Kind 1, "Bars" and "Colors" give "Plugin/Visualizer/Bars/Colors"; an unknown kind gives
  // "Plugin//Bars/Colors".
  CStr category = CStr::Format("Plugin/%s/%s", known ? kKindWords[ownerKind] : "", plugInName ? plugInName : "");
  if (subCategory && *subCategory) category += CStr("/") + subCategory;
  return category;
}

void CPlugInTrigger::Init(CPlugInRegistry& registry, PLUGIN_HANDLE owner, const char* plugInName, int id,
                          const char* subCategory, const char* name, const char* description, DWORD flags,
                          HOST_TriggerCallback callback, uintptr_t userValue) {
  PlugInRegistryEntry entry;
  // Thrown before any member changes, so a failed Init leaves the trigger as it was.
  if (!owner || !registry.Lookup(owner, entry))
    ThrowError<CError>(LocalText("InternalError.Caption", "Internal error"),
                       LocalText("InternalError.PluginNotRegistered", "Plugin not registered."));
  const CStr category = PlugInTriggerCategory(entry.kind, plugInName, subCategory);
  CriticalSectionLock lock(GetLock());
  CTrigger::Init(owner, category.c_str(), id, name, description, flags);
  m_OwnerKind = entry.kind;
  m_Callback = callback;
  m_UserValue = userValue;
}

void CPlugInTrigger::Clear() {
  CriticalSectionLock lock(GetLock());
  CTrigger::Clear();
  m_Callback = nullptr;
  m_UserValue = 0;
}

void CPlugInTrigger::Execute() {
  // Id, callback and value are copied together so that they match; a call already past the copying
  // still reaches the callback after a Clear.
  HOST_TriggerCallback callback = nullptr;
  int id = 0;
  uintptr_t userValue = 0;
  {
    CriticalSectionLock lock(GetLock());
    callback = m_Callback;
    id = GetId();
    userValue = m_UserValue;
  }
  if (callback) callback(GetHandle(), id, userValue);
}

int CPlugInTrigger::GetOwnerKind() {
  CriticalSectionLock lock(GetLock());
  return m_OwnerKind;
}
