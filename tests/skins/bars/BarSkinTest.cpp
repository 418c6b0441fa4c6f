// Bar descriptions in their compiled form, and the points of their
// scripts checked as a folder load checks them.
#include <gtest/gtest.h>

#include "foundation/bitmaps/DIBitmap.h"
#include "skins/bars/BarConnector.h"
#include "skins/bars/BarScript.h"
#include "skins/bars/BarSkin.h"
#include "skins/masks/Mask.h"
#include "skins/support/SkinTestSupport.h"

using namespace skintest;

namespace {

// Sixteen bytes: position first, then size. One case cuts off the last byte to get a chunk that is
// too short.
std::string Brmc(int x, int y, int w, int h) { return Bytes().I32(x).I32(y).I32(w).I32(h).str(); }
// The leading number counts what follows it: eight 32-bit fields, which are 32 bytes, and four
// bytes for each pixel. A 4 x 3 picture gives 32 + 48 = 80.
std::string Picture(DWORD width, DWORD height) {
  return Bytes().U32(32 + width * height * 4).U32(0).U32(width).U32(height).U32(32).U32(0xFF).U32(0xFF00).U32(0xFF0000).U32(0)
      .Zeros(width * height * 4).str();
}
// A 4 x 3 mask whose left column is outside.
std::string Mask() {
  // The length 12 is given because the data starts with a zero byte; a string built from the bare
  // literal would end there and be empty.
  return Bytes().U32(4).U32(3).Raw(std::string("\0\1\1\1\0\1\1\1\0\1\1\1", 12)).str();
}
// Fill point and two way points joined by a line.
std::string Script(int fx, int fy, int x1, int y1, int x2, int y2) {
  // The count of 2 stands between the fill point and the way points. The closing 0 is the
  // connector code of a line with an angle of 0 degrees.
  return Bytes().I32(fx).I32(fy).U32(2).I32(x1).I32(y1).I32(x2).I32(y2).U32(0).str();
}

// The size handed over is that of the whole payload, so the chunks must fill it exactly as each
// case lays them out.
void Load(CBarSkin& bar, const std::string& payload) {
  BytesStream in(payload);
  bar.LoadCompiled(*in, static_cast<DWORD>(payload.size()));
}

}  // namespace

TEST(BarSkin, CompiledPayloadCases) {
  // The bar sits at (10,20), but script points are counted from its own corner: x runs from 0 to 3
  // and y from 0 to 2. That makes (3,1) valid and (4,1) outside.
  const std::string common = Bytes().Chunk("BRMC", Brmc(10, 20, 4, 3)).str();
  const std::string picture = Bytes().Chunk("BRBM", Picture(4, 3)).str();
  const std::string mask = Bytes().Chunk("BRMK", Mask()).str();
  const std::string script = Bytes().Chunk("BRST", Script(1, 1, 1, 1, 3, 1)).str();
  // BRMC must come first and just once, and a picture is required. The script may precede the
  // picture but not the mask, since its points are checked against the mask too. With the mask in
  // place column 0 is outside, so a fill point at (0,1) or a way point at (0,2) is refused even
  // though it lies in the rectangle.
  const struct {
    const char* name;
    std::string payload;
    bool loads;
  } cases[] = {
      {"only BRMC", common, false},
      {"rectangle and picture", common + picture, true},
      {"everything", common + picture + mask + script, true},
      {"BRST before BRBM", common + script + picture, true},
      {"BRMK after BRST", common + picture + script + mask, false},
      {"a picture one pixel narrower", common + Bytes().Chunk("BRBM", Picture(3, 3)).str(), false},
      {"a mask of another size", common + picture + Bytes().Chunk("BRMK", Bytes().U32(4).U32(2).Zeros(8)).str(), false},
      {"BRBM before BRMC", picture + common, false},
      {"a second BRMC", common + common + picture, false},
      {"a BRMC of 15 bytes", Bytes().Chunk("BRMC", Brmc(10, 20, 4, 3).substr(0, 15)).str() + picture, false},
      // The script's points must lie in the bar, as a folder load demands.
      {"a fill point outside the rectangle", common + picture + Bytes().Chunk("BRST", Script(4, 1, 1, 1, 3, 1)).str(), false},
      {"a way point outside the rectangle", common + picture + Bytes().Chunk("BRST", Script(1, 1, 1, -1, 3, 1)).str(), false},
      {"a fill point masked out", common + picture + mask + Bytes().Chunk("BRST", Script(0, 1, 1, 1, 3, 1)).str(), false},
      {"a way point masked out", common + picture + mask + Bytes().Chunk("BRST", Script(1, 1, 0, 2, 3, 1)).str(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bar for each case, so that nothing loaded by one row can make the next one pass.
    CBarSkin bar;
    if (c.loads) {
      Load(bar, c.payload);
      EXPECT_TRUE(bar.IsDefined());
      continue;
    }
    // Whatever is wrong with the payload, the error is the same one.
    ExpectError([&] { Load(bar, c.payload); }, kCorrupted);
    // After a failure the bar counts as undefined and holds no script, even where the rectangle
    // and picture before the bad chunk were good.
    EXPECT_FALSE(bar.IsDefined());
    EXPECT_EQ(bar.GetScript(), nullptr);
  }
}

TEST(BarSkin, SavedBarsReloadEqualWithTheirConnectorsInitialised) {
  CBarSkin bar;
  BytesStream in(Bytes().Chunk("BRMC", Brmc(10, 20, 4, 3)).Chunk("BRBM", Picture(4, 3)).str());
  bar.LoadCompiled(*in, static_cast<DWORD>(in->GetLength(true, nullptr)));
  CMemoryStream out;
  OpenWritable(out);
  bar.SaveCompiled(out);
  const std::string plain = StreamBytes(out);
  // Compared byte for byte: parts the bar does not have are left out of the output and not written
  // as empty chunks.
  EXPECT_EQ(plain, Bytes().Chunk("BRMC", Brmc(10, 20, 4, 3)).Chunk("BRBM", Picture(4, 3)).str())
      << "without mask and script only BRMC and BRBM";

  // The chunks stand in the order in which SaveCompiled writes them, as the final comparison
  // needs. The way points (1,2) and (3,2) avoid the masked column 0 and lie 2 apart, which is the
  // length expected of their connector.
  const std::string full = Bytes()
                               .Chunk("BRMC", Brmc(10, 20, 4, 3))
                               .Chunk("BRBM", Picture(4, 3))
                               .Chunk("BRMK", Mask())
                               .Chunk("BRST", Script(1, 1, 1, 2, 3, 2))
                               .str();
  CBarSkin read;
  BytesStream fullIn(full);
  read.LoadCompiled(*fullIn, static_cast<DWORD>(full.size()));
  // The script is used through this pointer next, so a missing one has to end the test here.
  ASSERT_NE(read.GetScript(), nullptr);
  // An initialised line connector knows its length.
  EXPECT_DOUBLE_EQ(read.GetScript()->GetConnector(0)->GetLength(), 2.0);
  CMemoryStream again;
  OpenWritable(again);
  read.SaveCompiled(again);
  // Loading and then saving changes no byte, so nothing worked out during the load, such as the
  // connector's length, leaks into the file.
  EXPECT_EQ(StreamBytes(again), full);
}
