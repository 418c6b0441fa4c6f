// Masks turned into rectangles and regions: the decomposition's exact
// output on small shapes, its properties on random masks, and region
// building in chunks and one rectangle at a time.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <twlwin/testing_gdi.h>

#include "display/regions/RegionCreator.h"
#include "foundation/appcore/StepTiming.h"
#include "skins/masks/Mask.h"

namespace {

// Draws masks from small predicates, cuts them into rectangles and builds window regions from
// those, checking each stage against the mask itself. Small shapes pin the exact rectangles and
// their order, while random masks check what must hold for any shape: full cover, no overlap,
// sorted output. The region tests then cover the results without a region, the fallbacks when the
// system refuses region data, and the timing around the call. Regions that are returned belong to
// the caller, so the tests delete them.
std::unique_ptr<CMask> MakeMask(int width, int height, bool (*inside)(int x, int y)) {
  auto mask = std::make_unique<CMask>();
  mask->Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) mask->GetBytes()[y * width + x] = inside(x, y) ? 1 : 0;
  return mask;
}

// The rectangles are returned by value because the creator that holds them ends with this
// function.
std::vector<RECT> Decompose(const CMask& mask) {
  CRegionCreator creator;
  creator.Decompose(mask);
  return creator.GetRects();
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const std::vector<RECT>& rects) {
  std::string text;
  for (const RECT& r : rects) {
    text += '(';
    text += std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
            std::to_string(r.bottom) + ")";
  }
  return text;
}

// Every inside pixel is covered exactly once, no outside pixel at all.
void ExpectExactDisjointCover(const CMask& mask, const std::vector<RECT>& rects) {
  // One counter per pixel: 0 on an inside pixel shows a gap, 2 an overlap, and 1 on an outside
  // pixel a spill.
  std::vector<int> cover(static_cast<size_t>(mask.GetWidth()) * mask.GetHeight(), 0);
  for (const RECT& r : rects) {
    ASSERT_TRUE(r.left < r.right && r.top < r.bottom) << "empty rectangle " << Describe({r});
    // The bounds are checked before the counting loop, as a rectangle outside the mask would write
    // past the counters.
    ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= mask.GetWidth() && r.bottom <= mask.GetHeight());
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) ++cover[y * mask.GetWidth() + x];
  }
  for (int y = 0; y < mask.GetHeight(); ++y)
    for (int x = 0; x < mask.GetWidth(); ++x)
      ASSERT_EQ(cover[y * mask.GetWidth() + x], mask.IsInside(x, y) ? 1 : 0) << "pixel " << x << "," << y;
}

// The first call, without a buffer, only asks for the size in bytes; the second fills a buffer of
// that size. The rectangles follow the header, and nCount says how many there are.
std::vector<RECT> RegionRects(HRGN region) {
  const DWORD size = GetRegionData(region, 0, nullptr);
  std::vector<BYTE> data(size);
  auto* header = reinterpret_cast<RGNDATA*>(data.data());
  EXPECT_EQ(GetRegionData(region, size, header), size);
  std::vector<RECT> rects(header->rdh.nCount);
  std::memcpy(rects.data(), header->Buffer, rects.size() * sizeof(RECT));
  return rects;
}

}  // namespace

