// Where a playlist file is read from. A local path relative to the current
// folder is opened there, so it is made absolute: the list's own relative
// entries then resolve beside it, and the location it keeps is whole. A
// URL with a scheme ("://") stays as it is. Any thread.
#pragma once

#include "foundation/runtime/Str.h"

CStr PlayListLocation(const char* url);
