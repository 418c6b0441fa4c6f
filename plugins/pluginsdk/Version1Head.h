// The head of a version-1 object table and how a version-1 function finds
// its object. Such a function takes no context: the plug-in has one
// object of each kind it offers, so it calls the main object's object of
// the table's kind, keeping every exception inside the plug-in; boolean
// answers are exactly 0 or 1. The object's caller handle is its table.
#pragma once

#include "plugins/pluginsdk/HostErrors.h"
#include "plugins/pluginsdk/OstrellMain.h"
#include "plugins/pluginsdk/PlugInObject.h"

namespace pluginsdk {

// A version-1 object's identity towards the host, from the start: its
// table (GetCaller once the host has initialised it).
inline PLUGIN_HANDLE Version1Caller(const PlugInObject& object) { return const_cast<void*>(object.GetInterface()); }

// The main object's first object of the kind; null, with MiscError 1, when
// there is none (the plug-in has ended, or never made one).
PlugInObject* FindObjectOfKind(DWORD kind);

template <DWORD Kind, class Object = PlugInObject, class Result, class Operation>
Result CallObjectOfKind(Result failure, Operation operation) {
  return CatchingErrors(GetMainHost(), failure, [&]() -> Result {
    PlugInObject* object = FindObjectOfKind(Kind);
    return object ? operation(static_cast<Object&>(*object)) : failure;
  });
}

template <DWORD Kind, class Object = PlugInObject, class Operation>
BOOL CallBoolOfKind(Operation operation) {
  return CallObjectOfKind<Kind, Object>(BOOL{FALSE}, [&](Object& object) { return operation(object) ? TRUE : FALSE; });
}

template <DWORD Kind, class Object = PlugInObject, class Operation>
void CallVoidOfKind(Operation operation) {
  CallObjectOfKind<Kind, Object>(0, [&](Object& object) {
    operation(object);
    return 0;
  });
}

template <DWORD Kind>
void Head1GetVersion(PlugInVersionInfo* info) {
  CallVoidOfKind<Kind>([&](PlugInObject& object) { object.GetVersion(info); });
}
template <DWORD Kind>
char* Head1GetName() {
  return CallObjectOfKind<Kind>(static_cast<char*>(nullptr), [](PlugInObject& object) { return object.GetName(); });
}
template <DWORD Kind>
BOOL Head1Init() {
  return CallBoolOfKind<Kind>([](PlugInObject& object) { return object.Init(Version1Caller(object)); });
}
template <DWORD Kind>
void Head1Exit() {
  CallVoidOfKind<Kind>([](PlugInObject& object) { object.Exit(); });
}
template <DWORD Kind>
char* Head1GetDescription() {
  return CallObjectOfKind<Kind>(static_cast<char*>(nullptr),
                                [](PlugInObject& object) { return object.GetDescription(); });
}
template <DWORD Kind>
int32_t Head1GetIconIndex() {
  return CallObjectOfKind<Kind>(int32_t{-1}, [](PlugInObject& object) { return object.GetIconIndex(); });
}
template <DWORD Kind>
void Head1BeginSkinChange() {
  CallVoidOfKind<Kind>([](PlugInObject& object) { object.BeginSkinChange(); });
}
template <DWORD Kind>
void Head1EndSkinChange() {
  CallVoidOfKind<Kind>([](PlugInObject& object) { object.EndSkinChange(); });
}
template <DWORD Kind>
BOOL Head1RestoreSurfaces() {
  return CallBoolOfKind<Kind>([](PlugInObject& object) { return object.RestoreSurfaces(); });
}

// A version-1 head says it has a configuration by filling its Configure
// slot, which one table shared by every object of a kind cannot tell
// apart: these objects offer none.
template <DWORD Kind>
constexpr PlugInObjectInterface kHead1 = {
    &Head1GetVersion<Kind>,     &Head1GetName<Kind>,
    &Head1Init<Kind>,           &Head1Exit<Kind>,
    &Head1GetDescription<Kind>, nullptr,
    &Head1GetIconIndex<Kind>,   &Head1BeginSkinChange<Kind>,
    &Head1EndSkinChange<Kind>,  &Head1RestoreSurfaces<Kind>,
};

}  // namespace pluginsdk
