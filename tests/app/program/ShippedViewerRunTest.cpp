// `twl` from a program folder as the build makes it (its plug-ins, its own
// viewer-window provider, no test plug-ins) shows pictures of the five
// formats in turn in the viewer window inside its skinned frame, pixel for
// pixel as the same pictures show through the tests' provider, with no
// colour-key pixel of the frame left on the screen and no problem in the
// log. Each picture is held (display time 0) until the Down key moves on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFolder.h"
#include "support/BuildFolders.h"
#include "support/PngPixels.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace shippedviewer {

namespace fs = std::filesystem;

constexpr uint32_t kColourKey = 0xFF00FF;

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
  bool operator==(const Pixels&) const = default;
};

// A picture's pixels: a PNG read here, the other formats through ImageMagick.
Pixels ReadPixels(const std::string& path) {
  Pixels pixels;
  if (fs::path(path).extension() == ".png") {
    twltest::PngPixels read = twltest::ReadPngPixels(path);
    return Pixels{read.width, read.height, std::move(read.pixels)};
  }
  std::string size;
  if (twltest::RunCommand("identify -format '%w %h' '" + path + "[0]'", &size) != 0 ||
      std::sscanf(size.c_str(), "%d %d", &pixels.width, &pixels.height) != 2)
    return {};
  const std::string raw = path + ".rgb";
  if (twltest::RunCommand("convert '" + path + "[0]' -depth 8 'rgb:" + raw + "'") != 0) return {};
  const std::string bytes = twltest::ReadFile(raw);
  if (bytes.size() < static_cast<size_t>(pixels.width) * pixels.height * 3) return {};
  for (size_t at = 0; at + 2 < bytes.size(); at += 3)
    pixels.rgb.push_back(uint32_t{static_cast<unsigned char>(bytes[at])} << 16 |
                         uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 8 |
                         static_cast<unsigned char>(bytes[at + 2]));
  return pixels;
}

bool Holds(const Pixels& shot, const Pixels& picture) {
  for (int y = 0; y + picture.height <= shot.height; ++y)
    for (int x = 0; x + picture.width <= shot.width; ++x) {
      bool equal = true;
      for (int py = 0; equal && py < picture.height; ++py)
        for (int px = 0; equal && px < picture.width; ++px) equal = shot.At(x + px, y + py) == picture.At(px, py);
      if (equal) return true;
    }
  return false;
}

int CountColour(const Pixels& pixels, uint32_t colour) {
  int count = 0;
  for (uint32_t pixel : pixels.rgb) count += pixel == colour;
  return count;
}

// The five pictures, 320 pixels wide as the viewer shows them unscaled, and
// each one's pixels as Pictolan prepares them: as its decoder gives them,
// a palettized one (the GIF) in 5-6-5 on a true-colour display.
struct Picture {
  std::string path;
  Pixels pixels;
};

std::vector<Picture> MakePictures(const std::string& folder) {
  const std::string plasma = "convert -size 320x120 -seed ";
  const char* const names[] = {"a.jpg", "b.png", "c.tif", "d.bmp", "e.gif"};
  std::vector<Picture> pictures;
  int seed = 40;
  for (const char* name : names) {
    const std::string path = folder + "/" + name;
    EXPECT_EQ(twltest::RunCommand(plasma + std::to_string(++seed) + " plasma: -depth 8 '" + path + "'"), 0);
    // What libjpeg's own decoder makes of the JPEG; the others are exact.
    std::string decoded = path;
    if (fs::path(path).extension() == ".jpg") {
      decoded = path + ".ppm";
      EXPECT_EQ(twltest::RunCommand("djpeg -ppm '" + path + "' > '" + decoded + "'"), 0);
    }
    Pixels pixels = ReadPixels(decoded);
    if (fs::path(path).extension() == ".gif")
      for (uint32_t& pixel : pixels.rgb) pixel &= 0xF8FCF8;
    pictures.push_back(Picture{path, pixels});
  }
  return pictures;
}

// What one run showed: per picture the viewer window's snapshot and the
// screen's, and the log.
struct ViewerRun {
  std::vector<Pixels> viewer;
  std::vector<Pixels> screen;
  std::string log;
};

