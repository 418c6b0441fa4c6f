// A window's quick introduction: pages found by control, walked as the
// tour's Back and Continue do past unavailable pages, and the arrow's tip
// taken from a control's mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/intro/Intro.h"
#include "skins/masks/Mask.h"

namespace {

// Pages named by availability: 'a' available, 'u' unavailable.
void FillIntro(CIntro& intro, const std::string& pages) {
  // Ids count up from 0, so each page's control id equals its index in the introduction.
  int id = 0;
  for (char kind : pages) {
    auto page = std::make_unique<CIntroPage>(id++, "page");
    page->SetAvailable(kind == 'a');
    intro.AddPage(std::move(page));
  }
}

}  // namespace

TEST(IntroPages, BackAndContinueSkipUnavailablePages) {
  struct Case {
    const char* name;
    const char* pages;
    int from;
    int back;
    int next;
    bool canContinue;
  };
  // In "auua" the only available pages are 0 and 3, so Continue from 0 lands on 3 and Back from 3
  // lands on 0. When nothing available lies ahead, NextPage still runs on to the last page: from 1
  // in "aauu" it gives 3, an unavailable page. HasNextAvailable is what tells that case apart.
  const Case cases[] = {
      {"the first page goes back to itself", "aaa", 0, 0, 1, true},
      {"unavailable pages are skipped forward", "auua", 0, 0, 3, true},
      {"unavailable pages are skipped back", "auua", 3, 0, 3, false},
      {"with only unavailable pages ahead Continue stops", "aauu", 1, 0, 3, false},
      {"with only unavailable pages behind Back goes to page 0", "uuaa", 2, 0, 3, true},
      {"the last page", "aaa", 2, 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CIntro intro;
    FillIntro(intro, c.pages);
    EXPECT_EQ(intro.PreviousPage(c.from), c.back);
    EXPECT_EQ(intro.NextPage(c.from), c.next);
    EXPECT_EQ(intro.HasNextAvailable(c.from), c.canContinue);
  }
  CIntro unavailable;
  FillIntro(unavailable, "uua");
  EXPECT_EQ(unavailable.FirstAvailablePage(), 2);
  CIntro empty;
  EXPECT_EQ(empty.FirstAvailablePage(), -1);
  EXPECT_EQ(empty.GetPage(0), nullptr);
}

TEST(IntroPages, PagesAreInsertedOrAppendedAndFoundByTheirControl) {
  // "play" goes in at index 1 and pushes "menu" to 2; index 99 lies past the end, so "again" is
  // appended as page 3. Control 13 then has pages 2 and 3, and the search returns the lower one.
  CIntro intro;
  intro.AddPage(std::make_unique<CIntroPage>(-1, "first"));
  intro.AddPage(std::make_unique<CIntroPage>(13, "menu"));
  intro.AddPage(std::make_unique<CIntroPage>(0, "play"), 1);
  intro.AddPage(std::make_unique<CIntroPage>(13, "again"), 99);
  ASSERT_EQ(intro.GetPageCount(), 4);
  EXPECT_EQ(intro.GetPage(1)->GetText(), "play");
  EXPECT_EQ(intro.FindPage(13), 2) << "the first page of the control";
  EXPECT_EQ(intro.FindPage(-1), 0);
  EXPECT_EQ(intro.FindPage(77), -1);
}

TEST(IntroPages, TheArrowTipLiesOnTheMasksFirstPixelUpTheDiagonal) {
  struct Case {
    const char* name;
    std::vector<const char*> rows;  // '#' inside
    POINT point;
  };
  // The search starts at the lower-left pixel and goes one right and one up at a time. In the
  // round button (0, 3) is outside and (1, 2) is the first hit; in the tall rectangle (0, 4)
  // misses and (1, 3) hits. The point is relative to the mask, and -1, -1 means none was found.
  const Case cases[] = {
      {"a full mask: its lower-left pixel", {"###", "###", "###"}, {0, 2}},
      {"a round button: the first pixel in from the corner", {".##.", "####", "####", ".##."}, {1, 2}},
      {"a diagonal that meets nothing: none", {"#..", "...", "..#"}, {-1, -1}},
      {"a wide rectangle: the diagonal leaves at the top", {".....#", "......"}, {-1, -1}},
      {"a tall rectangle: the diagonal leaves at the right", {"..", "..", "..", ".#", ".."}, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int height = static_cast<int>(c.rows.size());
    const int width = static_cast<int>(std::strlen(c.rows[0]));
    CMask mask;
    mask.Create(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) mask.GetBytes()[y * width + x] = c.rows[static_cast<size_t>(y)][x] == '#';
    CIntroPage page(5, "button");
    const RECT rect{40, 10, 40 + width, 10 + height};
    page.SetTargetFromMask(rect, &mask);
    EXPECT_EQ(page.GetArrowPoint().x, c.point.x);
    EXPECT_EQ(page.GetArrowPoint().y, c.point.y);
    const POINT tip = page.GetArrowTip();
    // The tip lies one pixel left of and one below the found pixel, in the rectangle's
    // coordinates: point (1, 2) gives (40, 13). Without a point it falls back to just outside the
    // lower-left corner, the same place a hit on the lower-left pixel gives.
    const POINT expected = c.point.x == -1 ? POINT{39, rect.bottom} : POINT{40 + c.point.x - 1, 10 + c.point.y + 1};
    EXPECT_EQ(tip.x, expected.x);
    EXPECT_EQ(tip.y, expected.y);
  }

  // A mask smaller than the rectangle: nothing beyond its edges is inside.
  CMask small;
  // The walk starts at (0, 3), a row the 3 x 3 mask does not have, and must count that as outside
  // instead of reading past the nine bytes. The next pixel, (1, 2), is the hit.
  small.Create(3, 3);
  std::fill(small.GetBytes(), small.GetBytes() + 9, BYTE{1});
  CIntroPage page(5, "button");
  page.SetTargetFromMask(RECT{0, 0, 4, 4}, &small);
  EXPECT_EQ(page.GetArrowPoint().x, 1);
  EXPECT_EQ(page.GetArrowPoint().y, 2);
  page.ClearTarget();
  EXPECT_FALSE(page.HasTarget());
}
