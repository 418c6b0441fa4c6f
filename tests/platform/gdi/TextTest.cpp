/*
 * Checks how fonts are chosen, measured and drawn. The Fonts tests build their own device contexts
 * and compare file names, metrics and widths with fixed values. The Text tests share one context
 * with a font kept selected in it, draw on its bitmap and read the pixels back, using the measured
 * extent as the bound for where ink may fall. Because the context is shared state, a test that
 * draws twice has to whiten the bitmap in between, and a font has to be deselected before it is
 * deleted.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "GdiFixture.h"
#include "twlwin/testing_gdi.h"

namespace {

// The sign of height goes through unchanged: positive asks for a cell height, negative for a
// character height. The caller owns the font and has to delete it.
HFONT Font(int height, const char* face, int weight = FW_NORMAL, DWORD pitchAndFamily = 0) {
  return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_STROKE_PRECIS,
                     CLIP_STROKE_PRECIS, DRAFT_QUALITY, pitchAndFamily, face);
}

std::string FileOf(HFONT font) {
  char path[300] = {};
  TwlTestGetFontFile(font, path, sizeof path);
  std::string s = path;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is kept, even
  // an empty one.
  return s.substr(s.rfind('/') + 1);
}

TEST(Fonts, FaceNamesMapToDejaVuFaces) {
  struct Case {
    const char* face;
    int weight;
    DWORD pitchAndFamily;
    const char* file;
  };
  // A known face name decides the family. With an empty name the pitch and family flags do:
  // FF_ROMAN gives the serif file. An unknown name without flags falls back to the sans file.
  const Case cases[] = {
      {"MS Sans Serif", FW_NORMAL, 0x21, "DejaVuSans.ttf"},
      {"Arial", FW_NORMAL, 0, "DejaVuSans.ttf"},
      {"Tahoma", FW_BOLD, 0, "DejaVuSans-Bold.ttf"},
      {"Courier New", FW_NORMAL, 0, "DejaVuSansMono.ttf"},
      {"Lucida Console", FW_BOLD, 0, "DejaVuSansMono-Bold.ttf"},
      {"Times New Roman", FW_NORMAL, 0, "DejaVuSerif.ttf"},
      {"", FW_NORMAL, FIXED_PITCH | FF_MODERN, "DejaVuSansMono.ttf"},
      {"", FW_NORMAL, FF_ROMAN, "DejaVuSerif.ttf"},
      {"No Such Face", FW_NORMAL, 0, "DejaVuSans.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    HFONT font = Font(-12, c.face, c.weight, c.pitchAndFamily);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(FileOf(font), c.file);
    DeleteObject(font);
  }
}

TEST(Fonts, HeightFollowsWindowsSigns) {
  HDC dc = CreateCompatibleDC(nullptr);
  for (int height : {8, 11, 14, 20, 33}) {
    SCOPED_TRACE(height);
    TEXTMETRICA cell{};
    TEXTMETRICA character{};
    HFONT byCell = Font(height, "MS Sans Serif");
    HFONT byCharacter = Font(-height, "MS Sans Serif");
    HGDIOBJ old = SelectObject(dc, byCell);
    ASSERT_TRUE(GetTextMetricsA(dc, &cell));
    SelectObject(dc, byCharacter);
    ASSERT_TRUE(GetTextMetricsA(dc, &character));
    // Takes byCharacter out of the context, so that neither font is selected when both are deleted
    // below.
    SelectObject(dc, old);
    // Positive: the cell (ascent + descent) is the height asked for.
    EXPECT_EQ(cell.tmHeight, height);
    EXPECT_EQ(cell.tmAscent + cell.tmDescent, cell.tmHeight);
    // Negative: the character height (cell without internal leading).
    EXPECT_EQ(character.tmHeight - character.tmInternalLeading, height);
    // For 11, the first font's whole cell is 11 high, while the second has 11 plus its internal
    // leading.
    EXPECT_GT(character.tmHeight, cell.tmHeight);
    DeleteObject(byCell);
    DeleteObject(byCharacter);
  }
  DeleteDC(dc);
}

// The widths below come from the DejaVu files of Debian 12 and FreeType's
// unhinted advances; they must not change from run to run or machine to
// machine, because layouts are computed from them.
TEST(Fonts, TextExtentsAreFixedNumbers) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = Font(14, "MS Sans Serif");
  SelectObject(dc, font);
  // The length passed is in bytes, not characters: \xC2\xA7 is one character in UTF-8, so these 73
  // characters make 74 bytes.
  const char* line = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890abcdefghijklmnopqrstuvwxyz!\"\xC2\xA7$%&/()=?";
  SIZE first{};
  SIZE second{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, line, static_cast<int>(std::strlen(line)), &first));
  ASSERT_TRUE(GetTextExtentPoint32A(dc, line, static_cast<int>(std::strlen(line)), &second));
  EXPECT_EQ(first.cx, second.cx);
  EXPECT_EQ(first.cy, 14);
  EXPECT_EQ(first.cx, 540);
  SIZE word{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "Close Log", 9, &word));
  EXPECT_EQ(word.cx, 57);
  // Starts at 1, so a width of 0 shows that the call wrote it.
  SIZE empty{1, 1};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "", 0, &empty));
  EXPECT_EQ(empty.cx, 0);
  EXPECT_FALSE(GetTextExtentPoint32A(dc, "x", -1, &empty));
  // The context goes first because the font is still selected in it.
  DeleteDC(dc);
  DeleteObject(font);
}

// A font is measured from any thread without a lock, its first
// measurements among them: each thread's own device context, one font.
TEST(Fonts, ThreadsMeasuringOneFontAtOnceMeasureAlike) {
  HFONT font = Font(14, "MS Sans Serif");
  const std::string line = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890abcdefghijklmnopqrstuvwxyz!\"\xC2\xA7$%&/()=?";
  // Sized before any thread starts, so the pointers to its elements stay valid, and each thread
  // writes only its own slot.
  std::vector<LONG> widths(4, 0);
  std::vector<std::thread> threads;
  for (LONG& width : widths)
    threads.emplace_back([&, target = &width] {
      HDC dc = CreateCompatibleDC(nullptr);
      SelectObject(dc, font);
      SIZE size{};
      // A failed measurement leaves the slot at 0, which the comparison with 540 then catches.
      if (GetTextExtentPoint32A(dc, line.data(), static_cast<int>(line.size()), &size)) *target = size.cx;
      DeleteDC(dc);
    });
  // Joining comes before reading the widths and deleting the font, since the threads use both.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(widths, std::vector<LONG>(4, 540));
  DeleteObject(font);
}

TEST(Fonts, BrokenUtf8IsMeasuredByteByByte) {
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE broken{};
  // A lead byte at the very end and a stray continuation byte.
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "a\xE2\x82", 3, &broken));
  // Overwrites the first result, so the width checked below belongs to these two bytes alone:
  // neither forms a character, yet they must take up room.
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "\x80\xC3", 2, &broken));
  EXPECT_GT(broken.cx, 0);
  DeleteDC(dc);
}

class Text : public MemoryDcTest {
 protected:
  void SetUp() override {
    MemoryDcTest::SetUp();
    font = Font(-11, "MS Sans Serif");
    SelectObject(dc, font);
  }
  void TearDown() override {
    // A stock font replaces the fixture's own before that is deleted. The base TearDown runs last,
    // as dc is still needed here.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    MemoryDcTest::TearDown();
  }
  // Measures with whatever font is selected in dc at the time, not necessarily the fixture's. A
  // failed call gives a zero size.
  SIZE Extent(const char* text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    return size;
  }
  HFONT font = nullptr;
};

TEST_F(Text, TextOutInksInsideItsCellOnly) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  ASSERT_TRUE(TextOutA(dc, 3, 4, "Hg", 2));
  SIZE size = Extent("Hg");
  RECT ink = InkBox();
  EXPECT_GE(ink.left, 3);
  EXPECT_GE(ink.top, 4);
  // The right edge may pass the advance width by one pixel; the other edges get no such slack.
  EXPECT_LE(ink.right, 3 + size.cx + 1);
  EXPECT_LE(ink.bottom, 4 + size.cy);
  int dark = 0;
  for (int y = ink.top; y < ink.bottom; ++y)
    for (int x = ink.left; x < ink.right; ++x) dark += GetRValue(At(x, y)) < 80;
  EXPECT_GT(dark, 5);  // real strokes, not a faint smear
}

// A glyph first met by a measurement is known by its advance alone; drawing
// it afterwards must still ink it, exactly as a glyph drawn before any
// measurement. Each case gets a font of its own, whose glyphs nothing has
// met yet, bold and regular, antialiased and not.
TEST_F(Text, AGlyphMeasuredBeforeItIsDrawnInksTheSame) {
  const struct {
    int weight;
    DWORD quality;
  } fonts[] = {{FW_NORMAL, DRAFT_QUALITY}, {FW_BOLD, DRAFT_QUALITY}, {FW_NORMAL, NONANTIALIASED_QUALITY}};
  const char* text = "Wqg&9";
  for (const auto& style : fonts) {
    SCOPED_TRACE(testing::Message() << "weight " << style.weight << ", quality " << style.quality);
    // Index 1 holds the pass that measures first, index 0 the pass that draws first.
    std::vector<COLORREF> ink[2];
    SIZE measured[2]{};
    for (int measureFirst = 1; measureFirst >= 0; --measureFirst) {
      HFONT fresh = CreateFontA(-12, 0, 0, 0, style.weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_STROKE_PRECIS,
                                CLIP_STROKE_PRECIS, style.quality, 0, "MS Sans Serif");
      ASSERT_NE(fresh, nullptr);
      SelectObject(dc, fresh);
      RECT all{0, 0, kWidth, kHeight};
      // Wipes the previous pass, whose pixels would otherwise be read back as part of this one.
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      if (measureFirst) measured[measureFirst] = Extent(text);
      ASSERT_TRUE(TextOutA(dc, 1, 1, text, static_cast<int>(std::strlen(text))));
      if (!measureFirst) measured[measureFirst] = Extent(text);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) ink[measureFirst].push_back(At(x, y));
      // Puts the fixture's font back so that fresh is no longer selected when it is deleted.
      SelectObject(dc, font);
      DeleteObject(fresh);
    }
    EXPECT_EQ(measured[1].cx, measured[0].cx);
    // Some white must remain, or two wholly dark bitmaps would pass the checks below.
    EXPECT_GT(std::count(ink[1].begin(), ink[1].end(), RGB(255, 255, 255)), 0);
    EXPECT_GT(std::count_if(ink[1].begin(), ink[1].end(), [](COLORREF c) { return GetRValue(c) < 80; }), 10)
        << "the measured glyphs were drawn";
    EXPECT_TRUE(ink[1] == ink[0]) << "the same pixels either way";
  }
}

TEST_F(Text, OpaqueModeFillsTheCellWithTheBackgroundColour) {
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(0, 255, 0));
  ASSERT_TRUE(TextOutA(dc, 0, 0, "ii", 2));
  SIZE size = Extent("ii");
  // The bottom left pixel lies in the cell but under no stroke, so it shows the background colour.
  // Column size.cx is the first one past the cell and stays white.
  EXPECT_EQ(At(0, size.cy - 1), RGB(0, 255, 0));
  EXPECT_EQ(At(size.cx, 0), RGB(255, 255, 255));
}

TEST_F(Text, DrawTextCalcRectMeasuresLines) {
  // DT_CALCRECT draws nothing: it writes the size into the rectangle and returns the text height.
  RECT single{0, 0, 0, 0};
  int height = DrawTextA(dc, "Quit Player", -1, &single, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(single.right, Extent("Quit Player").cx);
  EXPECT_EQ(height, Extent("Q").cy);
  RECT twoLines{0, 0, 0, 0};
  EXPECT_EQ(DrawTextA(dc, "one\r\ntwo", -1, &twoLines, DT_CALCRECT), 2 * height);
  // The width has room for exactly "one two", so "three" wraps and the result is two lines.
  // Likewise "\r\n" above counts as a single break.
  RECT wrapped{0, 0, Extent("one two").cx, 0};
  EXPECT_EQ(DrawTextA(dc, "one two three", -1, &wrapped, DT_WORDBREAK | DT_CALCRECT), 2 * height);
  RECT prefixed{0, 0, 0, 0};
  // The ampersand marks the next letter as a prefix and adds no width of its own.
  DrawTextA(dc, "&File", -1, &prefixed, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(prefixed.right, Extent("File").cx);
}

TEST_F(Text, DrawTextAlignsAndClips) {
  SetBkMode(dc, TRANSPARENT);
  SIZE size = Extent("W");
  RECT r{0, 0, kWidth, kHeight};
  DrawTextA(dc, "W", 1, &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
  RECT ink = InkBox();
  EXPECT_GE(ink.left, kWidth - size.cx - 1);
  EXPECT_LE(ink.right, kWidth);
  EXPECT_GE(ink.top, (kHeight - size.cy) / 2);
  // Clipped to the rectangle.
  RECT all{0, 0, kWidth, kHeight};
  // Whitens the bitmap, or InkBox would still find the right-aligned W.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Only 4 pixels wide, far less than six Ms need, so ink past x = 6 would mean the text was not
  // clipped.
  RECT narrow{2, 2, 6, 20};
  DrawTextA(dc, "MMMMMM", -1, &narrow, DT_LEFT);
  ink = InkBox();
  EXPECT_GE(ink.left, 2);
  EXPECT_LE(ink.right, 6);
}

TEST_F(Text, EndEllipsisFitsTheWidth) {
  SetBkMode(dc, TRANSPARENT);
  RECT r{0, 0, 30, kHeight};
  // DT_NOCLIP rules out clipping as the reason the ink ends in time: the text itself has to be
  // shortened to fit 30 pixels. The lower bound of 20 catches text cut far too short.
  DrawTextA(dc, "A long line of text", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  RECT ink = InkBox();
  EXPECT_LE(ink.right, 31);
  EXPECT_GT(ink.right, 20);
}

}  // namespace
