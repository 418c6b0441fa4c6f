// CShellFileObjectEnumerator: one listing of a shell folder ("file://" path,
// "shell://" name, "virtual://desktop", "virtual://workspace",
// "virtual://network") into its enumeration context, on a worker thread of
// its own. It works through the host API table as a plug-in would: errors
// are set as the thread's error and reported on the context, icons and
// names go through the host's slots.
//
// URLs keep the case of their paths (a Linux path differs by case); only
// the scheme is the enumerator's own, in lower case.
//
// Threading: made and aborted on the user-interface thread; the worker
// reaches only the context and the thread handle (under the lock). Abort
// stops the worker between two objects and waits until it has ended.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "foundation/runtime/CriticalSection.h"
#include "foundation/runtime/Str.h"
#include "pluginhost/abi/PlugInAbi.h"
#include "pluginhost/enumeration/FileObjectEnumerator.h"

class CFileObjectEnumerationContext;

// The provider's default icons (host image-list indices).
struct ShellDefaultIcons {
  INT openFolder = 0;
  INT folder = 0;
  INT file = 0;
};

class CShellFileObjectEnumerator : public CFileObjectEnumerator {
  TWL_DECLARE_CLASS(CShellFileObjectEnumerator)
 public:
  CShellFileObjectEnumerator(CFileObjectEnumerationContext& context, const char* url, const char* pattern,
                             DWORD flags, ShellDefaultIcons icons, HWND owner);
  CShellFileObjectEnumerator(const CShellFileObjectEnumerator&) = delete;
  CShellFileObjectEnumerator& operator=(const CShellFileObjectEnumerator&) = delete;

  // Locates the special folders and starts the worker; on failure the
  // error is reported and the context set done.
  void Start();

  // Other providers' results are not looked at.
  void OnResults(CFileObjectEnumeration* results, bool allFinished) override;
  void Abort() override;

  // Whether the URL is of one of the five forms.
  static bool IsShellUrl(const char* url);

 private:
  enum Special { kComputer, kNetwork, kInternet, kRecycleBin, kControlPanel, kSpecialCount };
  class Listing;

  ~CShellFileObjectEnumerator() override;
  static DWORD WINAPI RunWorker(LPVOID self);
  void ReportError(const CStr& text);
  void FreeSpecialFolders();

  const HostApiTable& m_Host;
  HOST_ENUMCONTEXT m_Context;
  CStr m_Url;
  CStr m_Pattern;
  DWORD m_Flags;
  ShellDefaultIcons m_Icons;
  HWND m_Owner;
  LPITEMIDLIST m_SpecialFolders[kSpecialCount] = {};
  std::atomic<bool> m_Aborted{false};
  CriticalSection m_Lock;
  HANDLE m_Thread = nullptr;  // under m_Lock
};
