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

class CSkin;
class CUserInterface;

class CSkinLoader {
 public:
  // `systems`: those of the user interface `ui`, which outlive it.
  CSkinLoader(CUserInterface& ui, const UserInterfaceSystems& systems) : m_Ui(ui), m_Systems(systems) {}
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
  void LoadSkinOption();
  void SaveSkinOption();
  bool InitSkin();
  void ExitSkin() noexcept;
  void LoadSkin(CSkin& skin, const CStr& name);
  void LoadDefaultSkin(CSkin& skin);
  void LoadDefaultMiniWindowSkin(CSkin& skin);
  void ChangeSkin(const char* name);

  void BeginSkinChange();
  void EndSkinChange();
  void BeginModeChange();
  void EndModeChange();
  bool IsChangingSkin() const { return m_ChangingSkin; }

 private:
  bool BuildCurrentSkin();
  void UseDefaultSkin(CSkin& skin);
  HRESULT CreateDrawableSkin(CSkin& skin);

  CUserInterface& m_Ui;
  const UserInterfaceSystems& m_Systems;
  const BYTE* m_DefaultSkinData = nullptr;
  DWORD m_DefaultSkinSize = 0;
  CStr m_SkinName;
  bool m_ChangingSkin = false;
};
