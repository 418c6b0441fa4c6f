// The burn job's diagnostic log: KilnarLog.txt in the program folder, one
// line a message, opened for appending and closed again for each, so the
// lines of a run that ends abruptly are kept. A message that cannot be
// written is dropped. User-interface thread only.
#pragma once

#include <string>

#include "kilnar/recorder/files/ProgramFolder.h"

void WriteDiagnosticLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
