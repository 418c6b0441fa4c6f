// twltool picture over files ImageMagick and the libraries' tools make of
// one source picture: the type that reads each, the line it prints and
// the pixels it got against a reference decode; names that lie about the
// contents; damaged and hostile files.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "PictureFixtures.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

using picturetest::CompareMetric;
using picturetest::PicturePath;
using picturetest::RunPictureTool;
using picturetest::Shell;
using picturetest::SourcePicture;

// Protects blanks and shell characters in a path, but not a single quote within it.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// One file to make, the tool's expected line for it and the way its pixels are judged. The line is
// matched only at its start, so a case can stop before a part that depends on the encoder, such as
// the key index after "key 0x".
struct PixelCase {
  const char* name;
  const char* file;
  // Makes the file from SRC (the source picture) into OUT; REF is the
  // reference decode the tool's picture is compared with.
  const char* make;
  const char* line;    // the start of the tool's line
  const char* metric;  // AE: must be 0; PSNR: at least 45 dB
};

// The file is made by `make` with SRC, OUT and REF replaced by paths.
std::string Expand(std::string text, const std::string& out, const std::string& reference) {
  // The quotes are part of the inserted text. OUT.plain.tif becomes '/dir/jpeg.tif'.plain.tif,
  // which the shell joins into one word.
  const std::pair<std::string, std::string> names[] = {
      {"SRC", Quoted(SourcePicture())}, {"OUT", Quoted(out)}, {"REF", Quoted(reference)}};
  for (const auto& [name, value] : names) {
    // The search resumes after the inserted value, so a path that contains its own placeholder is
    // not expanded again. Placeholders later in the list are still looked for inside values
    // already inserted, so the source path must not contain OUT or REF.
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
      text.replace(at, name.size(), value);
    }
  }
  return text;
}

// Where the encoding loses nothing, the reference is the source itself or the reduced picture that
// was encoded, and not one pixel may differ. Lossy or colour-converted files are compared with
// what djpeg or ImageMagick decodes from the same file, so the encoder's own loss does not count.
// References end in .ref, which names no format, hence the PNG24: prefix where ImageMagick writes
// one.
const PixelCase kPixelCases[] = {
    {"png 16-bit samples with alpha", "p64.png", "convert SRC -alpha on PNG64:OUT && cp SRC REF",
     "PngFileType 64 48 24 top-down", "AE"},
    {"interlaced png", "interlaced.png", "convert SRC -interlace PNG OUT && cp SRC REF", "PngFileType 64 48 24 top-down",
     "AE"},
    {"palette png with tRNS", "palette.png",
     "convert SRC -colors 60 -alpha set -region 10x10+0+0 -alpha transparent +region PNG8:OUT && "
     "convert OUT -alpha off PNG24:REF",
     "PngFileType 64 48 8 top-down key 0x", "AE"},
    {"1-bit grey png", "grey1.png",
     "convert SRC -monochrome -define png:bit-depth=1 -define png:color-type=0 OUT && convert OUT PNG24:REF",
     "PngFileType 64 48 1 top-down", "AE"},
    {"lzw tiff", "lzw.tif", "convert SRC -compress LZW OUT && cp SRC REF", "TiffFileType 64 48 32 bottom-up", "AE"},
    {"zip tiff", "zip.tif", "convert SRC -compress Zip OUT && cp SRC REF", "TiffFileType 64 48 32 bottom-up", "AE"},
    {"packbits tiff", "packbits.tif", "convert SRC -compress RLE OUT && cp SRC REF", "TiffFileType 64 48 32 bottom-up",
     "AE"},
    {"16-bit tiff", "deep.tif", "convert SRC -depth 16 -compress None OUT && cp SRC REF",
     "TiffFileType 64 48 32 bottom-up", "AE"},
    {"group 4 fax tiff", "fax.tif", "convert SRC -monochrome PNG24:REF && convert REF -monochrome -compress Group4 OUT",
     "TiffFileType 64 48 32 bottom-up", "AE"},
    {"three-page tiff gives its first page", "pages.tif",
     "convert SRC \\( SRC -negate \\) \\( SRC -flip \\) OUT && cp SRC REF", "TiffFileType 64 48 32 bottom-up", "AE"},
    {"baseline jpeg", "baseline.jpg", "convert SRC -quality 90 OUT && djpeg -ppm OUT >REF.ppm && mv REF.ppm REF",
     "JpegFileType 64 48 24 top-down", "PSNR"},
    {"progressive jpeg", "progressive.jpg",
     "convert SRC -quality 85 -interlace JPEG OUT && djpeg -ppm OUT >REF.ppm && mv REF.ppm REF",
     "JpegFileType 64 48 24 top-down", "PSNR"},
    {"grey jpeg", "grey.jpg", "convert SRC -colorspace Gray OUT && djpeg -ppm OUT >REF.ppm && mv REF.ppm REF",
     "JpegFileType 64 48 24 top-down", "PSNR"},
    {"cmyk tiff", "cmyk.tif",
     "convert SRC -colorspace CMYK -compress LZW OUT && convert OUT -colorspace sRGB PNG24:REF",
     "TiffFileType 64 48 32 bottom-up", "PSNR"},
    {"16-bit cmyk tiff", "cmyk16.tif",
     "convert SRC -colorspace CMYK -depth 16 -compress Zip OUT && convert OUT -colorspace sRGB PNG24:REF",
     "TiffFileType 64 48 32 bottom-up", "PSNR"},
    {"ycck jpeg", "ycck.jpg", "convert SRC -colorspace CMYK -quality 95 OUT && convert OUT -colorspace sRGB PNG24:REF",
     "JpegFileType 64 48 24 top-down", "PSNR"},
    {"jpeg-compressed tiff", "jpeg.tif",
     "convert SRC -compress None OUT.plain.tif && tiffcp -c jpeg -r 16 OUT.plain.tif OUT && convert OUT PNG24:REF",
     "TiffFileType 64 48 32 bottom-up", "PSNR"},
};

