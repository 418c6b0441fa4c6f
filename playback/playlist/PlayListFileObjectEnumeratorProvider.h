// CPlayListFileObjectEnumeratorProvider: the built-in provider "PlayList
// content enumerator". A "playlist://" URL of a playlist file lists that
// file's entries (CPlayListContentEnumerator); in the listing of any other
// folder that asks for folders it adds every playlist file found there a
// second time, as a "playlist://" folder (CPlayListFolderEnumerator). The
// enumeration system adds it right after the shell provider.
//
// Threading: the user-interface thread, as every provider.
#pragma once

#include "foundation/kernel/Str.h"
#include "pluginhost/enumeration/FileObjectEnumeratorProvider.h"

class CPlayListFileObjectEnumeratorProvider : public CFileObjectEnumeratorProvider {
  TWL_DECLARE_CLASS(CPlayListFileObjectEnumeratorProvider)
 public:
  CPlayListFileObjectEnumeratorProvider();

  // Takes the program's playlist icon (resource 140) into the icon list
  // for the folders it adds.
  void LoadImages();

  void* GetHandle() override { return this; }
  const char* GetName() override { return m_Name.c_str(); }
  const char* GetDescription() override { return m_Description.c_str(); }
  int GetImageIndex() override { return -1; }
  bool HasConfigure() override { return false; }
  bool Configure(HWND) override { return true; }
  bool HasInfo() override { return false; }
  bool ShowInfo(HWND) override { return true; }
  bool RegisterProxyTypes(CProxyDataBase&) override { return true; }
  CFileObjectEnumerator* CreateEnumerator(CFileObjectEnumerationContext& context, const char* url, const char* pattern,
                                          DWORD flags, HWND owner) override;
  bool AddMenuItems(CFileObjectMenu&, INT, const char* const*, INT, const char* const*) override { return true; }
  void BeginSkinChange() override {}
  void EndSkinChange() override {}
  bool RestoreSurfaces() override { return true; }

 private:
  CStr m_Name;
  CStr m_Description;
  INT m_Image = 0;
  INT m_OpenImage = 0;
};
