// The rules by which skins are told apart by their paths: a skin folder's
// path ends with a separator, a compiled skin file has one of the compiled
// skins' extensions, and two spellings of a skin's path name the same skin.
// Plain text functions; any thread.
#pragma once

#include <string_view>

// Ends with "\" or "/".
bool IsSkinFolderPath(std::string_view path);
// The text from the last "." is ".osk", ".s4u", ".ps4u" or ".vs4u",
// without regard to case.
bool IsCompiledSkinFileName(std::string_view name);
// Whether two paths name the same skin: equal character by character, "\"
// and "/" counting as equal (case matters), except that a path agrees with
// the same path followed by exactly one separator (a folder named without
// its final separator). An empty path names no skin.
bool SameSkinPath(std::string_view a, std::string_view b);
