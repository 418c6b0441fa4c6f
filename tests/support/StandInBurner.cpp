/*
 * Writes a shell script that records how it was called, and reads the burner path back from the
 * registry. The script makes "done" last, so once that file exists the arguments and the playlist
 * copy are complete.
 */
#include "support/StandInBurner.h"

#include <sys/stat.h>
#include <windows.h>

#include <vector>

#include "support/TestPaths.h"

namespace twltest {

void WriteStandInBurner(const std::string& path) {
  WriteFile(path,
            "#!/bin/sh\n"
            "here=$(dirname \"$0\")\n"
            "prev=\n"
            "for a in \"$@\"; do\n"
            "  printf '%s\\n' \"$a\" >> \"$here/args.txt\"\n"
            "  [ \"$prev\" = -p ] && cp \"$a\" \"$here/copy.p4u\"\n"
            "  prev=$a\n"
            "done\n"
            "touch \"$here/done\"\n");
  // WriteFile creates the file without execute permission.
  chmod(path.c_str(), 0755);
}

std::string RecordedBurner() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Velbrook\\Velbrook Kilnar! Add-On", 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS)
    return "";
  DWORD size = 0;
  std::string path;
  // The first call only asks for the size. The buffer is one zeroed byte longer, so the text ends
  // even if the stored value has no terminator.
  if (RegQueryValueExA(key, "PlayListBurnerPath", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS && size > 0) {
    std::vector<char> text(size + 1, '\0');
    if (RegQueryValueExA(key, "PlayListBurnerPath", nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size) ==
        ERROR_SUCCESS)
      path = text.data();
  }
  RegCloseKey(key);
  return path;
}

}  // namespace twltest
