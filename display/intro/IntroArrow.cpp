/*
 * Shows a picture-shaped pop-up and blinks it by timer. Create runs in a fixed order: the picture
 * gives the size, the window is made in that size, and the mask, checked against the size, cuts
 * the window's shape. ShowAt places the window and starts the timer, whose ticks hide it and place
 * it again in turn until Hide stops it. Release copes with any part being absent, so it serves a
 * failed Create, a repeated one and the destructor alike.
 */
#include "display/intro/IntroArrow.h"

#include <cstring>

#include "display/regions/RegionCreator.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "skins/masks/Mask.h"

TWL_IMPLEMENT_CLASS(CIntroArrow, CTypedObject)

namespace {

constexpr char kIntroArrowClassName[] = "IntroArrow window class";
constexpr char kWindowName[] = "IntroArrow window";

[[noreturn]] void ThrowGdiError(const char* key, const char* text) {
  ThrowError<CError>(LocalText("GDIError.Caption", "GDI error"), LocalText(key, text));
}

[[noreturn]] void ThrowResourceError(const char* key, const char* text) {
  ThrowError<CError>(LocalText("ResourceError.Caption", "Resource error"), LocalText(key, text));
}

void RegisterArrowClass(HINSTANCE program, WNDPROC procedure) {
  WNDCLASSA windowClass{};
  // The class outlives the arrow's window, so a later arrow finds it here and skips registration.
  if (GetClassInfoA(program, kIntroArrowClassName, &windowClass)) return;
  windowClass.style = CS_NOCLOSE;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = program;
  windowClass.lpszClassName = kIntroArrowClassName;
  // A failure here shows up in MakeWindow, where creating the window then fails and throws.
  RegisterClassA(&windowClass);
}

}  // namespace

void CIntroArrow::Create(HINSTANCE program, HWND owner) {
  Release();
  try {
    RegisterArrowClass(program, &CIntroArrow::WindowProc);
    LoadPicture(program);
    MakeWindow(program, owner);
    ApplyShape(program);
  } catch (...) {
    // Frees whatever the steps before the failure had made, then passes the error on.
    Release();
    throw;
  }
}

void CIntroArrow::LoadPicture(HINSTANCE program) {
  m_Picture = static_cast<HBITMAP>(LoadImageA(program, MAKEINTRESOURCEA(kPictureResource), IMAGE_BITMAP, 0, 0, 0));
  if (!m_Picture) ThrowGdiError("CIntroArrow.LoadArrowBitmap", "Error loading IntroArrow bitmap.");
  m_PictureDc = CreateCompatibleDC(nullptr);
  if (!m_PictureDc) ThrowGdiError("GDIError.CreateMemDC", "Error creating memory device context.");
  // The previous bitmap is kept because it must be selected back before the picture can be
  // deleted.
  m_OldPicture = SelectObject(m_PictureDc, m_Picture);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  // With no buffer and a zero bit count, GetDIBits fills in only the header, which is all that is
  // needed here.
  if (!GetDIBits(m_PictureDc, m_Picture, 0, 0, nullptr, &info, DIB_RGB_COLORS))
    ThrowGdiError("GDIError.QueryBitmapAttributes", "Error querying bitmap attributes.");
  m_Width = info.bmiHeader.biWidth;
  // A negative height marks a top-down bitmap, so -32 means 32 rows.
  m_Height = info.bmiHeader.biHeight < 0 ? -info.bmiHeader.biHeight : info.bmiHeader.biHeight;
}

