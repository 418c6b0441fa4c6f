/*
 * Lists a shell folder on a worker thread and passes its entries to the host through the host's
 * function table. Start looks up the special folders and starts RunWorker, whose Listing resolves
 * the URL to an IShellFolder, fetches its items in batches and adds those that fit the flags and
 * the pattern. The special folders are filled in before the thread starts and the worker only
 * reads them, so they need no lock. Abort raises a flag, waits for the worker and deletes the
 * object, so nothing may use the enumerator after it.
 */
#include "pluginhost/enumeration/shell/ShellFileObjectEnumerator.h"

#include <cstring>
#include <vector>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/AsciiCase.h"
#include "foundation/runtime/Placeholder.h"
#include "foundation/runtime/Threads.h"
#include "pluginhost/enumeration/FileObjectEnumeration.h"
#include "pluginhost/enumeration/FileObjectEnumerationContext.h"
#include "pluginhost/hostapi/HostApi.h"

TWL_IMPLEMENT_CLASS(CShellFileObjectEnumerator, CFileObjectEnumerator)

namespace {

constexpr const char* kFileScheme = "file://";
constexpr const char* kShellScheme = "shell://";
constexpr const char* kDesktopUrl = "virtual://desktop";
constexpr const char* kComputerUrl = "virtual://workspace";
constexpr const char* kNetworkUrl = "virtual://network";
constexpr ULONG kBatch = 100;
constexpr ULONG kAskedAttributes = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;

// The system's text for the thread's last error, without its line breaks;
// "unknown error" when it has none.
CStr LastErrorText() {
  char buffer[512] = {};
  // No arguments are passed, so IGNORE_INSERTS keeps the system from trying to fill placeholders
  // such as %1 in its text.
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      GetLastError(), 0, buffer, sizeof buffer, nullptr);
  // The length leaves out the terminator and is 0 when the call fails, which gives an empty text
  // and so the fallback below.
  std::string text(buffer, length);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty()) return LocalText("CShellFileObjectEnumerator.UnknownError", "unknown error");
  return text.c_str();
}

// The item's bytes up to (not including) the terminating empty item.
size_t FirstItemSize(LPCITEMIDLIST item) {
  // An item starts with its own size in two bytes, low byte first, and the size counts those two
  // bytes. Bytes 2C 01 give 0x2C + 0x100 = 300; a size of 0 marks the end of the list.
  const auto* bytes = reinterpret_cast<const BYTE*>(item);
  return static_cast<size_t>(bytes[0] | (bytes[1] << 8));
}

// Walks the list by adding up sizes: with items of 20 and 30 bytes it visits offsets 0 and 20,
// finds size 0 at 50 and returns the item at 20. The result points into the given list, and is
// null when the list is empty.
LPCITEMIDLIST LastItemOf(LPCITEMIDLIST list) {
  const auto* at = reinterpret_cast<const BYTE*>(list);
  const BYTE* last = nullptr;
  for (size_t size = FirstItemSize(list); size != 0; size = FirstItemSize(reinterpret_cast<LPCITEMIDLIST>(at))) {
    last = at;
    at += size;
  }
  return reinterpret_cast<LPCITEMIDLIST>(last);
}

// Special folders come as lists that start at the desktop, while an enumerated item is relative to
// its folder, so only the last item of the special list is compared. A special folder that could
// not be looked up is null and matches nothing.
bool SameItem(LPCITEMIDLIST item, LPCITEMIDLIST specialList) {
  if (!specialList) return false;
  LPCITEMIDLIST last = LastItemOf(specialList);
  if (!last) return false;
  const size_t size = FirstItemSize(item);
  return size == FirstItemSize(last) && std::memcmp(item, last, size) == 0;
}

// Releases a shell interface when it goes out of scope.
template <class Interface>
struct ShellRef {
  // Filled through its address as an out-parameter, which releases nothing held before, so each
  // reference is filled at most once.
  Interface* object = nullptr;
  ShellRef() = default;
  ShellRef(const ShellRef&) = delete;
  ShellRef& operator=(const ShellRef&) = delete;
  ~ShellRef() {
    if (object) object->Release();
  }
  Interface* operator->() const { return object; }
  explicit operator bool() const { return object != nullptr; }
};

}  // namespace

