// The text of an options page's edit field, whatever its length, and the
// digits of a text, for the fields that take numbers only.
#pragma once

#include <windows.h>

#include <string>

std::string GetFieldText(HWND field);
std::string DigitsOf(const std::string& text);
