// Regions as rectangle lists: combining, testing points and rectangles,
// building from RGNDATA and handing a region to a window.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Recorder.h"

namespace {

// Checks region calls against answers known in advance: sampled points for each combining mode, a
// round trip through region data, malformed data, and a region handed to a window. The widest
// check combines many pairs of shapes and compares each result with one worked out pixel by pixel,
// for which helpers turn rectangle lists into regions, regions into pixel grids and grids back
// into regions. Rectangles are half-open throughout: their right and bottom edges lie outside.
struct CombineCase {
  const char* name;
  int mode;
  int complexity;
  std::vector<POINT> inside;
  std::vector<POINT> outside;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CombineCase.
void PrintTo(const CombineCase& c, std::ostream* out) { *out << c.name; }

// a = (0,0)-(20,20), b = (10,10)-(30,30)
const CombineCase kCombineCases[] = {
    {"And", RGN_AND, SIMPLEREGION, {{10, 10}, {19, 19}}, {{5, 5}, {25, 25}, {20, 20}}},
    {"Or", RGN_OR, COMPLEXREGION, {{5, 5}, {25, 25}, {15, 15}}, {{25, 5}, {5, 25}, {30, 30}}},
    {"Xor", RGN_XOR, COMPLEXREGION, {{5, 5}, {25, 25}}, {{15, 15}, {25, 5}}},
    {"Diff", RGN_DIFF, COMPLEXREGION, {{5, 5}, {15, 5}, {5, 15}}, {{15, 15}, {25, 25}}},
    {"Copy", RGN_COPY, SIMPLEREGION, {{0, 0}, {19, 19}}, {{20, 20}, {25, 25}}},
};

class Combine : public testing::TestWithParam<CombineCase> {};

}  // namespace

TEST_P(Combine, GivesTheSetOperationAndItsComplexity) {
  const CombineCase& c = GetParam();
  HRGN a = CreateRectRgn(0, 0, 20, 20);
  HRGN b = CreateRectRgn(10, 10, 30, 30);
  // CombineRgn replaces the contents of an existing region, so the destination has to be created
  // first, even if empty.
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  // The intersection is the single square (10,10)-(20,20), hence SIMPLEREGION; the union has an
  // outline that no one rectangle can describe, hence COMPLEXREGION.
  EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.complexity);
  for (POINT p : c.inside) EXPECT_TRUE(PtInRegion(out, p.x, p.y)) << p.x << "," << p.y;
  for (POINT p : c.outside) EXPECT_FALSE(PtInRegion(out, p.x, p.y)) << p.x << "," << p.y;
  for (HRGN r : {a, b, out}) EXPECT_TRUE(DeleteObject(r));
}

// The name becomes part of the test's name, so each must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, Combine, testing::ValuesIn(kCombineCases),
                         [](const testing::TestParamInfo<CombineCase>& info) { return info.param.name; });

class Regions : public usertest::RecordingCase {};

TEST_F(Regions, UnionsOfTouchingRectanglesMergeAndRoundTripThroughRegionData) {
  HRGN region = CreateRectRgn(0, 0, 10, 10);
  HRGN piece = CreateRectRgn(10, 0, 20, 10);
  // The destination is also a source here. The two squares join into (0,0)-(20,10), and the strip
  // added below extends that to (0,0)-(20,15); the result is simple only if both joins merge.
  CombineRgn(region, region, piece, RGN_OR);
  SetRectRgn(piece, 0, 10, 20, 15);
  EXPECT_EQ(CombineRgn(region, region, piece, RGN_OR), SIMPLEREGION);
  RECT box;
  GetRgnBox(region, &box);
  EXPECT_EQ(box.right, 20);
  EXPECT_EQ(box.bottom, 15);

  // The detached piece splits the region into bands: rows 0 to 5 hold two rectangles, rows 5 to 15
  // hold one, which gives the count of 3 below.
  SetRectRgn(piece, 30, 0, 40, 5);
  CombineRgn(region, region, piece, RGN_OR);
  // With no buffer the call returns the number of bytes needed.
  DWORD size = GetRegionData(region, 0, nullptr);
  std::vector<char> bytes(size);
  auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
  ASSERT_EQ(GetRegionData(region, size, data), size);
  EXPECT_EQ(data->rdh.nCount, 3u);
  HRGN copy = ExtCreateRegion(nullptr, size, data);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(EqualRgn(copy, region));
  // Overlaps the detached piece in (35,3)-(40,5). Moved right by 100, the region starts at x =
  // 100, beyond the probe's right edge of 50.
  RECT probe{35, 3, 50, 50};
  EXPECT_TRUE(RectInRegion(copy, &probe));
  OffsetRgn(copy, 100, 0);
  EXPECT_FALSE(RectInRegion(copy, &probe));
}

namespace {

// A region from a list of rectangles.
HRGN RegionOf(const std::vector<RECT>& rects) {
  // The caller owns the returned region; an empty list gives an empty one.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& r : rects) {
    HRGN piece = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    CombineRgn(region, region, piece, RGN_OR);
    DeleteObject(piece);
  }
  return region;
}

// Shapes must stay within this square, since pixels beyond it are never sampled.
constexpr int kSide = 40;

// Which pixels of 0..kSide a region holds.
std::vector<bool> PixelsOf(HRGN region) {
  std::vector<bool> pixels(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) pixels[y * kSide + x] = PtInRegion(region, x, y);
  return pixels;
}

