// The four file types with the host's own table: their extensions, what
// each refuses without reading, the thread error a failure leaves, and the
// player's way through them, ending with a broken PNG's own reason.
#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "support/TestPaths.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/streams/StreamError.h"
#include "pluginhost/hostapi/HostApi.h"
#include "plugins/pictolan/pictures/PictureLoader.h"

namespace {

using picturetest::BytesStream;

const HostApiTable& TheHost() { return *GetHostApiTable(); }

std::string OnePixelPng() {
  picturetest::PngRecipe recipe;
  recipe.samples = {0};
  return picturetest::MakePng(recipe);
}

TEST(FileTypesTest, ExtensionsAndTypeTextsInThePlayersOrder) {
  const pictolan::ImageFileTypeList types = pictolan::MakeImageFileTypes(&TheHost());
  std::string listed;
  for (const auto& type : types) {
    listed += std::string(type->GetName()) + ":";
    for (INT i = 0; i < type->GetExtensionCount(); ++i) {
      listed += std::string(" ") + type->GetExtension(i).c_str() + "=" + type->GetTypeText(i).c_str();
    }
    listed += "\n";
  }
  EXPECT_EQ(listed,
            "BitmapFileType: bmp=Windows bitmap file gif=Compuserve bitmap file\n"
            "JpegFileType: jpg=JPEG image file jpeg=JPEG image file\n"
            "TiffFileType: tiff=TIFF image file tif=TIFF image file\n"
            "PngFileType: png=PNG image file\n");
}

TEST(FileTypesTest, MatchesExtensionSkipsOneDotAndIgnoresCase) {
  const pictolan::JpegFileType jpeg(&TheHost());
  const std::pair<const char*, bool> rows[] = {
      {"JPEG", true}, {".jpeg", true}, {"jpg", true}, {"jpe", false}, {"..jpg", false}, {"", false}, {".", false}};
  for (const auto& [extension, matches] : rows) EXPECT_EQ(jpeg.MatchesExtension(extension), matches) << extension;
}

TEST(FileTypesTest, TypesRefuseForeignExtensionsWithoutReading) {
  pictolan::BitmapFileType bitmaps(&TheHost());
  pictolan::PngFileType pngs(&TheHost());
  const std::string png = OnePixelPng();
  struct Row {
    pictolan::ImageFileType* type;
    const char* extension;
    bool loads;
  };
  const Row rows[] = {{&bitmaps, ".jpg", false}, {&pngs, ".PNG5", false}, {&pngs, ".PNG", true}, {&pngs, "", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.extension);
    BytesStream stream(png);
    CDIBitmap bitmap;
    TheHost().HOST_SetMiscError(HOST_MISC_NONE);
    EXPECT_EQ(row.type->Load(stream, row.extension, bitmap), row.loads);
    if (row.loads) continue;
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_EQ(TheHost().HOST_GetErrorType(), static_cast<DWORD>(HOST_ERROR_MISC));
    EXPECT_EQ(TheHost().HOST_GetErrorCode(), static_cast<DWORD>(HOST_MISC_UNSUPPORTED_FILE_FORMAT));
  }
}

// Gives the first `good` bytes, then throws a read error.
class FailingStream : public BytesStream {
 public:
  FailingStream(const std::string& bytes, DWORD good) : BytesStream(bytes), m_Good(good) {}
  DWORD Read(void* buffer, DWORD size) override {
    if (GetPosition() + size > m_Good) ThrowError<CStreamError>(CStreamError::kGenericRead);
    return BytesStream::Read(buffer, size);
  }

 private:
  DWORD m_Good;
};

TEST(FileTypesTest, AStreamErrorWhileABmpIsReadBecomesAStreamThreadError) {
  std::string bmp;
  picturetest::Shell("convert -size 8x8 xc:red BMP3:'" + picturetest::PicturePath("red.bmp") + "'");
  bmp = twltest::ReadFile(picturetest::PicturePath("red.bmp"));
  FailingStream stream(bmp, 60);
  pictolan::BitmapFileType bitmaps(&TheHost());
  CDIBitmap bitmap;
  EXPECT_FALSE(bitmaps.Load(stream, ".BMP", bitmap));
  EXPECT_EQ(TheHost().HOST_GetErrorType(), static_cast<DWORD>(HOST_ERROR_STREAM));
  EXPECT_EQ(TheHost().HOST_GetErrorCode(), static_cast<DWORD>(CStreamError::kGenericRead));
}

TEST(FileTypesTest, TheLoopTriesEveryTypeAndEndsWithUnsupportedFormat) {
  const pictolan::ImageFileTypeList types = pictolan::MakeImageFileTypes(&TheHost());
  // A PNG named .gif: the GIF reader runs out of data, then every other
  // type refuses.
  const std::string png = OnePixelPng();
  BytesStream stream(png);
  CDIBitmap bitmap;
  std::vector<std::string> refusals;
  const auto* loaded = pictolan::LoadPictureWithTypes(
      types, stream, "/pictures/x.y/picture.gif", bitmap, nullptr, TheHost(),
      [&](const pictolan::ImageFileType& type) {
        refusals.push_back(std::string(type.GetName()) + " " + std::to_string(TheHost().HOST_GetErrorType()));
      });
  EXPECT_EQ(loaded, nullptr);
  EXPECT_EQ(refusals, (std::vector<std::string>{"BitmapFileType 4", "JpegFileType 7", "TiffFileType 7", "PngFileType 7"}));
  EXPECT_EQ(TheHost().HOST_GetErrorType(), static_cast<DWORD>(HOST_ERROR_MISC));
  EXPECT_EQ(TheHost().HOST_GetErrorCode(), static_cast<DWORD>(HOST_MISC_UNSUPPORTED_FILE_FORMAT));

  // The same bytes named .png: read by the last type, from the stream's start.
  stream.Seek(5, kSeekFromStart, nullptr);
  loaded = pictolan::LoadPictureWithTypes(types, stream, "picture.png", bitmap, nullptr, TheHost());
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->GetName(), "PngFileType");
  EXPECT_EQ(pictolan::PictureExtension("a.b/c"), ".b/c");
  EXPECT_EQ(pictolan::PictureExtension("noextension"), "");
}

