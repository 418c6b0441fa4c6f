/*
 * Paints a static control's background, picture and text, and handles its link click, cursor and
 * flashing. WindowProc takes the messages first; unless system painting is on, WM_PAINT goes to
 * OnPaint, which fills the background, draws the picture and then the text, either directly or
 * through RotatedTextPainter. With system painting on, the static draws itself and CtlColor
 * supplies its font, colours and brush. The flash timers only toggle flags, which PreparedText and
 * BackgroundNow read at the next paint.
 */
#include "kilnar/app/dialogcontrols/HyperLinkCtrl.h"

#include <cctype>

#include "kilnar/app/dialogcontrols/RotatedTextPainter.h"

namespace {

constexpr DWORD kHoverMilliseconds = 50;

COLORREF Face() { return GetSysColor(COLOR_BTNFACE); }

}  // namespace

BEGIN_MESSAGE_MAP(HyperLinkCtrl, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

HyperLinkCtrl::~HyperLinkCtrl() {
  // Only the brush made here is freed; the font, bitmap, cursor and given background brush stay
  // with whoever set them.
  if (m_ownBrush) DeleteObject(m_ownBrush);
}

// The system uses the brush after CtlColor has returned, so it is kept in a member and not deleted
// at once. It is made anew only when the background colour has changed, as it does when the
// background flashes. A given brush takes precedence and is never deleted here.
HBRUSH HyperLinkCtrl::BackgroundBrush() {
  if (m_backgroundBrush) return m_backgroundBrush;
  const COLORREF colour = BackgroundNow();
  if (m_ownBrush && m_ownBrushColour != colour) {
    DeleteObject(m_ownBrush);
    m_ownBrush = nullptr;
  }
  if (!m_ownBrush) {
    m_ownBrush = CreateSolidBrush(colour);
    m_ownBrushColour = colour;
  }
  return m_ownBrush;
}

HBRUSH HyperLinkCtrl::CtlColor(HDC dc, UINT kind) {
  if (!m_systemPainting) return nullptr;
  if (kind == CTLCOLOR_STATIC) {
    if (m_font) SelectObject(dc, m_font);
    SetTextColor(dc, TextColourNow());
    SetBkMode(dc, TRANSPARENT);
  }
  return BackgroundBrush();
}

// Gives the text as it is to be drawn, leaving m_text itself unchanged for the link. Text flashed
// off becomes empty, and upper case wins if both case flags are set. Stacking puts a line break
// between characters, so "AB" becomes "A\nB".
std::string HyperLinkCtrl::PreparedText() const {
  std::string text = m_textShown ? m_text : std::string();
  for (char& c : text) {
    if (m_lowerCase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (m_upperCase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (!m_stacked) return text;
  std::string stacked;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i) stacked += '\n';
    stacked += text[i];
  }
  return stacked;
}

// While the background flashes on, the face shows as the background, or
// the background a shade darker when the face is the background anyway.
COLORREF HyperLinkCtrl::BackgroundNow() const {
  // The shift halves the three colour channels at once, and the mask drops the bit that each
  // channel would pass to its lower neighbour: 0x000100 shifts to 0x000080 and is masked to 0.
  if (m_backgroundFlashOn) return m_systemFace ? (m_backgroundColour >> 1) & 0x7F7F7F : Face();
  return m_systemFace ? Face() : m_backgroundColour;
}

COLORREF HyperLinkCtrl::TextColourNow() const {
  return m_systemTextColour ? GetSysColor(COLOR_WINDOWTEXT) : m_textColour;
}

void HyperLinkCtrl::DrawBitmap(HDC dc, const RECT& client) {
  BITMAP info{};
  GetObjectA(m_bitmap, sizeof info, &info);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ before = SelectObject(source, m_bitmap);
  if (m_stretchBitmap) {
    StretchBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  } else {
    // A picture larger than the control is centred too, its middle shown.
    BitBlt(dc, (client.right - info.bmWidth) / 2, (client.bottom - info.bmHeight) / 2, info.bmWidth, info.bmHeight,
           source, 0, 0, SRCCOPY);
  }
  // The bitmap is not owned here, and it cannot be selected into another device context until it
  // is released from this one.
  SelectObject(source, before);
  DeleteDC(source);
}

void HyperLinkCtrl::DrawTextDirectly(HDC dc, const RECT& client, const std::string& text) {
  UINT format = DT_NOPREFIX | (m_style & kCentre ? DT_CENTER : m_style & kRight ? DT_RIGHT : DT_LEFT);
  RECT place = client;
  // DrawText centres vertically only together with DT_SINGLELINE.
  if (m_style & kVerticalCentre) format |= DT_SINGLELINE | DT_VCENTER;
  if (m_style & kBottom) {
    // DT_CALCRECT measures without drawing. In a client 50 high, a text 16 high gets its top at
    // 34.
    RECT measured = client;
    DrawTextA(dc, text.c_str(), -1, &measured, format | DT_CALCRECT);
    place.top = client.bottom - (measured.bottom - measured.top);
  }
  SetTextColor(dc, TextColourNow());
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text.c_str(), -1, &place, format);
}

void HyperLinkCtrl::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(m_hWnd, &paint);
  if (!dc) return;
  RECT client{};
  GetClientRect(&client);
  HBRUSH fill = CreateSolidBrush(BackgroundNow());
  FillRect(dc, &client, fill);
  DeleteObject(fill);
  if (m_bitmap) DrawBitmap(dc, client);
  // The font must be in the device context before the painter renders, because the painter
  // measures and draws with the context's current font.
  HGDIOBJ font = SelectObject(dc, m_font ? m_font : GetStockObject(DEFAULT_GUI_FONT));
  const std::string text = PreparedText();
  const bool oneLine = text.find('\n') == std::string::npos;
  // The painter copies an opaque rectangle that would cover the picture behind the text, so
  // unturned text over a picture is drawn directly and transparently. Turned text, or several
  // lines without kSeveralLines, still goes through the painter.
  if (m_bitmap && m_angle == 0 && (oneLine || (m_style & kSeveralLines))) {
    DrawTextDirectly(dc, client, text);
  } else {
    const int horizontal = m_style & kCentre ? 1 : m_style & kRight ? 2 : 0;
    const int vertical = m_style & kVerticalCentre ? 1 : m_style & kBottom ? 2 : 0;
    RotatedTextPainter painter(dc, text, horizontal, vertical);
    painter.disabledLook = !IsWindowEnabled();
    painter.etchedLines = m_etchedLines;
    painter.textColour = TextColourNow();
    painter.background = m_painterBackground ? BackgroundNow() : m_secondColour;
    if (painter.Render(m_angle)) painter.Draw(client.left, client.top, client.right, client.bottom);
  }
  SelectObject(dc, font);
  EndPaint(m_hWnd, &paint);
}

