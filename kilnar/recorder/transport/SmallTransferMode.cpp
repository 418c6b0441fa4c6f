/*
 * Holds one process-wide flag behind a getter and a setter.
 */
#include "kilnar/recorder/transport/SmallTransferMode.h"

namespace {
bool smallTransfers = false;
}

bool GetSmallTransferMode() { return smallTransfers; }

void SetSmallTransferMode(bool on) { smallTransfers = on; }
