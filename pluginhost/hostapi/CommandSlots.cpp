// HOST_PostCommand: a plug-in hands the user interface a command, which its
// message window runs on the user-interface thread as a key event of the
// posting object. The command fills the low 24 bits of the message's first
// value and the parameter byte the high 8, so a command that does not fit
// is refused rather than posted with its top bits lost. A command the
// window's queue refuses (it is full) is held and posted again
// (HeldCommands.h); one that cannot be held either fails the call and is
// named in the log, so that a plug-in that drops the answer still leaves a
// trace.
#include <deque>
#include <mutex>

#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Placeholder.h"
#include "pluginhost/hostapi/HeldCommands.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostSlots.h"
#include "pluginhost/hostapi/HostUserInterface.h"
#include "pluginhost/hostapi/SlotErrors.h"

namespace hostapi {
namespace {

constexpr UINT kPostedCommandMessage = 1354;
constexpr DWORD kCommandMask = 0x00FFFFFF;
// Far more than a user's clicks while a long start fills the queue; a
// plug-in past it floods the queue.
constexpr size_t kMostHeld = 256;

struct HeldCommand {
  WPARAM first;
  LPARAM poster;
};

// Why the queue refused the first held command; what a command given up
// behind it is logged with.
DWORD g_HeldReason = 0;  // guarded by HeldLock

std::mutex& HeldLock() {
  static std::mutex lock;
  return lock;
}

// Guarded by HeldLock.
std::deque<HeldCommand>& Held() {
  static std::deque<HeldCommand> held;
  return held;
}

HWND CommandWindow() { return HostContext().Find<CHostUserInterface>()->GetCommandWindow(); }

void LogGivenUp(DWORD command, DWORD reason) {
  LogFormat(LOG_CATEGORY_ERROR, "%s\n",
            FillPlaceholders(LocalText("HostPostCommand.NotPosted",
                                       "A plug-in's command %COMMAND% was given up: the user interface's message "
                                       "queue did not take it (error %ERROR%)."),
                             {{"%COMMAND%", CStr::Format("0x%06lX", static_cast<unsigned long>(command))},
                              {"%ERROR%", CStr::Format("%lu", static_cast<unsigned long>(reason))}})
                .c_str());
}

}  // namespace

BOOL HOST_PostCommand(DWORD command, DWORD parameter, PLUGIN_HANDLE poster) {
  if (command & ~kCommandMask) return FailInvalidParameter();
  // A null window would post to the caller's own thread instead.
  HWND window = CommandWindow();
  if (!window) return FALSE;
  const WPARAM first = command | ((parameter & 0xFF) << 24);
  const LPARAM second = reinterpret_cast<LPARAM>(poster);
  DWORD reason = 0;
  {
    std::lock_guard lock(HeldLock());
    // Behind commands already held, so that the commands run in order.
    if (Held().empty() && PostMessageA(window, kPostedCommandMessage, first, second)) return TRUE;
    if (Held().empty()) g_HeldReason = GetLastError();
    reason = g_HeldReason;
    if (Held().size() < kMostHeld) {
      Held().push_back({first, second});
      return TRUE;
    }
  }
  LogGivenUp(command, reason);
  SetLastError(reason);
  return FALSE;
}

void PostHeldCommands() {
  HWND window = CommandWindow();
  if (!window) return;
  std::lock_guard lock(HeldLock());
  while (!Held().empty() && PostMessageA(window, kPostedCommandMessage, Held().front().first, Held().front().poster))
    Held().pop_front();
}

void GiveUpHeldCommands() {
  std::deque<HeldCommand> given;
  {
    std::lock_guard lock(HeldLock());
    given.swap(Held());
  }
  for (const HeldCommand& command : given)
    LogGivenUp(static_cast<DWORD>(command.first & kCommandMask), ERROR_INVALID_WINDOW_HANDLE);
}

size_t GetHeldCommandCount() {
  std::lock_guard lock(HeldLock());
  return Held().size();
}

}  // namespace hostapi
