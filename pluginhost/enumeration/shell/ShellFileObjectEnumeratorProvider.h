// CShellFileObjectEnumeratorProvider: the built-in provider of the shell
// namespace's folders: disk folders ("file://" + absolute path), other
// shell folders ("shell://"), the desktop, the computer's drives and the
// network ("virtual://desktop", "virtual://workspace", "virtual://network").
// Each listing runs as a CShellFileObjectEnumerator. It has no settings,
// no proxy types and no menu commands.
//
// Threading: the user-interface thread.
#pragma once

#include "pluginhost/enumeration/FileObjectEnumeratorProvider.h"
#include "pluginhost/enumeration/shell/ShellFileObjectEnumerator.h"
#include "pluginhost/objects/BuiltInObject.h"

class CHostEnvironment;

class CShellFileObjectEnumeratorProvider : public TBuiltInObject<CFileObjectEnumeratorProvider> {
  TWL_DECLARE_CLASS(CShellFileObjectEnumeratorProvider)
 public:
  CShellFileObjectEnumeratorProvider();

  // Adds the program's open-folder, folder and file icons to the icon list
  // of `environment`; the enumeration system calls it right after
  // construction.
  void LoadIcons(CHostEnvironment& environment);

  bool RegisterProxyTypes(CProxyDataBase&) override { return true; }
  // Null for a URL that is not a shell URL.
  CFileObjectEnumerator* CreateEnumerator(CFileObjectEnumerationContext& context, const char* url,
                                          const char* pattern, DWORD flags, HWND owner) override;
  bool AddMenuItems(CFileObjectMenu&, INT, const char* const*, INT, const char* const*) override { return true; }
  void BeginSkinChange() override {}
  void EndSkinChange() override {}
  bool RestoreSurfaces() override { return true; }

 private:
  ShellDefaultIcons m_Icons;
};
