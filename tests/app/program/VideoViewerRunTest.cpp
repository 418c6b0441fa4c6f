// `twl clip.webm` headless with Screevo, with the fixture viewer-window
// provider and with a program folder as the build makes it (its own
// provider, no test plug-ins): the clip plays in the viewer window, and
// snapshots taken about a second apart each hold a frame of the clip as
// gst-launch-1.0 decodes it (scaled to the video window as a stretching
// blit scales it), later frames in later snapshots, inside the skinned
// frame and above the control bar. The clip is a slowly moving test
// pattern, every frame of it different from the others.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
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

constexpr int kClipWidth = 320;
constexpr int kClipHeight = 240;
constexpr int kClipFrames = 180;  // 6 s at 30 frames a second
constexpr size_t kClipFrameSize = static_cast<size_t>(kClipWidth) * kClipHeight * 3;

// Where the video window stands in the viewer window's snapshot.
struct VideoPlace {
  int left = 0, top = 0, width = 0, height = 0;
};

// From the snapshot's text: the viewer window's corner and the video
// child's rectangle (both screen coordinates); nothing before the video
// window exists.
std::optional<VideoPlace> FindVideoPlace(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  int windowX = 0, windowY = 0;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind, id, windowClass;
    words >> kind;
    if (kind == "window") {
      words >> windowX >> windowY;
    } else if (kind == "child" && (words >> id >> windowClass) && windowClass == "TwlVideoWindow") {
      VideoPlace place;
      if (!(words >> place.left >> place.top >> place.width >> place.height)) return std::nullopt;
      place.left -= windowX;
      place.top -= windowY;
      return place;
    }
  }
  return std::nullopt;
}

// A snapshot's pixels, RGB, with its width.
struct ShotRgb {
  int width = 0;
  int height = 0;
  std::string bytes;
};

ShotRgb ReadShot(const std::string& png) {
  const twltest::PngPixels read = twltest::ReadPngPixels(png);
  if (!read.problem.empty()) return {};
  return ShotRgb{read.width, read.height, twltest::RgbBytes(read)};
}

// PSNR of the video window's area against frame `index` stretched to it by
// nearest pixels, the way the window's blit stretches it.
double PsnrAgainstFrame(const ShotRgb& shot, const VideoPlace& place, const std::string& frames, int index) {
  const char* frame = frames.data() + static_cast<size_t>(index) * kClipFrameSize;
  double squares = 0;
  for (int y = 0; y < place.height; ++y) {
    const int sourceY = static_cast<int>(std::floor((y + 0.5) * kClipHeight / place.height));
    for (int x = 0; x < place.width; ++x) {
      const int sourceX = static_cast<int>(std::floor((x + 0.5) * kClipWidth / place.width));
      const char* want = frame + (static_cast<size_t>(sourceY) * kClipWidth + sourceX) * 3;
      const char* got = shot.bytes.data() + (static_cast<size_t>(place.top + y) * shot.width + place.left + x) * 3;
      for (int channel = 0; channel < 3; ++channel) {
        const double d = static_cast<double>(static_cast<uint8_t>(got[channel])) - static_cast<uint8_t>(want[channel]);
        squares += d * d;
      }
    }
  }
  if (squares == 0) return 99;
  const double samples = static_cast<double>(place.width) * place.height * 3;
  return 10 * std::log10(255.0 * 255.0 * samples / squares);
}

// The skinned frame and the control bar around the video window: the
// frame's left edge beside the video is no plain white, and the bar's
// rows below it hold its texts over its background.
bool FramedWithBar(const ShotRgb& shot, const VideoPlace& place) {
  const auto pixel = [&](int x, int y) {
    const char* at = shot.bytes.data() + (static_cast<size_t>(y) * shot.width + x) * 3;
    return (static_cast<uint32_t>(static_cast<uint8_t>(at[0])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(at[1])) << 8) | static_cast<uint8_t>(at[2]);
  };
  if (place.left < 1) return false;
  for (int y = place.top; y < place.top + place.height; ++y)
    if (pixel(place.left - 1, y) == 0xFFFFFF) return false;
  std::set<uint32_t> barColours;
  for (int y = place.top + place.height; y < shot.height; ++y)
    for (int x = place.left; x < place.left + place.width; ++x) barColours.insert(pixel(x, y));
  return barColours.size() > 2;
}

// The clip's frame the snapshot shows best, and how well.
std::pair<int, double> BestFrame(const ShotRgb& shot, const VideoPlace& place, const std::string& frames) {
  std::pair<int, double> best{-1, 0};
  for (int index = 0; index < kClipFrames; ++index) {
    const double psnr = PsnrAgainstFrame(shot, place, frames, index);
    if (psnr > best.second) best = {index, psnr};
  }
  return best;
}

// A program folder holding Screevo and the provider, its window's name in
// the snapshots, and what the folder holds besides.
struct VideoProvider {
  const char* name;
  std::string window;
  bool shipped;  // the build's PlugIns folder as it is, else the fixture
};

