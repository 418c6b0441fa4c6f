/*
 * Finds the text after a name's last dot: "a.tar.gz" gives "gz", "a." an empty string.
 */
#include "plugins/pluginsdk/NameExtension.h"

#include <cstring>

namespace pluginsdk {

const char* LastExtension(const char* name) {
  if (!name) return nullptr;
  const char* dot = std::strrchr(name, '.');
  return dot ? dot + 1 : nullptr;
}

}  // namespace pluginsdk
