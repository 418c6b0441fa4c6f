// Every prefix of small pictures (CMYK ones among them), in steps of 64 bytes, through the
// player's loop in this sanitized process and through twltool (one run a
// picture, over all its prefixes): each ends with a picture or a refusal,
// never with a crash or a signal.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>

#include "PictureFixtures.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "pluginhost/hostapi/HostApi.h"
#include "plugins/pictolan/pictures/PictureLoader.h"

namespace {

using picturetest::PicturePath;

// The lines of `text` that begin with `start`.
size_t Lines(const std::string& text, const std::string& start) {
  std::istringstream lines(text);
  size_t count = 0;
  for (std::string line; std::getline(lines, line);) count += line.starts_with(start) ? 1 : 0;
  return count;
}

TEST(PrefixTest, EveryPrefixOfSmallPicturesLoadsOrIsRefusedCleanly) {
  const std::string made[] = {"prefix.jpg", "prefix.png", "prefix.tif", "prefix-ycck.jpg", "prefix-cmyk16.tif"};
  const char* const options[] = {"-quality 80", "-interlace PNG", "-compress LZW", "-colorspace CMYK -quality 80",
                                 "-colorspace CMYK -depth 16 -compress Zip"};
  for (size_t i = 0; i < std::size(made); ++i) {
    picturetest::Shell("convert '" + picturetest::SourcePicture() + "' -resize 24x18 " + options[i] + " '" +
                       PicturePath(made[i]) + "'");
  }
  const pictolan::ImageFileTypeList types = pictolan::MakeImageFileTypes(GetHostApiTable());
  for (const std::string& name : made) {
    const std::string whole = twltest::ReadFile(PicturePath(name));
    std::string pairs;
    size_t cuts = 0;
    for (size_t size = 0; size < whole.size(); size += 64, ++cuts) {
      SCOPED_TRACE(name + " cut at " + std::to_string(size));
      picturetest::BytesStream stream(whole.substr(0, size));
      CDIBitmap bitmap;
      pictolan::LoadPictureWithTypes(types, stream, name.c_str(), bitmap, nullptr, *GetHostApiTable());
      const std::string cut = PicturePath(std::to_string(size) + "-" + name);
      twltest::WriteFile(cut, whole.substr(0, size));
      pairs += " '" + cut + "' '" + cut + ".png'";
    }
    // One run over every cut: the empty one is always refused, so the tool
    // ends with 1; a cut that crashed it would end the run with a signal
    // before the last cut had its line, a picture on stdout or its error.
    const twltest::ToolRun run = twltest::RunTool("twltool", "picture" + pairs, "TWL_HEADLESS=1 ");
    EXPECT_EQ(run.exitCode, 1) << name << ": " << run.err;
    EXPECT_EQ(Lines(run.out, "") + Lines(run.err, "error "), cuts) << name << ":\n" << run.out << run.err;
  }
}

}  // namespace
