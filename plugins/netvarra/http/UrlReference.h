// A Location a server sends may be a relative reference ("/moved",
// "../file.ogg", "//host/path", "?query"): it names a URL relative to the
// one that was asked for, as HTTP/1.1 allows, and is resolved against it
// the way RFC 3986 resolves references.
#pragma once

#include <string>

// The absolute URL `reference` names when read against `base` (an absolute
// URL with "://"). A reference with a scheme of its own is returned as it
// stands; empty when `base` has no "://".
std::string ResolveUrlReference(const std::string& base, const std::string& reference);