// Neighbouring columns with the same content form one strip, and each run of inside pixels in a
// strip becomes a rectangle. In the cut corner, columns 0 to 9 are inside from row 10 on and
// columns 10 to 99 throughout, which gives two rectangles. In the ring, columns 1 to 4 have runs
// only at rows 0 and 5.
TEST(RegionCreator, DecompositionOfSmallShapes) {
  struct Case {
    const char* name;
    int width, height;
    bool (*inside)(int x, int y);
    std::vector<RECT> expected;
  } cases[] = {
      {"a cut top-left corner gives the mixed columns' block, then the full run", 100, 50,
       [](int x, int y) { return !(x < 10 && y < 10); },
       {{0, 10, 10, 50}, {10, 0, 100, 50}}},
      {"two separate vertical bars give one rectangle each", 30, 20,
       [](int x, int) { return (x >= 3 && x < 8) || (x >= 20 && x < 25); },
       {{3, 0, 8, 20}, {20, 0, 25, 20}}},
      {"a solid mask is one rectangle", 7, 5, [](int, int) { return true; }, {{0, 0, 7, 5}}},
      {"an empty mask has none", 7, 5, [](int, int) { return false; }, {}},
      {"a ring splits into its side columns and the rows of its middle columns", 6, 6,
       [](int x, int y) { return x == 0 || x == 5 || y == 0 || y == 5; },
       {{0, 0, 1, 6}, {1, 0, 5, 1}, {1, 5, 5, 6}, {5, 0, 6, 6}}},
  };
  for (const Case& c : cases) {
    const auto mask = MakeMask(c.width, c.height, c.inside);
    const std::vector<RECT> rects = Decompose(*mask);
    ASSERT_EQ(rects.size(), c.expected.size()) << c.name << ": " << Describe(rects);
    for (size_t i = 0; i < rects.size(); ++i) EXPECT_TRUE(SameRect(rects[i], c.expected[i])) << c.name << ": " << Describe(rects);
  }
}

TEST(RegionCreator, RandomMasksAreCoveredExactlyByDisjointSortedRectangles) {
  // A fixed seed makes the 60 masks the same on every run, so a failure can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 60; ++round) {
    const int width = 1 + static_cast<int>(random() % 40);
    const int height = 1 + static_cast<int>(random() % 40);
    // The density runs from 0 to 100, so both an empty and a completely filled mask can come up.
    const unsigned density = random() % 101;
    CMask mask;
    mask.Create(width, height);
    // Inside pixels get any value from 1 to 255, so code that compares with 1 instead of testing
    // for nonzero fails here.
    for (int i = 0; i < width * height; ++i) mask.GetBytes()[i] = (random() % 100) < density ? 1 + random() % 255 : 0;
    const std::vector<RECT> rects = Decompose(mask);
    ExpectExactDisjointCover(mask, rects);
    for (size_t i = 1; i < rects.size(); ++i) {
      const RECT& a = rects[i - 1];
      const RECT& b = rects[i];
      // The order is strict, by left edge and then by top, so a repeated rectangle fails as well.
      EXPECT_TRUE(a.left < b.left || (a.left == b.left && a.top < b.top)) << "not sorted: " << Describe({a, b});
    }
  }
}

TEST(CreateRegionFromMask, NoRegionForNoMaskAnEmptyOrASolidMask) {
  // Starts with a handle that is not null, to prove that the call writes null itself. Success with
  // a null region means no shape is needed, and the caller cannot tell a solid mask from an empty
  // one by it.
  HRGN region = reinterpret_cast<HRGN>(1);
  EXPECT_TRUE(CreateRegionFromMask(&region, nullptr));
  EXPECT_EQ(region, nullptr);
  const auto solid = MakeMask(9, 4, [](int, int) { return true; });
  EXPECT_TRUE(CreateRegionFromMask(&region, solid.get()));
  EXPECT_EQ(region, nullptr);
  const auto empty = MakeMask(9, 4, [](int, int) { return false; });
  EXPECT_TRUE(CreateRegionFromMask(&region, empty.get()));
  EXPECT_EQ(region, nullptr);
}

TEST(CreateRegionFromMask, OneBlockInsideATransparentOutlineIsARegion) {
  // The block covers columns 1 to 7 and rows 1 to 4. It is a single rectangle like a solid mask,
  // but smaller than the mask, so it must not be taken for the case that needs no region.
  const auto framed = MakeMask(9, 6, [](int x, int y) { return x > 0 && y > 0 && x < 8 && y < 5; });
  HRGN region = nullptr;
  ASSERT_TRUE(CreateRegionFromMask(&region, framed.get()));
  ASSERT_NE(region, nullptr) << "the outline must stay transparent";
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 1, 1));
  EXPECT_FALSE(PtInRegion(region, 8, 3));
  DeleteObject(region);
}

