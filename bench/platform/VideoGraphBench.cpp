// The filter graph playing video into a window against GStreamer's own
// playbin with an appsink that discards the frames, on the same 2 s VP8
// file (320 x 240, 30 frames a second, with sound), both into a real-time
// sink that discards the sound:
// - Playback: the file played to its end, the graph's frames painted into
//   a visible 320 x 240 window; process CPU time (the goal: at most 1.2
//   times playbin's).
// - Open: from nothing to the first frame standing at the sink (RenderFile,
//   playbin's preroll; the goal: at most 1.5 times playbin's), real time.
#include <benchmark/benchmark.h>
#include <dshow.h>
#include <gst/gst.h>
#include <twlwin/testing_sound.h>
#include <windows.h>

#include <string>

#include "PlaybinYardstick.h"

namespace {

constexpr UINT kVideoNotice = WM_APP + 11;

const std::string& ClipPath() {
  static const std::string path = benchyardstick::MakeMediaFile(
      "twl-video-bench.webm",
      "gst-launch-1.0 -q videotestsrc num-buffers=60 horizontal-speed=5 ! "
      "video/x-raw,width=320,height=240,framerate=30/1 ! vp8enc ! queue ! webmmux name=mux ! filesink "
      "location=@FILE@ audiotestsrc num-buffers=60 samplesperbuffer=1470 ! audio/x-raw,rate=44100,channels=2 ! "
      "vorbisenc ! queue ! mux.");
  return path;
}

std::u16string WideClipUrl() {
  const std::string url = "file://" + ClipPath();
  return std::u16string(url.begin(), url.end());
}

HWND VideoOwner() {
  static HWND window = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "video bench owner";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                           nullptr, nullptr);
  }();
  return window;
}

IGraphBuilder* OpenVideoGraph() {
  IGraphBuilder* graph = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&graph))) ||
      FAILED(graph->RenderFile(reinterpret_cast<LPCWSTR>(WideClipUrl().c_str()), nullptr)))
    std::abort();
  return graph;
}

// Runs the graph in the owner window, painting every frame, to its end.
void PlayVideoGraph(IGraphBuilder* graph) {
  IMediaControl* control = nullptr;
  IMediaEventEx* events = nullptr;
  IVideoWindow* window = nullptr;
  graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
  graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events));
  graph->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&window));
  events->SetNotifyWindow(reinterpret_cast<OAHWND>(VideoOwner()), kVideoNotice, 0);
  window->put_Owner(reinterpret_cast<OAHWND>(VideoOwner()));
  window->put_WindowStyle(WS_CHILD);
  window->SetWindowPosition(0, 0, 320, 240);
  window->put_Visible(-1);
  control->Run();
  bool ended = false;
  MSG msg;
  while (!ended && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    DispatchMessageA(&msg);
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    while (!ended && SUCCEEDED(events->GetEvent(&code, &param1, &param2, 0))) ended = code == EC_COMPLETE;
  }
  window->put_Owner(0);
  window->Release();
  events->Release();
  control->Release();
}

GstElement* OpenVideoPlaybin() {
  return benchyardstick::PrerolledPlaybin(ClipPath(),
                                          "flags=0x13 audio-sink=\"fakesink sync=true\" video-sink=\"appsink "
                                          "sync=true max-buffers=1 drop=true wait-on-eos=false caps=video/x-raw,format=BGRx\"");
}

void SetUpVideo() {
  static const bool done = [] {
    gst_init(nullptr, nullptr);
    TwlTestSetSoundSink("null");
    LoadLibraryA("quartz.dll");
    // GStreamer loads its plug-ins on first use: once for both sides.
    OpenVideoGraph()->Release();
    benchyardstick::ClosePlaybin(OpenVideoPlaybin());
    return true;
  }();
  (void)done;
}

void BM_VideoPlaybackGraphIntoWindow(benchmark::State& state) {
  SetUpVideo();
  for (auto _ : state) {
    IGraphBuilder* graph = OpenVideoGraph();
    PlayVideoGraph(graph);
    graph->Release();
  }
}
BENCHMARK(BM_VideoPlaybackGraphIntoWindow)->MeasureProcessCPUTime()->Iterations(4)->Unit(benchmark::kMillisecond);

void BM_VideoPlaybackPlaybinDiscarding(benchmark::State& state) {
  SetUpVideo();
  for (auto _ : state) {
    GstElement* pipeline = OpenVideoPlaybin();
    benchyardstick::PlayPlaybinToEnd(pipeline);
    benchyardstick::ClosePlaybin(pipeline);
  }
}
BENCHMARK(BM_VideoPlaybackPlaybinDiscarding)->MeasureProcessCPUTime()->Iterations(4)->Unit(benchmark::kMillisecond);

void BM_VideoOpenGraph(benchmark::State& state) {
  SetUpVideo();
  for (auto _ : state) {
    IGraphBuilder* graph = OpenVideoGraph();
    state.PauseTiming();
    graph->Release();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VideoOpenGraph)->UseRealTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_VideoOpenPlaybin(benchmark::State& state) {
  SetUpVideo();
  for (auto _ : state) {
    GstElement* pipeline = OpenVideoPlaybin();
    state.PauseTiming();
    benchyardstick::ClosePlaybin(pipeline);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VideoOpenPlaybin)->UseRealTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
