// The skins a user can choose from: the built-in skin first, then every
// skin folder and compiled skin file of the Skins folder, each as what it
// says about itself. A skin that cannot be read is left out and logged
// (it is never the caller's to report), so one broken skin never hides
// the others. One thread at a time; the log is any thread's.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "skins/info/SkinInfo.h"

class CFileSystem;

// The built-in skin's path in the list and in the stored choice.
inline constexpr const char kBuiltInSkinPath[] = "<default>";

// `builtIn` and `builtInSize`: the built-in skin's bytes (not kept);
// `skinsFolder` ends with a separator. Folder skins get paths that end with
// "/", compiled files their full path; only regular files are read, so a
// pipe or device named like a skin cannot stall the listing. The skins'
// files are read through `fileSystem`.
std::vector<std::unique_ptr<CSkinInfo>> ListInstalledSkins(CFileSystem& fileSystem, const BYTE* builtIn,
                                                           DWORD builtInSize, const std::string& skinsFolder);
