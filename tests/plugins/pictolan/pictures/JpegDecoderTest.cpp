// DecodeJpeg on files cjpeg and ImageMagick make: the bitmap it makes, the
// data it leaves to others, and a stream that ends or fails early.
#include <gtest/gtest.h>

#include <string>

#include "PictureFixtures.h"
#include "support/TestPaths.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/StreamError.h"
#include "plugins/pictolan/pictures/JpegDecoder.h"

namespace {

using picturetest::BytesStream;
using picturetest::PicturePath;
using picturetest::Shell;

// A stream whose every read throws a stream error.
class ThrowingStream : public BytesStream {
 public:
  ThrowingStream() : BytesStream("") {}
  DWORD Read(void*, DWORD) override { ThrowError<CStreamError>(CStreamError::kGenericRead); }
};

// Saves the PPM beside the JPEG as name.ppm, then runs the command with the source as its last
// argument and its stdout redirected into the JPEG, so the command must write the picture to
// stdout.
std::string MadeJpeg(const std::string& name, const std::string& makeFromPpm, const std::string& ppm) {
  const std::string source = PicturePath(name + ".ppm");
  twltest::WriteFile(source, ppm);
  const std::string jpeg = PicturePath(name);
  Shell(makeFromPpm + " '" + source + "' >'" + jpeg + "'");
  return twltest::ReadFile(jpeg);
}

TEST(JpegDecoderTest, OnePixelBecomesRedGreenBlueBytes) {
  // One pixel of 200, 50, 20. Sampling 1x1 keeps the chroma at full resolution and quality 100
  // keeps the loss small, so a tolerance of 2 per channel is enough below.
  const std::string bytes =
      MadeJpeg("one.jpg", "cjpeg -quality 100 -sample 1x1", std::string("P6\n1 1\n255\n") + "\xC8\x32\x14");
  BytesStream stream(bytes);
  CDIBitmap bitmap;
  ASSERT_TRUE(pictolan::DecodeJpeg(stream, bitmap));
  EXPECT_EQ(bitmap.GetWidth(), 1u);
  EXPECT_EQ(bitmap.GetHeight(), 1u);
  EXPECT_EQ(bitmap.GetFormat().bitsPerPixel, 24u);
  // A red mask on the low byte and a blue mask on the third mean that red comes first in memory,
  // which the three pixel reads below confirm.
  EXPECT_EQ(bitmap.GetFormat().redMask, 0xFFu);
  EXPECT_EQ(bitmap.GetFormat().blueMask, 0xFF0000u);
  // One pixel of 24 bits takes 3 bytes; rows are not padded to a multiple of four.
  EXPECT_EQ(bitmap.GetBytesPerRow(), 3u);
  EXPECT_TRUE(bitmap.IsTopDown());
  EXPECT_NEAR(bitmap.GetPixels()[0], 0xC8, 2);
  EXPECT_NEAR(bitmap.GetPixels()[1], 0x32, 2);
  EXPECT_NEAR(bitmap.GetPixels()[2], 0x14, 2);
}

TEST(JpegDecoderTest, DataThatIsNotJpegIsLeftWithoutAnError) {
  struct Row {
    const char* name;
    std::string bytes;
  };
  const Row rows[] = {
      {"a PNG", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"},
      {"empty", ""},
      {"a broken header", "\xFF\xD8\xFF\xC0\x00\x02"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BytesStream stream(row.bytes);
    CDIBitmap bitmap;
    EXPECT_FALSE(pictolan::DecodeJpeg(stream, bitmap));
  }
  // The stream error must not leave DecodeJpeg: a source that fails on its first read counts as
  // one with no data, so the result is false and the message is libjpeg's for empty input.
  ThrowingStream throwing;
  CDIBitmap bitmap;
  CStr messages;
  EXPECT_FALSE(pictolan::DecodeJpeg(throwing, bitmap, {.messages = &messages}));
  EXPECT_STREQ(messages.c_str(), "Empty input file");
}

TEST(JpegDecoderTest, AStreamEndingInTheScanDataGivesThePictureWithTheLibrarysFiller) {
  std::string ppm = "P6\n64 64\n255\n";
  // 64 x 64 x 3 = 12288 samples that step by 13 and wrap at 251 (sample 19 is 247, sample 20 is
  // 9). Such busy content makes the scan data long, so half of the file ends inside it and not in
  // the headers.
  for (int i = 0; i < 64 * 64 * 3; ++i) ppm += static_cast<char>(i * 13 % 251);
  const std::string whole = MadeJpeg("ends.jpg", "cjpeg -quality 95", ppm);
  BytesStream stream(whole.substr(0, whole.size() / 2));
  CDIBitmap bitmap;
  CStr messages;
  ASSERT_TRUE(pictolan::DecodeJpeg(stream, bitmap, {.messages = &messages}));
  EXPECT_EQ(bitmap.GetHeight(), 64u);
  EXPECT_NE(std::string(messages.c_str()).find("Premature end of JPEG file"), std::string::npos) << messages.c_str();
}

TEST(JpegDecoderTest, PicturesPastTheCallersBoundAreRefusedAsTooLarge) {
  // 20 x 10 pixels need 600 sample bytes and make 200 pixels, one more than the bound of 199
  // passed below.
  const std::string bytes = MadeJpeg("bound.jpg", "cjpeg", "P6\n20 10\n255\n" + std::string(600, '\x40'));
  BytesStream stream(bytes);
  CDIBitmap bitmap;
  try {
    pictolan::DecodeJpeg(stream, bitmap, {.maxPixels = 199});
    ADD_FAILURE() << "decoded";
  } catch (CError* error) {
    EXPECT_STREQ(error->GetText().c_str(), "The bitmap is too large.");
    // The error is caught by pointer, so the handler has to release it, and only after its text
    // has been read.
    DisposeError(error);
  }
  EXPECT_FALSE(bitmap.HasPixels());
}

}  // namespace
