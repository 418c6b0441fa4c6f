/*
 * Runs the life of one plug-in object behind a host wrapper and hides which of two table layouts
 * it uses. Init and Init2 check the table, read the version and store table, context and layout
 * flag; InitCommon then does the version check, registration, OBJECT_Init and the description. A
 * non-null m_Table marks the object as loaded: the operations test it before they touch a slot,
 * and m_Version2 picks the cast and whether the context is passed.
 */
#include "pluginhost/loading/PlugInObjectHead.h"

#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Placeholder.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/objects/ConfigurableObject.h"
#include "pluginhost/loading/PlugInRegistry.h"
#include "pluginhost/loading/PlugInVersion.h"

void SetMissingObjectFunctionError(const char* function) {
  const CStr text = ReplacePlaceholder(
      LocalText("PlugIn.MissingObjectFunction", "The plugin object lacks the mandatory function '%FUNCTION%'."),
      {"%FUNCTION%", function});
  SetThreadError(THREAD_ERROR_GENERAL, 0, text);
}

bool HasMandatorySlots(const void* table, std::initializer_list<MandatorySlot> slots) {
  // A null table is caught before the loop, because TWL_MANDATORY_SLOT turns its slots into nulls
  // and the loop would blame the first listed name instead.
  if (!table) {
    SetMissingObjectFunctionError("OBJECT_GetVersion");
    return false;
  }
  for (const MandatorySlot& entry : slots) {
    if (!entry.slot) {
      SetMissingObjectFunctionError(entry.name);
      return false;
    }
  }
  return true;
}

bool FailUnloadedObject() {
  SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_INVALID_PARAM, GetMiscErrorText(MISC_ERROR_INVALID_PARAM));
  return false;
}

namespace {

// A head without the functions the init calls unconditionally is refused
// before anything of it runs.
template <class Head>
bool HasMandatoryFunctions(const Head* head) {
  if (!head || !head->OBJECT_GetVersion) {
    SetMissingObjectFunctionError("OBJECT_GetVersion");
    return false;
  }
  if (!head->OBJECT_GetDescription) {
    SetMissingObjectFunctionError("OBJECT_GetDescription");
    return false;
  }
  return true;
}

}  // namespace

bool CPlugInObjectHead::Init(const void* table, const char* name, const char* plugInName) {
  // Must come before the fields change: the old object's exit and unregistration still need its
  // own table, context and layout flag.
  Unload();
  const auto* head = static_cast<const PlugInObjectInterface*>(table);
  if (!HasMandatoryFunctions(head)) return false;
  // Zeroed first, so a plug-in that leaves a field unset presents version 0, which passes the
  // version check, and not a leftover of the previous object.
  m_Version = {0, 0};
  head->OBJECT_GetVersion(&m_Version);
  m_Table = table;
  m_Context = 0;
  m_Version2 = false;
  // A version-1 object has no key of its own, so the plug-in's name is passed for both the key and
  // the plug-in name.
  return InitCommon(name, plugInName, plugInName);
}

bool CPlugInObjectHead::Init2(const void* table, PLUGIN_CONTEXT context, const char* name, const char* key,
                              const char* plugInName) {
  Unload();
  const auto* head = static_cast<const PlugInObjectInterface2*>(table);
  if (!HasMandatoryFunctions(head)) return false;
  m_Version = {0, 0};
  head->OBJECT_GetVersion(context, &m_Version);
  m_Table = table;
  m_Context = context;
  m_Version2 = true;
  return InitCommon(name, key, plugInName);
}

// From the version check on; the table, context and version are set.
bool CPlugInObjectHead::InitCommon(const char* name, const char* key, const char* plugInName) {
  if (!IsVersionSupported(m_Version)) {
    SetThreadError(THREAD_ERROR_GENERAL, 0, GetHigherPlayerVersionRequiredText(m_Version.requiredPlayerVersion));
    // Only the table is dropped here: the object was neither registered nor initialised, so
    // Unload, which would call OBJECT_Exit, is not used.
    m_Table = nullptr;
    return false;
  }
  m_Name = name;
  m_Key = key;
  m_PlugInName = plugInName;
  // Registered before OBJECT_Init, since that call may already use host slots that look up the
  // handle.
  if (m_Registry)
    m_Registry->Register(GetHandle(), m_Name, m_Key, m_PlugInName, m_Wrapper.GetClassRecord(), &m_Wrapper);

  // OBJECT_Init is optional, and an empty slot counts as success. Only version 2 is told its
  // handle.
  const bool initialized = m_Version2 ? (!Head2()->OBJECT_Init || Head2()->OBJECT_Init(m_Context, GetHandle()))
                                      : (!Head1()->OBJECT_Init || Head1()->OBJECT_Init());
  if (!initialized) {
    // An object whose init failed gets no OBJECT_Exit. It is unregistered while m_Table is still
    // set, because a version-1 handle is that pointer.
    if (m_Registry) m_Registry->Unregister(GetHandle());
    m_Table = nullptr;
    return false;
  }

  char* description = m_Version2 ? Head2()->OBJECT_GetDescription(m_Context) : Head1()->OBJECT_GetDescription();
  if (!description) {
    // Init has succeeded by now, so the full Unload with OBJECT_Exit is due.
    Unload();
    return false;
  }
  m_Description = description;
  // The plug-in hands over the string, and the host frees it once m_Description has taken the
  // text.
  HostFree(description);
  return true;
}