// The PNG's chunks again, its image data cut into `pieces` IDAT chunks,
// with the checksum of the `nth` chunk of type `broken` (counted from 1)
// made wrong.
std::string RechunkedPng(const std::string& png, int pieces, const std::string& broken, int nth) {
  struct Chunk {
    std::string type, data;
  };
  std::vector<Chunk> chunks;
  std::string image;
  for (size_t at = 8; at + 12 <= png.size();) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.data() + at);
    const size_t length = size_t{bytes[0]} << 24 | size_t{bytes[1]} << 16 | size_t{bytes[2]} << 8 | bytes[3];
    Chunk chunk{png.substr(at + 4, 4), png.substr(at + 8, length)};
    at += 12 + length;
    if (chunk.type != "IDAT") {
      chunks.push_back(chunk);
    } else if (image.empty()) {
      chunks.push_back({"IDAT", ""});  // where the pieces go
      image = chunk.data;
    } else {
      image += chunk.data;
    }
  }
  std::string out = png.substr(0, 8);
  int seen = 0;
  const auto put = [&](const std::string& type, const std::string& data) {
    const uint32_t length = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(length >> shift);
    const std::string body = type + data;
    uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
    if (type == broken && ++seen == nth) crc ^= 1;
    out += body;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(crc >> shift);
  };
  for (const Chunk& chunk : chunks) {
    if (chunk.type != "IDAT") {
      put(chunk.type, chunk.data);
      continue;
    }
    const size_t share = (image.size() + pieces - 1) / pieces;
    for (size_t at = 0; at < image.size(); at += share) put("IDAT", image.substr(at, share));
  }
  return out;
}

// A PNG the PNG type knows as its own but cannot decode ends the player's
// tries with the PNG reader's reason, not "unsupported file format"; one
// too short to be known stays unsupported.
TEST(FileTypesTest, ABrokenPngEndsWithThePngReadersReason) {
  const pictolan::ImageFileTypeList types = pictolan::MakeImageFileTypes(&TheHost());
  picturetest::PngRecipe recipe;
  recipe.width = recipe.height = 16;
  for (int i = 0; i < 16 * 16; ++i) recipe.samples.push_back(static_cast<uint16_t>(i * 37 % 251));
  const std::string png = RechunkedPng(picturetest::MakePng(recipe), 3, "", 0);
  const char* const kDecodeError = "Image error: Error decoding PNG image: ";
  struct Row {
    const char* why;
    std::string bytes;
    std::string error;  // empty: MiscError 6
  } rows[] = {
      {"the header's checksum", RechunkedPng(png, 3, "IHDR", 1), std::string(kDecodeError) + "IHDR: CRC error"},
      {"the first image data's checksum", RechunkedPng(png, 3, "IDAT", 1),
       std::string(kDecodeError) + "IDAT: CRC error"},
      {"a later image data's checksum", RechunkedPng(png, 3, "IDAT", 3), std::string(kDecodeError) + "IDAT: CRC error"},
      {"cut after the header", png.substr(0, 33), std::string(kDecodeError) + "read error"},
      {"shorter than its signature", png.substr(0, 5), ""},
  };
  CDIBitmap bitmap;
  {
    BytesStream whole(png);
    ASSERT_NE(pictolan::LoadPictureWithTypes(types, whole, "x.png", bitmap, nullptr, TheHost()), nullptr)
        << "the image data in three chunks reads";
  }
  for (const Row& row : rows) {
    BytesStream stream(row.bytes);
    EXPECT_EQ(pictolan::LoadPictureWithTypes(types, stream, "/pictures/broken.png", bitmap, nullptr, TheHost()),
              nullptr)
        << row.why;
    if (row.error.empty()) {
      EXPECT_EQ(TheHost().HOST_GetErrorType(), static_cast<DWORD>(HOST_ERROR_MISC)) << row.why;
      EXPECT_EQ(TheHost().HOST_GetErrorCode(), static_cast<DWORD>(HOST_MISC_UNSUPPORTED_FILE_FORMAT)) << row.why;
    } else {
      EXPECT_EQ(TheHost().HOST_GetErrorText(), row.error) << row.why;
    }
    // Named as another type's file, the PNG type does not read it: the
    // tries end unsupported as before.
    BytesStream renamed(row.bytes);
    pictolan::LoadPictureWithTypes(types, renamed, "broken.gif", bitmap, nullptr, TheHost());
    EXPECT_EQ(TheHost().HOST_GetErrorCode(), static_cast<DWORD>(HOST_MISC_UNSUPPORTED_FILE_FORMAT)) << row.why;
  }
}

