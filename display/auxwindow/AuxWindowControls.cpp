// What the aux window does for its native child controls: their colours
// from the skin, the frames drawn around them, and the "What's this?" menu
// that leads to a control's introduction page.
#include <strings.h>

#include "display/auxwindow/AuxWindow.h"
#include "display/directx/DirectDrawFailure.h"
#include "display/skinrender/DDSkin.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"

namespace {

// The colour map is keyed by DWORD, so the handle keeps its low 32 bits. Windows handles carry no
// more than that even in 64-bit processes, so two windows never share a key.
DWORD KeyOf(HWND window) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(window)); }

// Skin colour set entries of the frame colours.
constexpr int kFrameLight = 3, kFrameShadow = 4, kHighlightedLight = 6, kHighlightedShadow = 7;

}  // namespace

// Packs both values into one DWORD, the index in the low half and the flags in the high half:
// index 2 with flags 1 is stored as 0x00010002. A second call for the same child replaces the
// first.
void CAuxWindow::SetControlColor(HWND child, int index, DWORD flags) {
  CriticalSectionLock lock(m_ControlColorLock);
  m_ControlColors[KeyOf(child)] = static_cast<DWORD>(index & 0xFFFF) | (flags << 16);
}

// Windows can reuse a handle value once its window is gone, so an entry left behind could colour
// an unrelated later control.
void CAuxWindow::RemoveControlColor(HWND child) {
  CriticalSectionLock lock(m_ControlColorLock);
  m_ControlColors.RemoveKey(KeyOf(child));
}

void CAuxWindow::ClearControlColors() {
  CriticalSectionLock lock(m_ControlColorLock);
  m_ControlColors.RemoveAll();
}

// Stored indices read back as 0 to 65535, so -1 can only mean that the child has no entry. Callers
// still check the upper bound before indexing the colour arrays.
int CAuxWindow::GetControlColorIndex(HWND child) {
  CriticalSectionLock lock(m_ControlColorLock);
  DWORD value = 0;
  if (!m_ControlColors.Lookup(KeyOf(child), value)) return -1;
  return static_cast<int>(value & 0xFFFF);
}

// The text and background colours go into the DC, and the returned brush fills the rest of the
// control. A control with no entry, or an index beyond the table, gets the base class's answer.
HBRUSH CAuxWindow::OnCtlColorEdit(HWND control, HDC dc) {
  const int index = GetControlColorIndex(control);
  if (index < 0 || index >= kColorCount) return CWindow::OnCtlColorEdit(control, dc);
  SetTextColor(dc, m_TextColors[index]);
  SetBkColor(dc, m_BackColors[index]);
  return m_Brushes[index];
}

// An entry made by SetControlColor wins over the class name test, which runs only when there is
// none.
HBRUSH CAuxWindow::OnCtlColorListBox(HWND control, HDC dc) {
  int index = GetControlColorIndex(control);
  if (index == -1) {
    // The first ten characters of the class name, compared whole and, as
    // window classes are, without regard to case.
    char name[11] = {};
    // A longer name is cut to ten characters and so cannot equal either of the shorter names
    // below. If the call fails, the zeroed buffer is an empty string and matches neither.
    GetClassNameA(control, name, sizeof name);
    if ((m_ColorListBoxes && strcasecmp(name, "LISTBOX") == 0) || strcasecmp(name, "ComboLBox") == 0)
      index = kComboColors;
  }
  if (index < 0 || index >= kColorCount) return CWindow::OnCtlColorListBox(control, dc);
  SetTextColor(dc, m_TextColors[index]);
  SetBkColor(dc, m_BackColors[index]);
  return m_Brushes[index];
}

// The printable ASCII characters, "!" to "~": their extent is as high as
// the font's tallest common glyphs reach.
int CAuxWindow::CalcSize(HWND child) {
  // Returned when a GDI step fails, so callers still get a usable height and only the log tells of
  // the failure.
  constexpr int kUnmeasured = 20;
  HDC dc = GetDC(child);
  if (!dc) {
    LogText(LOG_CATEGORY_WARNING, "CAuxWindow.CalcSize.GetDC",
            "Warning: Unable to retrieve device context. Controls might have the wrong size.", "\n");
    return kUnmeasured;
  }
  // A null child means the screen DC, and there is no window to ask. A control that answers null
  // uses the system font, which a fresh DC already has selected.
  HFONT font = child ? reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0)) : nullptr;
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  // Holds 126 - 33 + 1 = 94 characters and no terminator, so the length is passed explicitly
  // below.
  char printable['~' - '!' + 1];
  for (int index = 0; index < static_cast<int>(sizeof printable); ++index) printable[index] = static_cast<char>('!' + index);
  SIZE extent{};
  const BOOL measured = GetTextExtentPoint32A(dc, printable, static_cast<int>(sizeof printable), &extent);
  // The control's font must leave the DC before the DC is released. Both steps come before the
  // result is tested, so the failure path cleans up too.
  if (previous) SelectObject(dc, previous);
  ReleaseDC(child, dc);
  if (!measured) {
    LogText(LOG_CATEGORY_WARNING, "CAuxWindow.CalcSize.GetFontHeight",
            "Warning: Unable to retrieve font height. Controls might have the wrong size.", "\n");
    return kUnmeasured;
  }
  return static_cast<int>(extent.cy);
}

