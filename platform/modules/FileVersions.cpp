// The version calls: which version block a file name means, and reading
// the fixed information back out of a block.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Modules.h"
#include "SystemModules.h"
#include "platform/files/PathResolver.h"
#include "platform/resources/ResourceDirectory.h"
#include "platform/resources/VersionFormat.h"
#include "platform/text/AsciiCase.h"
#include "twlwin/errors.h"
#include "twlwin/fileversion.h"
#include "twlwin/resources.h"
#include "twlwin/testing.h"

namespace twl {

namespace {

using resources::FixedVersion;

// Versions tests gave files; a key without a version means "none".
struct Overrides {
  // Must be held for every access to byKey.
  std::mutex lock;
  std::map<std::string, std::optional<FixedVersion>> byKey;
};

Overrides& TheOverrides() {
  static auto* overrides = new Overrides;  // never destroyed: used during exit
  return *overrides;
}

struct Source {
  // Overrides are stored under this key, so two spellings that resolve to the same key share one.
  std::string key;  // the library's name, or the file's real path
  const SystemLibrary* library = nullptr;
  std::string path;
};

bool IsFile(const std::string& path) {
  struct stat info {};
  // stat follows links, so a link to a regular file counts, while a directory does not.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A library of the layer, or an existing file: a path, or a bare name in
// the program's folder or the current one.
std::optional<Source> Resolve(const char* name, DWORD& error) {
  if (!name || !*name) {
    error = ERROR_INVALID_PARAMETER;
    return std::nullopt;
  }
  if (const SystemLibrary* library = FindSystemLibrary(name)) {
    // The prefix keeps library names apart from real paths, which start with a slash. Lower case
    // makes spellings that differ only in case one key.
    const std::string key = "library:" + LowerAscii(library->fileName);
    return Source{key, library, {}};
  }
  std::string path;
  // Only a name without a separator is tried in the program's folder; if no file is there, it is
  // resolved as given.
  if (WithSlashes(name).find('/') == std::string::npos) path = ResolvePath((ProgramFolder() + "/" + name).c_str());
  if (path.empty() || !IsFile(path)) path = ResolvePath(name);
  char resolved[PATH_MAX];
  // realpath settles links and relative parts, so an override set through one path is found
  // through another to the same file.
  if (!IsFile(path) || !realpath(path.c_str(), resolved)) {
    error = ERROR_FILE_NOT_FOUND;
    return std::nullopt;
  }
  return Source{resolved, nullptr, resolved};
}

std::optional<std::vector<uint8_t>> BlockOfModuleFile(const std::string& path) {
  // The first version resource that passes the check wins, and its bytes are copied out.
  for (const auto& found : resources::ResourcesOfModuleFile(path, RT_VERSION)) {
    const TWL_RESOURCE& resource = *found.resource;
    // The table comes from a module; only a well-formed block counts.
    if (resources::FixedInfoOffset(resource.data, resource.size))
      return std::vector<uint8_t>(resource.data, resource.data + resource.size);
  }
  return std::nullopt;
}

// An override comes first, then the library's version or the file's own resource. Failures are
// reported only through `error`; the exported callers pass it to SetLastError.
std::optional<std::vector<uint8_t>> VersionBlock(const char* name, DWORD& error) {
  auto source = Resolve(name, error);
  if (!source) return std::nullopt;
  {
    Overrides& overrides = TheOverrides();
    std::lock_guard guard(overrides.lock);
    auto found = overrides.byKey.find(source->key);
    if (found != overrides.byKey.end()) {
      // An entry without a version ends the search here and does not fall through to the real one.
      if (found->second) return resources::BuildVersionBlock(*found->second);
      error = ERROR_RESOURCE_TYPE_NOT_FOUND;
      return std::nullopt;
    }
  }
  if (source->library) {
    // A library without a version falls to the error below, as does a file without a usable block.
    if (auto version = source->library->version) {
      return resources::BuildVersionBlock(
          FixedVersion{version->mostSignificant, version->leastSignificant, version->mostSignificant,
                       version->leastSignificant});
    }
  } else if (auto block = BlockOfModuleFile(source->path)) {
    return block;
  }
  error = ERROR_RESOURCE_TYPE_NOT_FOUND;
  return std::nullopt;
}

enum class Override { Version, NoVersion, Remove };

void SetOverride(LPCSTR file, Override what, FixedVersion version = {}) {
  DWORD error = 0;
  auto source = Resolve(file, error);
  // A name that does not resolve is ignored, so a test must have the file in place before it sets
  // an override.
  if (!source) return;
  Overrides& overrides = TheOverrides();
  std::lock_guard guard(overrides.lock);
  switch (what) {
    case Override::Version: overrides.byKey[source->key] = version; break;
    // Storing an empty value differs from erasing: the first reports no version, the second brings
    // the real one back.
    case Override::NoVersion: overrides.byKey[source->key] = std::nullopt; break;
    case Override::Remove: overrides.byKey.erase(source->key); break;
  }
}

}  // namespace

}  // namespace twl

TWLAPI DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle) {
  if (handle) *handle = 0;
  DWORD error = 0;
  // The block is built just to be measured, and GetFileVersionInfoA builds it again. An override
  // changed between the two calls can change the size.
  auto block = twl::VersionBlock(file, error);
  if (!block) {
    SetLastError(error);
    return 0;
  }
  return static_cast<DWORD>(block->size());
}

TWLAPI BOOL GetFileVersionInfoA(LPCSTR file, DWORD, DWORD size, LPVOID data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD error = 0;
  auto block = twl::VersionBlock(file, error);
  if (!block) {
    SetLastError(error);
    return FALSE;
  }
  // A cut block would claim more bytes than it has.
  if (size < block->size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // Copies the block's own size; the rest of a larger buffer stays as it was.
  std::memcpy(data, block->data(), block->size());
  return TRUE;
}

TWLAPI BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
  if (!block || !subBlock || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only the root query, a single backslash, is answered; string and translation queries fail as
  // not found.
  if (std::strcmp(subBlock, "\\") != 0) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  auto* bytes = static_cast<const uint8_t*>(block);
  // The call has no size argument, so the length comes from the block's first two bytes, low byte
  // first: 0x34 0x02 gives 0x0234, or 564. The caller's buffer must hold at least that many.
  const size_t claimed = static_cast<size_t>(bytes[0] | (bytes[1] << 8));
  auto offset = twl::resources::FixedInfoOffset(bytes, claimed);
  if (!offset) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  *buffer = const_cast<uint8_t*>(bytes + *offset);
  // The pointer handed out lies inside the caller's block: it lasts as long as that buffer and is
  // not freed separately.
  if (length) *length = static_cast<UINT>(twl::resources::kFixedInfoSize);
  return TRUE;
}

TWLAPI void TwlTestSetFileVersion(LPCSTR file, DWORD versionMS, DWORD versionLS) {
  twl::SetOverride(file, twl::Override::Version,
                   twl::resources::FixedVersion{versionMS, versionLS, versionMS, versionLS});
}

TWLAPI void TwlTestSetNoFileVersion(LPCSTR file) { twl::SetOverride(file, twl::Override::NoVersion); }

// The file must still resolve at this point; once it has been deleted, the call leaves its
// override in the table.
TWLAPI void TwlTestResetFileVersion(LPCSTR file) { twl::SetOverride(file, twl::Override::Remove); }
