// The shell namespace stand-in: the desktop, the computer, the network and
// file-system folders as IShellFolder objects over POSIX directories, their
// listings, icons and names (see twlwin/shell.h for the mapping).
#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GenericIcons.h"
#include "ShellItems.h"
#include "ShellPlaces.h"
#include "platform/kernel/ErrnoMap.h"
#include "platform/text/Utf8Decode.h"
#include "twlwin/errors.h"
#include "twlwin/shell.h"
#include "twlwin/text.h"

using namespace twl;
using namespace twl::shell;

namespace {

// Leaves the code as the last error too, so a caller may check either that or the HRESULT.
HRESULT FailWith(DWORD code) {
  SetLastError(code);
  return HRESULT_FROM_WIN32(code);
}

HRESULT FailWithErrnoOf(int error, const std::string& path) {
  return FailWith(Win32ErrorFromErrno(error, path.c_str()));
}

// Follows symbolic links; a dangling one is a file.
bool IsFolderPath(const char* path) {
  struct stat status{};
  return ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// An item's view; a string's text ends with a zero, as a list's path does.
ShellItemView ViewOf(const ShellItem& item) { return {item.kind, item.path, item.listed}; }

// Decides from the item where it can: first by kind, then by what a listing saw. Only an item with
// neither costs a look at the disk, and then the answer is the present state.
bool IsFolderItem(const ShellItemView& item) {
  if (item.kind == ItemKind::Computer || item.kind == ItemKind::Network) return true;
  if (item.listed != Listed::Unknown) return item.listed == Listed::Folder;
  // The view's length is not passed on; this works because the path is followed by a zero both in
  // a list and in a string.
  return IsFolderPath(item.path.data());
}

// What a folder's entry is, where the entry itself says so without a look
// at the object (a link is followed, so it needs one).
Listed ListedOf(unsigned char type) {
  if (type == DT_DIR) return Listed::Folder;
  if (type == DT_REG) return Listed::File;
  // Links end up here, as do entries of file systems that do not report a type.
  return Listed::Unknown;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // The root already ends in a slash: "/" and "etc" give "/etc", not "//etc".
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The count starts at 1 for whoever creates the object, so a new object is handed out without
// AddRef and the receiver must call Release. The protected destructor keeps outside code from
// deleting it directly.
template <class Interface>
class RefCounted : public Interface {
 public:
  ULONG AddRef() override { return ++m_References; }
  ULONG Release() override {
    // The new count is kept in a local, since the member must not be read after the delete, nor
    // after another thread's last Release.
    const ULONG left = --m_References;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~RefCounted() = default;

 private:
  std::atomic<ULONG> m_References{1};
};

// --- The allocator ---

class ShellMalloc final : public IMalloc {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = iid == IID_IMalloc || iid == IID_IUnknown ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  // One allocator for the process; the count is not kept.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  LPVOID Alloc(SIZE_T size) override { return CoTaskMemAlloc(size); }
  // Size 0 becomes 1, because realloc with 0 may free the block and return null, which looks like
  // a failure. realloc takes only blocks of the C heap, so CoTaskMemAlloc must draw from it too.
  LPVOID Realloc(LPVOID block, SIZE_T size) override { return std::realloc(block, size ? size : 1); }
  void Free(LPVOID block) override { CoTaskMemFree(block); }
  // Neither the size nor the origin of a block is tracked, so this and DidAlloc answer -1.
  SIZE_T GetSize(LPVOID) override { return static_cast<SIZE_T>(-1); }
  int DidAlloc(LPVOID) override { return -1; }
  void HeapMinimize() override {}
};

// --- A folder's listing ---

class ItemList final : public RefCounted<IEnumIDList> {
 public:
  // `directory` empty: only the fixed items.
  ItemList(std::string directory, DIR* handle, std::vector<ShellItem> fixed, DWORD flags)
      : m_Directory(std::move(directory)), m_Handle(handle), m_Fixed(std::move(fixed)), m_Flags(flags) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(iid == IID_IUnknown)) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IEnumIDList*>(this);
    return S_OK;
  }

  // Each list stored in `items` belongs to the caller, who frees it with the task allocator. S_OK
  // means all `count` were delivered; S_FALSE means fewer, with `fetched` saying how many,
  // possibly none.
  HRESULT Next(ULONG count, LPITEMIDLIST* items, ULONG* fetched) override {
    if (!items) return E_POINTER;
    ULONG got = 0;
    // One item serves the whole loop, so its path buffer is reused from entry to entry.
    ShellItem item;
    while (got < count && NextItem(item)) {
      items[got] = MakeItemList(item);
      if (!items[got]) break;
      ++got;
    }
    if (fetched) *fetched = got;
    return got == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    ShellItem item;
    // Goes through the same filter as Next, so entries the flags leave out do not count as
    // skipped.
    for (ULONG i = 0; i < count; ++i)
      if (!NextItem(item)) return S_FALSE;
    return S_OK;
  }
  HRESULT Reset() override {
    // Both sources go back to their start: the directory stream and the position in the fixed
    // items.
    if (m_Handle) rewinddir(m_Handle);
    m_FixedNext = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumIDList** copy) override {
    if (copy) *copy = nullptr;
    return E_NOTIMPL;
  }

 private:
  ~ItemList() override {
    // The listing owns the directory stream from its construction on and closes it with the last
    // Release.
    if (m_Handle) closedir(m_Handle);
  }

  // An item is either a folder or not, and passes only if the flag for its sort is set; with
  // neither flag the listing is empty.
  bool Wanted(const ShellItem& item) const {
    const bool folder = IsFolderItem(ViewOf(item));
    return (m_Flags & (folder ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS)) != 0;
  }

  // Gives the directory's entries first, then the fixed items. The position lives in the stream
  // and in m_FixedNext, so one enumerator must not be used by two threads at once.
  bool NextItem(ShellItem& item) {
    while (m_Handle) {
      const dirent* entry = readdir(m_Handle);
      if (!entry) break;
      const char* name = entry->d_name;
      // These two are left out even when hidden entries are asked for.
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      if (name[0] == '.' && !(m_Flags & SHCONTF_INCLUDEHIDDEN)) continue;
      // The item's path is made anew in the text it already holds.
      item.kind = ItemKind::Path;
      item.listed = ListedOf(entry->d_type);
      // The same rule as JoinPath, written out to avoid a new string per entry: for the root the
      // text is emptied, so adding the slash and "etc" gives "/etc".
      if (m_Directory == "/")
        item.path.clear();
      else
        item.path.assign(m_Directory);
      item.path += '/';
      item.path += name;
      // Settles what the entry did not say, following links. From here on `listed` is known, so
      // Wanted needs no second look, and the item made from it keeps the answer.
      if (item.listed == Listed::Unknown) item.listed = IsFolderPath(item.path.c_str()) ? Listed::Folder : Listed::File;
      if (Wanted(item)) return true;
    }
    while (m_FixedNext < m_Fixed.size()) {
      // Fixed items pass the same filter. The computer and the network count as folders by kind; a
      // mount point is looked up on disk.
      item = m_Fixed[m_FixedNext++];
      if (Wanted(item)) return true;
    }
    return false;
  }

  const std::string m_Directory;
  // Null when there are only fixed items to list.
  DIR* const m_Handle;
  const std::vector<ShellItem> m_Fixed;
  size_t m_FixedNext = 0;
  const DWORD m_Flags;
};

// --- Icons ---

GenericIcon IconOf(const ShellItemView& item, bool open) {
  // Drives, the computer and the network are settled by kind alone, without touching the disk.
  // Only a Path item can need a look, and `open` matters only for its folders.
  switch (item.kind) {
    case ItemKind::MountPoint:
    case ItemKind::Computer:
      return GenericIcon::Drive;
    case ItemKind::Network:
      return GenericIcon::Folder;
    case ItemKind::Path:
      break;
  }
  if (IsFolderItem(item)) return open ? GenericIcon::FolderOpen : GenericIcon::Folder;
  return IconForFileName(item.path);
}

// Holds its own copy of the item, so it stays usable after the caller frees the list it came from.
class ItemIconLocation final : public RefCounted<IExtractIconA> {
 public:
  explicit ItemIconLocation(ShellItem item) : m_Item(std::move(item)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(iid == IID_IExtractIconA || iid == IID_IUnknown)) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IExtractIconA*>(this);
    return S_OK;
  }
  HRESULT GetIconLocation(UINT flags, LPSTR file, UINT size, int* index, UINT* outFlags) override {
    // Two bytes are the least that hold "*" and its zero.
    if (!file || size < 2 || !index) return E_INVALIDARG;
    std::strcpy(file, "*");
    *index = static_cast<int>(IconOf(ViewOf(m_Item), (flags & GIL_OPENICON) != 0));
    // Tells the caller that the text names no file to load from; the index, a GenericIcon value,
    // is what identifies the icon.
    if (outFlags) *outFlags = GIL_NOTFILENAME;
    return S_OK;
  }
  // Makes no icon and leaves both handles unwritten; the index from GetIconLocation is the whole
  // answer.
  HRESULT Extract(LPCSTR, UINT, HICON*, HICON*, UINT) override { return S_FALSE; }

 private:
  const ShellItem m_Item;
};

// --- Folders ---

enum class FolderKind { Desktop, Computer, Network, Directory };

// `text` ends with a zero. One pass: UTF-8 never takes fewer bytes than
// UTF-16 takes units, so its length and zero are room enough.
HRESULT CopyWide(std::string_view text, STRRET* name) {
  // A two-byte letter becomes one unit and a four-byte character two, so the byte count is an
  // upper bound.
  auto* wide = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
  if (!wide) return E_OUTOFMEMORY;
  // Length -1 converts up to and including the terminating zero, which is why the text must have
  // one.
  if (MultiByteToWideChar(CP_UTF8, 0, text.data(), -1, wide, static_cast<int>(text.size() + 1)) <= 0) {
    // Saved before the block is freed, as freeing could change the last error.
    const DWORD error = GetLastError();
    CoTaskMemFree(wide);
    return FailWith(error);
  }
  name->uType = STRRET_WSTR;
  // The string now belongs to the caller, who frees it with the task allocator.
  name->pOleStr = wide;
  return S_OK;
}

void CopyInline(const char* text, STRRET* name) {
  name->uType = STRRET_CSTR;
  std::strncpy(name->cStr, text, sizeof name->cStr - 1);
  // strncpy writes no zero when the text fills the space, so the last byte is set here; a longer
  // text is cut.
  name->cStr[sizeof name->cStr - 1] = '\0';
}

// One object with two interfaces and a single reference count. m_Path is filled for a Directory
// only; the other kinds find their contents when they are listed.
class ShellFolder final : public RefCounted<IShellFolder>, public IShellIcon {
 public:
  ShellFolder(FolderKind kind, std::string path) : m_Kind(kind), m_Path(std::move(path)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // IUnknown is answered with the IShellFolder pointer whichever interface was asked, as COM
    // compares IUnknown pointers to tell whether two objects are the same.
    if (iid == IID_IShellFolder || iid == IID_IUnknown)
      *object = static_cast<IShellFolder*>(this);
    else if (iid == IID_IShellIcon)
      *object = static_cast<IShellIcon*>(this);
    else
      return E_NOINTERFACE;
    RefCounted<IShellFolder>::AddRef();
    return S_OK;
  }
  // Both bases declare AddRef and Release; these overrides lead both to the one counter, so either
  // interface pointer keeps the whole object alive.
  ULONG AddRef() override { return RefCounted<IShellFolder>::AddRef(); }
  ULONG Release() override { return RefCounted<IShellFolder>::Release(); }

