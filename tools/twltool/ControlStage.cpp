/*
 * Brings up the display, builds the built-in skin for it and registers what the control windows
 * need, all in Start. A StageWindow can be made after that, since Make uses the window class
 * registered there. Both classes work on the same CUserInterface, which they hold by reference and
 * which must outlive them.
 */
#include "ControlStage.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "app/ui/UserInterface.h"
#include "display/WindowClassOnce.h"
#include "display/controls/DDControl.h"
#include "display/controls/DDControlServices.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/MemoryStream.h"
#include "pluginhost/hostapi/HostApi.h"
#include "skins/skin/Skin.h"

namespace tool {

StageWindow::StageWindow(CUserInterface& ui) : CWindow(ui.WindowHost()), m_UserInterface(ui) {}

namespace {

constexpr char kStageClass[] = "twltool control stage";
constexpr DWORD kBackground = 0x303030;

bool LoadBuiltinSkin(CSkin& skin) {
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(131), "RAWDATA");
  HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return false;
  const DWORD size = SizeofResource(nullptr, resource);
  // Resource memory is read-only and belongs to the module, so the stream gets a heap copy.
  BYTE* copy = new BYTE[size];
  std::memcpy(copy, bytes, size);
  CMemoryStream stream;
  constexpr DWORD kReadSeek = 1 | 4;
  stream.Open(copy, size, kReadSeek, 0, true);
  skin.LoadCompiled(stream);
  return true;
}

}  // namespace

void StageWindow::Make(int width, int height) {
  Create("Controls", "", kStageClass, WS_POPUP | WS_VISIBLE, 0, kLeft, kTop, width, height, nullptr, nullptr);
}

bool StageWindow::BeginTile(IDirectDrawSurface2* backBuffer, int x, int y, const RECT& tile) {
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = m_UserInterface.Display().GetDisplayState().ConvertColor(kBackground);
  // The area has the tile's size but lies at (x, y) of the back buffer: a tile 64 wide and 32 high
  // at (10, 20) fills (10, 20) to (74, 52).
  RECT area{x, y, x + tile.right - tile.left, y + tile.bottom - tile.top};
  return SUCCEEDED(backBuffer->Blt(&area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx));
}

int StageWindow::OnControlEvent(int type, CDDControl* control, void* data) {
  if (printEvents && type != DDN_INVALIDATE) std::printf("%d\n", type);
  // Printing only observes; each event still goes to the base class.
  return CWindow::OnControlEvent(type, control, data);
}

// Undoes Start in reverse: the skin built for the display goes before the display itself.
ControlStage::~ControlStage() {
  m_UserInterface.Display().GetDDSkin().Release();
  m_UserInterface.Display().ExitDisplay();
}

bool ControlStage::Start(std::string& error) {
  // Shared by all stages, so the class is registered once per process.
  static std::atomic<bool> registered{false};
  CUserInterface& ui = m_UserInterface;
  try {
    CUserInterfaceDisplay& display = ui.Display();
    // The display must be up first, because the skin is built from its state and surfaces.
    display.InitDisplay();
    CSkin skin;
    if (!LoadBuiltinSkin(skin)) {
      error = "this program carries no built-in skin";
      return false;
    }
    if (FAILED(display.GetDDSkin().Create(display.FindDisplayState(), display.FindDisplaySurfaces(), skin))) {
      error = "the built-in skin cannot be built for the display";
      return false;
    }
  } catch (CError* thrown) {
    // The text is copied before the error object is disposed of.
    error = std::string(thrown->GetCaption().c_str()) + ": " + thrown->GetText().c_str();
    DisposeError(thrown);
    return false;
  }
  if (!InitDDControls(GetHostApiTable(), GetModuleHandleA(nullptr)) ||
      !RegisterWindowClassOnce(registered, kStageClass, &CWindow::StaticWindowProc)) {
    error = "the window classes cannot be registered";
    return false;
  }
  return true;
}

}  // namespace tool