// One run of the worker: resolves the URL to a folder and adds what it
// holds.
class CShellFileObjectEnumerator::Listing {
 public:
  explicit Listing(CShellFileObjectEnumerator& owner) : m_Owner(owner), m_Host(owner.m_Host) {}

  void Run() {
    DWORD options = SHCONTF_INCLUDEHIDDEN;
    if (m_Owner.m_Flags & (FOE_FILES | FOE_RAWFILES)) options |= SHCONTF_NONFOLDERS;
    if (m_Owner.m_Flags & (FOE_FOLDERS | FOE_RAWFOLDERS)) options |= SHCONTF_FOLDERS;
    // Neither files nor folders asked for, or a URL of another kind: the run ends with no entries
    // and no error. ResolveFolder also relies on this test when it cuts off the scheme.
    if (!(options & (SHCONTF_NONFOLDERS | SHCONTF_FOLDERS)) || !IsShellUrl(m_Owner.m_Url.c_str())) return;
    if (FAILED(SHGetDesktopFolder(&m_Desktop.object)))
      return Fail(LocalText("CShellFileObjectEnumerator.ErrorGetDesktopFolder", "Unable to retrieve desktop folder."));
    if (FAILED(SHGetMalloc(&m_Malloc.object)))
      return Fail(LocalText("CShellFileObjectEnumerator.ErrorGetIMallod", "Unable to retrieve IMalloc object."));
    if (!ResolveFolder()) return;
    ShellRef<IEnumIDList> items;
    if (FAILED(m_Folder->EnumObjects(m_Owner.m_Owner, options, &items.object)))
      return Fail(FillPlaceholders(LocalText("CShellFileObjectEnumerator.EnumFolderContents",
                                             "Error enumerating contents of folder '%FOLDER%' (%ERROR%)."),
                                   {{"%FOLDER%", m_Owner.m_Url}, {"%ERROR%", LastErrorText()}}));
    // The result is not checked because the interface is optional: without it m_Icons stays null
    // and IconOf turns to its other sources.
    m_Folder->QueryInterface(IID_IShellIcon, reinterpret_cast<void**>(&m_Icons.object));
    // On the desktop the computer and the network are added first under their fixed URLs;
    // IsExcluded then drops the shell's own items for them, so they do not appear twice.
    if (m_Desktop.object == m_Folder) {
      AddObject(m_Owner.m_SpecialFolders[kComputer], kComputerUrl);
      AddObject(m_Owner.m_SpecialFolders[kNetwork], kNetworkUrl);
    }
    AddAll(*items.object);
  }

 private:
  void Fail(const CStr& text) { m_Owner.ReportError(text); }

