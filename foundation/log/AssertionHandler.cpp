/*
 * Keeps the handler in a thread-local slot, so threads do not share it; an unset slot reads as
 * null.
 */
#include "foundation/log/AssertionHandler.h"

#include "foundation/runtime/LibraryTls.h"

void SetThreadAssertionHandler(AssertionHandler handler) {
  TlsSetValue(GetAssertionHandlerSlot(), reinterpret_cast<void*>(handler));
}

AssertionHandler GetThreadAssertionHandler() {
  return reinterpret_cast<AssertionHandler>(TlsGetValue(GetAssertionHandlerSlot()));
}