// Snapshots, asked again until the viewer window holds the picture; empty
// after 30 s.
std::optional<std::pair<Pixels, Pixels>> SnapUntilShown(programtest::InputPipe& input, const std::string& shots,
                                                        const std::string& window, int& round, const Pixels& picture) {
  std::optional<std::pair<Pixels, Pixels>> shown;
  twltest::PollUntil(
      [&] {
        input.Send("snap");
        ++round;
        const std::string screen = shots + "/screen-" + std::to_string(round) + ".png";
        // Each file comes whole, renamed into place, the screen's last.
        twltest::PollUntil([&] { return fs::exists(screen); }, std::chrono::seconds(5), std::chrono::milliseconds(50));
        const Pixels shot = ReadPixels(shots + "/" + window + "-" + std::to_string(round) + ".png");
        if (!shot.rgb.empty() && Holds(shot, picture)) shown = std::make_pair(shot, ReadPixels(screen));
        return shown.has_value();
      },
      std::chrono::seconds(30), std::chrono::milliseconds(0));
  return shown;
}

ViewerRun ShowPictures(const std::string& folder, const std::string& window, const std::vector<Picture>& pictures) {
  ViewerRun run;
  const std::string shots = twltest::MakeTempDir("shippedviewershots");
  const std::string fifo = folder + "/input";
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> args;
  for (const Picture& picture : pictures) args.push_back(picture.path);
  const pid_t pid =
      programtest::Start(folder, args, {"TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo, "TWL_SOUND_SINK=null"});
  const std::string log = programtest::LogName(folder, 0);
  programtest::InputPipe input(fifo);
  int round = 0;
  for (size_t index = 0; index < pictures.size() && input.IsOpen(); ++index) {
    SCOPED_TRACE(pictures[index].path);
    if (index > 0) input.Send("key Down");
    EXPECT_TRUE(programtest::WaitForText(log, "playing 'file://" + pictures[index].path + "'"));
    const auto shown = SnapUntilShown(input, shots, window, round, pictures[index].pixels);
    EXPECT_TRUE(shown) << "the viewer never showed the picture\n" << programtest::ReadText(log);
    if (!shown) break;
    run.viewer.push_back(shown->first);
    run.screen.push_back(shown->second);
  }
  EXPECT_EQ(programtest::Stop(pid), 0);
  run.log = programtest::ReadText(log) + programtest::ReadText(folder + "/stderr.txt");
  return run;
}

TEST(TwlShippedViewer, EachPictureShowsInTheFrameAsThroughTheTestsProvider) {
  programtest::StoreDisplayTime(0);
  const std::string media = twltest::MakeTempDir("shippedviewermedia");
  const std::vector<Picture> pictures = MakePictures(media);

  const std::string tests = programtest::NewProgramFolder("testsviewer");
  fs::copy_file(std::string(TWL_PLUGIN_BUILD_DIR) + "/Pictolan.dll", tests + "/PlugIns/Pictolan.dll");
  fs::copy_file(std::string(TWL_TEST_VIEWER_DIR) + "/TestViewer.dll", tests + "/PlugIns/TestViewer.dll");
  const ViewerRun reference = ShowPictures(tests, "TestViewer", pictures);

  const std::string shipped = programtest::NewProgramFolder("shippedviewer");
  programtest::InstallBuiltPlugIns(shipped);
  const ViewerRun run = ShowPictures(shipped, "Viewer", pictures);
  programtest::ForgetDisplayTime();

  ASSERT_EQ(reference.viewer.size(), pictures.size()) << reference.log;
  ASSERT_EQ(run.viewer.size(), pictures.size()) << run.log;
  for (const char* problem : {"Error showing", "Reported errors", "Sanitizer"})
    EXPECT_FALSE(programtest::Contains(run.log, problem)) << run.log;
  for (size_t index = 0; index < pictures.size(); ++index) {
    SCOPED_TRACE(pictures[index].path);
    const Pixels& expected = reference.viewer[index];
    const Pixels& shown = run.viewer[index];
    ASSERT_EQ(shown.width, expected.width);
    ASSERT_EQ(shown.height, expected.height);
    // The frame's corners are colour-key pixels that the tests' provider
    // shows as they are; everywhere else the two windows are alike.
    EXPECT_GT(CountColour(expected, kColourKey), 0) << "the frame has colour-key corners";
    int differing = 0;
    for (int y = 0; y < shown.height; ++y)
      for (int x = 0; x < shown.width; ++x)
        if (expected.At(x, y) != kColourKey && shown.At(x, y) != expected.At(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(CountColour(shown, kColourKey), 0);
    EXPECT_EQ(CountColour(run.screen[index], kColourKey), 0) << "no colour key reaches the screen";
  }
}

}  // namespace shippedviewer
