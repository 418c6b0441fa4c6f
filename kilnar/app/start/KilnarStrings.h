// Kilnar's string table: the texts its dialog, boxes and settings use, by
// their numbers. The program's own texts are German; a resource library
// loaded at start (SetStringLibrary) takes over for every number it
// holds. User-interface thread only.
#pragma once

#include <windows.h>

#include <string>

// The text of a string number; empty for a number the table lacks.
std::string LoadKilnarString(UINT id);
// The module whose string table is asked first; null for none.
void SetStringLibrary(HMODULE library);
HMODULE GetStringLibrary();