  // Sets m_Folder and m_FolderKind. The desktop is used directly; the other URLs are bound through
  // it. On failure the error has already been reported and the caller just stops.
  bool ResolveFolder() {
    const char* url = m_Owner.m_Url.c_str();
    if (EqualsIgnoringCase(url, kDesktopUrl)) {
      m_Folder = m_Desktop.object;
      m_FolderKind = kDesktop;
      return true;
    }
    if (EqualsIgnoringCase(url, kComputerUrl) || EqualsIgnoringCase(url, kNetworkUrl)) {
      const bool computer = EqualsIgnoringCase(url, kComputerUrl);
      // The kind matters only to IsExcluded, which has no rule for the network, so that counts as
      // kOther.
      m_FolderKind = computer ? kWorkspace : kOther;
      return Bind(m_Owner.m_SpecialFolders[computer ? kComputer : kNetwork], m_Owner.m_Url);
    }
    // A path is taken as it stands: on Linux '\' is a character of a name.
    const CStr name =
        StartsWithIgnoringCase(url, kFileScheme) ? url + std::strlen(kFileScheme) : url + std::strlen(kShellScheme);
    // Two units for each byte of the name and two more, so an 8-byte name gets 18. The length of
    // -1 below makes the conversion include the terminator.
    std::vector<WCHAR> wide(name.GetLength() * 2 + 2);
    if (MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide.data(), static_cast<int>(wide.size())) <= 0) {
      Fail(LocalText("CShellFileObjectEnumerator.ErrorConvertAnsiToWideChar",
                     "Error converting string from ANSI to WIDECHAR"));
      return false;
    }
    LPITEMIDLIST item = nullptr;
    if (FAILED(m_Desktop->ParseDisplayName(m_Owner.m_Owner, nullptr, wide.data(), nullptr, &item, nullptr))) {
      Fail(FillPlaceholders(LocalText("CShellFileObjectEnumerator.ErrorParseFolderPath",
                                      "Unable to parse folder path '%FOLDER%' (%ERROR%)."),
                            {{"%FOLDER%", name}, {"%ERROR%", LastErrorText()}}));
      return false;
    }
    // The shell allocated the item list and the caller must free it. The outcome is kept first, so
    // that the list is freed whether or not the binding worked.
    const bool bound = Bind(item, name);
    m_Malloc->Free(item);
    return bound;
  }

  // The item list must start at the desktop, since the desktop folder does the binding. `shown`
  // serves only the error message.
  bool Bind(LPCITEMIDLIST item, const CStr& shown) {
    if (SUCCEEDED(m_Desktop->BindToObject(item, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&m_Bound.object)))) {
      m_Folder = m_Bound.object;
      return true;
    }
    Fail(FillPlaceholders(LocalText("CShellFileObjectEnumerator.ErrorBindToFolder",
                                    "Unable to bind to folder '%FOLDER%' (%ERROR%)."),
                          {{"%FOLDER%", shown}, {"%ERROR%", LastErrorText()}}));
    return false;
  }

  void AddAll(IEnumIDList& items) {
    LPITEMIDLIST batch[kBatch];
    for (;;) {
      if (m_Owner.m_Aborted) return;
      ULONG fetched = 0;
      // S_FALSE means fewer items than asked for, but those fetched still count, so it is tested
      // after the loop. A folder of 250 items gives 100, 100 and then 50 with S_FALSE; one of
      // exactly 100 needs a second call that fetches none.
      const HRESULT result = items.Next(kBatch, batch, &fetched);
      if (FAILED(result)) {
        Fail(LocalText("CShellFileObjectEnumerator.ErrorGetObjectFromEnum",
                       "Unable to retrieve the enumerated objects from the list."));
        return;
      }
      for (ULONG i = 0; i < fetched; ++i) {
        // After an abort the rest of the batch is skipped but still walked, because each fetched
        // item has to be freed.
        if (!m_Owner.m_Aborted && !IsExcluded(batch[i])) AddObject(batch[i], nullptr);
        m_Malloc->Free(batch[i]);
      }
      if (result == S_FALSE) return;
    }
  }

  // Hides the special folders the shell lists among ordinary items: four on the desktop, and the
  // control panel in the computer folder. Other folders are listed whole.
  bool IsExcluded(LPCITEMIDLIST item) const {
    const LPITEMIDLIST* special = m_Owner.m_SpecialFolders;
    if (m_FolderKind == kDesktop)
      return SameItem(item, special[kComputer]) || SameItem(item, special[kNetwork]) ||
             SameItem(item, special[kRecycleBin]) || SameItem(item, special[kInternet]);
    if (m_FolderKind == kWorkspace) return SameItem(item, special[kControlPanel]);
    return false;
  }

  // `fixedUrl` for the computer and the network on the desktop.
  void AddObject(LPCITEMIDLIST item, const char* fixedUrl) {
    if (!item) return;
    // m_Folder understands only items relative to itself, so the list that starts at the desktop
    // is cut down to its last item.
    if (fixedUrl) item = LastItemOf(item);
    // Goes in as the set of attributes asked about and comes back with those the item has.
    ULONG attributes = kAskedAttributes;
    // A failure here or further down reports an error and drops this one entry; AddAll goes on
    // with the next.
    if (FAILED(m_Folder->GetAttributesOf(1, &item, &attributes)))
      return Fail(LocalText("CShellFileObjectEnumerator.ErrorGetFileAttributes",
                            "Unable to retrieve the file's attributes."));
    const bool folder = (attributes & SFGAO_FOLDER) != 0;
    const bool fileSystem = (attributes & SFGAO_FILESYSTEM) != 0;
    const DWORD flags = m_Owner.m_Flags;
    // Run's options already narrow what the enumeration returns, but the computer and the network
    // are added without it. When only files are asked for, this line keeps them out if they are
    // folders.
    if (folder && !(flags & (FOE_FOLDERS | FOE_RAWFOLDERS))) return;
    if (!folder && !(flags & (FOE_FILES | FOE_RAWFILES))) return;
    // The texts go into buffers kept from one object to the next; the path
    // goes straight after the URL's scheme.
    std::string& url = m_Url;
    size_t pathStart = 0;
    if (fixedUrl) {
      url = fixedUrl;
    } else {
      url = fileSystem ? kFileScheme : kShellScheme;
      pathStart = url.size();
      if (!GetName(item, SHGDN_FORPARSING | SHGDN_INCLUDE_NONFILESYS, url))
        return Fail(
            LocalText("CShellFileObjectEnumerator.ErrorGetObjectPath", "Unable to retrieve the file objects's path."));
    }
    const char* path = url.c_str() + pathStart;
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    if (!m_Host.HOST_MatchWildcard(name, m_Owner.m_Pattern.c_str(), FALSE)) return;
    const DWORD entryFlags = fileSystem ? FILEOBJECT_NOCASE : FILEOBJECT_TRAILING;
    // Files and folders have a raw flag each, and it wins when the ordinary flag is set too. A raw
    // entry goes out with no display name and -1 for its icons, which saves asking the shell for
    // them.
    const bool raw = (flags & (folder ? FOE_RAWFOLDERS : FOE_RAWFILES)) != 0;
    const HOST_ENUMCONTEXT context = m_Owner.m_Context;
    if (raw) {
      if (folder)
        m_Host.HOST_EnumAddFolder(context, url.c_str(), nullptr, -1, -1, entryFlags);
      else
        m_Host.HOST_EnumAddFile(context, url.c_str(), nullptr, -1, entryFlags);
      return;
    }
    std::string& display = m_Display;
    display.clear();
    if (!GetName(item, SHGDN_INFOLDER | SHGDN_INCLUDE_NONFILESYS, display))
      return Fail(LocalText("CShellFileObjectEnumerator.ErrorGetFileDisplayName",
                            "Unable to retrieve the file's displayname."));
    if (folder)
      m_Host.HOST_EnumAddFolder(context, url.c_str(), display.c_str(), IconOf(item, true, false),
                                IconOf(item, true, true), entryFlags);
    else
      m_Host.HOST_EnumAddFile(context, url.c_str(), display.c_str(), IconOf(item, false, false), entryFlags);
  }

  // A name of the item in one of the shell's three text forms, added to
  // the end of `name`.
  bool GetName(LPCITEMIDLIST item, DWORD kind, std::string& name) {
    STRRET text{};
    if (FAILED(m_Folder->GetDisplayNameOf(item, kind, &text))) {
      m_Host.HOST_SetErrorText(LocalText("CShellFileObjectEnumerator.ErrorGetFolderDisplayName",
                                         "Unable to retrieve the folder's display name.")
                                   .c_str());
      return false;
    }
    // The shell chooses the form, whichever kind of name was asked for, and the type tells which
    // member of the union holds the text.
    switch (text.uType) {
      case STRRET_WSTR:
        // This form is a separate allocation that passes to the caller; FromWide frees it.
        return FromWide(text.pOleStr, name);
      case STRRET_OFFSET:
        // The text lies inside the item itself, at an offset in bytes from its start, so there is
        // nothing to free.
        name += reinterpret_cast<const char*>(item) + text.uOffset;
        return true;
      case STRRET_CSTR:
        // The text is in a fixed array within the structure; ending it by force keeps the append
        // below from reading past the array.
        text.cStr[sizeof text.cStr - 1] = '\0';
        name += text.cStr;
        return true;
      default:
        Fail(LocalText("CShellFileObjectEnumerator.InvalidStringType", "Shell returned invalid string type."));
        return false;
    }
  }

  // Takes over `wide` and frees it on every path. `name` is added to only when the conversion
  // worked.
  bool FromWide(LPWSTR wide, std::string& name) {
    // Most names fit a buffer on the stack: one conversion, no measuring.
    char buffer[1024];
    // Returns 0 when the text and its terminator do not fit: 1023 bytes of text still do, 1024 go
    // on to the measured conversion.
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, sizeof buffer, nullptr, nullptr) > 0) {
      m_Malloc->Free(wide);
      name += buffer;
      return true;
    }
    // A target size of 0 asks for the number of bytes needed, terminator included, and writes
    // nothing.
    const int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::vector<char> text(length > 0 ? static_cast<size_t>(length) : 1);
    const bool converted =
        length > 0 && WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), length, nullptr, nullptr) > 0;
    m_Malloc->Free(wide);
    if (!converted) {
      Fail(LocalText("CShellFileObjectEnumerator.ConvertWideCharToAnsi",
                     "Error converting string from WIDECHAR to ANSI."));
      return false;
    }
    name += text.data();
    return true;
  }

  // Tries the sources in turn: the folder's IShellIcon, then the item's IExtractIconA, and last
  // the default icons given to the constructor. A failure at any step is not reported, since the
  // entry can still be listed.
  INT IconOf(LPCITEMIDLIST item, bool folder, bool open) {
    const UINT flags = open ? GIL_OPENICON : GIL_FORSHELL;
    int index = -1;
    if (m_Icons && SUCCEEDED(m_Icons->GetIconOf(item, flags, &index)) && index >= 0)
      return m_Host.HOST_GetSystemIconIndex(index);
    // Becomes true once GetIconLocation has succeeded; without that, `index` is not used after the
    // block.
    bool numbered = false;
    ShellRef<IExtractIconA> location;
    if (SUCCEEDED(m_Folder->GetUIObjectOf(m_Owner.m_Owner, 1, &item, IID_IExtractIconA, nullptr,
                                          reinterpret_cast<void**>(&location.object)))) {
      char file[2000] = {};
      UINT outFlags = 0;
      if (SUCCEEDED(location->GetIconLocation(flags, file, sizeof file, &index, &outFlags))) {
        numbered = true;
        // With GIL_NOTFILENAME the buffer does not name a file that could be loaded, so that
        // attempt is left out.
        if (!(outFlags & GIL_NOTFILENAME)) {
          // A result of 0 or less counts as not added, and the search goes on.
          const INT added = m_Host.HOST_AddIconFromFile(file, index);
          if (added > 0) return added;
        }
      }
    }
    if (numbered && index >= 0) return m_Host.HOST_GetSystemIconIndex(index);
    if (!folder) return m_Owner.m_Icons.file;
    return open ? m_Owner.m_Icons.openFolder : m_Owner.m_Icons.folder;
  }

  enum FolderKind { kDesktop, kWorkspace, kOther };

  CShellFileObjectEnumerator& m_Owner;
  const HostApiTable& m_Host;
  std::string m_Url;
  std::string m_Display;
  // Members are destroyed in reverse order, so the icon interface and the bound folder are
  // released before the allocator and the desktop.
  ShellRef<IShellFolder> m_Desktop;
  ShellRef<IMalloc> m_Malloc;
  ShellRef<IShellFolder> m_Bound;
  ShellRef<IShellIcon> m_Icons;
  // Borrowed from m_Desktop or m_Bound, which hold the reference, so it is never released itself.
  IShellFolder* m_Folder = nullptr;
  FolderKind m_FolderKind = kOther;
};

