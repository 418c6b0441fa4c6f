// Text controls: how the multi-line label breaks its lines, how the paged
// title lays out its pages, and paged texts on the skin's font, among
// them a cell width of 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlFixture.h"
#include "display/controls/DDSurfaceText.h"
#include "display/controls/DDTextControls.h"
#include "display/controls/PageLayout.h"
#include "display/controls/WordWrap.h"

using namespace controltest;

namespace {

// Every character 6 pixels wide.
int SixEach(std::string_view text) { return static_cast<int>(text.size()) * 6; }

// WrapText answers with start and length positions into the text, so each range is cut out here to
// be compared as a plain string. An empty line has length 0 and becomes an empty string; an empty
// text gives an empty list.
std::vector<std::string> Lines(const std::string& text, int width) {
  std::vector<std::string> lines;
  for (const WrappedLine& line : WrapText(text, width, SixEach)) lines.push_back(text.substr(line.start, line.length));
  return lines;
}

using Strings = std::vector<std::string>;

}  // namespace

// At 6 pixels a character, 30 pixels hold five. "abcde" fills them exactly and still fits, while
// "ab cd ef" needs 48 and goes back to the space behind "ab cd". The space, LF or CR LF at a break
// belongs to neither line.
TEST(WordWrap, LinesBreakAtSpacesAndLineFeeds) {
  const struct {
    const char* why;
    std::string text;
    Strings expected;
  } cases[] = {
      {"a word wider than the control sits alone on its line", "ab verylongword cd", {"ab", "verylongword", "cd"}},
      {"two line breaks give an empty line", "ab\n\ncd", {"ab", "", "cd"}},
      {"a line that fits up to a space keeps its length", "abcde fgh", {"abcde", "fgh"}},
      {"the break goes back to the last space", "ab cd ef", {"ab cd", "ef"}},
      {"a tab is no place to break", "ab\tcdefgh ij", {"ab\tcdefgh", "ij"}},
      {"CR LF ends a line like LF", "ab\r\ncd", {"ab", "cd"}},
      {"a single character wider than the control", "x", {"x"}},
      {"nothing", "", {}},
  };
  for (const auto& row : cases) {
    // The row "x" gets 3 pixels, half a character, to show that a line takes one character even
    // when it does not fit; otherwise wrapping could not advance.
    const int width = row.text == "x" ? 3 : 30;
    EXPECT_EQ(Lines(row.text, width), row.expected) << row.why;
  }
}

namespace {

// Stands in for a font when calling LayOutPage: the control is 100 pixels wide, so ten of the
// default 10-pixel characters fit on a page.
PageMetrics Metrics(const std::string& text, int blankCells = 3, int cellWidth = 10, int charWidth = 10) {
  PageMetrics metrics;
  metrics.length = static_cast<int>(text.size());
  metrics.blankCells = blankCells;
  metrics.cellWidth = cellWidth;
  metrics.width = 100;
  metrics.charWidth = [charWidth](int) { return charWidth; };
  // The lambda holds its own copy of the text because the metrics are returned and may outlive the
  // argument. Positions outside the text count as not blank, so the layout may ask about them.
  metrics.isBlank = [text](int position) {
    return position >= 0 && position < static_cast<int>(text.size()) &&
           (text[position] == ' ' || text[position] == '\t');
  };
  return metrics;
}

}  // namespace

