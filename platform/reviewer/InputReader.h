// Reading a reviewer's input (TWL_INPUT): the lines of a named pipe,
// again for each writer that opens it, or of a plain file once. Each line
// understood goes to the program's handler; one that is not, and a file
// that cannot be read, are told on stderr under the program's name. Runs
// on a thread of its own; the handler must only hand the input on.
#pragma once

#include <string>

#include "platform/reviewer/InputLine.h"

using InputHandler = void (*)(const InputLine& input);

void ReadInputLines(const std::string& path, const std::string& program, InputHandler handler);

// A window's text as the snapshot files name it: letters, digits, "-" and
// "_" kept, every other byte "_".
std::string SnapshotFileName(const std::string& text);
