// Pictures of a skin folder: found whatever the case of their names, the
// first that loads of several candidates; and the map operations that cut
// elements out of colour-coded pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/filesystem/FileSystem.h"
#include "skins/base/SkinBase.h"
#include "skins/base/SkinPointers.h"
#include "skins/masks/Mask.h"
#include "skins/support/SkinTestSupport.h"
#include "support/MadeFiles.h"
#include "support/TestPaths.h"

using namespace skintest;

TEST(PictureLookup, NamesAreMatchedWithoutRegardToCase) {
  RequireImageMagick();
  const std::string folder = twltest::MakeTempDir("lookup") + "/";
  // %O stands for the output path that MakeOnce is given. The file's name differs in case from the
  // parts asked for below, and so does its extension.
  ASSERT_EQ(twltest::MakeOnce("convert -size 7x3 xc:'#102030' BMP3:%O", folder + "mainwindownormal.BMP"), 0);
  CFileSystem disk;
  BitmapPtr picture(CSkinBase::LoadBitmap(disk, folder.c_str(), "", "MainWindow", "Normal"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetWidth(), 7u);
  // With a prefix that no file has, the answer is null and not an error: a missing picture is left
  // for the caller to judge.
  EXPECT_EQ(CSkinBase::LoadBitmap(disk, folder.c_str(), "Sm", "MainWindow", "Normal"), nullptr);
}

TEST(PictureLookup, FoldersAreSkippedAndAPictureThatLoadsWins) {
  RequireImageMagick();
  const std::string folder = twltest::MakeTempDir("candidates") + "/";
  // Three entries whose names differ in case alone, which needs a file system that tells case
  // apart: a folder, a file that is no picture, and a real one. Whichever order the directory
  // lists them in, the real picture has to be found.
  std::filesystem::create_directories(folder + "AuxWindow.bmp");
  twltest::WriteFile(folder + "auxwindow.bmp", "not a picture at all");
  ASSERT_EQ(twltest::MakeOnce("convert -size 4x4 xc:red BMP3:%O", folder + "AUXWINDOW.bmp"), 0);
  CFileSystem disk;
  BitmapPtr picture(CSkinBase::LoadBitmap(disk, folder.c_str(), "", "AuxWindow", ""));
  ASSERT_NE(picture, nullptr);
  // The width tells that the 4 x 4 picture was the one loaded.
  EXPECT_EQ(picture->GetWidth(), 4u);

  // Now a candidate exists but none loads. That is an error, unlike the null for a name that
  // matches nothing.
  std::filesystem::remove(folder + "AUXWINDOW.bmp");
  ExpectError([&] { BitmapPtr(CSkinBase::LoadBitmap(disk, folder.c_str(), "", "AuxWindow", "")); }, "");
}

// A few bytes of run-length data may claim gigabytes of pixels: a picture
// larger than any skin needs is refused before it is decoded, while one
// at the limits loads.
TEST(PictureLookup, PicturesLargerThanASkinNeedsAreRefusedUnread) {
  CFileSystem disk;
  const std::string folder = twltest::MakeTempDir("huge") + "/";
  struct Row {
    uint32_t width, height;
    bool loads;
  };
  // Both limits are tried from each side. 16385 x 1 breaks the side limit with few pixels; 4097 x
  // 4096 keeps to it but has 16781312 pixels, 4096 too many. 16384 x 1024 and 4096 x 4096 both
  // come to exactly 16777216 and load.
  const Row rows[] = {
      {20000, 20000, false},
      {16385, 1, false},
      {1, 16385, false},
      {4097, 4096, false},
      {16384, 1024, true},
      {4096, 4096, true},
  };
  for (const Row& row : rows) {
    const std::string size = std::to_string(row.width) + " x " + std::to_string(row.height);
    // Each row replaces the same file, so the name in the expected message stays the same while
    // the size changes.
    twltest::WriteFile(folder + "AuxWindow.bmp", RunLengthBMP(row.width, row.height));
    if (row.loads) {
      BitmapPtr picture(CSkinBase::LoadBitmap(disk, folder.c_str(), "", "AuxWindow", ""));
      ASSERT_NE(picture, nullptr) << size;
      EXPECT_EQ(picture->GetWidth(), row.width);
      continue;
    }
    // The BitmapPtr takes over the result, so a picture that loads against expectation is released
    // and not leaked.
    ExpectError([&] { BitmapPtr(CSkinBase::LoadBitmap(disk, folder.c_str(), "", "AuxWindow", "")); },
                "The bitmap 'AuxWindow.bmp' is too large for a skin (" + size +
                    " pixels; at most 16384 on a side and 16777216 pixels in all).");
  }
}

TEST(ColorMap, BoundsMasksAndCopies) {
  // 6 x 4 map: value 7 in an L shape, value 9 filling a rectangle.
  const DWORD map[4][6] = {
      {0, 7, 0, 0, 9, 9},
      {0, 7, 0, 0, 9, 9},
      {0, 7, 7, 0, 9, 9},
      {0, 0, 0, 0, 0, 0},
  };
  const DWORD* cells = &map[0][0];
  RECT bounds;
  // The 24 is the length of a row in bytes, six cells of four. Right and bottom lie one past the
  // last match: value 7 covers columns 1 to 2 and rows 0 to 2, giving (1,0) to (3,3).
  EXPECT_EQ(CSkinBase::FindColorBounds(&bounds, cells, 6, 4, 24, 7), 3);
  EXPECT_EQ(bounds.left, 1);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.right, 3);
  EXPECT_EQ(bounds.bottom, 3);
  // A value that does not occur gives a rectangle turned inside out, left 6 beyond right 1 and top
  // 4 beyond bottom 1, which callers can recognise as empty.
  CSkinBase::FindColorBounds(&bounds, cells, 6, 4, 24, 5);
  EXPECT_TRUE(bounds.left == 6 && bounds.top == 4 && bounds.right == 1 && bounds.bottom == 1) << "nowhere";

  std::unique_ptr<CMask> mask(CSkinBase::CreateMaskFromMap(cells, 24, RECT{1, 0, 3, 3}, 7));
  ASSERT_NE(mask, nullptr);
  // Row by row through the 2 x 3 rectangle, 1 where the cell is 7: the L has its left column in
  // all three rows and its right one just in the last.
  const BYTE expected[6] = {1, 0, 1, 0, 1, 1};
  EXPECT_TRUE(std::equal(expected, expected + 6, mask->GetBytes()));
  // A rectangle filled by its value needs no mask, so null here means that the whole rectangle
  // belongs to the element.
  EXPECT_EQ(CSkinBase::CreateMaskFromMap(cells, 24, RECT{4, 0, 6, 3}, 9), nullptr) << "entirely the value";
  // This is the very rectangle found above for the absent value 5, so the result of
  // FindColorBounds can be passed on unchecked.
  EXPECT_EQ(CSkinBase::CreateMaskFromMap(cells, 24, RECT{6, 4, 1, 1}, 5), nullptr) << "empty rectangle";

  CPixelFormat format;
  format.SetMasks(32, 0xFF, 0xFF00, 0xFF0000);
  CDIBitmap source;
  // Rows are stored from the bottom up, so map row y goes to storage row 3 - y: row 0 lands at
  // byte 72 and row 3 at byte 0.
  source.Create(6, 4, 0, format, false);  // bottom-up
  for (int y = 0; y < 4; ++y)
    std::memcpy(source.GetPixels() + (3 - y) * 24, map[y], 24);
  // Takes columns 1 to 4 of rows 1 and 2, which are 7 0 0 9 and 7 7 0 9 in the map.
  BitmapPtr copy(CSkinBase::CopyBitmapRect(source, RECT{1, 1, 5, 3}));
  ASSERT_EQ(copy->GetWidth(), 4u);
  ASSERT_EQ(copy->GetHeight(), 2u);
  EXPECT_TRUE(copy->IsTopDown());
  // The copy is top-down whatever the source was, so index 4 starts its second row.
  const DWORD* pixels = reinterpret_cast<const DWORD*>(copy->GetPixels());
  EXPECT_EQ(pixels[0], 7u);
  EXPECT_EQ(pixels[3], 9u);
  EXPECT_EQ(pixels[4], 7u);
  // This cell tells the two rows apart: it would be 0 if the copy had kept the source's bottom-up
  // order.
  EXPECT_EQ(pixels[5], 7u);
}