TEST(CreateRegionFromMask, RegionHoldsExactlyTheMaskPixels) {
  const auto mask = MakeMask(100, 50, [](int x, int y) { return !(x < 10 && y < 10); });
  HRGN region = nullptr;
  ASSERT_TRUE(CreateRegionFromMask(&region, mask.get()));
  ASSERT_NE(region, nullptr);
  // The loops go one pixel beyond each edge to catch a region that is too large. The range test
  // comes first so that IsInside is not asked about pixels outside the mask.
  for (int y = -1; y <= 50; ++y)
    for (int x = -1; x <= 100; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < 100 && y < 50 && mask->IsInside(x, y);
      ASSERT_EQ(PtInRegion(region, x, y) != FALSE, inside) << x << "," << y;
    }
  DeleteObject(region);
}

// A checkerboard of 2 x 2 cells over 260 x 128 pixels: 130 strips of two
// identical columns, each cut into 32 rectangles, 4160 in all, more than
// one chunk holds.
TEST(CreateRegionFromMask, LargeMasksBuildInChunksAndOneByOneWhenRegionDataFails) {
  const auto mask = MakeMask(260, 128, [](int x, int y) { return (x / 2 + y / 2) % 2 == 0; });
  // Makes sure the shape really needs more than one chunk; otherwise the limit set next would
  // never be reached.
  ASSERT_GT(Decompose(*mask).size(), CRegionCreator::kChunkSize);

  // Region data larger than a chunk fails, as it may on Windows.
  TwlTestLimitExtCreateRegion(CRegionCreator::kChunkSize);
  HRGN chunked = nullptr;
  ASSERT_TRUE(CreateRegionFromMask(&chunked, mask.get()));
  ASSERT_NE(chunked, nullptr);

  // Every region data block fails: one rectangle at a time.
  TwlTestLimitExtCreateRegion(0);
  HRGN oneByOne = nullptr;
  ASSERT_TRUE(CreateRegionFromMask(&oneByOne, mask.get()));
  ASSERT_NE(oneByOne, nullptr);
  // The limit outlives this test's calls, so it is lifted again for whatever runs later.
  TwlTestLimitExtCreateRegion(0xFFFFFFFF);

  EXPECT_TRUE(EqualRgn(chunked, oneByOne));
  // Equal regions could still both be wrong, so one is compared with the mask too. Cover is
  // checked instead of the list, since the system may store the area in other rectangles than it
  // was given.
  ExpectExactDisjointCover(*mask, RegionRects(chunked));
  DeleteObject(chunked);
  DeleteObject(oneByOne);
}

namespace {

// A step timer that writes down what it was asked.
class RecordingTimer : public CStepTimer {
 public:
  void BeginTiming() override { calls.push_back("begin"); }
  void EndTiming(const char* label) override { calls.push_back(std::string("end ") + label); }
  std::vector<std::string> calls;
};

}  // namespace

TEST(CreateRegionFromMask, IsOneTimedStepOnEveryWayOutOnTheTimedThreadOnly) {
  RecordingTimer timer;
  // The timer is set for the calling thread, which is why the same call made from another thread
  // below must leave no entry.
  SetStepTimer(&timer);
  const auto solid = MakeMask(9, 4, [](int, int) { return true; });
  const auto notched = MakeMask(9, 4, [](int x, int y) { return x > 2 || y > 1; });
  HRGN region = nullptr;
  EXPECT_TRUE(CreateRegionFromMask(&region, nullptr));
  EXPECT_TRUE(CreateRegionFromMask(&region, solid.get()));
  ASSERT_TRUE(CreateRegionFromMask(&region, notched.get()));
  ASSERT_NE(region, nullptr);
  DeleteObject(region);
  // The thread is joined before the calls are read, so its call has finished by then and an entry
  // it wrongly made would show.
  std::thread([&] {
    HRGN other = nullptr;
    EXPECT_TRUE(CreateRegionFromMask(&other, notched.get()));
    DeleteObject(other);
  }).join();
  // The timer is a local object, so it is taken out of use before it goes out of scope.
  SetStepTimer(nullptr);
  const std::vector<std::string> step = {"begin", "end create region from mask"};
  std::vector<std::string> expected;
  // Three steps for four calls: the null mask, the solid one and the notched one on this thread.
  // The early returns must also end their step, or a "begin" would stand without its "end".
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), step.begin(), step.end());
  EXPECT_EQ(timer.calls, expected) << "no mask, a solid mask and a region; the other thread untimed";
}
