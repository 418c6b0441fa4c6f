// DirectDraw's start and end for the user interface.
#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "app/ui/UserInterfaceDisplay.h"
#include "display/directx/DirectDrawFailure.h"
#include "display/directx/DirectDrawLoader.h"
#include "display/state/DisplayLock.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"
#include "pluginhost/hostapi/HostContext.h"

namespace {

// The default DirectDraw object's second interface at the normal
// cooperative level; throws the failing call's code.
IDirectDraw2* OpenDirectDraw(CDirectDrawLoader& loader) {
  // On success the caller owns the one reference to the answered interface; each failing path
  // below releases what it holds before it throws.
  loader.Load();
  IDirectDraw* first = nullptr;
  if (HRESULT result = loader.GetDirectDrawCreate()(nullptr, &first, nullptr); FAILED(result))
    ThrowDirectDrawError(result);
  IDirectDraw2* draw = nullptr;
  const HRESULT asked = first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&draw));
  // The second interface holds a reference of its own, so the first can go before the result is
  // checked, which covers both outcomes.
  first->Release();
  if (FAILED(asked)) ThrowDirectDrawError(asked);
  if (HRESULT result = draw->SetCooperativeLevel(nullptr, DDSCL_NORMAL); FAILED(result)) {
    draw->Release();
    ThrowDirectDrawError(result);
  }
  return draw;
}

// True only when all of `bits` are set, not just some of them.
bool Has(DWORD flags, DWORD bits) { return (flags & bits) == bits; }

// Colour-keyed blits in hardware: the driver keys source blits, and either
// keys them from system memory too, or the emulation keys them and the
// driver blits from video to system memory or has overlays.
bool KeysColorsInHardware(const DDCAPS& driver, const DDCAPS& emulation) {
  // SVB fields describe blits from system to video memory, VSB fields those from video to system
  // memory. For example, a driver that keys source blits only within video memory still counts if
  // the emulation keys them and the driver has overlays.
  if (!Has(driver.dwCaps, DDCAPS_COLORKEY) || !Has(driver.dwCKeyCaps, DDCKEYCAPS_SRCBLT)) return false;
  if (Has(driver.dwSVBCaps, DDCAPS_COLORKEY) && Has(driver.dwSVBCKeyCaps, DDCKEYCAPS_SRCBLT)) return true;
  return Has(emulation.dwCaps, DDCAPS_COLORKEY) && Has(emulation.dwCKeyCaps, DDCKEYCAPS_SRCBLT) &&
         (Has(driver.dwVSBCaps, DDCAPS_BLT) || Has(driver.dwCaps, DDCAPS_OVERLAY));
}

}  // namespace

// Everything that can fail in DirectDraw itself comes first, on a local pointer; m_Display is
// given the object only after the capabilities are read. A failure is logged and thrown on, with
// m_Display still untouched.
void CUserInterfaceDisplay::InitDirectDraw() {
  LogText(LOGCODE_INFO, "CUserInterface.InitializingDirectDraw", "initializing DirectDraw...");
  IDirectDraw2* draw = nullptr;
  try {
    draw = OpenDirectDraw(m_DirectDrawLoader);
    DDCAPS driver{};
    // DirectDraw checks the size field of both structures and refuses the call when it is not set.
    driver.dwSize = sizeof driver;
    DDCAPS emulation{};
    emulation.dwSize = sizeof emulation;
    if (HRESULT result = draw->GetCaps(&driver, &emulation); FAILED(result)) {
      draw->Release();
      ThrowDirectDrawError(result);
    }
    m_HardwareColorKey = KeysColorsInHardware(driver, emulation);
  } catch (CError* error) {
    const CStr text =
        FillPlaceholders(LocalText("CUserInterface.InitializingDirectDraw.Failed", "failed (%ERRORTYPE%: %ERROR%)"),
                         {{"%ERRORTYPE%", error->GetCaption()}, {"%ERROR%", error->GetText()}});
    LogFormat(LOGCODE_ERROR, "%s", text.c_str());
    // Throws the same error object on, so it must not be deleted here.
    throw;
  }
  {
    // The object, the flag and the two installed services change under one lock, so a thread that
    // holds the display lock sees all of them or none.
    DisplayLockScope lock;
    m_Display.SetDirectDraw(draw);
    // Ends this function's own reference; from here on the object is reached through m_Display.
    draw->Release();
    m_DirectDrawUp = true;
    HostContext().Install<CDisplayState>(m_Display);
    HostContext().Install<CDisplaySurfaces>(*this);
  }
  LogText(LOGCODE_INFO, "CUserInterface.InitializingDirectDraw.Done", "done", "\n");
  m_Listener.DecideWindowAnimation(m_HardwareColorKey);
}

void CUserInterfaceDisplay::ExitDirectDraw() noexcept {
  // After a failed start there is no object, so nothing is undone or logged.
  if (!m_Display.GetDirectDraw()) return;
  LogText(LOGCODE_INFO, "CUserInterface.DeinitializingDirectDraw", "deinitializing DirectDraw...");
  {
    DisplayLockScope lock;
    // The services go in the reverse order of their installation, and before m_Display.Exit, so
    // that nobody can look up a display state that is already shut down.
    HostContext().Remove<CDisplaySurfaces>(*this);
    HostContext().Remove<CDisplayState>(m_Display);
    m_DirectDrawUp = false;
    m_Display.Exit();
  }
  LogText(LOGCODE_INFO, "CUserInterface.DeinitializingDirectDraw.Done", "done", "\n");
}
