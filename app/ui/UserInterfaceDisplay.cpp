// The display part of the user interface's start and shut-down.
#include "app/ui/UserInterfaceDisplay.h"

#include <cstring>

#include "foundation/appcore/StepTiming.h"
#include "foundation/runtime/Error.h"

namespace {

// Runs one start step as a timed step of the thread's timer; its result
// is not needed.
template <class Step>
void Timed(const char* label, Step step) {
  TimedStep timed(label);
  step();
}

}  // namespace

CUserInterfaceDisplay::CUserInterfaceDisplay(Listener& listener, CMessageWindow::Callback onMessage, void* context,
                                             const CMainWindowSet& windows, CSkinLoader& skins,
                                             const UserInterfaceSystems& systems)
    : m_Listener(listener),
      m_OnMessage(onMessage),
      m_MessageContext(context),
      m_Windows(windows),
      m_Skins(skins),
      m_Systems(systems) {
  BuildClipList();
}

// One rectangle, the whole back buffer: blits into it are cut at its edges.
void CUserInterfaceDisplay::BuildClipList() {
  const RECT whole{0, 0, static_cast<LONG>(CDisplaySurfaces::kBackBufferWidth),
                   static_cast<LONG>(CDisplaySurfaces::kBackBufferHeight)};
  RGNDATAHEADER header{};
  header.dwSize = sizeof(RGNDATAHEADER);
  header.iType = RDH_RECTANGLES;
  header.nCount = 1;
  header.nRgnSize = sizeof(RECT);
  header.rcBound = whole;
  std::memcpy(m_ClipList.data(), &header, sizeof header);
  std::memcpy(m_ClipList.data() + sizeof header, &whole, sizeof whole);
}

void CUserInterfaceDisplay::InitDisplay() {
  try {
    Timed("UI - init message window", [&] { m_MessageWindow.Create(m_OnMessage, m_MessageContext); });
    Timed("UI - init DirectDraw", [&] { InitDirectDraw(); });
    InitFullscreenModes();
    Timed("UI - init display mode data", [&] {
      try {
        InitDisplayModeData();
      } catch (CError* error) {
        m_UnsupportedDisplay = true;
        DisposeError(error);
      }
    });
    // Without a primary surface or back buffer the program runs on; the next
    // restoration tries again.
    Timed("UI - create primary surface", [&] { CreatePrimarySurface(); });
    Timed("UI - create back buffer clipper", [&] { CreateClipper(); });
    Timed("UI - create back buffer", [&] { CreateBackBuffer(); });
    Timed("UI - init primary blitter", [&] { m_PrimaryBlitter.Init(FindDisplayState(), m_Display.GetPixelFormat()); });
  } catch (CError*) {
    ExitDisplay();
    throw;
  }
}

void CUserInterfaceDisplay::ExitDisplay() noexcept {
  m_DDSkin.Release();
  m_PrimaryBlitter.Shutdown();
  DestroyBackBuffer();
  DestroyClipper();
  DestroyPrimarySurface();
  ClearFullscreenModes();
  ExitDirectDraw();
  m_MessageWindow.Destroy();
  m_UnsupportedDisplay = false;
  m_SurfacesLost = false;
}
