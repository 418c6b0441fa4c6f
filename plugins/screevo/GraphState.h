// The one graph Screevo's player plays and what follows it, and what the
// playback shares with the video output. Only the host's user-interface
// thread touches them.
#pragma once

#include <dshow.h>
#include <windows.h>

#include "AudioTapFilter.h"
#include "pluginhost/abi/PlugInAbi.h"

namespace screevo {

struct GraphState {
  bool initialised = false;  // since the player first set itself up; until it is torn down
  HWND messageWindow = nullptr;
  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  IMediaEventEx* events = nullptr;
  IMediaPosition* position = nullptr;
  IBasicAudio* audio = nullptr;
  IBasicVideo* video = nullptr;
  IVideoWindow* videoWindow = nullptr;
  AudioTapFilter* tap = nullptr;  // one reference; null when the graph runs without it
  UINT_PTR timer = 0;
  bool videoAttached = false;
  LONG savedLeft = 0, savedTop = 0, savedWidth = 0, savedHeight = 0, savedStyle = 0;
};

// What the player shares with the video output.
struct PlayerState {
  DWORD requestId = 0;
  bool startPending = false;
  bool fullScreen = false;
  int viewerState = 0;  // 0 none, 1 requested, 2 shown
  // The host refused every view for this file: it plays without a picture
  // and later grants of the viewer ask no more.
  bool viewRefused = false;
  LONG videoWidth = -1;
  LONG videoHeight = -1;
};

}  // namespace screevo