std::string InstallVideoProgram(const VideoProvider& provider) {
  const std::string folder = programtest::NewProgramFolder("videoviewer");
  if (provider.shipped) {
    programtest::InstallBuiltPlugIns(folder);
  } else {
    fs::copy_file(std::string(TWL_PLUGIN_BUILD_DIR) + "/Screevo.dll", folder + "/PlugIns/Screevo.dll");
    fs::copy_file(std::string(TWL_TEST_VIEWER_DIR) + "/TestViewer.dll", folder + "/PlugIns/TestViewer.dll");
  }
  return folder;
}

TEST(TwlVideoViewer, SnapshotsASecondApartShowTheClipsFramesInOrder) {
  const VideoProvider providers[] = {
      {"the tests' provider", "TestViewer", false},
      {"the program folder's own provider", "Viewer", true},
  };
  const std::string clips = twltest::MakeTempDir("videoclip");
  const std::string clip = clips + "/clip.webm";
  ASSERT_EQ(twltest::RunCommand("gst-launch-1.0 -q videotestsrc num-buffers=" + std::to_string(kClipFrames) +
                                " horizontal-speed=1 ! video/x-raw,width=320,height=240,framerate=30/1 ! vp8enc ! "
                                "queue ! webmmux name=mux ! filesink location='" + clip +
                                "' audiotestsrc num-buffers=" + std::to_string(kClipFrames) +
                                " samplesperbuffer=1470 ! audio/x-raw,rate=44100,channels=2 ! vorbisenc ! queue ! mux."),
            0);
  ASSERT_EQ(twltest::RunCommand("gst-launch-1.0 -q filesrc location='" + clip +
                                "' ! decodebin ! videoconvert ! video/x-raw,format=RGB ! filesink location='" + clip +
                                ".rgb'"),
            0);
  const std::string frames = twltest::ReadFile(clip + ".rgb");
  ASSERT_EQ(frames.size(), kClipFrames * kClipFrameSize);

  for (const VideoProvider& provider : providers) {
    SCOPED_TRACE(provider.name);
    const std::string folder = InstallVideoProgram(provider);
    const std::string shots = twltest::MakeTempDir("videoviewershots");
    const pid_t pid =
        programtest::StartUntilDone(folder, 0, {clip}, {"TWL_SNAPSHOT_DIR=" + shots, "TWL_SOUND_SINK=null"});
    ASSERT_GT(pid, 0);
    const std::string log = programtest::LogName(folder, 0);
    EXPECT_TRUE(programtest::WaitForText(log, "playing 'file://" + clip + "'")) << programtest::ReadText(log);
    // Snapshots count from 1 in the order asked for, and each request's
    // files are whole once its screen picture is there. Ask until one holds
    // the video window (a loaded machine makes it later), then take three a
    // second apart; read them afterwards, since reading takes time.
    int taken = 0;
    const auto snap = [&] {
      kill(pid, SIGUSR1);
      const std::string screen = shots + "/screen-" + std::to_string(++taken) + ".png";
      twltest::PollUntil([&] { return fs::exists(screen); }, std::chrono::seconds(10), std::chrono::milliseconds(50));
    };
    const auto shotName = [&](int n) { return shots + "/" + provider.window + "-" + std::to_string(n); };
    snap();
    twltest::PollUntil(
        [&] {
          if (FindVideoPlace(programtest::ReadText(shotName(taken) + ".txt"))) return true;
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          snap();
          return false;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(0));
    const int first = taken + 1;
    for (int round = 0; round < 3; ++round) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      snap();
    }
    EXPECT_EQ(programtest::Stop(pid), 0);
    std::vector<std::pair<int, double>> shown;
    int framed = 0;
    std::string texts;
    for (int round = first; round < first + 3; ++round) {
      const std::string name = shotName(round);
      const std::string text = programtest::ReadText(name + ".txt");
      texts += text;
      const std::optional<VideoPlace> place = FindVideoPlace(text);
      if (!place) continue;
      const ShotRgb shot = ReadShot(name + ".png");
      if (place->left < 0 || place->top < 0 || place->width <= 0 || place->height <= 0 ||
          place->left + place->width > shot.width || place->top + place->height > shot.height ||
          shot.bytes.size() < static_cast<size_t>(shot.width) * shot.height * 3)
        continue;
      shown.push_back(BestFrame(shot, *place, frames));
      if (FramedWithBar(shot, *place)) ++framed;
    }
    const std::string logText = programtest::ReadText(log);
    const std::string why = texts + logText + programtest::ReadText(folder + "/stderr.txt");

    EXPECT_FALSE(programtest::Contains(logText, "Error showing")) << why;
    ASSERT_EQ(shown.size(), 3u) << "the viewer window holds no video window in some snapshot\n" << why;
    EXPECT_EQ(framed, 3) << "the video stands in the skinned frame above the control bar\n" << why;
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_GE(shown[i].second, 35.0) << "snapshot " << i + 1 << " is no frame of the clip (best " << shown[i].first
                                       << ")\n" << why;
      // A second later the clip is well on: no frame twice, none earlier.
      if (i > 0) {
        EXPECT_GE(shown[i].first, shown[i - 1].first + 15) << "snapshot " << i + 1;
      }
    }
  }
}

}  // namespace