// One run of the tool reads every file in turn, a line each in their order.
TEST(PictureToolTest, ReadsEachKindOfFileAsItsReferenceDecodeDoes) {
  // Input and output paths alternate on the command line. All files are made before the tool
  // starts, since a single process reads the whole list.
  std::string pairs;
  for (const PixelCase& c : kPixelCases) {
    const std::string file = PicturePath(c.file);
    Shell(Expand(c.make, file, file + ".ref"));
    pairs += " " + Quoted(file) + " " + Quoted(file + ".out.png");
  }
  const twltest::ToolRun run = twltest::RunTool("twltool", "picture" + pairs, "TWL_HEADLESS=1 ");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  for (const PixelCase& c : kPixelCases) {
    SCOPED_TRACE(c.name);
    std::string line;
    // Lines are matched to cases by position alone, so a missing line has to stop the test, or
    // later lines would be checked against the wrong case.
    ASSERT_TRUE(std::getline(lines, line)) << run.out;
    EXPECT_EQ(line.rfind(c.line, 0), 0u) << line;
    const std::string file = PicturePath(c.file);
    const std::string figure = CompareMetric(c.metric, file + ".ref", file + ".out.png");
    if (std::string(c.metric) == "AE") {
      EXPECT_EQ(figure, "0") << "pixels differ";
    } else if (figure != "inf") {
      // For 8-bit samples, 45 dB is a root mean square error of about 1.4 levels out of 255.
      EXPECT_GE(std::atof(figure.c_str()), 45.0) << figure;
    }
  }
  std::string extra;
  EXPECT_FALSE(std::getline(lines, extra)) << "a line too many: " << extra;
}

TEST(PictureToolTest, PaletteAndGreyPngsKeepTheirDepthAndTransparentKey) {
  picturetest::PngRecipe recipe;
  recipe.width = 4;
  recipe.height = 2;
  recipe.colorType = 3;  // palette
  recipe.depth = 4;
  // Entry i is (30i, i, 200 - i), so each colour tells its index: entry 3 is 90, 3, 197, or 5A03C5
  // in hex.
  for (int i = 0; i < 8; ++i) recipe.palette.insert(recipe.palette.end(), {uint8_t(30 * i), uint8_t(i), uint8_t(200 - i)});
  // Entry 3 is fully transparent and entry 5 partly so, with alpha 64. Entries 6 and 7 have no
  // alpha listed and are opaque.
  recipe.transparency = {255, 255, 255, 0, 255, 64};
  recipe.samples = {0, 3, 5, 7, 5, 1, 2, 5};
  const std::string file = PicturePath("keyed.png");
  twltest::WriteFile(file, picturetest::MakePng(recipe));
  const auto run = RunPictureTool(file, file + ".out.png");
  ASSERT_EQ(run.status, 0) << run.err;
  // The depth stays at 4 bits and the key is index 3, the fully transparent entry.
  EXPECT_EQ(run.out, "PngFileType 4 2 4 top-down key 0x00000003\n");
  // Every 5 became 3: the picture shows colour 3 there.
  std::string pixels;
  // ImageMagick's txt: output has a heading line, which tail drops, then one line a pixel, of
  // which sed keeps the hex colour.
  twltest::RunCommand("convert '" + file + ".out.png' -depth 8 txt:- | tail -n +2 | sed 's/.*#\\([0-9A-F]*\\).*/\\1/'",
                      &pixels);
  // The samples 0 3 5 7 / 5 1 2 5 come out as 0 3 3 7 / 3 1 2 3. Index 7 gives 210, 7, 193, or
  // D207C1.
  EXPECT_EQ(pixels, "0000C8\n5A03C5\n5A03C5\nD207C1\n5A03C5\n1E01C7\n3C02C6\n5A03C5\n");
}

