// Help and web pages for the user interface: F1's question which help a
// main window wants, the help file of the program folder opened at a
// window's page, and the maker's web pages opened in the desktop's browser.
//
// Threading: the user-interface thread; the static members hold no state
// and may be called from any thread.
#pragma once

#include <windows.h>

#include "app/ui/MainWindowSet.h"
#include "foundation/runtime/Str.h"

class CUserInterface;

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

  explicit CHelpPages(CUserInterface& ui) : m_Ui(ui) {}
  CHelpPages(const CHelpPages&) = delete;
  CHelpPages& operator=(const CHelpPages&) = delete;

  void ShowContextHelp();
  bool ShowHelp(HWND owner, int topic);
  int GetHelpTopicOf(HWND window) const;
  void SetViewerWindow(HWND window) { m_ViewerWindow = window; }
  static CStr GetWebPageUrl(int index);
  static CStr GetWebHost();
  static bool StartWebBrowser(const char* url);

 private:
  CUserInterface& m_Ui;
  HWND m_ViewerWindow = nullptr;
};
