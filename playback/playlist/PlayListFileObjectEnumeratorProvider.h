// CPlayListFileObjectEnumeratorProvider: the built-in provider "PlayList
// content enumerator". A "playlist://" URL of a playlist file lists that
// file's entries (CPlayListContentEnumerator); in the listing of any other
// folder that asks for folders it adds every playlist file found there a
// second time, as a "playlist://" folder (CPlayListFolderEnumerator). The
// enumeration system adds it right after the shell provider.
//
// Threading: the user-interface thread, as every provider.
#pragma once

#include "foundation/runtime/Str.h"
#include "pluginhost/enumeration/FileObjectEnumeratorProvider.h"
#include "pluginhost/objects/BuiltInObject.h"

class CFileSystem;
class CHostEnvironment;

class CPlayListFileObjectEnumeratorProvider : public TBuiltInObject<CFileObjectEnumeratorProvider> {
  TWL_DECLARE_CLASS(CPlayListFileObjectEnumeratorProvider)
 public:
  // Its listings read playlist files through `fileSystem`, which outlives
  // it.
  explicit CPlayListFileObjectEnumeratorProvider(CFileSystem& fileSystem);

  // Takes the program's playlist icon (resource 140) into the icon list of
  // `environment` for the folders it adds.
  void LoadImages(CHostEnvironment& environment);

  bool RegisterProxyTypes(CProxyDataBase&) override { return true; }
  CFileObjectEnumerator* CreateEnumerator(CFileObjectEnumerationContext& context, const char* url, const char* pattern,
                                          DWORD flags, HWND owner) override;
  bool AddMenuItems(CFileObjectMenu&, INT, const char* const*, INT, const char* const*) override { return true; }
  void BeginSkinChange() override {}
  void EndSkinChange() override {}
  bool RestoreSurfaces() override { return true; }

 private:
  CFileSystem& m_FileSystem;
  INT m_Image = 0;
  INT m_OpenImage = 0;
};
