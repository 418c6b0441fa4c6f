// The item ids of the shell namespace stand-in. Every item names its object
// completely (kind and absolute path), so any folder can answer for any
// item and the last item of a list names what the list names:
//   cb (2 bytes, little-endian) | kind (1 byte) | path (UTF-8) | 0
// A file-system item made by a folder's listing also says whether the
// listing saw a folder or a file there (kind 'D' or 'F' in place of 'P'),
// and answers as that, as an item is a snapshot of what it names.
// Lists live in the task allocator. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

#include "twlwin/shell.h"

namespace twl::shell {

enum class ItemKind : char {
  Path = 'P',        // a file-system object
  MountPoint = 'M',  // a file-system folder listed as a drive of the computer
  Computer = 'W',
  Network = 'N',
};

// What a listing saw a file-system object to be (links followed).
enum class Listed : char { Unknown, File, Folder };

struct ShellItem {
  ItemKind kind = ItemKind::Path;
  std::string path;  // empty for the computer and the network
  Listed listed = Listed::Unknown;  // paths only
};

// What ReadLastItemView reads: the path views the list's own bytes, which
// end with a terminating zero right after it.
struct ShellItemView {
  ItemKind kind = ItemKind::Path;
  std::string_view path;
  Listed listed = Listed::Unknown;
};

// A one-item list; null without memory or for a path too long for an item.
LPITEMIDLIST MakeItemList(const ShellItem& item);
// The empty list (the desktop).
LPITEMIDLIST MakeEmptyItemList();
// Reads the last item of a list; false for the empty list or a malformed
// one (too short, unknown kind, unterminated path).
bool ReadLastItem(LPCITEMIDLIST list, ShellItem& item);
// The same without a copy of the path; valid while the list is.
bool ReadLastItemView(LPCITEMIDLIST list, ShellItemView& item);
// The byte offset, inside the list's last item, of the name the item shows
// in its folder (the last path component; a mount point's whole path).
UINT InFolderNameOffset(LPCITEMIDLIST list);
// The same for the list's last item as ReadLastItemView read it.
UINT InFolderNameOffset(LPCITEMIDLIST list, const ShellItemView& item);

}  // namespace twl::shell
