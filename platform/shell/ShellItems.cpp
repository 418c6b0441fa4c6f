/*
 * Writes and reads the byte form of item lists: items that each start with their own total size,
 * closed by a two-byte size of zero. Writing puts one item, or none, into task memory. Reading
 * walks the sizes to the last item, checks it and gives a view of the path inside the list; the
 * copying reader and the name offset build on that view, so they share its checks.
 */
#include "ShellItems.h"

#include <cstring>

namespace twl::shell {
namespace {

constexpr size_t kHeader = 3;  // cb and kind
// The kind bytes of paths a listing saw to be a file or a folder.
constexpr char kListedFile = 'F';
constexpr char kListedFolder = 'D';

bool IsKnownKind(char kind) {
  return kind == static_cast<char>(ItemKind::Path) || kind == static_cast<char>(ItemKind::MountPoint) ||
         kind == static_cast<char>(ItemKind::Computer) || kind == static_cast<char>(ItemKind::Network) ||
         kind == kListedFile || kind == kListedFolder;
}

// Only a Path item carries what the listing saw; for the other kinds that is dropped.
char KindByte(const ShellItem& item) {
  if (item.kind != ItemKind::Path || item.listed == Listed::Unknown) return static_cast<char>(item.kind);
  return item.listed == Listed::Folder ? kListedFolder : kListedFile;
}

// Read byte by byte, as an item may start at an odd address. Bytes 0x0C 0x01 give 268.
USHORT ItemSize(const BYTE* item) { return static_cast<USHORT>(item[0] | (item[1] << 8)); }

// The start of the last item, or null for an empty list.
const BYTE* LastItem(LPCITEMIDLIST list) {
  const auto* at = reinterpret_cast<const BYTE*>(list);
  const BYTE* last = nullptr;
  // The list carries no total length, so the walk relies on the closing zero size.
  for (USHORT size = ItemSize(at); size != 0; size = ItemSize(at)) {
    last = at;
    at += size;
  }
  return last;
}

}  // namespace

LPITEMIDLIST MakeItemList(const ShellItem& item) {
  // For "/tmp" this is 3 + 4 + 1 = 8, with two more bytes allocated for the closing size.
  const size_t itemSize = kHeader + item.path.size() + 1;
  // The size must fit the two-byte cb, so the longest path is 65531 bytes.
  if (itemSize > 0xFFFF) return nullptr;
  auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(itemSize + 2));
  if (!bytes) return nullptr;
  bytes[0] = static_cast<BYTE>(itemSize & 0xFF);
  bytes[1] = static_cast<BYTE>(itemSize >> 8);
  bytes[2] = static_cast<BYTE>(KindByte(item));
  std::memcpy(bytes + kHeader, item.path.c_str(), item.path.size() + 1);
  bytes[itemSize] = 0;
  bytes[itemSize + 1] = 0;
  return reinterpret_cast<LPITEMIDLIST>(bytes);
}

LPITEMIDLIST MakeEmptyItemList() {
  auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(2));
  if (!bytes) return nullptr;
  bytes[0] = bytes[1] = 0;
  return reinterpret_cast<LPITEMIDLIST>(bytes);
}

bool ReadLastItemView(LPCITEMIDLIST list, ShellItemView& item) {
  if (!list) return false;
  const BYTE* last = LastItem(list);
  if (!last) return false;
  const USHORT size = ItemSize(last);
  // The smallest item is four bytes: the header and the zero of an empty path.
  if (size < kHeader + 1 || last[size - 1] != 0 || !IsKnownKind(static_cast<char>(last[2]))) return false;
  const char kind = static_cast<char>(last[2]);
  item.kind = kind == kListedFile || kind == kListedFolder ? ItemKind::Path : static_cast<ItemKind>(kind);
  item.listed = kind == kListedFile ? Listed::File : kind == kListedFolder ? Listed::Folder : Listed::Unknown;
  item.path = std::string_view(reinterpret_cast<const char*>(last + kHeader), size - kHeader - 1);
  // A zero inside the path would make C calls see a shorter name than the view. The fields are
  // already filled by then, so they count only when the result is true.
  return item.path.find('\0') == std::string_view::npos;
}

bool ReadLastItem(LPCITEMIDLIST list, ShellItem& item) {
  ShellItemView view;
  if (!ReadLastItemView(list, view)) return false;
  item.kind = view.kind;
  item.listed = view.listed;
  item.path.assign(view.path);
  return true;
}

UINT InFolderNameOffset(LPCITEMIDLIST list) {
  ShellItemView item;
  // 0 cannot be a real offset, since a path starts at byte 3 or later.
  if (!ReadLastItemView(list, item)) return 0;
  return InFolderNameOffset(list, item);
}

UINT InFolderNameOffset(LPCITEMIDLIST list, const ShellItemView& item) {
  // The path starts right after the last item's header.
  const auto base = static_cast<UINT>(item.path.data() - reinterpret_cast<const char*>(list));
  if (item.kind != ItemKind::Path) return base;
  const size_t slash = item.path.find_last_of('/');
  // A path without a slash, or ending in one such as "/", is shown whole. In a one-item list
  // "/home/a.txt" has its last slash at 5, so the name lies at 3 + 6 = 9.
  if (slash == std::string_view::npos || slash + 1 == item.path.size()) return base;
  return base + static_cast<UINT>(slash + 1);
}

}  // namespace twl::shell
