// The playlist window's six columns: their headers, the sample texts their
// default widths are measured on, the widths stored between runs
// ("PlayListEditor_ColumnWidths": six little-endian 32-bit widths in
// creation order), and the length text of the Length column.
//
// Threading: the user-interface thread.
#pragma once

#include <array>
#include <string>

namespace playlistcolumns {

constexpr int kCount = 6;
constexpr const char* kSamples[kCount] = {"XXXXXXXX.XXX", "9999", "XXXXXXXX-XXXXXXXX", "100%", "99:99",
                                          "file:///home/user/Music/Album/Some Songs.mp3"};

std::array<std::string, kCount> Headers();
// False, and the widths untouched, without a stored value of at least 24
// bytes.
bool LoadWidths(std::array<int, kCount>& widths);
// A failure is of no consequence and is not reported.
void StoreWidths(const std::array<int, kCount>& widths);

// "MM:SS", or "HH:MM:SS" from the first hour on (hours counted modulo
// 100); empty for a length not known (negative).
std::string LengthText(int milliseconds);

}  // namespace playlistcolumns
