// Small text helpers of the key bindings: the blanks around tokens and
// values. Key tokens, flags and trigger categories compare without ASCII
// case (foundation/runtime/AsciiCase.h).
#pragma once

#include <string_view>

namespace keytext {

// Blanks, tabs and line ends.
bool IsBlank(char c);
std::string_view TrimLeft(std::string_view text);
std::string_view Trim(std::string_view text);

}  // namespace keytext
