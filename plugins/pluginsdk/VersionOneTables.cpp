/*
 * Turns calls without a context into calls on the version-2 tables. A function from one of the
 * three tables at the bottom hands its kind, the matching version-2 entry and a failure value to
 * Forward or ForwardVoid, which look up the object's context and put it in front of the arguments.
 * Nothing is stored between calls, so the lookup is repeated each time. The tables are constants
 * whose addresses serve both as the result of VersionOneTable and as the handle that Init passes
 * on.
 */
#include "plugins/pluginsdk/VersionOneTables.h"

#include <type_traits>

#include "plugins/pluginsdk/HostErrors.h"
#include "plugins/pluginsdk/ObjectTables.h"
#include "plugins/pluginsdk/OstrellMain.h"

namespace pluginsdk {
namespace {

// The context of the main object's first object of a kind; 0 when there
// is none.
PLUGIN_CONTEXT FirstObject(DWORD kind) {
  OstrellMain* main = OstrellMain::GetInstance();
  if (!main) return 0;
  return CatchingErrors(main->GetHost(), PLUGIN_CONTEXT{0}, [&] {
    PLUGIN_CONTEXT context = 0;
    // FindObject's result decides, so whatever it may have left in context is dropped when it
    // reports failure.
    return main->FindObject(kind, 0, nullptr, &context) ? context : PLUGIN_CONTEXT{0};
  });
}

// Runs the version-2 `entry` for the first object of Kind; without one the
// answer is `failure`.
template <PlugInObjectKind Kind, class Result, class... Parameters, class... Arguments>
Result Forward(Result (*entry)(PLUGIN_CONTEXT, Parameters...), std::type_identity_t<Result> failure,
               Arguments... arguments) {
  // Result is deduced from entry alone, because type_identity_t keeps failure out of deduction:
  // for OBJECT_GetName it is char*, and nullptr converts to it. The arguments have a pack of their
  // own, so they convert to the entry's parameter types at the call.
  const PLUGIN_CONTEXT context = FirstObject(Kind);
  return context ? entry(context, arguments...) : failure;
}

// As Forward, for entries that return nothing. Without an object the call is dropped, and the info
// passed to GetVersion stays as the caller had it.
template <PlugInObjectKind Kind, class... Parameters, class... Arguments>
void ForwardVoid(void (*entry)(PLUGIN_CONTEXT, Parameters...), Arguments... arguments) {
  if (const PLUGIN_CONTEXT context = FirstObject(Kind)) entry(context, arguments...);
}

// Every kind's version-2 table starts with the same head.
const PlugInObjectInterface2& Head2() { return kPlayerTable.head; }

// The head of a kind's version-1 table. Its optional slots stay empty: a
// filled configuration slot alone tells the host that there is a
// configuration, and empty ones answer as the base object does.
template <PlugInObjectKind Kind>
struct HeadOne {
  static void GetVersion(PlugInVersionInfo* info) { ForwardVoid<Kind>(Head2().OBJECT_GetVersion, info); }
  static char* GetName() { return Forward<Kind>(Head2().OBJECT_GetName, nullptr); }
  static BOOL Init() {
    // The version-2 Init wants the caller's handle, which version 1 does not pass; the address of
    // this kind's own table takes its place.
    return Forward<Kind>(Head2().OBJECT_Init, FALSE, const_cast<void*>(VersionOneTable(Kind)));
  }
  static void Exit() { ForwardVoid<Kind>(Head2().OBJECT_Exit); }
  static char* GetDescription() { return Forward<Kind>(Head2().OBJECT_GetDescription, nullptr); }

