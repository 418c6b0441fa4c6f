// HOST_PostCommand: a plug-in hands the user interface a command, which its
// message window runs on the user-interface thread as a key event of the
// posting object. The command fills the low 24 bits of the message's first
// value and the parameter byte the high 8, so a command that does not fit
// is refused rather than posted with its top bits lost.
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostSlots.h"
#include "pluginhost/hostapi/HostUserInterface.h"
#include "pluginhost/hostapi/SlotErrors.h"

namespace hostapi {
namespace {

constexpr UINT kPostedCommandMessage = 1354;
constexpr DWORD kCommandMask = 0x00FFFFFF;

}  // namespace

BOOL HOST_PostCommand(DWORD command, DWORD parameter, PLUGIN_HANDLE poster) {
  if (command & ~kCommandMask) return FailInvalidParameter();
  // A null window would post to the caller's own thread instead.
  HWND window = HostContext().Find<CHostUserInterface>()->GetCommandWindow();
  if (!window) return FALSE;
  const WPARAM first = command | ((parameter & 0xFF) << 24);
  return PostMessageA(window, kPostedCommandMessage, first, reinterpret_cast<LPARAM>(poster));
}

}  // namespace hostapi
