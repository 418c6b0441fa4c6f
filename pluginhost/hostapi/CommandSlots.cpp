// HOST_PostCommand: a plug-in hands the user interface a command, which its
// message window runs on the user-interface thread as a key event of the
// posting object. The command fills the low 24 bits of the message's first
// value and the parameter byte the high 8, so a command that does not fit
// is refused rather than posted with its top bits lost. A command the
// window's queue refuses (it is full) fails the call and is named in the
// log, so that a plug-in that drops the answer still leaves a trace.
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Placeholder.h"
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
  if (PostMessageA(window, kPostedCommandMessage, first, reinterpret_cast<LPARAM>(poster))) return TRUE;
  const DWORD reason = GetLastError();
  LogFormat(LOG_CATEGORY_ERROR, "%s\n",
            FillPlaceholders(LocalText("HostPostCommand.NotPosted",
                                       "A plug-in's command %COMMAND% was given up: the user interface's message "
                                       "queue did not take it (error %ERROR%)."),
                             {{"%COMMAND%", CStr::Format("0x%06lX", static_cast<unsigned long>(command))},
                              {"%ERROR%", CStr::Format("%lu", static_cast<unsigned long>(reason))}})
                .c_str());
  SetLastError(reason);
  return FALSE;
}

}  // namespace hostapi
