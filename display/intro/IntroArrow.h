// CIntroArrow: the quick introduction's blinking arrow, a small disabled
// pop-up window shaped like the arrow picture (the program's bitmap 143 and
// its shape, RAWDATA 144), whose tip (its top-right corner) points at a
// control of the explained window. Shown without activation directly above
// the explained window; it blinks on timer 17, one second shown and one
// hidden. Threading: the thread of the tour window that owns it.
#pragma once

#include <windows.h>

#include "foundation/runtime/TypedObject.h"

class CIntroArrow : public CTypedObject {
  TWL_DECLARE_CLASS(CIntroArrow)
 public:
  static constexpr WORD kPictureResource = 143;
  static constexpr WORD kMaskResource = 144;
  static constexpr UINT_PTR kBlinkTimer = 17;
  static constexpr UINT kBlinkInterval = 1000;

  CIntroArrow() = default;
  CIntroArrow(const CIntroArrow&) = delete;
  CIntroArrow& operator=(const CIntroArrow&) = delete;
  ~CIntroArrow() override { Release(); }

  // Loads the picture and its shape from `program` and makes the window,
  // owned by `owner`. Throws a CError, having released what it made.
  void Create(HINSTANCE program, HWND owner);
  // The tip goes to the screen point (x, y), the window directly above
  // `target` in the z-order; the blinking starts.
  void ShowAt(int x, int y, HWND target);
  void Hide();
  // Destroys the window and frees the picture; harmless when not made.
  void Release();

  HWND GetWindowHandle() const { return m_Window; }
  bool IsShown() const { return m_Shown; }
  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void LoadPicture(HINSTANCE program);
  void MakeWindow(HINSTANCE program, HWND owner);
  void ApplyShape(HINSTANCE program);
  void PlaceAboveTarget(bool show);
  void Blink();
  void Paint();

  bool m_Shown = false;
  bool m_BlinkVisible = false;
  HWND m_Window = nullptr;
  UINT_PTR m_Timer = 0;
  int m_Width = 0;
  int m_Height = 0;
  HWND m_Target = nullptr;
  POINT m_Tip{};
  HBITMAP m_Picture = nullptr;
  HDC m_PictureDc = nullptr;
  HGDIOBJ m_OldPicture = nullptr;
};
