// The text of an options page's edit field, whatever its length, and the
// digits of a text, for the fields that take numbers only: such a field
// gets its digits written back, its caret where the user left it.
#pragma once

#include <windows.h>

#include <string>

std::string GetFieldText(HWND field);
std::string DigitsOf(const std::string& text);
// Writes the digits of `typed`, the field's text, back into `field`, with
// the caret after the digit it followed, as if the refused characters had
// never gone in: writing a text alone puts the caret at its start, and
// what is typed next would go in before the rest. The field sends its
// change notice for the new text.
void WriteDigitsBack(HWND field, const std::string& typed);
