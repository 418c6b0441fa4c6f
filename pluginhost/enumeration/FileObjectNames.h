// How listings compare the names of their entries: byte by byte as
// unsigned characters, or with the letters A-Z taken as lower case (other
// bytes, UTF-8 sequences included, compare as they are). A name that is a
// prefix of another comes first.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "pluginhost/abi/PlugInAbi.h"

// -1, 0 or 1.
int CompareFileObjectNames(std::string_view a, std::string_view b, bool noCase);

// How many bytes at the start `a` and `b` share, as they are.
size_t SharedStartOf(std::string_view a, std::string_view b);

// A short ordering key of a name: its (at most) eight bytes from `from` on,
// letters folded when noCase, as a number that orders as those bytes do,
// zeros past the name's end. For names that share their first `from`
// bytes, different keys order the names as CompareFileObjectNames does;
// equal keys leave the order to it.
uint64_t FileObjectNameKey(std::string_view name, size_t from, bool noCase);
