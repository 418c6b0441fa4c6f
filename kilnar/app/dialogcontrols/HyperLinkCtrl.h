// A static text control with its own colours, font and picture: a link
// that opens its text with the shell, flashing text or background, text
// turned by quarter turns (through RotatedTextPainter) or stacked a
// character a line. Bound to a dialog's static control with
// SubclassWindow. User-interface thread only.
#pragma once

#include <string>

#include "platform/mfc/Controls.h"

class HyperLinkCtrl : public CStatic {
 public:
  HyperLinkCtrl() = default;
  ~HyperLinkCtrl() override;

  static constexpr UINT_PTR kFlashTextTimer = 1;
  static constexpr UINT_PTR kFlashBackgroundTimer = 2;
  // Style bits of the text's place.
  static constexpr UINT kCentre = 0x02;
  static constexpr UINT kRight = 0x04;
  static constexpr UINT kSeveralLines = 0x08;
  static constexpr UINT kVerticalCentre = 0x10;
  static constexpr UINT kBottom = 0x20;

  std::string m_text;
  HFONT m_font = nullptr;
  COLORREF m_textColour = 0;
  COLORREF m_backgroundColour = 0xFFFFFF;
  COLORREF m_secondColour = 0xFFFFFF;
  HBRUSH m_backgroundBrush = nullptr;
  UINT m_style = 0;
  bool m_systemPainting = false;
  bool m_systemFace = false;
  bool m_painterBackground = true;
  bool m_systemTextColour = false;
  bool m_link = false;
  bool m_etchedLines = false;
  bool m_stacked = false;
  bool m_lowerCase = false;
  bool m_upperCase = false;
  bool m_stretchBitmap = false;
  bool m_flashText = false;
  bool m_flashBackground = false;
  bool m_textShown = true;
  bool m_backgroundFlashOn = false;
  HCURSOR m_cursor = nullptr;
  HBITMAP m_bitmap = nullptr;
  int m_angle = 0;
  bool m_tracking = false;

 protected:
  void OnPaint();
  // With system painting the plain static text draws itself in the
  // control's font, text colour and background; otherwise the control
  // paints all of it and the parent's colours are left alone.
  HBRUSH CtlColor(HDC dc, UINT kind);
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  DECLARE_MESSAGE_MAP()

 private:
  // The background brush given, else one of the background colour made
  // for the control and kept while it lives.
  HBRUSH BackgroundBrush();
  std::string PreparedText() const;
  COLORREF BackgroundNow() const;
  COLORREF TextColourNow() const;
  void DrawBitmap(HDC dc, const RECT& client);
  void DrawTextDirectly(HDC dc, const RECT& client, const std::string& text);

  HBRUSH m_ownBrush = nullptr;
  COLORREF m_ownBrushColour = 0;
};
