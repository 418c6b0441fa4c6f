// Renders a text of one or more lines off the screen, turned by 0, 90,
// 180 or 270 degrees and aligned within its band, optionally in the
// disabled look, and puts it into a rectangle of a target device context,
// optionally with etched lines beside it. Used by HyperLinkCtrl. Belongs
// to the thread of its device context.
#pragma once

#include <windows.h>

#include <string>

class RotatedTextPainter {
 public:
  // How the turned picture is made: by a parallelogram copy (the system's
  // own turn) or pixel by pixel; both give the same picture.
  enum class Turn { kParallelogram, kPixels, kAsThePlatformDoes };

  RotatedTextPainter(HDC dc, std::string text, int horizontalAlign, int verticalAlign);
  RotatedTextPainter(const RotatedTextPainter&) = delete;
  RotatedTextPainter& operator=(const RotatedTextPainter&) = delete;
  virtual ~RotatedTextPainter();

  // Builds the turned picture; false (nothing kept) when a bitmap or a
  // device context could not be made.
  bool Render(int angle, Turn turn = Turn::kAsThePlatformDoes);
  // Puts the picture, cut to the target's size, into the target rectangle
  // as the alignments say.
  void Draw(int left, int top, int right, int bottom);
  // Frees the picture and empties the source rectangle.
  void Release();

  const RECT& GetSourceRect() const { return m_source; }
  HDC GetPictureDc() const { return m_turnedDc; }

  int horizontalAlign;  // 0 left, 1 centre, 2 right
  int verticalAlign;    // 0 top, 1 centre, 2 bottom
  int angle = 0;
  bool disabledLook = false;
  bool etchedLines = false;
  COLORREF background = GetSysColor(COLOR_BTNFACE);
  COLORREF textColour = GetSysColor(COLOR_WINDOWTEXT);

 private:
  void DrawLines(HDC dc, int width, int lineHeight);
  bool TurnInto(HDC from, HDC to, int width, int height, Turn turn);
  void DrawEtchedLines(const RECT& target, const RECT& placed);

  HDC m_dc;
  std::string m_text;
  RECT m_source{};
  HDC m_flatDc = nullptr;
  HDC m_turnedDc = nullptr;
  HBITMAP m_flat = nullptr;
  HBITMAP m_turned = nullptr;
  HGDIOBJ m_flatBefore = nullptr;
  HGDIOBJ m_turnedBefore = nullptr;
};