// Only stores its arguments; the shell is first asked in Start. A null pattern becomes "*".
CShellFileObjectEnumerator::CShellFileObjectEnumerator(CFileObjectEnumerationContext& context, const char* url,
                                                       const char* pattern, DWORD flags, ShellDefaultIcons icons,
                                                       HWND owner)
    : m_Host(*GetHostApiTable()),
      m_Context(context.GetHandle()),
      m_Url(url ? url : ""),
      m_Pattern(pattern ? pattern : "*"),
      m_Flags(flags),
      m_Icons(icons),
      m_Owner(owner) {}

CShellFileObjectEnumerator::~CShellFileObjectEnumerator() { FreeSpecialFolders(); }

bool CShellFileObjectEnumerator::IsShellUrl(const char* url) {
  if (!url) return false;
  return StartsWithIgnoringCase(url, kFileScheme) || StartsWithIgnoringCase(url, kShellScheme) ||
         EqualsIgnoringCase(url, kDesktopUrl) || EqualsIgnoringCase(url, kComputerUrl) ||
         EqualsIgnoringCase(url, kNetworkUrl);
}

void CShellFileObjectEnumerator::Start() {
  SHGetSpecialFolderLocation(m_Owner, CSIDL_DRIVES, &m_SpecialFolders[kComputer]);
  SHGetSpecialFolderLocation(m_Owner, CSIDL_NETWORK, &m_SpecialFolders[kNetwork]);
  // The computer and the network are required, because Listing binds to them and adds them to the
  // desktop. The three looked up below may fail: their entry stays null and the folder is simply
  // not hidden.
  if (!m_SpecialFolders[kComputer] || !m_SpecialFolders[kNetwork]) {
    FreeSpecialFolders();
    m_Host.HOST_EnumReportError(m_Context, 0);
    // Done is signalled on this path too, although no worker ever ran.
    m_Host.HOST_EnumSetDone(m_Context);
    return;
  }
  SHGetSpecialFolderLocation(m_Owner, CSIDL_INTERNET, &m_SpecialFolders[kInternet]);
  SHGetSpecialFolderLocation(m_Owner, CSIDL_BITBUCKET, &m_SpecialFolders[kRecycleBin]);
  SHGetSpecialFolderLocation(m_Owner, CSIDL_CONTROLS, &m_SpecialFolders[kControlPanel]);
  // Held until the handle is stored, so that an Abort on another thread cannot find m_Thread empty
  // while the worker is already starting.
  CriticalSectionLock lock(m_Lock);
  m_Thread = BeginThread(nullptr, 0, &RunWorker, this, 0, nullptr);
  if (m_Thread) return;
  // m_Thread is null here, so a later Abort has nothing to wait for and goes straight to the
  // delete.
  ReportError(LocalText("CreateThreadFailed.Text", "Error creating thread."));
  m_Host.HOST_EnumSetDone(m_Context);
}

