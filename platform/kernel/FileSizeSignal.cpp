// Every program of the layer (the player, the burner, the tools, the
// tests) ignores SIGXFSZ from the moment the layer is loaded: a write past
// the process's file size limit (ulimit -f) then fails with EFBIG, which
// the writer reports as a file that could not grow (ERROR_FILE_TOO_LARGE),
// instead of the kernel ending the process without a word. Programs the
// layer starts get the signal's default back (ChildProcess.cpp).
#include <signal.h>

namespace {

__attribute__((constructor)) void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

}  // namespace