// Ten characters fit, and floor(10 / 4) is 2. A blank at position 2 is too far back, so the page
// keeps all ten; a blank at 3 ends the page with count 3, and the next page starts at 4, behind
// the blank. The 70 pixels left over make seven empty cells, of which the odd one goes in front: 4
// before, 3 after.
TEST(PageLayout, PagesEndAtWordsUnlessTheBlankIsTooFarBackAndNeverRunPastTheEnd) {
  const struct {
    const char* why;
    std::string text;
    int start;
    int count;
    int nextStart;
    int emptyBefore;
    int emptyAfter;
  } cases[] = {
      {"the last blank at start + floor(count / 4): the page ends inside the word", "ab cdefghijklmnopqrstu", 0, 10, 10,
       0, 0},
      {"a blank one further: the page ends before it", "abc defghijklmnop", 0, 3, 4, 4, 3},
      {"a tab counts as a blank", "abc\tdefghijklmnop", 0, 3, 4, 4, 3},
      {"a blank right after the page: the next starts after it", "abcdefghij klm", 0, 10, 11, 0, 0},
      {"the last page ends with the last character, the next starts at 0", "abcdefghij klm", 11, 3, 0, 4, 3},
      {"a start beyond the text starts at 0", "abcdefghij klm", 40, 10, 11, 0, 0},
      {"without blank cells the text's start is not taken either", "abcdefghijkl", 8, 4, 0, 3, 3},
  };
  for (const auto& row : cases) {
    // The last row alone has no blank cells. Its four remaining characters use 40 of 100 pixels,
    // and the other 60 stay empty as three cells on either side.
    const TextPage page = LayOutPage(Metrics(row.text, row.text == "abcdefghijkl" ? 0 : 3), row.start);
    EXPECT_EQ(page.count, row.count) << row.why;
    EXPECT_EQ(page.nextStart, row.nextStart) << row.why;
    EXPECT_EQ(page.emptyBefore, row.emptyBefore) << row.why;
    EXPECT_EQ(page.emptyAfter, row.emptyAfter) << row.why;
  }
}

TEST(PageLayout, ACellWidthOfZeroCountsAsOneAndEveryPageTakesACell) {
  // The width is divided into cells, so a cell width of 0 needs a replacement value. The page
  // itself still holds ten 10-pixel characters.
  const TextPage zeroCells = LayOutPage(Metrics("abcdefghijklmnop", 3, 0), 0);
  EXPECT_EQ(zeroCells.count, 10);
  // One character of 500 pixels exceeds the 100-pixel control. The page must still take it and
  // move from 1 to 2, or paging would stay on the same character for ever.
  const TextPage tooWide = LayOutPage(Metrics("abc", 3, 10, 500), 1);
  EXPECT_EQ(tooWide.count, 1) << "a character wider than the control still makes a page";
  EXPECT_EQ(tooWide.nextStart, 2);
  EXPECT_EQ(tooWide.emptyBefore + tooWide.emptyAfter, 0);
  // Three characters use 30 pixels and one-pixel cells fill the remaining 70, which gives exactly
  // the control's 100.
  EXPECT_EQ(PageCellsWidth(Metrics("abc", 3, 0), LayOutPage(Metrics("abc", 3, 0), 0), 200), 100);
}

class SurfaceTextTest : public ControlTest {};

TEST_F(SurfaceTextTest, AFittingTextStandsStillAndALongOneChangesPagesWithAWholeDraw) {
  IDirectDrawSurface2* background = nullptr;
  ASSERT_EQ(ui().Display().GetDisplayState().CreateOffscreenSurface(300, 100, &background), DD_OK);
  ASSERT_EQ(Fill(background, RECT{0, 0, 300, 100}, kBackground), DD_OK);
  IDirectDrawSurface2* target = nullptr;
  ASSERT_EQ(ui().Display().GetDisplayState().CreateOffscreenSurface(300, 100, &target), DD_OK);

  CDDSurfaceText text;
  ASSERT_EQ(text.Create(1, nullptr, nullptr, RECT{10, 10, 90, 30}, Font(ui(), 0), background, 0, 3, 4, 5, "Hi"), 1);
  EXPECT_FALSE(text.IsPaged());
  EXPECT_FALSE(text.Step());
  EXPECT_EQ(text.Draw(target, 0, 0, nullptr), 1);

  text.SetText("A title far too long for the line it is shown in, page after page");
  ASSERT_TRUE(text.IsPaged());
  // Read before stepping, because the next page changes once the current one has been replaced.
  const int firstNext = text.GetNextPage().start;
  int steps = 0;
  // The step limit keeps the test from hanging if the page never changes; the check after the loop
  // then fails.
  while (text.GetCurrentPage().start != firstNext && steps < 1000) {
    ASSERT_TRUE(text.Step());
    ++steps;
    EXPECT_EQ(text.DrawStep(target, 0, 0, false), 1);
  }
  EXPECT_EQ(text.GetCurrentPage().start, firstNext);
  EXPECT_EQ(text.GetPreviousPosition(), -1) << "right after a page change the step draw draws everything";
  EXPECT_EQ(text.GetPosition(), 0);
  // Round the whole text: the page after the last starts at 0 again.
  for (int more = 0; more < 2000 && text.GetCurrentPage().start != 0; ++more) text.Step();
  // The loop above also stops after 2000 steps, so only this check proves that the text came
  // round.
  EXPECT_EQ(text.GetCurrentPage().start, 0);
  target->Release();
  background->Release();
}

