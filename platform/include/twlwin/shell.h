// Shell: file icons from the system image list, icons from program files,
// and the notification-area (tray) icons, kept as a model that the
// presenter shows and tests read. Thread-safe.
#pragma once

#include "com.h"
#include "commctrl.h"


#define SHGFI_ICON 0x000000100
#define SHGFI_DISPLAYNAME 0x000000200
#define SHGFI_TYPENAME 0x000000400
#define SHGFI_SYSICONINDEX 0x000004000
#define SHGFI_LARGEICON 0x000000000
#define SHGFI_SMALLICON 0x000000001
#define SHGFI_OPENICON 0x000000002
#define SHGFI_USEFILEATTRIBUTES 0x000000010

typedef struct _SHFILEINFOA {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  CHAR szDisplayName[MAX_PATH];
  CHAR szTypeName[80];
} SHFILEINFOA;

// Icons are generic ones by kind: drive, folder, and documents by file
// type. With SHGFI_SYSICONINDEX the result is the system image list
// (16 x 16 with SHGFI_SMALLICON, else 32 x 32) and iIcon the icon's index,
// the same for every call. Without SHGFI_USEFILEATTRIBUTES the path must
// exist (drive roots such as "C:\" always do). 0 on failure.
TWLAPI DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT size, UINT flags);

// The icon number `index` of a program or library file's own icons; null
// when there is none. The caller destroys the icon.
TWLAPI HICON ExtractIconA(HINSTANCE instance, LPCSTR file, UINT index);

// The shell hears of a change. With SHCNE_ASSOCCHANGED the file types and
// extensions of the classes root are handed to the desktop: a desktop file
// per type with verbs, and the default applications of the MIME types of
// its extensions (see platform/shell/AssociationExport.cpp).
#define SHCNE_ASSOCCHANGED 0x08000000L
#define SHCNF_IDLIST 0x0000
TWLAPI void SHChangeNotify(LONG eventId, UINT flags, LPCVOID item1, LPCVOID item2);

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004

typedef struct _NOTIFYICONDATAA {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  CHAR szTip[64];
} NOTIFYICONDATAA, *PNOTIFYICONDATAA;

// The size Windows programs store in cbSize (the first layout of the
// record); it is accepted besides sizeof(NOTIFYICONDATAA).
#define NOTIFYICONDATAA_V1_SIZE 88

// Icons are told apart by window and id. NIM_ADD of an existing icon and
// NIM_MODIFY or NIM_DELETE of a missing one fail. The tip is cut to 63
// characters.
TWLAPI BOOL Shell_NotifyIconA(DWORD message, PNOTIFYICONDATAA data);

// --- Files dropped on a window ---
// A window with WS_EX_ACCEPTFILES gets WM_DROPFILES with the drop in
// wParam. The drop belongs to the receiver, which frees it with DragFinish.
TWL_DECLARE_HANDLE(HDROP);

// index 0xFFFFFFFF: the number of files. Otherwise the length of the name
// of file `index` (0 when there is none) with a null buffer, else the bytes
// copied: at most size - 1 (a UTF-8 character is never split), terminated.
// The drop may also be the global memory of CF_HDROP data (a DROPFILES
// block, twlwin/dragdrop.h), read within the block's size; a wide name
// that is no valid UTF-16 is empty. Such a block is freed by whoever got
// it (ReleaseStgMedium), not by DragFinish.
TWLAPI UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
TWLAPI void DragFinish(HDROP drop);

// --- Opening files and web pages with the programs the desktop chooses ---
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_NOASSOC 31

// The operations "open" and "explore" (and none, which means "open") open
// a file, a folder or a URL (xdg-open); a relative file is taken in
// `directory`. Answers a value above 32 on success, else an SE_ERR_ code:
// SE_ERR_FNF for a missing file, SE_ERR_NOASSOC for another operation or
// when the desktop has no program for the file's type. Parameters and the
// show command are not used. Without a desktop (twlwin/testing_desktop.h)
// nothing is opened and the call is only recorded.
TWLAPI HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                               INT showCommand);

// The arguments of a command line as the layer splits its own (blanks and
// tabs outside double quotes separate, "" inside quotes is a quote,
// backslashes before a quote escape it; the first argument is the program
// and runs to the next blank or closing quote). One block holding the
// pointers and the texts, freed with LocalFree; null for a null line or
// count, or without memory.
TWLAPI LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count);

// --- The shell namespace over the Linux file system ---
// Objects are named by item id lists: length-prefixed items (cb counts its
// own two bytes), ended by an item of length 0; the desktop is the empty
// list. Lists come from the shell's allocator (SHGetMalloc) and go back to
// it. The namespace maps:
// - the desktop: the user's desktop folder (XDG_DESKTOP_DIR of
//   $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Desktop; empty when there
//   is none), then the computer and the network;
// - the computer (CSIDL_DRIVES): "/" and every other mount point of
//   /proc/self/mounts whose source is a block device (/dev/...) or whose
//   file system is nfs, nfs4, cifs or smb3, once each, in the file's order;
// - the network (CSIDL_NETWORK): an empty folder;
// - a file-system object: its parsing name is its absolute path, its
//   in-folder name the entry's name (a mount point's its path); a symbolic
//   link counts as what it points to, a dangling one is a file.
// Internet, recycle bin and control panel are not located. Any thread;
// one object is used by one thread at a time.

typedef struct _SHITEMID {
  USHORT cb;
  BYTE abID[1];
} SHITEMID;
typedef struct _ITEMIDLIST {
  SHITEMID mkid;
} ITEMIDLIST, *LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;

