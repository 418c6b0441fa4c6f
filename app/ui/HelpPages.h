// Help and web pages for the user interface: F1's question which help a
// main window wants, the help file of the program folder opened at a
// window's page, and the maker's web pages opened in the desktop's browser.
//
// Threading: the user-interface thread; the static members hold no state
// and may be called from any thread.
#pragma once

#include <windows.h>

#include "app/ui/MainWindowSet.h"
#include "app/ui/UserInterfaceSystems.h"
#include "foundation/runtime/Str.h"

class CWindowHost;

class CHelpPages {
 public:
  // The help's topics: each main window has its own page, in the order of
  // the windows' indices from kMainWindowTopic on, and so has the viewer.
  enum HelpTopic {
    kNoHelpTopic = 0,
    kPlaylistFoldersTopic = 1,
    kMainWindowTopic = 2,
    kViewerTopic = kMainWindowTopic + CMainWindowSet::kWindowCount,
    kHelpTopicCount
  };

  // The topics are those of the main windows of `windows`; F1's question
  // is a box of `host`'s, asked only while full screen is off. All outlive
  // it.
  CHelpPages(const CMainWindowSet& windows, CWindowHost& host, const UserInterfaceSystems& systems)
      : m_Windows(windows), m_Host(host), m_Systems(systems) {}
  CHelpPages(const CHelpPages&) = delete;
  CHelpPages& operator=(const CHelpPages&) = delete;

  void ShowContextHelp();
  // Without a topic the help opens at the owner's page when the owner is
  // one of the main windows or the viewer window.
  bool ShowHelp(HWND owner, int topic);
  // The help topic of a main window or the viewer window; kNoHelpTopic for
  // any other window.
  int GetHelpTopicOf(HWND window) const;
  // The viewer window last activated, whose F1 opens the viewer's help.
  void SetViewerWindow(HWND window) { m_ViewerWindow = window; }
  // The maker's web pages; empty outside 0 .. CUserInterface::kWebPageCount
  // - 1.
  static CStr GetWebPageUrl(int index);
  // The maker's web host the pages and the update check use: TWL_WEB_HOST
  // when set (a "file://" folder serves as a host too), else the maker's.
  static CStr GetWebHost();
  // Opens a web page in the desktop's browser. When that fails the log
  // says so (code 0x100) and the answer is false.
  static bool StartWebBrowser(const char* url);

 private:
  const CMainWindowSet& m_Windows;
  CWindowHost& m_Host;
  const UserInterfaceSystems& m_Systems;
  HWND m_ViewerWindow = nullptr;
};
