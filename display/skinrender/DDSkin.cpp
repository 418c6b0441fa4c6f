/*
 * Builds and owns everything needed to draw a skin, in a fixed order: palette, shared colours and
 * fonts, then main and control window for each mode, and last the auxiliary frame. The control
 * window slots are pointers that start out at one shared object, which mode 0 fills and other
 * modes replace only when they have a frame of their own. That shared object lives as long as the
 * skin does, so a slot can be read even when nothing is loaded.
 */
#include "display/skinrender/DDSkin.h"

#include <new>

#include "display/state/DisplayLock.h"
#include "display/state/DisplaySurfaces.h"
#include "display/state/DisplayState.h"
#include "foundation/bitmaps/ColorTable.h"
#include "foundation/runtime/MemoryError.h"
#include "skins/skin/Skin.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CDDSkin, CDDSkinBase)

CDDSkin::CDDSkin() {
  m_DefaultControlWindow = new (std::nothrow) CDDControlWindowSkin;
  if (!m_DefaultControlWindow) ThrowMemoryError();
  for (CDDControlWindowSkin*& slot : m_ControlWindows) slot = m_DefaultControlWindow;
}

CDDSkin::~CDDSkin() {
  Release();
  // Must follow Release, which still compares the slots with this object and clears it.
  delete m_DefaultControlWindow;
}

void CDDSkin::ReleaseOwnControlWindows() noexcept {
  for (CDDControlWindowSkin*& slot : m_ControlWindows) {
    // Several slots may point to the shared object, so it is skipped here; deleting it would leave
    // the others dangling.
    if (slot != m_DefaultControlWindow) delete slot;
    slot = m_DefaultControlWindow;
  }
}

void CDDSkin::Release() noexcept {
  for (CDDMainWindowSkin& window : m_MainWindows) window.Release();
  ReleaseOwnControlWindows();
  // Emptied but not deleted, since all slots point to it again.
  m_DefaultControlWindow->Release();
  m_AuxWindow.Release();
  m_Colors.Release();
  m_Fonts.Release();
}

HRESULT CDDSkin::Create(CDisplayState* display, CDisplaySurfaces* surfaces, CSkin& skin) {
  Release();
  return BuildOrRelease(*this, [&]() -> HRESULT { return Build(display, surfaces, skin); });
}

// The palette of an 8-bit display holds the skin's colours, so it is made
// before any picture is converted into palette indices.
void CDDSkin::BuildPalette(CDisplayState* display, CDisplaySurfaces* surfaces, CSkin& skin) {
  DisplayLockScope lock;
  if (!display || !display->IsPalettized()) return;
  CColorTable colors;
  colors.Setup(5, 6, 5, 16);
  skin.CollectColors(colors);
  // The display state builds the palette itself when there are no surfaces or when they report
  // that they did not.
  if (!surfaces || !surfaces->BuildSkinPalette(colors)) display->BuildPalette(colors);
}

HRESULT CDDSkin::Build(CDisplayState* display, CDisplaySurfaces* surfaces, CSkin& skin) {
  BuildPalette(display, surfaces, skin);
  const CSkinColorSet& colors = *skin.GetColorSet();
  if (HRESULT result = m_Colors.Create(display, colors); FAILED(result)) return result;
  if (HRESULT result = m_Fonts.Create(display, *skin.GetFontSet()); FAILED(result)) return result;
  for (int mode = 0; mode < kModeCount; ++mode) {
    CMainWindowSkin* main = skin.GetMainWindowSkin(mode);
    // A skin reaches here with every mode, the mini one completed from the
    // built-in skin; one that still lacks a mode cannot be drawn.
    if (!main) return DDERR_INVALIDPARAMS;
    if (HRESULT result = m_MainWindows[mode].Create(display, *main, colors); FAILED(result)) return result;
    CControlWindowSkin* control = skin.GetControlWindowSkin(mode);
    // The slot keeps the shared object: if mode 1 has no frame, it shows what mode 0 built in the
    // first pass.
    if (!control) continue;
    // Mode 0 builds into the shared object itself. The others get a new one, stored in the slot
    // before its Create runs, so that Release finds and deletes it after a failure.
    if (mode != 0) {
      m_ControlWindows[mode] = new (std::nothrow) CDDControlWindowSkin;
      if (!m_ControlWindows[mode]) {
        // Puts the shared object back before throwing, so the slot is not left null.
        m_ControlWindows[mode] = m_DefaultControlWindow;
        ThrowMemoryError();
      }
    }
    if (HRESULT result = m_ControlWindows[mode]->Create(display, *control, colors); FAILED(result)) return result;
  }
  return m_AuxWindow.Create(display, *skin.GetAuxWindowSkin());
}

CDDMainWindowSkin& CDDSkin::GetMainWindowSkin(int mode) { return m_MainWindows[ValidMode(mode)]; }

const CDDControlWindowSkin& CDDSkin::GetControlWindowSkin(int mode) const {
  return *m_ControlWindows[ValidMode(mode)];
}