// Does nothing without a table, so an explicit call followed by the destructor exits the object
// once. The table is cleared last, because both the exit slot and a version-1 handle are read from
// it.
void CPlugInObjectHead::Unload() {
  if (!m_Table) return;
  if (m_Version2) {
    if (Head2()->OBJECT_Exit) Head2()->OBJECT_Exit(m_Context);
  } else if (Head1()->OBJECT_Exit) {
    Head1()->OBJECT_Exit();
  }
  if (m_Registry) m_Registry->Unregister(GetHandle());
  m_Table = nullptr;
}

// Version 1 is identified by its table address, which becomes null after unload; version 2 by the
// wrapper's address, since its table is used together with a context and need not stand for one
// object.
void* CPlugInObjectHead::GetHandle() const {
  if (m_Version2) return &m_Wrapper;
  return const_cast<void*>(m_Table);
}

int CPlugInObjectHead::GetImageIndex() const {
  if (!m_Table) return -1;
  if (m_Version2) return Head2()->OBJECT_GetIconIndex ? Head2()->OBJECT_GetIconIndex(m_Context) : -1;
  return Head1()->OBJECT_GetIconIndex ? Head1()->OBJECT_GetIconIndex() : -1;
}

// Version 2 is asked through a slot, while for version 1 a filled OBJECT_Configure slot is itself
// the answer.
bool CPlugInObjectHead::HasConfigure() const {
  if (!m_Table) return false;
  if (m_Version2) return Head2()->OBJECT_HasConfiguration && Head2()->OBJECT_HasConfiguration(m_Context);
  return Head1()->OBJECT_Configure != nullptr;
}

// True also when there is nothing to call; false comes only from the plug-in's own slot.
bool CPlugInObjectHead::Configure(HWND owner) const {
  if (!m_Table) return true;
  if (m_Version2) return !Head2()->OBJECT_Configure || Head2()->OBJECT_Configure(m_Context, owner);
  return !Head1()->OBJECT_Configure || Head1()->OBJECT_Configure(owner);
}

bool CPlugInObjectHead::HasInfo() const {
  return m_Table && m_Version2 && Head2()->OBJECT_HasInfo && Head2()->OBJECT_HasInfo(m_Context);
}

bool CPlugInObjectHead::ShowInfo(HWND owner) const {
  if (!m_Table || !m_Version2) return true;
  return !Head2()->OBJECT_ShowInfo || Head2()->OBJECT_ShowInfo(m_Context, owner);
}

void CPlugInObjectHead::BeginSkinChange() const {
  if (!m_Table) return;
  if (m_Version2) {
    if (Head2()->OBJECT_BeginSkinChange) Head2()->OBJECT_BeginSkinChange(m_Context);
  } else if (Head1()->OBJECT_BeginSkinChange) {
    Head1()->OBJECT_BeginSkinChange();
  }
}

void CPlugInObjectHead::EndSkinChange() const {
  if (!m_Table) return;
  if (m_Version2) {
    if (Head2()->OBJECT_EndSkinChange) Head2()->OBJECT_EndSkinChange(m_Context);
  } else if (Head1()->OBJECT_EndSkinChange) {
    Head1()->OBJECT_EndSkinChange();
  }
}

// With no object or an empty slot there is nothing to restore, which counts as success.
bool CPlugInObjectHead::RestoreSurfaces() const {
  if (!m_Table) return true;
  if (m_Version2) return !Head2()->OBJECT_RestoreSurfaces || Head2()->OBJECT_RestoreSurfaces(m_Context);
  return !Head1()->OBJECT_RestoreSurfaces || Head1()->OBJECT_RestoreSurfaces();
}
