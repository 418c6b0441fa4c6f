// The %XX escapes other programs write into the "file:" URLs of their M3U
// and PLS lists (the program's own lists never hold any), read by the
// player and the burner alike so that both take such a line for one file.
#pragma once

#include <string>
#include <string_view>

namespace playlistformat {

// The text with each %XX (two hexadecimal digits, any case) made its byte.
// "%00" stays as written: a NUL would cut the path short. A '%' without
// two digits after it stays as it is.
std::string DecodePercentEscapes(std::string_view text);

}  // namespace playlistformat
