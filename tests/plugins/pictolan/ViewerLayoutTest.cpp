// The image player's layout as tables: the image area's height at the
// viewer's width, one or two bar rows, the picture's place on a full
// screen, byte sizes and the loading text.
#include <gtest/gtest.h>

#include "plugins/pictolan/ViewerLayout.h"

namespace {

using namespace pictolan;

// The expected height is 320 * height / width, rounded down: 100 x 50 gives 160, and 3 x 1 gives
// 320 / 3 = 106.
TEST(ViewerLayout, TheImageAreaIsThePictureScaledToTheViewersWidth) {
  struct Case {
    DWORD width, height;
    int expected;
    const char* why;
  };
  const Case cases[] = {
      {640, 480, 240, "halved"},
      {100, 50, 160, "enlarged"},
      {320, 77, 77, "a picture of the viewer's width keeps its height"},
      {1600, 1200, 240, "a large photograph"},
      {3, 1, 106, "integer division"},
      {65535, 65535, 320, "no overflow of the product"},
  };
  for (const Case& c : cases) EXPECT_EQ(ImageAreaHeight(c.width, c.height), c.expected) << c.why;
}

// The measures are the button's width and height, then the label's. The button sits at the right
// edge: 140 wide, it starts at 320 - 140 = 180.
TEST(ViewerLayout, TheBarTakesTwoRowsOnlyWhenLabelAndButtonDoNotFitSideBySide) {
  struct Case {
    BarMeasures bar;
    bool twoRows;
    int barHeight;
    RECT button, label;
    const char* why;
  };
  // Side by side, the label ends 2 pixels before the button and the lower of the two is centred:
  // 14 in a row of 20 starts at 3. In two rows the label gets the full width, 5 pixels below the
  // button, so the bar is 20 + 5 + 14 = 39 high. The gap stays even for an empty label, giving 25.
  const Case cases[] = {
      {{140, 20, 200, 14}, true, 39, {180, 0, 320, 20}, {0, 25, 320, 39}, "340 > 320: label below the button"},
      {{140, 20, 180, 14}, false, 20, {180, 0, 320, 20}, {0, 3, 178, 17}, "exactly 320 stays one row"},
      {{140, 12, 100, 18}, false, 18, {180, 3, 320, 15}, {0, 0, 178, 18}, "the taller label sets the height"},
      {{400, 20, 0, 0}, true, 25, {0, 0, 320, 20}, {0, 25, 320, 25}, "a button wider than the viewer starts at 0"},
  };
  for (const Case& c : cases) {
    const WindowLayout layout = ComputeWindowLayout(c.bar, 240);
    EXPECT_EQ(layout.twoRows, c.twoRows) << c.why;
    EXPECT_EQ(layout.barHeight, c.barHeight) << c.why;
    EXPECT_EQ(layout.button.left, c.button.left) << c.why;
    EXPECT_EQ(layout.button.top, c.button.top) << c.why;
    EXPECT_EQ(layout.button.right, c.button.right) << c.why;
    EXPECT_EQ(layout.button.bottom, c.button.bottom) << c.why;
    EXPECT_EQ(layout.label.left, c.label.left) << c.why;
    EXPECT_EQ(layout.label.top, c.label.top) << c.why;
    EXPECT_EQ(layout.label.right, c.label.right) << c.why;
    EXPECT_EQ(layout.label.bottom, c.label.bottom) << c.why;
    EXPECT_EQ(layout.imageArea.top, c.barHeight) << c.why;
    EXPECT_EQ(layout.content.bottom, c.barHeight + 240) << c.why;
  }
  // A height of -1 stands for a picture that is still loading; the fixed loading height then takes
  // the place of the image's.
  const WindowLayout loading = ComputeWindowLayout({140, 20, 180, 14}, -1);
  EXPECT_EQ(loading.content.bottom, 20 + kLoadingAreaHeight) << "while loading the area is 100 high";
}

TEST(ViewerLayout, AFullScreenPictureKeepsItsAspectCentredOnBlack) {
  struct Case {
    DWORD width, height;
    RECT expected;
    const char* why;
  };
  // One side fills the screen and the other is scaled and rounded down. For 400 x 1000 the width
  // is 768 * 400 / 1000 = 307, and the left edge (1024 - 307) / 2 = 358. The 4 x 3 row shows that
  // small pictures are enlarged too.
  const Case cases[] = {
      {400, 1000, {358, 0, 665, 768}, "tall: 307 x 768 at x 358"},
      {2000, 500, {0, 256, 1024, 512}, "wide: 1024 x 256 at y 256"},
      {1024, 768, {0, 0, 1024, 768}, "the screen's own aspect fills it"},
      {4, 3, {0, 0, 1024, 768}, "equal aspects take the width"},
  };
  for (const Case& c : cases) {
    const RECT place = FitIntoScreen(1024, 768, c.width, c.height);
    EXPECT_EQ(place.left, c.expected.left) << c.why;
    EXPECT_EQ(place.top, c.expected.top) << c.why;
    EXPECT_EQ(place.right, c.expected.right) << c.why;
    EXPECT_EQ(place.bottom, c.expected.bottom) << c.why;
  }
}

TEST(ViewerLayout, ByteSizesCountKilobytesUpToTerabytes) {
  constexpr ULONGLONG KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024, TiB = GiB * 1024;
  struct Case {
    ULONGLONG bytes;
    bool oneDecimal;
    const char* expected;
  };
  // Below 1 KB the whole-number form rounds down to 0. Terabytes are the last unit, so larger
  // sizes just grow in number: all 64 bits set is one byte short of 2^64, and 2^64 / 2^40 =
  // 16777216.
  const Case cases[] = {
      {1023, false, "0 KB"},       {512 * KiB, true, "512.0 KB"}, {1023 * KiB, false, "1023 KB"},
      {MiB, false, "1 MB"},        {5 * GiB, false, "5 GB"},      {TiB, false, "1 TB"},
      {2048 * TiB, false, "2048 TB"}, {~0ULL, true, "16777216.0 TB"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatByteSize(c.bytes, c.oneDecimal), c.expected) << c.bytes;
}

TEST(ViewerLayout, TheLoadingTextShowsThePercentageOnlyWithAKnownLength) {
  EXPECT_EQ(LoadingText(512 * 1024, 1024 * 1024), "loading... 50.0 % [512.0 KB]");
  EXPECT_EQ(LoadingText(512 * 1024, ~0ULL), "loading... 512.0 KB") << "all bits set: no length";
  // A length of 0 counts as unknown too, so no percentage is worked out from it.
  EXPECT_EQ(LoadingText(0, 0), "loading... 0.0 KB");
}

}  // namespace