// The rectangle and origin share one coordinate system, and the origin lands at (x, y) on the
// surface. With origin (100, 50) drawn at (0, 0), a left side of 110 becomes surface column 10.
bool CAuxWindow::DrawFrame(IDirectDrawSurface2* surface, int x, int y, POINT origin, const RECT& rect, DWORD light,
                           DWORD shadow) {
  const LONG dx = x - origin.x, dy = y - origin.y;
  const RECT r{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
  // One-pixel strips, with right and bottom exclusive. For (0, 0, 10, 6) the right strip is column
  // 9 over all six rows and the bottom strip is row 5 up to column 8, so the top right and bottom
  // left corners are shadow.
  const struct {
    RECT area;
    DWORD color;
  } lines[4] = {
      {{r.left, r.top, r.right - 1, r.top + 1}, light},
      {{r.left, r.top + 1, r.left + 1, r.bottom - 1}, light},
      {{r.right - 1, r.top, r.right, r.bottom}, shadow},
      {{r.left, r.bottom - 1, r.right - 1, r.bottom}, shadow},
  };
  for (const auto& line : lines) {
    // A frame two pixels high has no rows left for its left strip. DirectDraw refuses an empty
    // destination, which would otherwise fail the whole frame.
    if (line.area.left >= line.area.right || line.area.top >= line.area.bottom) continue;
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = line.color;
    RECT area = line.area;
    if (HRESULT result = surface->Blt(&area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx); FAILED(result)) {
      SetDirectDrawThreadError(result);
      return false;
    }
  }
  return true;
}

bool CAuxWindow::DrawChildFrame(IDirectDrawSurface2* surface, int x, int y, POINT origin, HWND child,
                                bool highlighted) {
  DWORD light = 0, shadow = 0;
  {
    // The display values; on palette displays these are palette indices.
    DisplayLockScope lock;
    // The lock covers only the reading of the two colours; the window calls and blits below work
    // with copies.
    const CDDSkinColorSet& colors = GetHost().GetDDSkin().GetColorSet();
    light = colors.GetColor(highlighted ? kHighlightedLight : kFrameLight);
    shadow = colors.GetColor(highlighted ? kHighlightedShadow : kFrameShadow);
  }
  RECT rect{};
  GetWindowRect(child, &rect);
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  ScreenToClient(GetWindowHandle(), &corners[0]);
  ScreenToClient(GetWindowHandle(), &corners[1]);
  // One pixel larger on each side, so the frame lies just outside the child and the child's own
  // painting does not cover it.
  const RECT grown{corners[0].x - 1, corners[0].y - 1, corners[1].x + 1, corners[1].y + 1};
  return DrawFrame(surface, x, y, origin, grown, light, shadow);
}

// The caller owns the returned menu. Failure to create it gives null and a thread error, while
// failure to add the item throws a CError.
HMENU CAuxWindow::CreateHelpMenu(int page) {
  HMENU menu = CreatePopupMenu();
  if (!menu) {
    SetThreadError(1, 0, LocalText("MenuError.CreateMenu", "Error creating menu.").c_str());
    return nullptr;
  }
  const CStr text = LocalText("CAuxWindow.PopupMenu.WhatsThis", "What's this?");
  MENUITEMINFOA item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_ID | MIIM_TYPE;
  item.fType = MFT_STRING;
  // The page travels in the command identifier, so the chosen command alone tells which page to
  // open.
  item.wID = kHelpCommandBase + page;
  item.dwTypeData = const_cast<char*>(text.c_str());
  item.cch = static_cast<UINT>(text.GetLength());
  if (!InsertMenuItemA(menu, 0, TRUE, &item)) {
    // The menu is not yet in m_HelpMenu, so nobody else could destroy it after the throw.
    DestroyMenu(menu);
    ThrowError<CError>(LocalText("MenuError.Caption", "Menu error"),
                       LocalText("MenuError.AddItem", "Unable to add menu item to popup menu"));
  }
  return menu;
}

void CAuxWindow::DestroyHelpMenu() {
  if (!m_HelpMenu) return;
  DestroyMenu(m_HelpMenu);
  m_HelpMenu = nullptr;
}

// Takes screen coordinates. After success the menu stays in m_HelpMenu until the next call or
// DestroyHelpMenu.
bool CAuxWindow::ShowHelpMenu(int page, int x, int y) {
  DestroyHelpMenu();
  m_HelpMenu = CreateHelpMenu(page);
  if (!m_HelpMenu) {
    LogThreadError(LOG_CATEGORY_WARNING, nullptr);
    return false;
  }
  if (!TrackPopupMenu(m_HelpMenu, TPM_RIGHTBUTTON, x, y, 0, GetWindowHandle(), nullptr)) {
    DestroyHelpMenu();
    SetThreadError(1, 0, LocalText("MenuError.ShowPopup", "Unable to display popup menu.").c_str());
    return false;
  }
  return true;
}
