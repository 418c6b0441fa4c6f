// One listing the file browser waits for: the tree item whose folder it
// lists, the parts it brings and its manager (cleared, which aborts the
// providers, when the record is deleted). User-interface thread only.
#pragma once

#include <memory>

#include "pluginhost/enumeration/FileObjectEnumerationManager.h"
#include "windows/filebrowser/FileBrowserWindow.h"

struct CFileBrowserWindow::PendingEnumeration {
  HTREEITEM item = nullptr;
  DWORD parts = 0;
  std::unique_ptr<CFileObjectEnumerationManager> manager;
};