  HRESULT ParseDisplayName(HWND, LPVOID, LPWSTR name, ULONG* eaten, LPITEMIDLIST* item, ULONG* attributes) override {
    if (!name || !item) return E_INVALIDARG;
    *item = nullptr;
    std::string path;
    if (!ToUtf8(name, path)) return FailWith(ERROR_INVALID_NAME);
    // Only a Directory has a path to join to: "a.txt" in "/home" becomes "/home/a.txt". In the
    // other kinds a relative name fails the next check.
    if (!path.empty() && path.front() != '/' && m_Kind == FolderKind::Directory) path = JoinPath(m_Path, path);
    if (path.empty() || path.front() != '/') return FailWith(ERROR_INVALID_NAME);
    struct stat status{};
    // lstat looks at the name itself, so a link whose target is gone can still be parsed.
    if (::lstat(path.c_str(), &status) != 0) return FailWithErrnoOf(errno, path);
    *item = MakeItemList({ItemKind::Path, path});
    if (!*item) return E_OUTOFMEMORY;
    // The name is taken whole or not at all; the count is in UTF-16 units, not in bytes of the
    // path.
    if (eaten) *eaten = static_cast<ULONG>(std::char_traits<WCHAR>::length(name));
    // `attributes` is both input and output: the caller's bits say which ones to ask for.
    if (attributes) GetAttributesOf(1, const_cast<LPCITEMIDLIST*>(reinterpret_cast<LPITEMIDLIST*>(item)), attributes);
    return S_OK;
  }

