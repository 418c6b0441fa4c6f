/*
 * Adapts the host's plain function calls to virtual methods: an entry turns its context back into
 * an object, runs one operation on it and returns the answer. The entries go through Call,
 * CallBool or CallVoid, which share ObjectOf for the cast and CatchingErrors for exceptions, so an
 * entry only chooses the object class, the operation and the answer on failure. The four tables
 * start with the same kHead, whose entries need no more than PlugInObject. No state is kept here:
 * the object arrives with each call, and the host table is fetched from GetMainHost each time.
 */
#include "plugins/pluginsdk/ObjectTables.h"

#include "plugins/pluginsdk/FileFilterObject.h"
#include "plugins/pluginsdk/FileIdentifierObject.h"
#include "plugins/pluginsdk/HostErrors.h"
#include "plugins/pluginsdk/OstrellMain.h"
#include "plugins/pluginsdk/PlayerObject.h"
#include "plugins/pluginsdk/ViewerProviderObject.h"

namespace pluginsdk {
namespace {

// The context is the object pointer FindObject handed out; its table
// names its kind.
template <class Object>
Object& ObjectOf(PLUGIN_CONTEXT context) {
  // The cast goes through PlugInObject* because FindObject made the context from exactly that
  // pointer type; static_cast then applies whatever offset the derived class has. Object must be
  // the class that belongs to the table the entry sits in, as the cast does not test it.
  return static_cast<Object&>(*reinterpret_cast<PlugInObject*>(context));
}

template <class Object = PlugInObject, class Result, class Operation>
Result Call(PLUGIN_CONTEXT context, Result failure, Operation operation) {
  // Result is deduced from `failure` alone, so callers must give it the slot's exact type: a bare
  // nullptr would deduce nullptr_t, which cannot hold the char* an operation returns. That is why
  // entries write static_cast<char*>(nullptr) or int32_t{0}.
  return CatchingErrors(GetMainHost(), failure, [&] { return operation(ObjectOf<Object>(context)); });
}

template <class Object = PlugInObject, class Operation>
BOOL CallBool(PLUGIN_CONTEXT context, Operation operation) {
  // A throw and a false answer both reach the host as 0; a throw also goes to the error reporters.
  return Call<Object>(context, FALSE, [&](Object& object) { return operation(object) ? TRUE : FALSE; });
}

template <class Object = PlugInObject, class Operation>
void CallVoid(PLUGIN_CONTEXT context, Operation operation) {
  // Call has to return something, so a dummy 0 stands in for the missing result and is dropped.
  // After a throw the host can learn of the failure only from the thread error.
  Call<Object>(context, 0, [&](Object& object) {
    operation(object);
    return 0;
  });
}

// --- the head, common to every kind

void ObjectGetVersion(PLUGIN_CONTEXT context, PlugInVersionInfo* info) {
  // If GetVersion throws, `info` keeps whatever it held at that moment, since the slot has no
  // answer to signal failure.
  CallVoid(context, [&](PlugInObject& object) { object.GetVersion(info); });
}
char* ObjectGetName(PLUGIN_CONTEXT context) {
  return Call(context, static_cast<char*>(nullptr), [](PlugInObject& object) { return object.GetName(); });
}
char* ObjectGetId(PLUGIN_CONTEXT context) {
  return Call(context, static_cast<char*>(nullptr), [](PlugInObject& object) { return object.GetId(); });
}
BOOL ObjectInit(PLUGIN_CONTEXT context, PLUGIN_HANDLE caller) {
  return CallBool(context, [&](PlugInObject& object) { return object.Init(caller); });
}
void ObjectExit(PLUGIN_CONTEXT context) {
  // Exit answers a bool, but this slot returns nothing, so the answer is dropped.
  CallVoid(context, [](PlugInObject& object) { object.Exit(); });
}
char* ObjectGetDescription(PLUGIN_CONTEXT context) {
  return Call(context, static_cast<char*>(nullptr), [](PlugInObject& object) { return object.GetDescription(); });
}
int32_t ObjectGetIconIndex(PLUGIN_CONTEXT context) {
  // A throw answers -1, which keeps it distinct from index 0.
  return Call(context, int32_t{-1}, [](PlugInObject& object) { return object.GetIconIndex(); });
}
BOOL ObjectHasConfiguration(PLUGIN_CONTEXT context) {
  return CallBool(context, [](PlugInObject& object) { return object.HasConfiguration(); });
}
BOOL ObjectConfigure(PLUGIN_CONTEXT context, HWND owner) {
  return CallBool(context, [&](PlugInObject& object) { return object.Configure(owner); });
}
BOOL ObjectHasInfo(PLUGIN_CONTEXT context) {
  return CallBool(context, [](PlugInObject& object) { return object.HasInfo(); });
}
BOOL ObjectShowInfo(PLUGIN_CONTEXT context, HWND owner) {
  return CallBool(context, [&](PlugInObject& object) { return object.ShowInfo(owner); });
}
void ObjectBeginSkinChange(PLUGIN_CONTEXT context) {
  CallVoid(context, [](PlugInObject& object) { object.BeginSkinChange(); });
}
void ObjectEndSkinChange(PLUGIN_CONTEXT context) {
  CallVoid(context, [](PlugInObject& object) { object.EndSkinChange(); });
}
BOOL ObjectRestoreSurfaces(PLUGIN_CONTEXT context) {
  return CallBool(context, [](PlugInObject& object) { return object.RestoreSurfaces(); });
}

// The initialisers are positional and must follow the field order of PlugInObjectInterface2.
// Several entries have the same signature, such as ObjectBeginSkinChange and ObjectEndSkinChange,
// so the compiler would accept them swapped and the host would then call the wrong one.
constexpr PlugInObjectInterface2 kHead = {
    &ObjectGetVersion,       &ObjectGetName,      &ObjectGetId,           &ObjectInit,
    &ObjectExit,             &ObjectGetDescription, &ObjectGetIconIndex,  &ObjectHasConfiguration,
    &ObjectConfigure,        &ObjectHasInfo,      &ObjectShowInfo,        &ObjectBeginSkinChange,
    &ObjectEndSkinChange,    &ObjectRestoreSurfaces,
};

// --- players

BOOL PlayerRegisterFileTypes(PLUGIN_CONTEXT context, HOST_FILEEXTENSIONLIST list) {
  return CallBool<PlayerObject>(context, [&](PlayerObject& player) { return player.RegisterFileTypes(list); });
}
BOOL PlayerRegisterProxyTypes(PLUGIN_CONTEXT context, HOST_PROXYTYPELIST proxies) {
  return CallBool<PlayerObject>(context, [&](PlayerObject& player) { return player.RegisterProxyTypes(proxies); });
}
BOOL PlayerCanPlay(PLUGIN_CONTEXT context, const char* url, CanPlayAnswer* answer) {
  // Uses Call, not CallBool, so the player's own answer passes through without being reduced to 0
  // or 1; FALSE is supplied only on a throw.
  return Call<PlayerObject>(context, FALSE, [&](PlayerObject& player) { return player.CanPlay(url, answer); });
}
BOOL PlayerPlay(PLUGIN_CONTEXT context, const char* url) {
  return CallBool<PlayerObject>(context, [&](PlayerObject& player) { return player.Play(url); });
}
BOOL PlayerStop(PLUGIN_CONTEXT context) {
  return CallBool<PlayerObject>(context, [](PlayerObject& player) { return player.Stop(); });
}
BOOL PlayerPause(PLUGIN_CONTEXT context) {
  return CallBool<PlayerObject>(context, [](PlayerObject& player) { return player.Pause(); });
}
BOOL PlayerResume(PLUGIN_CONTEXT context) {
  return CallBool<PlayerObject>(context, [](PlayerObject& player) { return player.Resume(); });
}
BOOL PlayerSeek(PLUGIN_CONTEXT context, DWORD milliseconds) {
  return CallBool<PlayerObject>(context, [&](PlayerObject& player) { return player.Seek(milliseconds); });
}
int32_t PlayerSetVolume(PLUGIN_CONTEXT context, int32_t volume) {
  // The player's number goes back as it is. A throw gives 0, so 0 alone does not tell a failure
  // from a player that answered 0.
  return Call<PlayerObject>(context, int32_t{0}, [&](PlayerObject& player) { return player.SetVolume(volume); });
}
uintptr_t PlayerSlot19(PLUGIN_CONTEXT context, uintptr_t word) {
  return Call<PlayerObject>(context, uintptr_t{0}, [&](PlayerObject& player) { return player.Slot19(word); });
}
int32_t PlayerSetDisplayMode(PLUGIN_CONTEXT context, int32_t mode) {
  return Call<PlayerObject>(context, int32_t{0}, [&](PlayerObject& player) { return player.SetDisplayMode(mode); });
}
int32_t PlayerCommand(PLUGIN_CONTEXT context, DWORD event, uintptr_t argument, uintptr_t data) {
  // The slot returns int32_t, but the answer goes through CallBool, so the host receives 0 or 1
  // and no other number.
  return CallBool<PlayerObject>(context,
                                [&](PlayerObject& player) { return player.Command(event, argument, data); });
}

// --- identifiers and filters

BOOL IdentifierIdentify(PLUGIN_CONTEXT context, const char* url) {
  return CallBool<FileIdentifierObject>(context,
                                        [&](FileIdentifierObject& identifier) { return identifier.Identify(url); });
}

BOOL FilterBuildFilter(PLUGIN_CONTEXT context, HOST_FILEFILTERLIST list) {
  return CallBool<FileFilterObject>(context, [&](FileFilterObject& filter) { return filter.BuildFilter(list); });
}

BOOL FilterTestNames(PLUGIN_CONTEXT context, int32_t patternCount, const FILEFILTER_DESCRIPTION* patterns,
                     int32_t nameCount, const char* const* names, DWORD* results) {
  // Counts and pointers are passed on unexamined; checking them is left to TestNames.
  return CallBool<FileFilterObject>(context, [&](FileFilterObject& filter) {
    return filter.TestNames(patternCount, patterns, nameCount, names, results);
  });
}

// --- viewer-window providers

BOOL ProviderPrepare(PLUGIN_CONTEXT context) {
  return CallBool<ViewerProviderObject>(context, [](ViewerProviderObject& provider) { return provider.Prepare(); });
}
BOOL ProviderUnprepare(PLUGIN_CONTEXT context) {
  return CallBool<ViewerProviderObject>(context, [](ViewerProviderObject& provider) { return provider.Unprepare(); });
}
BOOL ProviderCreateWindow(PLUGIN_CONTEXT context, int32_t height, DWORD flags, void* request) {
  // `request` stays an untyped pointer here; its meaning is between the host and the provider.
  return CallBool<ViewerProviderObject>(
      context, [&](ViewerProviderObject& provider) { return provider.CreateWindow(height, flags, request); });
}
BOOL ProviderResizeWindow(PLUGIN_CONTEXT context, int32_t height, void* request) {
  return CallBool<ViewerProviderObject>(
      context, [&](ViewerProviderObject& provider) { return provider.ResizeWindow(height, request); });
}
BOOL ProviderCloseWindow(PLUGIN_CONTEXT context) {
  return CallBool<ViewerProviderObject>(context,
                                        [](ViewerProviderObject& provider) { return provider.CloseWindow(); });
}
BOOL ProviderOnViewerMoved(PLUGIN_CONTEXT context) {
  return CallBool<ViewerProviderObject>(context,
                                        [](ViewerProviderObject& provider) { return provider.OnViewerMoved(); });
}
int32_t ProviderOnActivation(PLUGIN_CONTEXT context) {
  // Like EndDraw and ReleaseWindowHandle below, this returns the provider's number unchanged, with
  // 0 on a throw.
  return Call<ViewerProviderObject>(context, int32_t{0},
                                    [](ViewerProviderObject& provider) { return provider.OnActivation(); });
}
BOOL ProviderBeginDraw(PLUGIN_CONTEXT context, void** target) {
  return CallBool<ViewerProviderObject>(context,
                                        [&](ViewerProviderObject& provider) { return provider.BeginDraw(target); });
}
int32_t ProviderEndDraw(PLUGIN_CONTEXT context, const RECT* area) {
  return Call<ViewerProviderObject>(context, int32_t{0},
                                    [&](ViewerProviderObject& provider) { return provider.EndDraw(area); });
}
BOOL ProviderGetWindowHandle(PLUGIN_CONTEXT context, uintptr_t argument) {
  // The host gets a BOOL from this slot, not a handle: CallBool reduces the provider's answer to 0
  // or 1.
  return CallBool<ViewerProviderObject>(
      context, [&](ViewerProviderObject& provider) { return provider.GetWindowHandle(argument); });
}
int32_t ProviderReleaseWindowHandle(PLUGIN_CONTEXT context) {
  return Call<ViewerProviderObject>(context, int32_t{0},
                                    [](ViewerProviderObject& provider) { return provider.ReleaseWindowHandle(); });
}

}  // namespace

// A namespace-scope const would be local to this source; the extern declarations in the header
// give these tables external linkage, so the objects' GetInterface can return their addresses.
// They consist of function addresses and the constexpr kHead, so they are filled in before any
// constructor of a static object runs.
const PlayerInterface2 kPlayerTable = {
    kHead,          &PlayerRegisterFileTypes, &PlayerRegisterProxyTypes, &PlayerCanPlay,
    &PlayerPlay,    &PlayerStop,              &PlayerPause,              &PlayerResume,
    &PlayerSeek,    &PlayerSetVolume,         &PlayerSlot19,             &PlayerSetDisplayMode,
    &PlayerCommand,
};

const FileIdentifierInterface2 kFileIdentifierTable = {kHead, &IdentifierIdentify};

// kHead is copied in as the first member, so the table's address is also the address of its common
// head.
const FileFilterInterface2 kFileFilterTable = {kHead, &FilterBuildFilter, &FilterTestNames};

// Order matters here too: Prepare, Unprepare, CloseWindow and OnViewerMoved share one signature,
// so a swap among them would still compile.
const ControlWindowProviderInterface2 kViewerProviderTable = {
    kHead,
    &ProviderPrepare,
    &ProviderUnprepare,
    &ProviderCreateWindow,
    &ProviderResizeWindow,
    &ProviderCloseWindow,
    &ProviderOnViewerMoved,
    &ProviderOnActivation,
    &ProviderBeginDraw,
    &ProviderEndDraw,
    &ProviderGetWindowHandle,
    &ProviderReleaseWindowHandle,
};

}  // namespace pluginsdk
