// Files of a snapshot folder that a reviewer reads while the program runs:
// each appears whole or not at all, so that a reader that finds the file
// never reads half of it.
#pragma once

#include <functional>
#include <string>

// Writes the text to `path` under a name of its own first and renames it
// into place; false (and no file) when it could not be written.
bool WriteWholeFile(const std::string& path, const std::string& text);

// The same for a file another writer makes: `write` is given the name to
// write to and answers whether it wrote it.
bool WriteWholeFile(const std::string& path, const std::function<bool(const std::string& part)>& write);
