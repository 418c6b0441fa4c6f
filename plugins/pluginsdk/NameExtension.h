// The extension of a file name or URL as filters and identifiers see it:
// the text after the last dot, compared without regard to ASCII case
// (foundation/runtime/AsciiCase.h).
#pragma once

namespace pluginsdk {

// The text after the last "." of `name`, or null when there is no dot
// (or no name).
const char* LastExtension(const char* name);

}  // namespace pluginsdk
