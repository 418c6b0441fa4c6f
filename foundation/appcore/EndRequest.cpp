/*
 * Keeps one process-wide atomic flag that, once set, is never cleared.
 */
#include "foundation/appcore/EndRequest.h"

#include <atomic>

namespace {

std::atomic<bool> endRequested{false};

}  // namespace

void RequestProgramEnd() { endRequested.store(true); }

bool IsProgramEndRequested() { return endRequested.load(); }
