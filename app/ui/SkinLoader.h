// The current skin of the user interface: its stored choice, loading it
// from a skin file, a skin folder or the built-in skin, building the
// drawable skin from it, changing it, and the brackets around a skin
// change and a main window mode change in which whoever draws with the
// skin lets go of it and takes the new one.
//
// Threading: the user-interface thread; the drawable skin is built and
// released under the display lock.
#pragma once

#include <windows.h>

#include "app/ui/UserInterfaceSystems.h"
#include "foundation/runtime/Str.h"

class CMainWindowRequests;
class CMainWindowSet;
class CModalWindows;
class CSkin;
class CUserInterfaceDisplay;

class CSkinLoader {
 public:
  // Builds the drawable skin of `display`; the brackets reach the main
  // windows of `windows`, the aux windows of `modal` and the objects of
  // `systems`, and after a change `requests` moves the viewer's hook. All
  // outlive it.
  CSkinLoader(CUserInterfaceDisplay& display, const CMainWindowSet& windows, CModalWindows& modal,
              CMainWindowRequests& requests, const UserInterfaceSystems& systems)
      : m_Display(display), m_Windows(windows), m_Modal(modal), m_Requests(requests), m_Systems(systems) {}
  CSkinLoader(const CSkinLoader&) = delete;
  CSkinLoader& operator=(const CSkinLoader&) = delete;

  const BYTE* GetDefaultSkinData() const { return m_DefaultSkinData; }
  DWORD GetDefaultSkinSize() const { return m_DefaultSkinSize; }
  // The built-in skin's bytes: the program's resource, found once; throws
  // when the program has none.
  void FindDefaultSkinData();
  void ForgetDefaultSkinData() noexcept {
    m_DefaultSkinData = nullptr;
    m_DefaultSkinSize = 0;
  }

  const CStr& GetSkinName() const { return m_SkinName; }
  void SetSkinName(const CStr& name) { m_SkinName = name; }
  // Reads the stored "Skin" value (relative names lie in the Skins folder).
  void LoadSkinOption();
  void SaveSkinOption();
  bool InitSkin();
  void ExitSkin() noexcept;
  void LoadSkin(CSkin& skin, const CStr& name);
  void LoadDefaultSkin(CSkin& skin);
  void LoadDefaultMiniWindowSkin(CSkin& skin);
  void ChangeSkin(const char* name);

  // Brackets around a skin change and a main window mode change: the main
  // windows, the aux windows and the systems' objects let go of the skin
  // and take the new one.
  void BeginSkinChange();
  void EndSkinChange();
  void BeginModeChange();
  void EndModeChange();
  bool IsChangingSkin() const { return m_ChangingSkin; }

 private:
  bool BuildCurrentSkin();
  void UseDefaultSkin(CSkin& skin);
  HRESULT CreateDrawableSkin(CSkin& skin);

  CUserInterfaceDisplay& m_Display;
  const CMainWindowSet& m_Windows;
  CModalWindows& m_Modal;
  CMainWindowRequests& m_Requests;
  const UserInterfaceSystems& m_Systems;
  const BYTE* m_DefaultSkinData = nullptr;
  DWORD m_DefaultSkinSize = 0;
  CStr m_SkinName;
  bool m_ChangingSkin = false;
};
