// A thread's registry reads held in one transaction (TwlHoldRegistryReads).
// While a thread holds its reads (holds nest), each of its read
// transactions is left open and its next read shares it, so that a burst of
// reads does not pay for a transaction each; they see the database as it
// stood when the shared one began. A write or another thread's read ends it
// first, as do the thread's waits (for messages, objects or time: they call
// EndHeldRead) and the last release, so that what was committed meanwhile
// is seen from then on.
#pragma once

namespace twl::registry {

void HoldReads(bool hold);
// Ends the read transaction left open for this thread, if any; cheap when
// the thread holds nothing.
void EndHeldRead();

}  // namespace twl::registry
