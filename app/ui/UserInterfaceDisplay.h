// The display of the user interface: the message window, DirectDraw with
// its loader, the description of the display mode (kept in its
// CDisplayState, which it hands out while DirectDraw is up and installs
// for the host's display slots with the user interface's surfaces), the
// palette of 8-bit displays, the primary surface, the clipper of the back
// buffer with its one-rectangle clip list, the back buffer that every
// window paints through, the primary blitter, the drawable skin, the
// full-screen modes and the restoration of lost surfaces. It is the
// CDisplaySurfaces the user interface hands out while DirectDraw is up,
// and the full-screen mode settings its options window is handed.
//
// Threading: the user-interface thread. The fields are read and changed
// under the display lock; the back buffer's own lock is taken inside the
// display lock, never around it. AreSurfacesLost may be asked from any
// thread.
#pragma once

#include <windows.h>

#include <array>
#include <vector>

#include "app/ui/FullscreenModeSettings.h"
#include "app/ui/UserInterfaceSystems.h"
#include "display/MessageWindow.h"
#include "display/directx/DirectDrawLoader.h"
#include "display/paint/PrimaryBlitter.h"
#include "display/skinrender/DDSkin.h"
#include "display/state/DisplayState.h"
#include "display/state/DisplaySurfaces.h"
#include "foundation/runtime/CriticalSection.h"

class CColorTable;
class CMainWindowSet;
class CSkinLoader;

// A full-screen display mode; {0, 0, 0} is the default one.
struct FullscreenMode {
  INT width = 0;
  INT height = 0;
  INT bitsPerPixel = 0;
  bool operator==(const FullscreenMode&) const = default;
};

class CUserInterfaceDisplay final : public CDisplaySurfaces, public CFullscreenModeSettings {
 public:
  // What the display tells the user interface it belongs to.
  class Listener {
   public:
    // DirectDraw came up; `hardwareColorKey`: whether the display blits
    // colour keys in hardware.
    virtual void DecideWindowAnimation(bool hardwareColorKey) = 0;
    // The palette changed (`window` null: a palette built here).
    virtual void OnPaletteChanged(HWND window) = 0;

   protected:
    ~Listener() = default;
  };

  // A restoration restores the surfaces of the main windows of `windows`
  // and of the objects of `systems`, and has `skins` build the drawable
  // skin again; `listener` hears of DirectDraw and palettes, and the
  // message window calls `onMessage` with `context`. All outlive it.
  CUserInterfaceDisplay(Listener& listener, CMessageWindow::Callback onMessage, void* context,
                        const CMainWindowSet& windows, CSkinLoader& skins, const UserInterfaceSystems& systems);
  CUserInterfaceDisplay(const CUserInterfaceDisplay&) = delete;
  CUserInterfaceDisplay& operator=(const CUserInterfaceDisplay&) = delete;

  // The message window, DirectDraw, the display mode data, the primary
  // surface, the clipper, the back buffer and the primary blitter. A
  // failing primary surface or back buffer is logged and the start goes
  // on; a DirectDraw or clipper failure undoes what was done (ExitDisplay)
  // and is thrown on. ExitDisplay goes in the reverse order and is
  // harmless when nothing is up.
  void InitDisplay();
  void ExitDisplay() noexcept;
  void InitDirectDraw();
  void ExitDirectDraw() noexcept;
  void InitDisplayModeData();
  bool HasDisplayModeChanged(DDSURFACEDESC* mode);
  void BuildPalette(const CColorTable& colors);

  bool CreatePrimarySurface();
  void DestroyPrimarySurface() noexcept;
  bool RestorePrimarySurface();
  // Throws a CDirectDrawError.
  void CreateClipper();
  void DestroyClipper() noexcept;
  bool CreateBackBuffer();
  void DestroyBackBuffer() noexcept;
  bool RestoreBackBuffer();
  bool RestorePrimaryBlitter();