  HRESULT EnumObjects(HWND, DWORD flags, IEnumIDList** items) override {
    if (!items) return E_INVALIDARG;
    *items = nullptr;
    std::string directory;
    std::vector<ShellItem> fixed;
    switch (m_Kind) {
      case FolderKind::Desktop:
        // The desktop shows a real directory's entries followed by the computer and the network.
        directory = DesktopFolder();
        fixed = {{ItemKind::Computer, ""}, {ItemKind::Network, ""}};
        break;
      case FolderKind::Computer:
        for (std::string& point : MountPoints()) fixed.push_back({ItemKind::MountPoint, std::move(point)});
        break;
      case FolderKind::Network:
        // Nothing is filled in, so the network lists as empty and still succeeds.
        break;
      case FolderKind::Directory:
        directory = m_Path;
        break;
    }
    DIR* handle = nullptr;
    if (!directory.empty()) {
      // Opened here rather than at the first Next, so that a missing or unreadable directory is an
      // error and not an empty listing.
      handle = opendir(directory.c_str());
      if (!handle) return FailWithErrnoOf(errno, directory);
    }
    *items = new ItemList(directory, handle, std::move(fixed), flags);
    return S_OK;
  }

  // The item alone decides the result. This folder's own kind and path play no part, as an item
  // holds an absolute path.
  HRESULT BindToObject(LPCITEMIDLIST item, LPVOID, REFIID iid, LPVOID* object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(iid == IID_IShellFolder)) return E_NOINTERFACE;
    ShellItem target;
    if (!ReadLastItem(item, target)) return E_INVALIDARG;
    ShellFolder* folder = nullptr;
    if (target.kind == ItemKind::Computer) {
      folder = new ShellFolder(FolderKind::Computer, "");
    } else if (target.kind == ItemKind::Network) {
      folder = new ShellFolder(FolderKind::Network, "");
    } else {
      struct stat status{};
      // Asks the disk instead of trusting what a listing saw, since the folder may have been
      // removed or replaced since then.
      if (::stat(target.path.c_str(), &status) != 0) return FailWithErrnoOf(errno, target.path);
      if (!S_ISDIR(status.st_mode)) return FailWith(ERROR_DIRECTORY);
      folder = new ShellFolder(FolderKind::Directory, target.path);
    }
    *object = static_cast<IShellFolder*>(folder);
    return S_OK;
  }

