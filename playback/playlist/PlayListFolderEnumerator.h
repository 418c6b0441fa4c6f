// CPlayListFolderEnumerator: in the listing of an ordinary folder, adds
// every playlist file the providers found there a second time, as a folder
// "playlist://" + its path, named by its file name, so that a playlist
// opens like a folder. It lists nothing of its own.
//
// Threading: the thread that delivers the merged results (the
// user-interface thread).
#pragma once

#include <windows.h>

#include "pluginhost/enumeration/FileObjectEnumerator.h"

class CFileObjectEnumerationContext;

class CPlayListFolderEnumerator : public CFileObjectEnumerator {
  TWL_DECLARE_CLASS(CPlayListFolderEnumerator)
 public:
  // Marks the context done at once.
  CPlayListFolderEnumerator(CFileObjectEnumerationContext& context, INT image, INT openImage);

  // Adds a "playlist://" folder for each newly found playlist file.
  void OnResults(CFileObjectEnumeration* results, bool allFinished) override;
  void Abort() override { delete this; }

 private:
  CFileObjectEnumerationContext& m_Context;
  const INT m_Image;
  const INT m_OpenImage;
};
