// Screevo loaded into a test process with a host table that records what
// the plug-in reports: the real host's table, with the slots Screevo
// reports through replaced by recorders (and the slots not built yet by
// recorders that answer as the placeholder does, MiscError 1).
#pragma once

#include <gtest/gtest.h>
#include <twlwin/testing_sound.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "pluginhost/abi/PlugInAbi.h"
#include "support/SoundFiles.h"
#include "support/TestPaths.h"

namespace screevotest {

// What the host's viewer answers: the test plays the viewer's side.
struct ViewerSide {
  int32_t playerMode = 0;  // 1: players show full screen
  int32_t margins[4] = {0, 0, 0, 0};
  int32_t contentHeight = 0;
  HWND viewerWindow = nullptr;
  HWND fullScreenWindow = nullptr;
  DWORD lastRequestId = 0;
};

// What the player fed the visualizers, from the graph's streaming thread.
struct FedSamples {
  std::mutex lock;
  std::string bytes;
  struct Feed {
    size_t offset;  // into bytes
    DWORD time, frequency, bits, channels;
    DWORD fedAt;  // timeGetTime when it was fed
    uint64_t sequence;  // NextSequence when it was fed
  };
  std::vector<Feed> feeds;
};
FedSamples& Fed();

struct Recorded {
  // "finished 0", "duration 2000", "extension .wav|WAV sound|1", "viewer
  // create 240 3", "full screen 0 0 0 2", "viewer close", "leave full
  // screen 0", "log Error showing ControlWindow|768", ...
  std::vector<std::string> calls;
  std::vector<DWORD> positions;
  std::vector<DWORD> positionTicks;  // timeGetTime at each position report
  std::vector<uint64_t> positionSequences;  // NextSequence at each report
  DWORD volume = 256;
  HWND mainWindow = nullptr;
  ViewerSide viewer;
};
Recorded& Record();

// Empties Record() and Fed(), which the whole process shares, when made:
// a fixture declares one before its host, so that each case's host
// reports into an empty record.
struct EmptyRecord {
  EmptyRecord();
};

// One count for every report and feed, in the order they reached the
// host, whatever thread they came from.
uint64_t NextSequence();

// Holds the layer's clock while it lives (TwlTestUseManualClock): the
// player's clock then reads one moment throughout the handling of a
// message, so what it reports and the time it reports it at agree exactly.
class HeldClock {
 public:
  HeldClock();
  ~HeldClock();
  HeldClock(const HeldClock&) = delete;
  HeldClock& operator=(const HeldClock&) = delete;
};

// Loads Screevo.dll and runs PLUGIN_Init with the recording table.
class ScreevoHost {
 public:
  ScreevoHost();
  ~ScreevoHost();

  const PlugInMainInterface& Main() const { return *main_; }
  const PlayerInterface* Player() const;
  const void* Object(DWORD kind) const { return main_->PLUGIN_GetObject(kind); }
  const HostApiTable& Table() const { return table_; }

  // Dispatches messages until the player reports its end, `limit`
  // messages have gone by or a minute has passed (guards, not measures).
  bool PumpUntilFinished(int limit = 100000);
  // Dispatches what is waiting, for about `milliseconds`.
  void Pump(DWORD milliseconds);
  // With the clock held: moves it on by the real time passed between
  // dispatches, so timers come due as on a free clock, until the player
  // reports its end (or a minute passed) or, with `milliseconds`, about
  // that long.
  bool PumpHeldClock(DWORD milliseconds = 0);
  bool Finished() const;

 private:
  HMODULE module_ = nullptr;
  const PlugInMainInterface* main_ = nullptr;
  HostApiTable table_{};
};

// The thread error's text as the host holds it.
std::string ErrorText();

using twltest::SoxTone;
// An Ogg Vorbis file made by gst-launch-1.0, and what gst-launch-1.0
// decodes it to (16-bit little-endian, rounded without dither as the
// capture rounds it: dither noise differs run to run).
std::string OggTone(const std::string& folder, const std::string& name, int buffers, std::string* decoded);

// A WebM clip of a moving test pattern (VP8), with a 440 Hz tone (Vorbis)
// as long as the picture when `withSound`.
std::string VideoClip(const std::string& folder, const std::string& name, int width, int height, int frames,
                      bool withSound);
// A visible top-level window of the test's, standing for a host window.
HWND MakeHostWindow(int width, int height);

inline std::string Quote(const std::string& text) { return "'" + text + "'"; }

}  // namespace screevotest
