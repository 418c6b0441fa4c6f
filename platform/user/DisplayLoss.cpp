// The desktop going away under a running program: the presenter reports
// it once, the layer says so on stderr and hands it to the program's
// handler, or, without one, asks the process to stop as a logout does.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "twlwin/presenter.h"

namespace {

struct Handler {
  std::mutex lock;
  TWLDISPLAYLOST handler = nullptr;
  void* context = nullptr;
};

Handler& TheHandler() {
  static auto* handler = new Handler;  // never destroyed: the report may come during exit
  return *handler;
}

std::atomic<bool> lost{false};

}  // namespace

TWLAPI void TwlSetDisplayLostHandler(TWLDISPLAYLOST handler, void* context) {
  Handler& h = TheHandler();
  std::lock_guard guard(h.lock);
  h.handler = handler;
  h.context = context;
}

TWLAPI BOOL TwlIsDisplayLost(void) { return lost.load() ? TRUE : FALSE; }

TWLAPI void TwlPresenterDisplayLost(void) {
  if (lost.exchange(true)) return;
  const char* display = std::getenv("DISPLAY");
  std::fprintf(stderr, "%s: the display %s was lost; ending\n", program_invocation_short_name, display ? display : "");
  TWLDISPLAYLOST handler = nullptr;
  void* context = nullptr;
  {
    Handler& h = TheHandler();
    std::lock_guard guard(h.lock);
    handler = h.handler;
    context = h.context;
  }
  if (handler)
    handler(context);
  else
    kill(getpid(), SIGTERM);
}