// Pictures of 8192 x 8192 pixels load; one row more is refused with the
// size error, for every type.
TEST(FileTypesTest, PicturesUpToSixtyFourMebipixelsLoadAndOneRowMoreIsRefused) {
  const pictolan::ImageFileTypeList types = pictolan::MakeImageFileTypes(&TheHost());
  const std::string bombs = "python3 '" + twltest::SourceDir() + "/tests/plugins/pictolan/pictures/bombs.py' ";
  for (const char* kind : {"png", "tif", "gif", "bmp"}) {
    for (const int height : {8192, 8193}) {
      SCOPED_TRACE(std::string(kind) + " of height " + std::to_string(height));
      const std::string path = picturetest::PicturePath(std::string("limit.") + kind);
      picturetest::Shell(bombs + kind + " 8192 " + std::to_string(height) + " '" + path + "'");
      BytesStream stream(twltest::ReadFile(path));
      CDIBitmap bitmap;
      const auto* loaded = pictolan::LoadPictureWithTypes(types, stream, path.c_str(), bitmap, nullptr, TheHost());
      if (height == 8192) {
        ASSERT_NE(loaded, nullptr) << TheHost().HOST_GetErrorText();
        EXPECT_EQ(bitmap.GetWidth() * bitmap.GetHeight(), 64u << 20);
        continue;
      }
      EXPECT_EQ(loaded, nullptr);
      EXPECT_STREQ(TheHost().HOST_GetErrorText(), "Bitmap error: The bitmap is too large.");
    }
  }
}

// A type that says it read a picture and leaves none, as a faulty reader
// might; with `rows` set it leaves a picture 0 rows high.
class EmptyPictureType : public pictolan::ImageFileType {
 public:
  EmptyPictureType(const HostApiTable* host, bool rows) : ImageFileType("EmptyPictureType", host), m_Rows(rows) {}
  bool Load(CStream&, const char*, CDIBitmap& bitmap) override {
    if (m_Rows) {
      CPixelFormat format;
      format.SetMasks(32, 0xFF0000, 0xFF00, 0xFF, 0);
      bitmap.Create(4, 0, 0, format, true);
    }
    return true;
  }

 private:
  bool m_Rows;
};

// A picture of width or height 0 is no picture: the type that gave it
// counts as refusing, the next one is asked, and without one the load
// ends with MiscError 6.
TEST(FileTypesTest, APictureOfNoSizeCountsAsRefused) {
  for (const bool rows : {false, true}) {
    SCOPED_TRACE(rows ? "0 rows high" : "no picture at all");
    pictolan::ImageFileTypeList types = pictolan::MakeImageFileTypes(&TheHost());
    types[0] = std::make_unique<EmptyPictureType>(&TheHost(), rows);
    const std::string png = OnePixelPng();
    BytesStream stream(png);
    CDIBitmap bitmap;
    std::vector<std::string> refusals;
    const auto* loaded = pictolan::LoadPictureWithTypes(
        types, stream, "picture.png", bitmap, nullptr, TheHost(), [&](const pictolan::ImageFileType& type) {
          refusals.push_back(std::string(type.GetName()) + " " + std::to_string(TheHost().HOST_GetErrorType()) + " " +
                             std::to_string(TheHost().HOST_GetErrorCode()));
        });
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->GetName(), "PngFileType");
    EXPECT_EQ(bitmap.GetWidth(), 1u);
    ASSERT_FALSE(refusals.empty());
    EXPECT_EQ(refusals[0], "EmptyPictureType 7 6");

    // Alone, it leaves nothing loaded.
    pictolan::ImageFileTypeList alone = pictolan::MakeImageFileTypes(&TheHost());
    for (auto& type : alone) type = std::make_unique<EmptyPictureType>(&TheHost(), rows);
    EXPECT_EQ(pictolan::LoadPictureWithTypes(alone, stream, "picture.png", bitmap, nullptr, TheHost()), nullptr);
    EXPECT_EQ(TheHost().HOST_GetErrorType(), static_cast<DWORD>(HOST_ERROR_MISC));
    EXPECT_EQ(TheHost().HOST_GetErrorCode(), static_cast<DWORD>(HOST_MISC_UNSUPPORTED_FILE_FORMAT));
    EXPECT_EQ(bitmap.GetWidth(), 0u) << "no picture is left behind";
  }
}

}  // namespace
