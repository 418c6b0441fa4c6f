/*
 * Writes to a sibling name ending in ".part" and renames it over the target; the text overload
 * passes its own writer to the callback overload.
 */
#include "platform/reviewer/WholeFile.h"

#include <cstdio>
#include <fstream>

bool WriteWholeFile(const std::string& path, const std::function<bool(const std::string& part)>& write) {
  const std::string part = path + ".part";
  if (!write(part) || std::rename(part.c_str(), path.c_str()) != 0) {
    std::remove(part.c_str());
    return false;
  }
  return true;
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
  return WriteWholeFile(path, [&text](const std::string& part) {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a failure on the last bytes shows in the state tested next.
    out.close();
    return static_cast<bool>(out);
  });
}