DWORD WINAPI CShellFileObjectEnumerator::RunWorker(LPVOID self) {
  auto* enumerator = static_cast<CShellFileObjectEnumerator*>(self);
  {
    // The inner scope destroys the listing, and with it releases its shell interfaces, before done
    // is signalled. The signal follows however Run ended: complete, failed or aborted.
    Listing listing(*enumerator);
    listing.Run();
  }
  enumerator->m_Host.HOST_EnumSetDone(enumerator->m_Context);
  return 0;
}

// Called on the worker through Listing::Fail, and on the thread that called Start when no worker
// could be created. The text is set before the error is reported.
void CShellFileObjectEnumerator::ReportError(const CStr& text) {
  m_Host.HOST_SetErrorText(text.c_str());
  m_Host.HOST_EnumReportError(m_Context, 0);
}

// Takes ownership and drops the results unread.
void CShellFileObjectEnumerator::OnResults(CFileObjectEnumeration* results, bool) { delete results; }

// Stops the worker after the object it is adding and waits for its end:
// the lock is held only to take the handle, never while waiting, so the
// worker is never kept from finishing.
void CShellFileObjectEnumerator::Abort() {
  // Set before the wait, because the worker looks at it between batches and before each item;
  // otherwise the wait would last for the whole listing.
  m_Aborted = true;
  HANDLE thread = nullptr;
  {
    CriticalSectionLock lock(m_Lock);
    thread = m_Thread;
    m_Thread = nullptr;
  }
  if (thread) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  // The worker uses this object through a plain pointer, so it can go only after the wait. The
  // worker itself must not call Abort: it would wait for its own end.
  delete this;
}

void CShellFileObjectEnumerator::FreeSpecialFolders() {
  IMalloc* allocator = nullptr;
  if (FAILED(SHGetMalloc(&allocator))) return;
  for (LPITEMIDLIST& folder : m_SpecialFolders) {
    // The lists came from the shell's allocator and go back to it; its Free ignores null. Clearing
    // each entry lets the destructor run this again after Start has already done so.
    allocator->Free(folder);
    folder = nullptr;
  }
  allocator->Release();
}
