#include "plugins/netvarra/module/NetvarraMain.h"

#include <new>

#include "foundation/runtime/MemoryError.h"
#include "foundation/streams/StreamError.h"
#include "plugins/netvarra/module/BrowsingProvider.h"
#include "plugins/netvarra/module/StreamProvider.h"

namespace netvarra {
namespace {

constexpr DWORD kRequiredPlayerVersion = 0x10000;
// Above the version-2 threshold, yet a version-1 plug-in: its main table
// has no object enumeration.
constexpr DWORD kApiVersion = 0x1004B;

// The one main object; the framework reaches it, and through it the host.
NetvarraMain g_NetvarraMain;

}  // namespace

NetvarraMain::NetvarraMain()
    : OstrellMain(kRequiredPlayerVersion, kApiVersion, pluginsdk::InterfaceVersion::kVersion1) {}

bool NetvarraMain::CreateObjects() {
  bool constructed = false;
  auto* streams = new (std::nothrow) StreamProvider(constructed);
  if (!AddObject(streams, streams && constructed)) return false;
  auto* browsing = new (std::nothrow) BrowsingProvider(constructed);
  return AddObject(browsing, browsing && constructed);
}

char* NetvarraMain::GetCompatibleHosts() {
  return GetHost() ? GetHost()->HOST_AllocString("Velbrook Tunewell;Velbrook Fotrelle;Velbrook Vidrelle") : nullptr;
}

void NetvarraMain::ReportError(const HostApiTable& host, const CError& error) const {
  if (IsKindOf<CMemoryError>(&error))
    host.HOST_SetMiscError(HOST_MISC_OUT_OF_MEMORY);
  else if (IsKindOf<CStreamError>(&error))
    host.HOST_SetError(HOST_ERROR_STREAM, static_cast<const CStreamError&>(error).GetCode(), error.GetText());
  else
    host.HOST_SetErrorText(error.GetText());
}

}  // namespace netvarra
