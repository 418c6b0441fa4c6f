/*
 * Tries numbered names until one can be created; the creation itself tests whether a name is free,
 * so two threads or processes cannot both claim it.
 */
#include "playback/diskfile/TempFiles.h"

#include <vector>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"

namespace {

constexpr long kLastCounter = 99999;

[[noreturn]] void ThrowTempFileError(const char* key, const char* text) {
  ThrowError<CError>(LocalText("TempFileError.Caption", "Temporary file error"), LocalText(key, text));
}

[[noreturn]] void ThrowCreateTempFileFailed() {
  ThrowTempFileError("TempError.CantCreateTempFile", "Unable to create temporary file");
}

[[noreturn]] void ThrowNoTempFolder() {
  ThrowTempFileError("TempError.NoTempDir", "Unable to retrieve directory for temporary files.");
}

// However long the folder's path is.
CStr TempFolder() {
  // Without a buffer the call returns the size needed, terminating null included.
  const DWORD needed = GetTempPathA(0, nullptr);
  if (needed == 0) ThrowNoTempFolder();
  std::vector<char> folder(static_cast<size_t>(needed) + 1, '\0');
  const DWORD length = GetTempPathA(static_cast<DWORD>(folder.size()), folder.data());
  // On success the length leaves out the null, so a value reaching the buffer size means the path
  // grew between the two calls.
  if (length == 0 || length >= folder.size()) ThrowNoTempFolder();
  return CStr(folder.data(), length);
}

}  // namespace

CStr CreateTempFile(const char* prefix, const char* suffix, HANDLE* file) {
  const CStr folder = TempFolder();
  for (long counter = 0; counter <= kLastCounter; ++counter) {
    // The folder already ends in a backslash. Four digits are a minimum: 7 gives 0007, 12345 stays
    // whole.
    const CStr name = CStr::Format("%s%s%04ld%s", folder.c_str(), prefix ? prefix : "", counter, suffix ? suffix : "");
    HANDLE created = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
      // A handle passed out is the caller's to close; until then nobody else can open the file.
      if (file)
        *file = created;
      else
        CloseHandle(created);
      return name;
    }
    // Only a taken name is worth another counter.
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  ThrowCreateTempFileFailed();
}
