// `twl` headless with Pictolan and the fixture viewer-window provider: each
// picture of the command line shows in the viewer window under its bar, a
// snapshot holds its pixels, exactly for a picture of the viewer's width,
// and a large photograph scaled to 320 x 240 close to ImageMagick's own
// resize of djpeg's decode. Each picture is held (display time 0) until the
// Down key moves on, so a slow snapshot on a loaded machine still finds it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFolder.h"
#include "support/BuildFolders.h"
#include "support/PngPixels.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned> pixels;  // 0xRRGGBB
  unsigned At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A PNG file's pixels (the pictures, their reference and the snapshots
// are all PNG).
RgbImage DecodeImage(const std::string& path) {
  twltest::PngPixels read = twltest::ReadPngPixels(path);
  return RgbImage{read.width, read.height, std::vector<unsigned>(read.pixels.begin(), read.pixels.end())};
}

// Where the picture stands in the snapshot with every pixel equal.
std::optional<std::pair<int, int>> FindExactly(const RgbImage& shot, const RgbImage& picture) {
  for (int y = 0; y + picture.height <= shot.height; ++y)
    for (int x = 0; x + picture.width <= shot.width; ++x) {
      bool equal = true;
      for (int py = 0; equal && py < picture.height; ++py)
        for (int px = 0; equal && px < picture.width; ++px) equal = shot.At(x + px, y + py) == picture.At(px, py);
      if (equal) return std::make_pair(x, y);
    }
  return std::nullopt;
}

double PsnrAt(const RgbImage& shot, int left, int top, const RgbImage& reference) {
  double squares = 0;
  for (int y = 0; y < reference.height; ++y)
    for (int x = 0; x < reference.width; ++x)
      for (int shift : {0, 8, 16}) {
        const double d = static_cast<double>((shot.At(left + x, top + y) >> shift) & 0xFF) -
                         ((reference.At(x, y) >> shift) & 0xFF);
        squares += d * d;
      }
  const double mse = squares / (reference.pixels.size() * 3.0);
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The viewer window's picture once the log says the file plays: the first
// snapshot that satisfies `holds`, asked again until one does (a loaded
// machine draws late) for about 30 s; the last one otherwise. `round`
// counts the snapshot requests of the run.
RgbImage SnapViewer(pid_t pid, const std::string& log, const std::string& url, const std::string& shots, int& round,
                    const std::function<bool(const RgbImage&)>& holds) {
  EXPECT_TRUE(programtest::WaitForText(log, "playing '" + url + "'")) << programtest::ReadText(log);
  RgbImage shot;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int attempt = 0; std::chrono::steady_clock::now() < giveUp; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGUSR1);
    const std::string name = shots + "/TestViewer-" + std::to_string(++round) + ".png";
    const std::string screen = shots + "/screen-" + std::to_string(round) + ".png";
    // Each file comes whole, renamed into place, the screen's last.
    twltest::PollUntil([&] { return fs::exists(screen); }, std::chrono::seconds(10), std::chrono::milliseconds(20));
    if (!fs::exists(name)) continue;
    shot = DecodeImage(name);
    if (holds(shot)) break;
  }
  return shot;
}