void CIntroArrow::MakeWindow(HINSTANCE program, HWND owner) {
  // Made hidden and off the screen; PlaceAboveTarget later sets the real position.
  m_Window = CreateWindowExA(0, kIntroArrowClassName, kWindowName, WS_POPUP | WS_DISABLED, -50, -50, m_Width, m_Height,
                             owner, nullptr, program, nullptr);
  if (!m_Window)
    ThrowError<CError>(LocalText("CreateWindowFailed.Caption", "Window error"),
                       LocalText("CreateWindowFailed.Text", "Error creating window."));
  SetWindowLongPtrA(m_Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// The shape: one byte per pixel of the picture, so exactly width x height.
void CIntroArrow::ApplyShape(HINSTANCE program) {
  HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(kMaskResource), "RAWDATA");
  if (!found) ThrowResourceError("ResourceError.FindResource", "Unable to find resource.");
  HGLOBAL loaded = LoadResource(program, found);
  if (!loaded) ThrowResourceError("ResourceError.LoadResource", "Error loading resource.");
  const void* bytes = LockResource(loaded);
  if (!bytes) ThrowResourceError("ResourceError.LockResource", "Error locking resource.");
  const DWORD size = SizeofResource(program, found);
  // The copy below takes size bytes into a mask of width x height, so a 20 x 30 picture needs
  // exactly 600.
  if (size != static_cast<DWORD>(m_Width) * static_cast<DWORD>(m_Height))
    ThrowResourceError("CIntroArrow.MaskInvalidSize", "Intro Arrow Mask has an invalid size.");
  CMask mask;
  mask.Create(m_Width, m_Height);
  std::memcpy(mask.GetBytes(), bytes, size);
  HRGN region = nullptr;
  if (!CreateRegionFromMask(&region, &mask))
    ThrowError<CError>(LocalText("RegionError.Caption", "Region error"),
                       LocalText("RegionError.CreateRegionFromMask", "Error creating region from mask."));
  // On success Windows owns the region, so it is not deleted here. With no region the window stays
  // rectangular.
  if (region) SetWindowRgn(m_Window, region, FALSE);
}

void CIntroArrow::ShowAt(int x, int y, HWND target) {
  if (!m_Window) return;
  m_Tip = POINT{x, y};
  m_Target = target;
  PlaceAboveTarget(true);
  m_Shown = true;
  m_BlinkVisible = true;
  // A running timer is kept, so moving the arrow does not restart the interval; the next tick
  // hides it, since m_BlinkVisible was just set.
  if (!m_Timer) m_Timer = SetTimer(m_Window, kBlinkTimer, kBlinkInterval, nullptr);
}

// Directly above the target: behind the window that stands above it, or,
// when that is the arrow itself, behind the one above the arrow.
void CIntroArrow::PlaceAboveTarget(bool show) {
  // With no target, or nothing above it, the arrow goes to the top.
  HWND above = m_Target ? GetWindow(m_Target, GW_HWNDPREV) : nullptr;
  if (above == m_Window) above = GetWindow(m_Window, GW_HWNDPREV);
  HWND insertAfter = above ? above : HWND_TOP;
  const UINT flags = SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOSIZE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  // The tip is the top-right corner: a tip at x 300 with a width of 40 puts the left edge at 260.
  // The zero size is ignored because of SWP_NOSIZE.
  SetWindowPos(m_Window, insertAfter, m_Tip.x - m_Width, m_Tip.y, 0, 0, flags);
}

void CIntroArrow::Hide() {
  if (!m_Window) return;
  if (m_Timer) KillTimer(m_Window, kBlinkTimer);
  m_Timer = 0;
  ShowWindow(m_Window, SW_HIDE);
  m_Shown = false;
  m_BlinkVisible = false;
}

void CIntroArrow::Blink() {
  // A timer message already queued when Hide stops the timer can still arrive, and must not bring
  // the arrow back.
  if (!m_Shown) return;
  m_BlinkVisible = !m_BlinkVisible;
  // Reappearing goes through the placement again, so the arrow follows changes in the target's
  // z-order. m_Shown stays true through the hidden phase.
  if (m_BlinkVisible)
    PlaceAboveTarget(true);
  else
    ShowWindow(m_Window, SW_HIDE);
}

void CIntroArrow::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(m_Window, &paint);
  if (dc && m_PictureDc) BitBlt(dc, 0, 0, m_Width, m_Height, m_PictureDc, 0, 0, SRCCOPY);
  EndPaint(m_Window, &paint);
}

void CIntroArrow::Release() {
  if (m_Window) {
    // Detaches the object first, so messages sent during destruction go to the default procedure.
    // The timer ends with its window, hence no KillTimer.
    SetWindowLongPtrA(m_Window, GWLP_USERDATA, 0);
    DestroyWindow(m_Window);
  }
  if (m_PictureDc) {
    // A bitmap cannot be deleted while selected into a device context, so the old one goes back
    // first.
    if (m_OldPicture) SelectObject(m_PictureDc, m_OldPicture);
    DeleteDC(m_PictureDc);
  }
  if (m_Picture) DeleteObject(m_Picture);
  m_Window = nullptr;
  m_PictureDc = nullptr;
  m_OldPicture = nullptr;
  m_Picture = nullptr;
  m_Timer = 0;
  m_Shown = m_BlinkVisible = false;
  m_Width = m_Height = 0;
  m_Target = nullptr;
}

LRESULT CALLBACK CIntroArrow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* arrow = reinterpret_cast<CIntroArrow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!arrow) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_TIMER:
      if (wParam == kBlinkTimer) arrow->Blink();
      return 0;
    case WM_PAINT: arrow->Paint(); return 0;
    // Claims the erase as done, since Paint covers the whole window; this avoids a flash of
    // background at each blink.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}