// A file whose name or contents mislead, with the outcome expected of the tool. An empty outStart
// or errPart matches any text, so such a row checks nothing on that stream.
struct NameCase {
  const char* name;
  const char* file;
  const char* make;  // OUT replaced by the file's path
  int exitCode;
  const char* outStart;  // the start of stdout
  const char* errPart;   // a text stderr holds
};

// The JPEG cut keeps six tenths of the bytes, which leaves the headers whole and ends in the scan
// data. The PNG cut keeps 33 bytes, the 8 of the signature and the 25 of the IHDR chunk, so the
// PNG reader accepts the file and then fails with a read error of its own instead of the 7 6
// refusal.
const NameCase kNameCases[] = {
    {"x.png holding JPEG data is read as JPEG", "x.png", "convert SRC JPEG:OUT", 0, "JpegFileType 64 48 24 top-down",
     "BitmapFileType refused: 7 6"},
    {"x.gif holding a PNG", "x.gif", "cp SRC OUT", 1, "", "\nerror 7 6 "},
    {"a text file named t.jpg", "t.jpg", "echo 'no picture here' >OUT", 1, "", "\nerror 7 6 "},
    {"an empty file", "empty.png", ": >OUT", 1, "", "\nerror 7 6 "},
    {"a CMYK JPEG named .png is read as JPEG", "cmyk.png", "convert SRC -colorspace CMYK JPEG:OUT", 0,
     "JpegFileType 64 48 24 top-down", "BitmapFileType refused: 7 6"},
    {"a JPEG cut at 60 % decodes with the library's filler", "cut.jpg",
     "convert SRC -quality 95 JPEG:OUT.whole && head -c $(( $(stat -c %s OUT.whole) * 6 / 10 )) OUT.whole >OUT", 0,
     "JpegFileType 64 48 24 top-down", ""},
    {"a PNG cut after its header", "cut.png", "head -c 33 SRC >OUT", 1, "",
     "PngFileType refused: 1 0 Image error: Error decoding PNG image: read error\n"},
};

TEST(PictureToolTest, TheContentsDecideAndBrokenFilesEndWithTheirError) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.name);
    const std::string file = PicturePath(c.file);
    // These commands have no REF in them, so the reference path is left empty.
    Shell(Expand(c.make, file, ""));
    const auto run = RunPictureTool(file, file + ".out.png");
    // Tells a normal exit from death by a signal; the exit status on the next line means something
    // only after a normal exit.
    EXPECT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), c.exitCode) << run.err;
    EXPECT_EQ(run.out.rfind(c.outStart, 0), 0u) << run.out;
    // The newline put in front lets an errPart that starts with one match the first line of stderr
    // too. "\nerror 7 6 " thus has to stand at the start of a line and cannot match inside a
    // refusal.
    EXPECT_NE(("\n" + run.err).find(c.errPart), std::string::npos) << run.err;
  }
}

