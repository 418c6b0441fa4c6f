// The engine's printf-style trace. The engine calls it at the points where
// a trace helps when following a drive's conversation: the drive classes'
// steps, the texts of failed commands, the drives it makes. The texts go,
// formatted, to the file that TWL_BURNER_TRACE names, each on a line of
// its own (a line feed is added to a text that does not end with one);
// without that file they are discarded and a call costs one test of a
// flag.
// Any thread may trace; texts do not interleave.
#pragma once

#include <string>

void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sends the trace to this file from now on (appended to), or nowhere for
// an empty path, in place of what TWL_BURNER_TRACE says.
void SetDebugTraceFile(const std::string& path);