LRESULT HyperLinkCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CStatic::DefWindowProc(message, wParam, lParam);
}

LRESULT HyperLinkCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      if (m_systemPainting) break;
      OnPaint();
      return 0;
    case WM_ENABLE: {
      // A static may draw itself straight away when it is enabled or disabled. Redrawing is held
      // off meanwhile, and the Invalidate afterwards brings the new state through WM_PAINT.
      SendMessage(WM_SETREDRAW, FALSE);
      const LRESULT result = DefWindowProc(message, wParam, lParam);
      SendMessage(WM_SETREDRAW, TRUE);
      Invalidate(TRUE);
      return result;
    }
    case WM_SETCURSOR:
      if (!m_cursor) break;
      ::SetCursor(m_cursor);
      return TRUE;
    case WM_LBUTTONDOWN:
      if (m_link) ::ShellExecuteA(nullptr, "open", m_text.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      break;
    case WM_MOUSEMOVE:
      if (!m_tracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, kHoverMilliseconds};
        m_tracking = ::TrackMouseEvent(&track) != FALSE;
      }
      {
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        SetFocus();
        return result;
      }
    case WM_TIMER:
      if (wParam == kFlashTextTimer && m_flashText) {
        m_textShown = !m_textShown;
        if (m_textShown || (!m_systemFace && m_backgroundColour != Face())) Invalidate(FALSE);
      } else if (wParam == kFlashBackgroundTimer && m_flashBackground) {
        m_backgroundFlashOn = !m_backgroundFlashOn;
        Invalidate(TRUE);
      }
      break;
    default: break;
  }
  return DefWindowProc(message, wParam, lParam);
}