  // CDisplaySurfaces. RestoreSurfaces restores the display mode data, the
  // primary surface, the primary blitter, the back buffer and every main
  // window's surfaces, logging the run; the surfaces-lost flag tells a
  // failure afterwards. While one runs, a further request is posted as
  // 1274 to run after it.
  IDirectDrawSurface2* GetPrimarySurface() override { return m_PrimarySurface; }
  IDirectDrawSurface2* GetBackBuffer() override;
  CPrimaryBlitter& GetPrimaryBlitter() override { return m_PrimaryBlitter; }
  bool AreSurfacesLost() override;
  bool RestoreSurfaces() override;
  void RequestRestoreSurfaces() override;
  CDDSkin* GetDrawableSkin() override { return &m_DDSkin; }
  bool BuildSkinPalette(const CColorTable& colors) override {
    BuildPalette(colors);
    return true;
  }

  CDisplayState& GetDisplayState() { return m_Display; }
  // The display state while DirectDraw is up (from InitDirectDraw to
  // ExitDirectDraw); null otherwise, for readers that must draw nothing
  // then.
  CDisplayState* FindDisplayState() { return m_DirectDrawUp ? &m_Display : nullptr; }
  // Itself while DirectDraw is up; null otherwise.
  CDisplaySurfaces* FindDisplaySurfaces() { return m_DirectDrawUp ? this : nullptr; }
  bool IsDirectDrawUp() const { return m_DirectDrawUp; }
  bool IsDisplayUnsupported() const { return m_UnsupportedDisplay; }
  IDirectDrawClipper* GetClipper() const { return m_Clipper; }
  const RGNDATA* GetClipList() const { return reinterpret_cast<const RGNDATA*>(m_ClipList.data()); }
  HWND GetMessageWindowHandle() const { return m_MessageWindow.GetWindowHandle(); }
  CDDSkin& GetDDSkin() { return m_DDSkin; }

  void InitFullscreenModes();
  void ClearFullscreenModes() noexcept;
  int FindFullscreenMode(INT width, INT height, INT bitsPerPixel) const;
  // CFullscreenModeSettings.
  void SetFullscreenMode(int index) override;
  const std::vector<FullscreenMode>& GetFullscreenModes() const override { return m_FullscreenModes; }
  int GetFullscreenModeIndex() const override { return m_FullscreenModeIndex; }

  // A 1 x 1 surface made and released at once: DDERR_UNSUPPORTEDMODE when
  // the display cannot be drawn in now (locked by another desktop).
  HRESULT TestDisplayAccess();
  bool HasHardwareColorKey() const { return m_HardwareColorKey; }

 private:
  void BuildClipList();
  // InitDisplayModeData's reading of the mode, without the access test.
  void ReadDisplayModeData();
  bool RestoreMainWindows();
  bool RestoreSystemSurfaces();

  Listener& m_Listener;
  const CMessageWindow::Callback m_OnMessage;
  void* const m_MessageContext;
  const CMainWindowSet& m_Windows;
  CSkinLoader& m_Skins;
  const UserInterfaceSystems& m_Systems;
  CMessageWindow m_MessageWindow;
  CDirectDrawLoader m_DirectDrawLoader;
  CDisplayState m_Display;
  // Changed under the display lock.
  bool m_DirectDrawUp = false;
  IDirectDrawSurface2* m_PrimarySurface = nullptr;
  IDirectDrawSurface2* m_BackBuffer = nullptr;
  IDirectDrawClipper* m_Clipper = nullptr;
  std::array<BYTE, sizeof(RGNDATAHEADER) + sizeof(RECT)> m_ClipList{};
  bool m_UnsupportedDisplay = false;
  CPrimaryBlitter m_PrimaryBlitter;
  CDDSkin m_DDSkin;
  bool m_SurfacesLost = false;
  bool m_Restoring = false;
  // Guards the back buffer's making on first use.
  CriticalSection m_Lock;
  bool m_HardwareColorKey = false;
  std::vector<FullscreenMode> m_FullscreenModes;
  int m_FullscreenModeIndex = 0;
};
