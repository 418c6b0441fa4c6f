/*
 * Draws text into an off-screen picture, turns it and copies the result to the target. Render
 * measures the lines, draws them upright into the flat bitmap and has TurnInto write the turned
 * bitmap; Draw then aligns and copies that one and adds the etched lines. Render must succeed
 * before Draw has anything to show, and a new Render discards the previous picture. Both bitmaps
 * and their device contexts belong to the painter, the target context to the caller.
 */
#include "kilnar/app/dialogcontrols/RotatedTextPainter.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kEtchedGap = 6;

// Empty lines are dropped and take up no height: "A\n\nB" gives two lines, and an empty text gives
// none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void Fill(HDC dc, int side, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all{0, 0, side, side};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
}

UINT AlignFormat(int horizontalAlign) {
  return horizontalAlign == 1 ? DT_CENTER : horizontalAlign == 2 ? DT_RIGHT : DT_LEFT;
}

// Where a picture of `size` goes in a span of `room` for an alignment.
int Placed(int start, int room, int size, int align) {
  if (align == 1) return start + (room - size) / 2;
  if (align == 2) return start + room - size;
  return start;
}

}  // namespace

// Render reads the colours and the disabled look, so they must be set between construction and
// Render. Draw reads etchedLines, which may change later without a new Render.
RotatedTextPainter::RotatedTextPainter(HDC dc, std::string text, int horizontal, int vertical)
    : horizontalAlign(horizontal), verticalAlign(vertical), m_dc(dc), m_text(std::move(text)) {}

RotatedTextPainter::~RotatedTextPainter() { Release(); }

// The order matters: a bitmap cannot be deleted while it is selected into a device context, so the
// former ones go back first. Handles are nulled, which makes a second call, or one after a
// half-failed Render, harmless.
void RotatedTextPainter::Release() {
  if (m_flatDc) SelectObject(m_flatDc, m_flatBefore);
  if (m_turnedDc) SelectObject(m_turnedDc, m_turnedBefore);
  for (HDC* dc : {&m_flatDc, &m_turnedDc}) {
    if (*dc) DeleteDC(*dc);
    *dc = nullptr;
  }
  for (HBITMAP* bitmap : {&m_flat, &m_turned}) {
    if (*bitmap) DeleteObject(*bitmap);
    *bitmap = nullptr;
  }
  m_source = RECT{};
}

void RotatedTextPainter::DrawLines(HDC dc, int width, int lineHeight) {
  const std::vector<std::string> lines = Lines(m_text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int top = static_cast<int>(i) * lineHeight;
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | AlignFormat(horizontalAlign);
    if (disabledLook) {
      // The disabled look is a highlight copy one pixel to the right and down with a
      // shadow-coloured copy over it. The highlight must come first, or it would cover the text.
      RECT shifted{1, top + 1, width + 1, top + lineHeight + 1};
      SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
      DrawTextA(dc, lines[i].c_str(), -1, &shifted, format);
      SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    } else {
      SetTextColor(dc, textColour);
    }
    RECT band{0, top, width, top + lineHeight};
    DrawTextA(dc, lines[i].c_str(), -1, &band, format);
  }
}

bool RotatedTextPainter::TurnInto(HDC from, HDC to, int width, int height, Turn turn) {
  if (angle == 0) return BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY) != FALSE;
  // The high bit of GetVersion marks the Windows 95 family, which has no working PlgBlt, so the
  // pixels are moved singly there.
  if (turn == Turn::kAsThePlatformDoes) turn = (GetVersion() & 0x80000000u) ? Turn::kPixels : Turn::kParallelogram;
  if (turn == Turn::kParallelogram) {
    // PlgBlt takes the places of the source's upper left, upper right and lower left corners, in
    // that order. For a picture 40 wide and 32 high turned by 90 degrees these are (32,0), (32,40)
    // and (0,0), a clockwise turn.
    POINT corners[3];
    if (angle == 90) {
      corners[0] = {height, 0}, corners[1] = {height, width}, corners[2] = {0, 0};
    } else if (angle == 180) {
      corners[0] = {width, height}, corners[1] = {0, height}, corners[2] = {width, 0};
    } else {
      corners[0] = {0, width}, corners[1] = {0, 0}, corners[2] = {height, width};
    }
    return PlgBlt(to, corners, from, 0, 0, width, height, nullptr, 0, 0) != FALSE;
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixels count from 0, hence the -1 that the corners above do not have: in the same 40 by 32
      // picture, pixel (0,0) goes to (31,0) at 90 degrees and to (0,39) at 270.
      const COLORREF colour = GetPixel(from, x, y);
      if (angle == 90) SetPixel(to, height - 1 - y, x, colour);
      else if (angle == 180) SetPixel(to, width - 1 - x, height - 1 - y, colour);
      else SetPixel(to, y, width - 1 - x, colour);
    }
  }
  return true;
}

