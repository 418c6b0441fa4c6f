/*
 * Builds the list of available skins: the built-in one first, if it can be read, then those found
 * directly in the skins folder, as subfolders or compiled files. A skin that fails to load is
 * logged and left out, and the listing goes on. Folder entries keep the order of the directory
 * iterator, which is unspecified.
 */
#include "skins/info/InstalledSkins.h"

#include <filesystem>
#include <system_error>

#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamFlags.h"
#include "skins/skin/SkinPaths.h"

namespace {

// Listing failures are warnings: the list goes on without the skin.
constexpr DWORD kListingLogCategory = 0x10000;

void LogBuiltInUnlisted() {
  LogThreadError(kListingLogCategory, LocalText("CSkinBrowserWindow.ErrorLoadingDefaultSkinInfo",
                                                "Error loading skin info of the default skin")
                                          .c_str());
}

std::unique_ptr<CSkinInfo> ReadBuiltIn(const BYTE* data, DWORD size) {
  if (!data) {
    SetThreadError(THREAD_ERROR_GENERAL, 0, "The program holds no built-in skin.");
    LogBuiltInUnlisted();
    return nullptr;
  }
  auto info = std::make_unique<CSkinInfo>();
  CMemoryStream stream;
  // The stream reads the bytes in place and never frees them.
  stream.Open(const_cast<BYTE*>(data), size, kStreamRead | kStreamSeek, 0, false);
  try {
    info->ReadFromStream(stream);
  } catch (CError* error) {
    // Detached on both the failing and the normal path, so the stream lets go of the program's own
    // bytes before it is destroyed.
    stream.DetachBuffer();
    // The error must be stored before DisposeError ends the object.
    StoreThreadError(error);
    DisposeError(error);
    LogBuiltInUnlisted();
    return nullptr;
  }
  stream.DetachBuffer();
  info->m_Path = kBuiltInSkinPath;
  return info;
}

void LogUnlisted(const std::string& path) {
  LogThreadError(kListingLogCategory,
                 ReplacePlaceholder(LocalText("CSkinBrowserWindow.ErrorLoadingSkinInfo",
                                              "Error loading skin info of '%SKIN%'"),
                                    {"%SKIN%", path.c_str()})
                     .c_str());
}

}  // namespace

std::vector<std::unique_ptr<CSkinInfo>> ListInstalledSkins(CFileSystem& fileSystem, const BYTE* builtIn,
                                                           DWORD builtInSize, const std::string& skinsFolder) {
  std::vector<std::unique_ptr<CSkinInfo>> skins;
  if (auto info = ReadBuiltIn(builtIn, builtInSize)) skins.push_back(std::move(info));
  // With an error code the iterator does not throw: a missing or unreadable folder ends the loop
  // at once and leaves only the built-in skin, if that was read.
  std::error_code failure;
  std::filesystem::directory_iterator entries(skinsFolder, failure);
  for (; !failure && entries != std::filesystem::directory_iterator(); entries.increment(failure)) {
    const std::filesystem::directory_entry& entry = *entries;
    const std::string name = entry.path().filename().string();
    // Kept apart from failure, so an entry whose type cannot be determined is passed over without
    // ending the listing.
    std::error_code kind;
    bool loaded = false;
    std::string path;
    auto info = std::make_unique<CSkinInfo>();
    if (entry.is_directory(kind)) {
      // Plain concatenation, so skinsFolder must already end in a separator.
      path = skinsFolder + name;
      if (!IsSkinFolderPath(path)) path += '/';
      loaded = info->LoadFromFolder(fileSystem, path.c_str());
    } else if (IsCompiledSkinFileName(name) && entry.is_regular_file(kind)) {
      path = skinsFolder + name;
      loaded = info->LoadFromCompiledFile(fileSystem, path.c_str());
    } else {
      // Other entries are no skins and are passed over without a log entry.
      continue;
    }
    if (loaded) {
      // The path as listed, whatever form the file system's stream names it in.
      info->m_Path = path.c_str();
      skins.push_back(std::move(info));
    } else {
      LogUnlisted(path);
    }
  }
  return skins;
}
