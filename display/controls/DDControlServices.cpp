#include "display/controls/DDControlServices.h"

#include "display/controls/DDControl.h"

namespace {

const HostApiTable* theServices = nullptr;
HINSTANCE theInstance = nullptr;
bool theFocusClassRegistered = false;
// Whether this module's copy made the class (rather than finding it made
// by the host or another module), so that only its maker takes it away.
bool theFocusClassOwned = false;

}  // namespace

int InitDDControls(const HostApiTable* services, HINSTANCE instance) {
  theServices = services;
  theInstance = instance;
  if (theFocusClassRegistered) return 1;
  WNDCLASSA windowClass{};
  windowClass.style = 0;
  windowClass.lpfnWndProc = &CDDControl::FocusWindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = ddcontrols::kFocusClassName;
  theFocusClassOwned = RegisterClassA(&windowClass) != 0;
  // Window classes belong to the process: a module that carries its own
  // copy of the controls finds the host's class registered, and the
  // host's focus window procedure serves its controls as well (it only
  // calls the controls' own virtual operations).
  theFocusClassRegistered = theFocusClassOwned || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return theFocusClassRegistered ? 1 : 0;
}

void ExitDDControls() {
  // A class this module made names this module's procedure: left behind,
  // it would send a later focus window into an unloaded module.
  if (theFocusClassOwned && UnregisterClassA(ddcontrols::kFocusClassName, theInstance)) theFocusClassOwned = false;
  // A class another module made is that module's to take away, at any
  // time after this exit: the next start looks for it again rather than
  // trusting it is still there.
  if (!theFocusClassOwned) theFocusClassRegistered = false;
  theServices = nullptr;
  theInstance = nullptr;
}

namespace ddcontrols {

const HostApiTable* GetServices() { return theServices; }
HINSTANCE GetInstance() { return theInstance; }
bool IsFocusClassRegistered() { return theFocusClassRegistered; }

int TextWidth(HOST_WRITER font, const char* text) {
  return theServices && font ? theServices->HOST_WriterGetTextWidth(font, text) : 0;
}

int CharWidth(HOST_WRITER font, int character) {
  return theServices && font ? theServices->HOST_WriterGetCharWidth(font, character) : 0;
}

int FontHeight(HOST_WRITER font) { return theServices && font ? theServices->HOST_WriterGetHeight(font) : 0; }

bool DrawText(HOST_WRITER font, IDirectDrawSurface2* surface, int x, int y, const char* text) {
  if (!theServices || !font) {
    SetDirectDrawError(DDERR_INVALIDPARAMS);
    return false;
  }
  return theServices->HOST_WriterDrawText(font, surface, x, y, text) != FALSE;
}

void SetDirectDrawError(HRESULT result) {
  if (theServices) theServices->HOST_SetDirectDrawError(static_cast<DWORD>(result));
}

char* AllocString(const char* text) { return theServices ? theServices->HOST_AllocString(text) : nullptr; }

void FreeString(char* text) {
  if (theServices && text) theServices->HOST_Free(text);
}

IDirectDraw2* LockDirectDraw() { return theServices ? theServices->HOST_LockDirectDraw() : nullptr; }

void UnlockDirectDraw() {
  if (theServices) theServices->HOST_UnlockDirectDraw();
}

HRESULT PrimaryBlit(IDirectDrawSurface2* destination, int x, int y, IDirectDrawSurface2* source, RECT sourceRect,
                    DWORD flags, DDBLTFX* effects) {
  if (!theServices) return E_FAIL;
  return theServices->HOST_PrimaryBlit(destination, x, y, source, &sourceRect, flags, effects);
}

DWORD MapPaletteIndex(DWORD index) { return theServices ? theServices->HOST_MapPaletteIndex(index) : index; }

}  // namespace ddcontrols