TEST(TwlPictureViewer, EachPictureShowsInTheViewerUnderItsBar) {
  const std::string folder = programtest::NewProgramFolder("pictureviewer");
  fs::copy_file(std::string(TWL_PLUGIN_BUILD_DIR) + "/Pictolan.dll", folder + "/PlugIns/Pictolan.dll");
  fs::copy_file(std::string(TWL_TEST_VIEWER_DIR) + "/TestViewer.dll", folder + "/PlugIns/TestViewer.dll");
  ASSERT_EQ(twltest::RunCommand("cd '" + folder +
                                "' && convert -size 320x60 -seed 21 plasma: -depth 8 a.png"
                                " && convert -size 320x60 -seed 22 plasma: -depth 8 b.png"
                                " && convert -size 1600x1200 -seed 23 plasma: -blur 0x6 -depth 8 -quality 92 c.jpg"
                                " && djpeg -ppm c.jpg > c.ppm && convert c.ppm -resize '320x240!' c-reference.png"),
            0);
  const std::string shots = twltest::MakeTempDir("pictureviewershots");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  programtest::StoreDisplayTime(0);
  const pid_t pid = programtest::StartUntilDone(
      folder, 0, {folder + "/a.png", folder + "/b.png", folder + "/c.jpg"},
      {"TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo, "TWL_SOUND_SINK=null"});
  ASSERT_GT(pid, 0);
  programtest::KillAtExit ending(pid);
  programtest::InputPipe input(fifo);
  ASSERT_TRUE(input.IsOpen());
  const std::string log = programtest::LogName(folder, 0);
  const RgbImage a = DecodeImage(folder + "/a.png");
  const RgbImage b = DecodeImage(folder + "/b.png");
  const RgbImage reference = DecodeImage(folder + "/c-reference.png");
  int round = 0;
  const RgbImage shotA = SnapViewer(pid, log, "file://" + folder + "/a.png", shots, round,
                                    [&](const RgbImage& shot) { return FindExactly(shot, a).has_value(); });
  const std::optional<std::pair<int, int>> placeA = FindExactly(shotA, a);
  input.Send("key Down");
  const RgbImage shotB = SnapViewer(pid, log, "file://" + folder + "/b.png", shots, round,
                                    [&](const RgbImage& shot) { return FindExactly(shot, b).has_value(); });
  // The photograph fills the image area where a stood.
  const auto photographShown = [&](const RgbImage& shot) {
    return placeA && shot.height >= placeA->second + 240 && PsnrAt(shot, placeA->first, placeA->second, reference) >= 30;
  };
  input.Send("key Down");
  const RgbImage shotC = SnapViewer(pid, log, "file://" + folder + "/c.jpg", shots, round, photographShown);
  EXPECT_EQ(programtest::Stop(pid), 0);
  programtest::ForgetDisplayTime();
  const std::string why = programtest::ReadText(log) + programtest::ReadText(folder + "/stderr.txt");

  ASSERT_TRUE(placeA) << "a's pixels are not in the viewer's snapshot\n" << why;
  EXPECT_GT(placeA->second, 0) << "the bar stands above the picture";
  const std::optional<std::pair<int, int>> placeB = FindExactly(shotB, b);
  ASSERT_TRUE(placeB) << why;
  EXPECT_EQ(*placeB, *placeA) << "both fill the same image area";
  ASSERT_EQ(reference.width, 320);
  ASSERT_GE(shotC.height, placeA->second + 240) << why;
  EXPECT_GE(PsnrAt(shotC, placeA->first, placeA->second, reference), 30.0);
}

// The largest resident size of a running process so far, in KiB.
long PeakResidentKiB(pid_t pid) {
  const std::string status = programtest::ReadText("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("VmHWM:");
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
}

// A picture of 20000 x 20000 pixels in 50 KB is refused from its header
// with the size error, which the log names; the process grows no more than
// it does for a picture of 64 x 48 (the sanitizers' own memory makes a
// bound of its own meaningless here).
TEST(TwlPictureViewer, APictureBombIsRefusedWithTheSizeErrorInLittleMemory) {
  const std::string media = twltest::MakeTempDir("bombs");
  const std::string bombs = "python3 '" + twltest::SourceDir() + "/tests/plugins/pictolan/pictures/bombs.py' png ";
  ASSERT_EQ(twltest::RunCommand(bombs + "20000 20000 '" + media + "/bomb.png'"), 0);
  ASSERT_EQ(twltest::RunCommand(bombs + "64 48 '" + media + "/small.png'"), 0);
  long peaks[2] = {};
  std::string logs[2];
  for (int run = 0; run < 2; ++run) {
    const std::string folder = programtest::NewProgramFolder(run ? "bomb" : "nobomb");
    fs::copy_file(std::string(TWL_PLUGIN_BUILD_DIR) + "/Pictolan.dll", folder + "/PlugIns/Pictolan.dll");
    fs::copy_file(std::string(TWL_TEST_VIEWER_DIR) + "/TestViewer.dll", folder + "/PlugIns/TestViewer.dll");
    const std::string url = "file://" + media + (run ? "/bomb.png" : "/small.png");
    const pid_t pid = programtest::StartUntilDone(folder, 0, {url.substr(7)}, {"TWL_SOUND_SINK=null"});
    ASSERT_GT(pid, 0);
    const std::string log = programtest::LogName(folder, 0);
    EXPECT_TRUE(programtest::WaitForText(log, run ? "The bitmap is too large." : "TestViewer: create"))
        << programtest::ReadText(log);
    peaks[run] = PeakResidentKiB(pid);
    programtest::Stop(pid);
    logs[run] = programtest::ReadText(log);
  }
  EXPECT_TRUE(programtest::Contains(logs[1], "Bitmap error: The bitmap is too large.")) << logs[1];
  EXPECT_LT(peaks[1] - peaks[0], 100 * 1024) << "peak KiB: " << peaks[1] << " against " << peaks[0];
}

}  // namespace
