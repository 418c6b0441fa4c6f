// The display time as the user types it: whole seconds, digits only, with
// blanks and tabs around them. A number whose milliseconds do not fit in
// 32 bits (more than 4294967 seconds) is refused rather than wrapped.
// Plain text; any thread.
#pragma once

#include <windows.h>

#include <optional>

namespace pictolan {

inline constexpr DWORD kLargestDisplaySeconds = 0xFFFFFFFFu / 1000;

// The seconds, or none for a text that is not such a number.
std::optional<DWORD> ParseDisplaySeconds(const char* text);

// Seconds so short that the viewer's button is hard to reach before the
// picture goes (1 and 2; 0 means no limit).
inline bool IsShortDisplayTime(DWORD seconds) { return seconds == 1 || seconds == 2; }

}  // namespace pictolan