namespace {

// The surface DrawWhenInvalidated draws on; while it is null the callback draws nothing. The test
// clears it after the release, so a late notification cannot reach a released surface.
IDirectDrawSurface2* g_DrawnOnInvalidate = nullptr;

// As a window does: an invalidated control is drawn at once.
int DrawWhenInvalidated(int type, CDDControl* control, void*) {
  if (type == DDN_INVALIDATE && g_DrawnOnInvalidate) return control->Draw(g_DrawnOnInvalidate, 0, 0, nullptr);
  return 1;
}

}  // namespace

// A long title scrolled to its later pages, then a shorter one that still
// pages: an owner that draws as soon as it is told must find the pages of
// the new text.
TEST_F(SurfaceTextTest, AShorterTextAfterALongScrolledOneIsDrawnFromItsOwnPages) {
  // The surface exists before the control does, so an invalidation during Create is drawn as well.
  ASSERT_EQ(ui().Display().GetDisplayState().CreateOffscreenSurface(300, 100, &g_DrawnOnInvalidate), DD_OK);
  CDDSurfaceText text;
  const std::string longTitle(400, 'W');
  ASSERT_EQ(text.Create(1, &DrawWhenInvalidated, nullptr, RECT{10, 10, 90, 30}, Font(ui(), 0), nullptr, 0, 3, 4, 5,
                        longTitle.c_str()),
            1);
  ASSERT_TRUE(text.IsPaged());
  // Scrolls until the page starts at 100 or later, a position that lies beyond the end of the
  // shorter text set next.
  for (int step = 0; step < 5000 && text.GetCurrentPage().start < 100; ++step) ASSERT_TRUE(text.Step());
  ASSERT_GE(text.GetCurrentPage().start, 100);

  text.SetText("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
  ASSERT_TRUE(text.IsPaged());
  EXPECT_LT(text.GetCurrentPage().start, 40);
  // A step draw straight after the change of text must also work with the new pages.
  EXPECT_EQ(text.DrawStep(g_DrawnOnInvalidate, 0, 0, false), 1);
  g_DrawnOnInvalidate->Release();
  g_DrawnOnInvalidate = nullptr;
}

TEST_F(SurfaceTextTest, ACellWidthOfZeroAndANarrowControlPageCleanly) {
  IDirectDrawSurface2* target = nullptr;
  ASSERT_EQ(ui().Display().GetDisplayState().CreateOffscreenSurface(100, 40, &target), DD_OK);
  CDDSurfaceText text;
  // The control is only 3 pixels wide (5 to 8), so the pages have to be formed by the rule that at
  // least one character is taken.
  ASSERT_EQ(text.Create(1, nullptr, nullptr, RECT{5, 5, 8, 25}, Font(ui(), 0), nullptr, 0, 2, 0, 4, "WWW MMM"), 1);
  ASSERT_TRUE(text.IsPaged());
  for (int step = 0; step < 200; ++step) {
    ASSERT_TRUE(text.Step());
    EXPECT_GE(text.GetCurrentPage().count, 1);
    EXPECT_EQ(text.DrawStep(target, 0, 0, false), 1);
  }
  EXPECT_EQ(text.Draw(target, 0, 0, nullptr), 1);
  target->Release();
}

TEST_F(SurfaceTextTest, WrappedHeightCountsLinesAndSpacing) {
  const int height = ddcontrols::FontHeight(Font(ui(), 0));
  // With a height of 0 the expectations below could not tell one line from none.
  ASSERT_GT(height, 0);
  EXPECT_EQ(CalcWrappedTextHeight(Font(ui(), 0), "", 100, 5), 0);
  EXPECT_EQ(CalcWrappedTextHeight(Font(ui(), 0), "one", 100, 5), height);
  // The empty middle line counts in full: three line heights, but spacing only between lines, so
  // twice 5.
  EXPECT_EQ(CalcWrappedTextHeight(Font(ui(), 0), "one\n\nthree", 100, 5), 3 * height + 2 * 5);
}