  HRESULT BindToStorage(LPCITEMIDLIST, LPVOID, REFIID, LPVOID* object) override {
    if (object) *object = nullptr;
    return E_NOTIMPL;
  }
  HRESULT CompareIDs(LPARAM, LPCITEMIDLIST, LPCITEMIDLIST) override { return E_NOTIMPL; }
  HRESULT CreateViewObject(HWND, REFIID, LPVOID* object) override {
    if (object) *object = nullptr;
    return E_NOTIMPL;
  }

  HRESULT GetAttributesOf(UINT count, LPCITEMIDLIST* items, ULONG* attributes) override {
    if (!attributes || (count && !items)) return E_INVALIDARG;
    // Starts from the bits asked for, and each item clears those it lacks. Asked for FILESYSTEM
    // and FOLDER over a folder and a file, the answer is FILESYSTEM. With no items the request
    // comes back unchanged; on a malformed item the caller's value is not touched.
    ULONG common = *attributes;
    for (UINT i = 0; i < count; ++i) {
      ShellItemView item;
      if (!ReadLastItemView(items[i], item)) return E_INVALIDARG;
      common &= AttributesOf(item);
    }
    *attributes = common;
    return S_OK;
  }

  HRESULT GetUIObjectOf(HWND, UINT count, LPCITEMIDLIST* items, REFIID iid, UINT*, LPVOID* object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(iid == IID_IExtractIconA)) return E_NOINTERFACE;
    ShellItem item;
    // Icons are given for exactly one item at a time.
    if (count != 1 || !items || !ReadLastItem(items[0], item)) return E_INVALIDARG;
    *object = static_cast<IExtractIconA*>(new ItemIconLocation(std::move(item)));
    return S_OK;
  }

  // The name comes back in one of three forms: inline text for the computer and the network, an
  // offset into the caller's list, or an allocated wide string. The caller must check uType before
  // reading it.
  HRESULT GetDisplayNameOf(LPCITEMIDLIST list, DWORD flags, STRRET* name) override {
    if (!name) return E_POINTER;
    ShellItemView item;
    if (!ReadLastItemView(list, item)) return E_INVALIDARG;
    const bool parsing = (flags & SHGDN_FORPARSING) != 0;
    if (item.kind == ItemKind::Computer) {
      CopyInline(parsing ? "::computer" : "Computer", name);
      return S_OK;
    }
    if (item.kind == ItemKind::Network) {
      CopyInline(parsing ? "::network" : "Network", name);
      return S_OK;
    }
    if (parsing) {
      // A path of valid UTF-8 is already the system code page's text of
      // its UTF-16 name: handed where it lies in the item, not copied to
      // UTF-16 for the caller to convert back (a listing asks for every
      // object's). Other bytes are read as Windows-1252 in the copy.
      if (!IsValidUtf8(item.path)) return CopyWide(item.path, name);
      name->uType = STRRET_OFFSET;
      // Counted from the start of the list, so a one-item list gives 3. The name can be read only
      // while the caller keeps the list.
      name->uOffset = static_cast<UINT>(item.path.data() - reinterpret_cast<const char*>(list));
      return S_OK;
    }
    name->uType = STRRET_OFFSET;
    name->uOffset = InFolderNameOffset(list, item);
    return S_OK;
  }

  HRESULT SetNameOf(HWND, LPCITEMIDLIST, LPCWSTR, DWORD, LPITEMIDLIST* newItem) override {
    if (newItem) *newItem = nullptr;
    return E_NOTIMPL;
  }

  // Gives the same index as GetUIObjectOf followed by GetIconLocation, but without creating an
  // object for each item.
  HRESULT GetIconOf(LPCITEMIDLIST list, UINT flags, int* index) override {
    if (!index) return E_POINTER;
    ShellItemView item;
    if (!ReadLastItemView(list, item)) return E_INVALIDARG;
    *index = static_cast<int>(IconOf(item, (flags & GIL_OPENICON) != 0));
    return S_OK;
  }

 private:
  ~ShellFolder() override = default;

  static ULONG AttributesOf(const ShellItemView& item) {
    // The computer contains file-system objects but has no path of its own, hence no FILESYSTEM
    // bit.
    if (item.kind == ItemKind::Computer) return SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
    if (item.kind == ItemKind::Network) return SFGAO_FOLDER;
    if (IsFolderItem(item)) return SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
    return SFGAO_FILESYSTEM;
  }

  static bool ToUtf8(LPCWSTR wide, std::string& text) {
    // The first call only measures, counting the terminating zero; the second fills the text, and
    // the zero is then cut off. "a" measures 2 and ends as one byte.
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return false;
    text.resize(static_cast<size_t>(length));
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.resize(static_cast<size_t>(length - 1));
    return true;
  }

  const FolderKind m_Kind;
  const std::string m_Path;
};

}  // namespace

