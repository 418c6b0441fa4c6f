// What the user interface tells the options window: the viewer's provider,
// mode or player override changed elsewhere (its Mode menu, a main window
// kind change), so that a shown viewer page shows it. The options window
// implements it; the user interface finds it on the window in its options
// slot, so the core never names the window's class.
//
// Threading: the user-interface thread.
#pragma once

class COptionsWindowNotices {
 public:
  virtual void UpdateViewerPage() = 0;

 protected:
  ~COptionsWindowNotices() = default;
};