  static constexpr PlugInObjectInterface kTable = {
      &GetVersion, &GetName, &Init, &Exit, &GetDescription, nullptr, nullptr, nullptr, nullptr, nullptr,
  };
};

// --- players

constexpr PlugInObjectKind kPlayer = PLUGINOBJ_PLAYER;

BOOL PlayerRegisterFileTypes(HOST_FILEEXTENSIONLIST list) {
  return Forward<kPlayer>(kPlayerTable.PLAYER_RegisterFileTypes, FALSE, list);
}
BOOL PlayerRegisterProxyTypes(HOST_PROXYTYPELIST proxies) {
  return Forward<kPlayer>(kPlayerTable.PLAYER_RegisterProxyTypes, FALSE, proxies);
}
// With no player the answer is FALSE and nothing here has written to answer.
BOOL PlayerCanPlay(const char* url, CanPlayAnswer* answer) {
  return Forward<kPlayer>(kPlayerTable.PLAYER_CanPlay, FALSE, url, answer);
}
BOOL PlayerPlay(const char* url) { return Forward<kPlayer>(kPlayerTable.PLAYER_Play, FALSE, url); }
BOOL PlayerStop() { return Forward<kPlayer>(kPlayerTable.PLAYER_Stop, FALSE); }
BOOL PlayerPause() { return Forward<kPlayer>(kPlayerTable.PLAYER_Pause, FALSE); }
BOOL PlayerResume() { return Forward<kPlayer>(kPlayerTable.PLAYER_Resume, FALSE); }
BOOL PlayerSeek(DWORD milliseconds) { return Forward<kPlayer>(kPlayerTable.PLAYER_Seek, FALSE, milliseconds); }
int32_t PlayerSetVolume(int32_t volume) { return Forward<kPlayer>(kPlayerTable.PLAYER_SetVolume, 0, volume); }
uintptr_t PlayerSlot19(uintptr_t word) { return Forward<kPlayer>(kPlayerTable.PLAYER_Slot19, 0, word); }
int32_t PlayerSetDisplayMode(int32_t mode) { return Forward<kPlayer>(kPlayerTable.PLAYER_SetDisplayMode, 0, mode); }
int32_t PlayerCommand(DWORD event, uintptr_t argument, uintptr_t data) {
  return Forward<kPlayer>(kPlayerTable.PLAYER_Command, 0, event, argument, data);
}

// --- identifiers and filters

BOOL IdentifierIdentify(const char* url) {
  return Forward<PLUGINOBJ_FILEIDENTIFIER>(kFileIdentifierTable.FILEIDENTIFIER_Identify, FALSE, url);
}

BOOL FilterBuildFilter(HOST_FILEFILTERLIST list) {
  return Forward<PLUGINOBJ_FILEFILTER>(kFileFilterTable.FILEFILTER_BuildFilter, FALSE, list);
}
BOOL FilterTestNames(int32_t patternCount, const FILEFILTER_DESCRIPTION* patterns, int32_t nameCount,
                     const char* const* names, DWORD* results) {
  return Forward<PLUGINOBJ_FILEFILTER>(kFileFilterTable.FILEFILTER_TestNames, FALSE, patternCount, patterns,
                                       nameCount, names, results);
}

}  // namespace

// The order must match the members of PlayerInterface. PlayerStop, PlayerPause and PlayerResume
// have the same type, so swapping two of them would still compile and send the host's call to the
// wrong entry.
const PlayerInterface kPlayerTable1 = {
    HeadOne<kPlayer>::kTable, &PlayerRegisterFileTypes, &PlayerRegisterProxyTypes, &PlayerCanPlay,
    &PlayerPlay,              &PlayerStop,              &PlayerPause,              &PlayerResume,
    &PlayerSeek,              &PlayerSetVolume,         &PlayerSlot19,             &PlayerSetDisplayMode,
    &PlayerCommand,
};

// The kind given to HeadOne must be the one the functions after it forward to, or Init and GetName
// would reach an object of another kind.
const FileIdentifierInterface kFileIdentifierTable1 = {HeadOne<PLUGINOBJ_FILEIDENTIFIER>::kTable,
                                                       &IdentifierIdentify};

const FileFilterInterface kFileFilterTable1 = {HeadOne<PLUGINOBJ_FILEFILTER>::kTable, &FilterBuildFilter,
                                               &FilterTestNames};

// Init relies on getting the same address for a kind at each call, since that address is the
// handle.
const void* VersionOneTable(DWORD kind) {
  switch (kind) {
    case PLUGINOBJ_PLAYER: return &kPlayerTable1;
    case PLUGINOBJ_FILEIDENTIFIER: return &kFileIdentifierTable1;
    case PLUGINOBJ_FILEFILTER: return &kFileFilterTable1;
    default: return nullptr;
  }
}

}  // namespace pluginsdk