TEST(PictureToolTest, ACutTiffIsRefusedWithoutAWordOfLibtiffsOwn) {
  const std::string whole = PicturePath("whole.tif");
  Shell(Expand("convert SRC -compress LZW OUT", whole, ""));
  const std::string cut = PicturePath("cut.tif");
  Shell("head -c 3000 '" + whole + "' >'" + cut + "'");
  const auto run = RunPictureTool(cut, cut + ".out.png");
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 1);
  // Comparing the whole of stderr is what catches a message printed by libtiff itself. The lines
  // also fix the order in which the types are tried, and the last one repeats the error the tool
  // ends with.
  EXPECT_EQ(run.err,
            "BitmapFileType refused: 7 6 unsupported file format\n"
            "JpegFileType refused: 7 6 unsupported file format\n"
            "TiffFileType refused: 7 6 unsupported file format\n"
            "PngFileType refused: 7 6 unsupported file format\n"
            "error 7 6 unsupported file format\n");
}

// CMYK JPEGs as libjpeg writes them for a test program, the inks stored
// inverted as Adobe's programs store them, with Adobe's marker and
// without: their colours as ImageMagick converts them.
TEST(PictureToolTest, CmykJpegsComeOutAsImageMagickConvertsThem) {
  const std::string raw = PicturePath("inks.cmyk");
  Shell(Expand("convert SRC -colorspace CMYK -depth 8 cmyk:OUT", raw, ""));
  std::string inks = twltest::ReadFile(raw);
  // The raw file has no header, just four bytes a pixel: 64 x 48 x 4 = 12288.
  ASSERT_EQ(inks.size(), 64u * 48 * 4);
  // Full ink, 255, is stored as 0. The cast to unsigned comes first because a plain char may be
  // signed, which would put samples above 127 out of range.
  for (char& sample : inks) sample = static_cast<char>(255 - static_cast<unsigned char>(sample));
  for (const bool adobeMarker : {true, false}) {
    SCOPED_TRACE(adobeMarker ? "with Adobe's marker" : "without it");
    const std::string file = PicturePath(adobeMarker ? "adobe-cmyk.jpg" : "plain-cmyk.jpg");
    twltest::WriteFile(file, picturetest::MakeCmykJpeg(64, 48, inks, adobeMarker));
    const std::string reference = file + ".ref.png";
    // The reference is decoded from the same JPEG, so the comparison below measures the ink
    // conversion and not the JPEG's losses.
    Shell("convert '" + file + "' -colorspace sRGB '" + reference + "'");
    const auto run = RunPictureTool(file, file + ".out.png");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "JpegFileType 64 48 24 top-down\n");
    const std::string figure = CompareMetric("PSNR", reference, file + ".out.png");
    if (figure != "inf") {
      EXPECT_GE(std::atof(figure.c_str()), 45.0) << figure;
    }
    // The picture the inks were made of, through the JPEG's losses.
    EXPECT_GE(std::atof(CompareMetric("PSNR", SourcePicture(), file + ".out.png").c_str()), 25.0);
  }
}

