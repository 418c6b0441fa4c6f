// The file browser's stored ratio of the folder tree's width to the file
// list's ("FileBrowser_TreeListWidthQuotient" in the settings key, an
// 8-byte little-endian IEEE double). Any thread.
#pragma once

#include <windows.h>

#include <vector>

constexpr double kDefaultWidthQuotient = 0.5;

// The ratio a stored value gives: only 8 bytes holding a finite value
// above 0 count; anything else (NaN, infinite, 0, negative, another size)
// gives the default, since the layout divides by it and turns it into
// pixels.
double DecodeWidthQuotient(const std::vector<BYTE>& stored);
std::vector<BYTE> EncodeWidthQuotient(double quotient);

double LoadWidthQuotient();
// False when the settings key cannot be written (the thread error says why).
bool StoreWidthQuotient(double quotient);
