/*
 * Starts an icon manager, has it add the type icon of each file given, and prints the resulting
 * image list with the origin of each image. RunIcons keeps a map from image index to source and
 * files, so files that share an icon end up on one line. The program's own icons are entered
 * first, and SourceOf is asked only about images that have no source yet. InitIconManager has to
 * run before any lookup.
 */
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>

#include "driver/Command.h"
#include "foundation/appcore/ProgramIcons.h"
#include "foundation/icons/IconManager.h"
#include "foundation/runtime/Error.h"

namespace {

// LoadIconA returns a shared icon, so callers must not destroy it.
HICON ProgramIcon(WORD resource) { return LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource)); }

// Where the image at `index` came from, when the file's type gave it.
std::string SourceOf(CIconManager& manager, const std::string& file, INT index) {
  // Works backwards from the file: the key for its type's icon location is built again and counts
  // as the source only if the manager finds the same index under it. Otherwise the default file
  // icon is tried.
  const CStr location = GetFileTypeIconLocation(file.c_str());
  if (!location.IsEmpty()) {
    CStr iconFile;
    INT number = 0;
    SplitIconLocation(location, iconFile, number);
    const CStr key = CIconManager::MakeKey(iconFile, number);
    if (manager.FindKey(key) == index) return key.c_str();
  }
  if (manager.FindIcon(ProgramIcon(kDefaultFileIconResource)) == index)
    return "resource " + std::to_string(kDefaultFileIconResource);
  return "unknown";
}

// An empty source means not known yet; file names are separated by spaces.
struct Image {
  std::string source;
  std::string files;
};

}  // namespace

// One line per image of the host list: index, source and the files whose
// type gave it, separated by tabs.
TOOL_COMMAND(RunIcons, "icons",
                "[FILE...]  start the icon manager, add the icon of each file's type and print the host image list") {
  CIconManager manager;
  try {
    const HINSTANCE program = GetModuleHandleA(nullptr);
    InitIconManager(manager, program);
    std::map<INT, Image> images;
    for (WORD resource : kEssentialIconResources)
      images[manager.FindIcon(ProgramIcon(resource))].source = "resource " + std::to_string(resource);
    for (const std::string& file : args) {
      const INT index = GetFileTypeIconIndex(manager, program, file.c_str());
      Image& image = images[index];
      if (image.source.empty()) image.source = SourceOf(manager, file, index);
      image.files += (image.files.empty() ? "" : " ") + file;
    }
    const int count = ImageList_GetImageCount(manager.GetImageList());
    for (int index = 0; index < count; ++index) {
      // Indexing the map makes an empty entry for an image that nothing above claimed, which
      // prints as "unknown".
      const Image& image = images[index];
      std::printf("%d\t%s%s%s\n", index, image.source.empty() ? "unknown" : image.source.c_str(),
                  image.files.empty() ? "" : "\t", image.files.c_str());
    }
    return 0;
  } catch (CError* error) {
    const int code = tool::Fail(error->GetText().c_str());
    DisposeError(error);
    return code;
  }
}
