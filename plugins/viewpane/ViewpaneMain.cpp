#include "plugins/viewpane/ViewpaneMain.h"

#include <new>

#include "plugins/viewpane/ViewerProvider.h"

namespace viewpane {
namespace {

// The same player and interface versions as the program's other plug-ins:
// a version-2 plug-in.
constexpr DWORD kRequiredPlayerVersion = 0x10046;
constexpr DWORD kApiVersion = 0x10046;

// The one main object; the framework reaches it, and through it the host.
ViewpaneMain g_ViewpaneMain;

}  // namespace

ViewpaneMain::ViewpaneMain() : OstrellMain(kRequiredPlayerVersion, kApiVersion) {}

bool ViewpaneMain::CreateObjects() {
  bool constructed = false;
  auto* provider = new (std::nothrow) ViewerProvider(constructed);
  return AddObject(provider, provider && constructed);
}

}  // namespace viewpane
