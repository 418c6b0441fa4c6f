// The program's case-insensitive text helpers: only A-Z and a-z fold, every
// other byte (UTF-8 included) stands for itself, and no locale is asked.
// They are the platform layer's own helpers, named here for the layers
// above it, so that one definition serves the whole program.
#pragma once

#include "platform/text/AsciiCase.h"

using twl::CompareIgnoringCase;
using twl::EndsWithIgnoringCase;
using twl::EqualsIgnoringCase;
using twl::LowerAscii;
using twl::StartsWithIgnoringCase;