// The largest resident size of the children waited for so far, in KiB.
long LargestChildKiB() {
  rusage usage{};
  // Counts only children that have ended and been waited for, and gives the peak of the largest
  // one, not a sum. The figure never falls, so a difference between two calls shows just the
  // growth past the largest child seen before.
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

TEST(PictureToolTest, AFewHundredBytesClaimingAHugePictureAreRefusedInLittleMemory) {
  // The tool's own size in this build (sanitizers included) first.
  const std::string small = PicturePath("small.jpg");
  Shell(Expand("convert SRC -resize 16x16 -quality 50 OUT", small, ""));
  // Has to run before the baseline is taken, so that the tool's normal size is already part of it.
  ASSERT_EQ(RunPictureTool(small, small + ".out.png").status, 0);
  const long baseline = LargestChildKiB();

  // The frame header's height and width, and the header's, claim 60000.
  const std::string hugeJpeg = PicturePath("huge.jpg");
  // After the FF C0 marker come two bytes of length and one of precision, so height and width lie
  // at offsets 5 to 8, big-endian. 60000 is below libjpeg's own limit of 65500 a side, so the size
  // is left for the bitmap's check to refuse.
  Shell("python3 -c \"import struct,sys;d=bytearray(open(sys.argv[1],'rb').read());"
        "i=d.index(b'\\xff\\xc0');d[i+5:i+9]=struct.pack('>HH',60000,60000);open(sys.argv[2],'wb').write(d)\" '" +
        small + "' '" + hugeJpeg + "'");
  const std::string smallPng = PicturePath("small.png");
  Shell(Expand("convert SRC -resize 16x16 OUT", smallPng, ""));
  const std::string hugePng = PicturePath("huge.png");
  // In a PNG, bytes 16 to 23 hold the width and height. The checksum at 29 to 32 covers the
  // chunk's type and data, bytes 12 to 28, and must be computed anew, or libpng would reject the
  // header before the size is looked at.
  Shell("python3 -c \"import struct,sys,zlib;d=bytearray(open(sys.argv[1],'rb').read());"
        "d[16:24]=struct.pack('>II',60000,60000);d[29:33]=struct.pack('>I',zlib.crc32(bytes(d[12:29])));"
        "open(sys.argv[2],'wb').write(d)\" '" +
        smallPng + "' '" + hugePng + "'");
  for (const auto& [file, type] : {std::pair{hugeJpeg, "JpegFileType"}, std::pair{hugePng, "PngFileType"}}) {
    SCOPED_TRACE(file);
    const auto run = RunPictureTool(file, file + ".out.png");
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    // 60000 x 60000 is 3.6 billion pixels, some 10.8 GB at 24 bits, so the refusal has to come
    // before the pixels are allocated.
    EXPECT_NE(run.err.find(std::string(type) + " refused: 1 0 Bitmap error: The bitmap is too large.\n"),
              std::string::npos)
        << run.err;
  }
  // Allows 100 MiB over the baseline. The Python runs are children too and count towards the peak.
  EXPECT_LT(LargestChildKiB() - baseline, 100 * 1024);
}

// A few kilobytes claiming 20000 x 20000 pixels, in every format: refused
// from the header with the size error, which ends the tries, in little
// memory.
TEST(PictureToolTest, PicturesPastTheLimitAreRefusedFromTheirHeaders) {
  const std::string small = PicturePath("bomb-base.jpg");
  Shell(Expand("convert SRC -resize 16x16 -quality 50 OUT", small, ""));
  ASSERT_EQ(RunPictureTool(small, small + ".out.png").status, 0);
  // Taken after a normal run of the tool, so the limit at the end measures only what the refused
  // files add.
  const long baseline = LargestChildKiB();

  // The trailing blank matters: each row appends the format, the two sides and the output path.
  const std::string bombs = "python3 '" + twltest::SourceDir() + "/tests/plugins/pictolan/pictures/bombs.py' ";
  // Each row names the type that should recognise the file and read its header; the GIF and both
  // kinds of BMP belong to BitmapFileType. 20000 x 20000 is 400 million pixels, about 1.2 GB at 24
  // bits.
  const struct {
    const char* file;
    std::string make;  // OUT replaced by the file's path
    const char* type;
  } rows[] = {
      {"bomb.png", bombs + "png 20000 20000 OUT", "PngFileType"},
      {"bomb.tif", bombs + "tif 20000 20000 OUT", "TiffFileType"},
      {"bomb.gif", bombs + "gif 20000 20000 OUT", "BitmapFileType"},
      {"bomb.bmp", bombs + "bmp 20000 20000 OUT", "BitmapFileType"},
      {"core-bomb.bmp", bombs + "bmp-core 20000 20000 OUT", "BitmapFileType"},
      {"bomb.jpg",
       "python3 -c \"import struct,sys;d=bytearray(open(sys.argv[1],'rb').read());"
       "i=d.index(b'\\xff\\xc0');d[i+5:i+9]=struct.pack('>HH',20000,20000);open(sys.argv[2],'wb').write(d)\" '" +
           small + "' OUT",
       "JpegFileType"},
  };
  const std::string tooLarge = "1 0 Bitmap error: The bitmap is too large.\n";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const std::string file = PicturePath(row.file);
    Shell(Expand(row.make, file, ""));
    const auto run = RunPictureTool(file, file + ".out.png");
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    // The refusal by the expected type must be followed directly by the tool's final error, with
    // nothing after it. Types tried earlier may have printed refusals before this, but one tried
    // later would put its line in between and break the match.
    const std::string ending = std::string(row.type) + " refused: " + tooLarge + "error " + tooLarge;
    // The size is checked first because the subtraction is unsigned and would wrap if stderr were
    // shorter than the ending.
    EXPECT_TRUE(run.err.size() >= ending.size() &&
                run.err.compare(run.err.size() - ending.size(), ending.size(), ending) == 0)
        << "no type after the one that read the header\n"
        << run.err;
  }
  // The peak covers all the rows together, so one format that allocates its pixels before refusing
  // is enough to fail here.
  EXPECT_LT(LargestChildKiB() - baseline, 100 * 1024);
}

}  // namespace