bool RotatedTextPainter::Render(int turnAngle, Turn turn) {
  Release();
  angle = turnAngle;
  if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return false;
  const std::vector<std::string> lines = Lines(m_text);
  int width = 0;
  int lineHeight = 0;
  for (const std::string& line : lines) {
    SIZE extent{};
    GetTextExtentPoint32A(m_dc, line.c_str(), static_cast<int>(line.size()), &extent);
    width = std::max<int>(width, extent.cx);
    lineHeight = std::max<int>(lineHeight, extent.cy);
  }
  const int height = lineHeight * static_cast<int>(lines.size());
  // A quarter turn swaps width and height, so both bitmaps are squares of the longer side. The
  // minimum of 1 keeps an empty text from asking for a bitmap of no size.
  const int side = std::max(1, std::max(width, height));
  // The bitmaps are made to match the target context, because a new memory context holds a
  // monochrome bitmap and would yield monochrome ones.
  m_flat = CreateCompatibleBitmap(m_dc, side, side);
  m_turned = CreateCompatibleBitmap(m_dc, side, side);
  m_flatDc = CreateCompatibleDC(m_dc);
  m_turnedDc = CreateCompatibleDC(m_dc);
  if (!m_flat || !m_turned || !m_flatDc || !m_turnedDc) {
    Release();
    return false;
  }
  m_flatBefore = SelectObject(m_flatDc, m_flat);
  m_turnedBefore = SelectObject(m_turnedDc, m_turned);
  SelectObject(m_flatDc, GetCurrentObject(m_dc, OBJ_FONT));
  SetBkMode(m_flatDc, TRANSPARENT);
  Fill(m_flatDc, side, background);
  Fill(m_turnedDc, side, background);
  DrawLines(m_flatDc, width, lineHeight);
  if (!TurnInto(m_flatDc, m_turnedDc, width, height, turn)) {
    Release();
    return false;
  }
  m_source = (angle == 90 || angle == 270) ? RECT{0, 0, height, width} : RECT{0, 0, width, height};
  return true;
}

void RotatedTextPainter::Draw(int left, int top, int right, int bottom) {
  if (!m_turnedDc) return;
  // A picture larger than the target loses its right and lower parts, since the copy starts at the
  // source's origin.
  const int width = std::min<int>(m_source.right, right - left);
  const int height = std::min<int>(m_source.bottom, bottom - top);
  if (width <= 0 || height <= 0) return;
  // Only left and top are used. A picture 32 by 40 centred in a target 100 by 60 starts 34 to the
  // right and 10 down.
  const RECT placed{Placed(left, right - left, width, horizontalAlign), Placed(top, bottom - top, height, verticalAlign),
                    0, 0};
  BitBlt(m_dc, placed.left, placed.top, width, height, m_turnedDc, 0, 0, SRCCOPY);
  if (etchedLines) DrawEtchedLines(RECT{left, top, right, bottom},
                                   RECT{placed.left, placed.top, placed.left + width, placed.top + height});
}

// Lines through the text's middle in the free room before and after it,
// kept clear of the text and of the target's edges.
void RotatedTextPainter::DrawEtchedLines(const RECT& target, const RECT& text) {
  const bool upright = angle == 90 || angle == 270;
  // The lines follow the direction of the text, so upright text goes by the vertical alignment.
  // Text at the start gets a line only after it, text at the end only before it, and centred text
  // both.
  const int align = upright ? verticalAlign : horizontalAlign;
  const bool before = align != 0;
  const bool after = align != 2;
  if (upright) {
    const int middle = static_cast<int>(text.left + text.right) / 2;
    RECT above{middle, target.top + kEtchedGap, middle + 2, text.top - kEtchedGap};
    RECT below{middle, text.bottom + kEtchedGap, middle + 2, target.bottom - kEtchedGap};
    if (before && above.bottom > above.top) DrawEdge(m_dc, &above, EDGE_ETCHED, BF_LEFT);
    if (after && below.bottom > below.top) DrawEdge(m_dc, &below, EDGE_ETCHED, BF_LEFT);
    return;
  }
  const int middle = static_cast<int>(text.top + text.bottom) / 2;
  // With a target from 0 to 100 and text from 30 to 70, the lines run from 6 to 24 and from 76 to
  // 94. Where the free room is 12 pixels or less, the span is empty and no line is drawn.
  RECT leftPart{target.left + kEtchedGap, middle, text.left - kEtchedGap, middle + 2};
  RECT rightPart{text.right + kEtchedGap, middle, target.right - kEtchedGap, middle + 2};
  if (before && leftPart.right > leftPart.left) DrawEdge(m_dc, &leftPart, EDGE_ETCHED, BF_TOP);
  if (after && rightPart.right > rightPart.left) DrawEdge(m_dc, &rightPart, EDGE_ETCHED, BF_TOP);
}
