// SHGetFileInfoA over the system image lists of generic icons.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>

#include "GenericIcons.h"
#include "ImageList.h"
#include "twlwin/errors.h"
#include "twlwin/shell.h"

using namespace twl;
using namespace twl::shell;

namespace {

constexpr DWORD kDirectoryAttribute = 0x10;

// Each size's list is drawn when first asked for: a start asks only for
// the small icons, and the large ones held four times their memory.
HIMAGELIST SystemList(bool small) {
  // One flag per size, so drawing one list does not draw the other, and threads that ask at the
  // same moment wait for a single drawing.
  static std::once_flag once[2];
  static HIMAGELIST lists[2] = {};
  const int which = small ? 0 : 1;
  std::call_once(once[which], [which] {
    const int size = which == 0 ? 16 : 32;
    std::vector<IconImage> images;
    // Images go in by enum value, because SHGetFileInfoA uses that value directly as the index
    // into the list.
    for (int icon = 0; icon < static_cast<int>(GenericIcon::Count); ++icon)
      images.push_back(DrawGenericIcon(static_cast<GenericIcon>(icon), size));
    lists[which] = CreatePermanentImageList(size, size, std::move(images));
  });
  return lists[which];
}

// Accepts "/", "C:", "C:\" and "C:/"; "C:\Music" and "1:" are not roots.
bool IsDriveRoot(const std::string& path) {
  if (path == "/") return true;
  bool letter = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  return letter && (path.size() == 2 || (path.size() == 3 && (path[2] == '\\' || path[2] == '/')));
}

std::string NativePath(std::string path) {
  // stat separates directories by forward slashes only.
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string DisplayName(const std::string& path) {
  // Trailing separators go first, so "C:\Music\" gives "Music" and not an empty name; "C:\" gives
  // "C:".
  std::string trimmed = path;
  while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/')) trimmed.pop_back();
  size_t slash = trimmed.find_last_of("/\\");
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

const char* TypeName(GenericIcon icon) {
  switch (icon) {
    case GenericIcon::Folder:
    case GenericIcon::FolderOpen:
      return "File Folder";
    case GenericIcon::Drive:
      return "Local Disk";
    case GenericIcon::Program:
      return "Application";
    default:
      return "File";
  }
}

void CopyText(char* dest, size_t size, const std::string& text) {
  // Longer text is cut to leave room for the zero. The size must be at least 1, since 0 - 1 would
  // wrap to a huge length.
  size_t length = std::min(text.size(), size - 1);
  std::memcpy(dest, text.data(), length);
  dest[length] = '\0';
}

}  // namespace

TWLAPI DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT size, UINT flags) {
  if (!path || (info && size < sizeof(SHFILEINFOA))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name = path;
  bool directory = false;
  GenericIcon icon;
  // Roots are settled by their spelling alone, before any file access, so a drive letter needs no
  // matching directory on disk.
  if (IsDriveRoot(name)) {
    icon = GenericIcon::Drive;
  } else {
    // With this flag the caller's attributes stand in for the disk, so a name that does not exist
    // still gets an icon. Without it the attributes are ignored and a failed stat ends the call.
    if (flags & SHGFI_USEFILEATTRIBUTES) {
      directory = (attributes & kDirectoryAttribute) != 0;
    } else {
      struct stat st{};
      if (name.empty() || ::stat(NativePath(name).c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
      }
      directory = S_ISDIR(st.st_mode);
    }
    if (directory) icon = (flags & SHGFI_OPENICON) ? GenericIcon::FolderOpen : GenericIcon::Folder;
    else icon = IconForFileName(name);
  }

  bool small = flags & SHGFI_SMALLICON;
  HIMAGELIST list = SystemList(small);
  int index = static_cast<int>(icon);
  if (info) {
    // Asking for the icon handle fills in the index too.
    if (flags & (SHGFI_SYSICONINDEX | SHGFI_ICON)) info->iIcon = index;
    if (flags & SHGFI_ICON) info->hIcon = ImageList_GetIcon(list, index, ILD_NORMAL);
    if (flags & SHGFI_DISPLAYNAME) CopyText(info->szDisplayName, sizeof info->szDisplayName, DisplayName(name));
    if (flags & SHGFI_TYPENAME) CopyText(info->szTypeName, sizeof info->szTypeName, TypeName(icon));
  }
  // The list handle takes the place of the plain success value 1, and is returned even when info
  // is null.
  if (flags & SHGFI_SYSICONINDEX) return reinterpret_cast<DWORD_PTR>(list);
  return 1;
}

TWLAPI HICON ExtractIconA(HINSTANCE instance, LPCSTR file, UINT index) {
  if (!file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The cast lets a negative index through: 0xFFFFFFFF arrives as -1.
  return ExtractIconFromFile(file, static_cast<int>(index));
}
