// CFileObjectEnumerationSystem: the program's file-object enumerator
// providers (the built-in ones first, then the plug-ins' in discovery
// order), the start of listings over all of them, and the channel that
// carries providers' notices (a folder's contents changed, a file's or a
// folder's display information changed) from any thread to the
// user-interface thread, where the information records are changed. The
// program object owns the program's one; tools and tests make their own.
//
// Threading: Init, Exit, the provider list, StartEnumeration and the
// notices' handling run on the user-interface thread (the one that called
// Init); the Post functions may be called from any thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/MessageWindow.h"
#include "foundation/runtime/TypedObject.h"
#include "pluginhost/enumeration/FileObjectEnumerationContext.h"
#include "pluginhost/enumeration/FileObjectEnumeratorProvider.h"

class CFileObjectEnumerationManager;
class CFileSystem;
class CFileObjectMenu;
class CHostEnvironment;
class CPlugInManager;
struct InfoDataBases;

// The file browser, told that a folder's contents changed (after the
// folder's cached listing was forgotten).
class FolderRefreshTarget {
 public:
  virtual void RefreshFolder(const char* url) = 0;

 protected:
  ~FolderRefreshTarget() = default;
};

// The message of the system's window: notices wait to be handled. At
// most one waits in the queue however many notices were sent.
constexpr UINT kNoticesMessage = 1224;

class CFileObjectEnumerationSystem : public CTypedObject {
  TWL_DECLARE_CLASS(CFileObjectEnumerationSystem)
 public:
  // The most notices of distinct kinds and URLs that wait to be handled
  // (ten times what the queue held), and the most bytes of text they carry.
  static constexpr size_t kMaxWaitingNotices = 100000;
  static constexpr size_t kMaxWaitingNoticeBytes = 64u << 20;

  CFileObjectEnumerationSystem() = default;
  CFileObjectEnumerationSystem(const CFileObjectEnumerationSystem&) = delete;
  CFileObjectEnumerationSystem& operator=(const CFileObjectEnumerationSystem&) = delete;
  ~CFileObjectEnumerationSystem() override { Exit(); }

  // Makes the message window, then takes the providers of every plug-in
  // of the manager (none when it is null). `infos`: the records listings
  // fill and notices update, not owned, kept until Exit; null lists
  // nothing. `environment`: the program's icons the listings show, kept
  // until Exit. `fileSystem`: what the playlist provider reads playlist
  // files through, kept until Exit.
  void Init(CPlugInManager* plugIns, InfoDataBases* infos, CHostEnvironment& environment, CFileSystem& fileSystem);
  void InitNewPlugIns(CPlugInManager& plugIns, INT first);
  void InitPlugIn(CPlugInManager& plugIns, INT index);
  // Forgets the folders' cached listings (their control items are the
  // providers'), then deletes every provider and the window; every manager
  // must be gone.
  void Exit();
  // Takes ownership; appended to the providers.
  void AddProvider(CFileObjectEnumeratorProvider* provider);
  INT GetProviderCount() const { return static_cast<INT>(m_Providers.size()); }
  CFileObjectEnumeratorProvider* GetProvider(INT index) const;

  // A listing of the URL over every provider with the databases handed to
  // Init; the caller owns and polls the manager. Null without databases.
  CFileObjectEnumerationManager* StartEnumeration(const char* url, const char* pattern, DWORD flags, HWND owner);

  // Any thread: copies the arguments for the system's window, which a
  // full message queue never makes drop them (a notice for a URL that
  // already waits joins it). False (nothing kept) when the window is gone,
  // or when the waiting notices would pass kMaxWaitingNotices or
  // kMaxWaitingNoticeBytes.
  bool PostFolderRefresh(const char* url);
  bool PostFileInfoUpdate(const char* url, const char* displayText, INT iconIndex);
  bool PostFolderInfoUpdate(const char* url, const char* displayText, INT iconIndex, INT openIconIndex);
  // The user-interface thread's tick: handles the notices whose message
  // found the queue full, when no later notice posted it again.
  void HandleStrandedNotices();

  // Lets every provider add its commands for the selection, in order.
  void PassFilesToProviders(CFileObjectMenu& menu, INT fileCount, const char* const* files, INT folderCount,
                            const char* const* folders);

  // Every provider adds its proxy types.
  void RegisterProxyTypes(CProxyDataBase& proxies);
  bool RestoreSurfaces();
  void BeginSkinChange();
  void EndSkinChange();

  // The file browser while it exists; null otherwise. The browser sets and
  // clears it: it is made before the system starts (whose Init begins with
  // Exit) and goes before it ends.
  void SetFolderRefreshTarget(FolderRefreshTarget* target) { m_RefreshTarget = target; }
  HWND GetWindowHandle() const { return m_Window.GetWindowHandle(); }

 private:
  void AddBuiltInProviders(CHostEnvironment& environment, CFileSystem& fileSystem);
  // A folder's contents changed, or a file's or a folder's display text
  // and icons: a text or icon not given is -1 or absent.
  struct Notice {
    enum class Kind { kFolderRefresh, kFileInfo, kFolderInfo };
    Kind kind = Kind::kFolderRefresh;
    std::string url;
    std::optional<std::string> displayText;
    INT iconIndex = -1;
    INT openIconIndex = -1;
  };
  static void OnMessage(void* context, UINT message, WPARAM wParam, LPARAM lParam);
  bool AddNotice(Notice notice);
  void HandleNotices();
  void OnFolderRefresh(const char* url);
  void FreeQueuedNotices();

  std::vector<std::unique_ptr<CFileObjectEnumeratorProvider>> m_Providers;
  CMessageWindow m_Window;
  EnumerationIcons m_Icons;
  FolderRefreshTarget* m_RefreshTarget = nullptr;
  InfoDataBases* m_Infos = nullptr;
  // The notices not handled yet, in the order they came, one per kind and
  // URL; guarded by m_NoticeLock, as is whether a wake waits.
  std::mutex m_NoticeLock;
  std::vector<Notice> m_Notices;
  std::unordered_map<std::string, size_t> m_NoticePlaces;
  size_t m_NoticeBytes = 0;
  bool m_WakeWaits = false;
  std::atomic<bool> m_WakeFailed{false};
};