// Each call makes a new desktop object, which the caller must release.
TWLAPI HRESULT SHGetDesktopFolder(IShellFolder** folder) {
  if (!folder) return E_INVALIDARG;
  *folder = new ShellFolder(FolderKind::Desktop, "");
  return S_OK;
}

TWLAPI HRESULT SHGetMalloc(IMalloc** allocator) {
  if (!allocator) return E_INVALIDARG;
  // One static object serves all callers. Its count is fixed, so an extra or forgotten Release
  // does no harm.
  static ShellMalloc malloc;
  *allocator = &malloc;
  return S_OK;
}

TWLAPI HRESULT SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* item) {
  if (!item) return E_INVALIDARG;
  *item = nullptr;
  switch (folder) {
    case CSIDL_DESKTOP:
      *item = MakeEmptyItemList();
      break;
    case CSIDL_DRIVES:
      *item = MakeItemList({ItemKind::Computer, ""});
      break;
    case CSIDL_NETWORK:
      *item = MakeItemList({ItemKind::Network, ""});
      break;
    default:
      // Other folder ids are not mapped; `item` stays null.
      return E_FAIL;
  }
  // One check covers the three cases above, as each maker returns null when it gets no memory. The
  // caller frees the list with the task allocator.
  return *item ? S_OK : E_OUTOFMEMORY;
}