#define CSIDL_DESKTOP 0x0000
#define CSIDL_INTERNET 0x0001
#define CSIDL_CONTROLS 0x0003
#define CSIDL_BITBUCKET 0x000a
#define CSIDL_DRIVES 0x0011
#define CSIDL_NETWORK 0x0012

#define SHCONTF_FOLDERS 0x0020
#define SHCONTF_NONFOLDERS 0x0040
#define SHCONTF_INCLUDEHIDDEN 0x0080

#define SFGAO_FOLDER 0x20000000u
#define SFGAO_FILESYSANCESTOR 0x10000000u
#define SFGAO_FILESYSTEM 0x40000000u

#define SHGDN_NORMAL 0x0000
#define SHGDN_INFOLDER 0x0001
#define SHGDN_INCLUDE_NONFILESYS 0x2000
#define SHGDN_FORPARSING 0x8000

#define GIL_OPENICON 0x0001
#define GIL_FORSHELL 0x0002
#define GIL_NOTFILENAME 0x0008

// A name the shell gives back: wide text from the task allocator (the
// receiver frees it), an offset into the item id it names, or inline text.
#define STRRET_WSTR 0x0000
#define STRRET_OFFSET 0x0001
#define STRRET_CSTR 0x0002
typedef struct _STRRET {
  UINT uType;
  union {
    LPWSTR pOleStr;
    UINT uOffset;
    char cStr[MAX_PATH];
  };
} STRRET;

inline constexpr IID IID_IShellFolder = {0x000214E6, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IShellIcon = {0x000214E5, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IExtractIconA = {0x000214EB, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IMalloc : public IUnknown {
 public:
  virtual LPVOID Alloc(SIZE_T size) = 0;
  virtual LPVOID Realloc(LPVOID block, SIZE_T size) = 0;
  virtual void Free(LPVOID block) = 0;
  virtual SIZE_T GetSize(LPVOID block) = 0;
  virtual int DidAlloc(LPVOID block) = 0;
  virtual void HeapMinimize() = 0;

 protected:
  ~IMalloc() = default;
};

// Item ids of one folder in turn. Next answers S_OK when it fetched all
// `count` asked for, S_FALSE when fewer (none at the end).
class IEnumIDList : public IUnknown {
 public:
  virtual HRESULT Next(ULONG count, LPITEMIDLIST* items, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumIDList** copy) = 0;

 protected:
  ~IEnumIDList() = default;
};

// A folder of the namespace. Item ids given to it are relative to it
// (ParseDisplayName's and BindToObject's are relative to the desktop when
// asked of the desktop). Failures answer an HRESULT of the last error.
class IShellFolder : public IUnknown {
 public:
  // `name` an absolute path; the list is the caller's.
  virtual HRESULT ParseDisplayName(HWND owner, LPVOID bindContext, LPWSTR name, ULONG* eaten, LPITEMIDLIST* item,
                                   ULONG* attributes) = 0;
  virtual HRESULT EnumObjects(HWND owner, DWORD flags, IEnumIDList** items) = 0;
  // IID_IShellFolder only; a file is not a folder (ERROR_DIRECTORY).
  virtual HRESULT BindToObject(LPCITEMIDLIST item, LPVOID bindContext, REFIID iid, LPVOID* object) = 0;
  virtual HRESULT BindToStorage(LPCITEMIDLIST item, LPVOID bindContext, REFIID iid, LPVOID* object) = 0;
  virtual HRESULT CompareIDs(LPARAM column, LPCITEMIDLIST first, LPCITEMIDLIST second) = 0;
  virtual HRESULT CreateViewObject(HWND owner, REFIID iid, LPVOID* object) = 0;
  // In: the attributes asked for; out: those the items all have.
  virtual HRESULT GetAttributesOf(UINT count, LPCITEMIDLIST* items, ULONG* attributes) = 0;
  // IID_IExtractIconA of one item.
  virtual HRESULT GetUIObjectOf(HWND owner, UINT count, LPCITEMIDLIST* items, REFIID iid, UINT* reserved,
                                LPVOID* object) = 0;
  virtual HRESULT GetDisplayNameOf(LPCITEMIDLIST item, DWORD flags, STRRET* name) = 0;
  virtual HRESULT SetNameOf(HWND owner, LPCITEMIDLIST item, LPCWSTR name, DWORD flags, LPITEMIDLIST* newItem) = 0;

 protected:
  ~IShellFolder() = default;
};

// The system image-list index of an item's icon (SHGetFileInfoA's).
class IShellIcon : public IUnknown {
 public:
  virtual HRESULT GetIconOf(LPCITEMIDLIST item, UINT flags, int* index) = 0;

 protected:
  ~IShellIcon() = default;
};

// Where an item's icon is: here always the system image list, so the file
// is "*", the flags GIL_NOTFILENAME and the number the system index.
class IExtractIconA : public IUnknown {
 public:
  virtual HRESULT GetIconLocation(UINT flags, LPSTR file, UINT size, int* index, UINT* outFlags) = 0;
  virtual HRESULT Extract(LPCSTR file, UINT index, HICON* large, HICON* small, UINT sizes) = 0;

 protected:
  ~IExtractIconA() = default;
};

TWLAPI HRESULT SHGetDesktopFolder(IShellFolder** folder);
TWLAPI HRESULT SHGetMalloc(IMalloc** allocator);
// The absolute item id list of a special folder; E_FAIL (null) for one
// that is not located here.
TWLAPI HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* item);