// The set operation worked out pixel by pixel, built as one-pixel rows: the
// region every combination must equal, in pixels and in form.
HRGN PixelwiseCombine(const std::vector<bool>& a, const std::vector<bool>& b, int mode) {
  std::vector<RECT> rows;
  for (int y = 0; y < kSide; ++y) {
    int start = -1;
    // Runs one step past the last pixel, where `in` stays false, so that a run reaching the right
    // edge is closed too: a full row is pushed at x = 40 as 0 to 40.
    for (int x = 0; x <= kSide; ++x) {
      bool in = false;
      if (x < kSide) {
        bool inA = a[y * kSide + x], inB = b[y * kSide + x];
        in = mode == RGN_AND ? inA && inB : mode == RGN_OR ? inA || inB : mode == RGN_XOR ? inA != inB : inA && !inB;
      }
      if (in && start < 0) start = x;
      if (!in && start >= 0) {
        rows.push_back(RECT{start, y, x, y + 1});
        start = -1;
      }
    }
  }
  return RegionOf(rows);
}

}  // namespace

TEST_F(Regions, EveryCombinationOfShapesAndClipsEqualsThePixelwiseResult) {
  // Clips by a covering rectangle, by the region itself, by nothing and by a
  // single rectangle take shortcuts; each must equal the general answer.
  const std::vector<std::pair<const char*, std::vector<RECT>>> shapes = {
      {"empty", {}},
      {"rectangle", {{5, 5, 25, 20}}},
      {"L", {{5, 5, 15, 30}, {5, 20, 30, 30}}},
      {"ring", {{5, 5, 30, 10}, {5, 10, 10, 25}, {25, 10, 30, 25}, {5, 25, 30, 30}}},
      {"covering", {{0, 0, 40, 40}}},
      {"inner", {{12, 12, 20, 18}}},
      {"disjoint", {{32, 32, 38, 38}}},
      // Clipped to the left strip its rows become one band.
      {"steps", {{5, 5, 15, 10}, {5, 10, 20, 15}, {5, 15, 25, 20}, {30, 15, 35, 20}}},
      {"left strip", {{0, 0, 12, 40}}},
      {"middle rows", {{8, 7, 33, 17}}},
  };
  std::vector<HRGN> regions;
  std::vector<std::vector<bool>> pixels;
  for (const auto& shape : shapes) {
    regions.push_back(RegionOf(shape.second));
    pixels.push_back(PixelsOf(regions.back()));
  }
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  for (size_t a = 0; a < shapes.size(); ++a) {
    for (size_t b = 0; b < shapes.size(); ++b) {
      for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
        // a == b: a region combined with itself.
        ASSERT_NE(CombineRgn(out, regions[a], regions[b], mode), ERROR);
        HRGN expected = PixelwiseCombine(pixels[a], pixels[b], mode);
        EXPECT_TRUE(EqualRgn(out, expected)) << shapes[a].first << " " << mode << " " << shapes[b].first;
        DeleteObject(expected);
      }
    }
  }
  for (HRGN r : regions) DeleteObject(r);
  DeleteObject(out);
}

TEST_F(Regions, ExtCreateRegionRejectsDataThatDoesNotHoldItsRectangles) {
  std::vector<char> bytes(sizeof(RGNDATAHEADER) + 2 * sizeof(RECT));
  auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
  data->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 2, 0, {}};
  EXPECT_TRUE(ExtCreateRegion(nullptr, static_cast<DWORD>(bytes.size()), data));
  data->rdh.nCount = 3;  // claims more than it carries
  EXPECT_FALSE(ExtCreateRegion(nullptr, static_cast<DWORD>(bytes.size()), data));
  // Multiplied by 16 bytes a rectangle and added to the 32-byte header, this count wraps to 16 in
  // 32-bit arithmetic, which would seem to fit the 64 bytes given.
  data->rdh.nCount = 0xFFFFFFFF;
  EXPECT_FALSE(ExtCreateRegion(nullptr, static_cast<DWORD>(bytes.size()), data));
  // A count that fits again, leaving the type as the reason to refuse.
  data->rdh.nCount = 1;
  data->rdh.iType = 2;
  EXPECT_FALSE(ExtCreateRegion(nullptr, static_cast<DWORD>(bytes.size()), data));
  EXPECT_FALSE(ExtCreateRegion(nullptr, 8, data));
}

TEST_F(Regions, AWindowTakesOverTheRegionItIsGiven) {
  usertest::RegisterRecordingClass("Recorder");
  HWND window = usertest::MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HRGN shape = CreateRectRgn(0, 0, 50, 50);
  // On success the system owns the region, so the test must not use or delete the handle as its
  // own afterwards.
  ASSERT_TRUE(SetWindowRgn(window, shape, TRUE));
  EXPECT_FALSE(DeleteObject(shape));  // the handle went with the region
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(window, copy), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(copy, 49, 49));
  // The point is inside the window's rectangle but outside its region, so the hit test passes
  // through.
  EXPECT_EQ(WindowFromPoint(POINT{75, 75}), nullptr);
  EXPECT_EQ(WindowFromPoint(POINT{25, 25}), window);
  // A null region removes the shape, and the whole rectangle can be hit again.
  SetWindowRgn(window, nullptr, FALSE);
  EXPECT_EQ(WindowFromPoint(POINT{75, 75}), window);
}
