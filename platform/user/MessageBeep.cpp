// Beeps are heard by whoever watches: counted for tests and written to
// stderr, since there is no sound device the layer may ring here.
#include <atomic>
#include <cstdio>

#include "twlwin/messagebox.h"
#include "twlwin/testing_user.h"

namespace {

std::atomic<int> g_Beeps{0};
std::atomic<UINT> g_LastBeep{0};

}  // namespace

TWLAPI BOOL MessageBeep(UINT type) {
  g_LastBeep.store(type);
  ++g_Beeps;
  std::fprintf(stderr, "[beep] %u\n", type);
  return TRUE;
}

TWLAPI int TwlTestMessageBeepCount(UINT* lastType) {
  if (lastType) *lastType = g_LastBeep.load();
  return g_Beeps.load();
}
