// twltool filtergraph: a filter graph for one URL, as a player builds it,
// with its picture in a tool window, pauses at chosen places and window
// dumps of the paused picture.
#include <dshow.h>
#include <twlwin/testing_gdi.h>
#include <windows.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/Command.h"
#include "driver/Numbers.h"

namespace {

// The tool window's procedure is DefWindowProcA, which does nothing with this message; RunInWindow
// polls the event queue instead.
constexpr UINT kGraphNotice = WM_APP + 11;

struct FilterGraphOptions {
  bool window = false;
  int width = 0;
  int height = 0;
  std::vector<DWORD> pauses;  // in the order given
  // Empty means that pauses are printed but no picture is written.
  std::string pngPrefix;
  std::string url;
};

// The graph's interfaces, released together.
struct GraphInterfaces {
  IGraphBuilder* builder = nullptr;
  IMediaControl* control = nullptr;
  IMediaEventEx* events = nullptr;
  IMediaPosition* position = nullptr;
  IBasicVideo* video = nullptr;
  IVideoWindow* window = nullptr;

  // Needs COM initialised on the calling thread. On false some pointers may already be set; the
  // destructor releases those and skips the null ones.
  bool Make() {
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&builder))))
      return false;
    return SUCCEEDED(builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control))) &&
           SUCCEEDED(builder->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events))) &&
           SUCCEEDED(builder->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(&position))) &&
           SUCCEEDED(builder->QueryInterface(IID_IBasicVideo, reinterpret_cast<void**>(&video))) &&
           SUCCEEDED(builder->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&window)));
  }
  ~GraphInterfaces() {
    // Each pointer holds a reference of its own, so the struct is passed by reference: a copy
    // would release them a second time. The builder, from which the others were queried, goes
    // last.
    for (IUnknown* object : std::initializer_list<IUnknown*>{window, video, position, events, control, builder})
      if (object) object->Release();
  }
};

// On false, problem holds the text for the user and options may be partly filled. Anything that is
// not one of the three option names counts as the URL, and a second such argument is refused.
bool ParseOptions(const tool::Args& args, FilterGraphOptions* options, std::string* problem) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--window") {
      uint64_t width = 0;
      uint64_t height = 0;
      // The size test comes first so that args[i + 1] and args[i + 2] exist when they are read.
      // With "--window 320 240 URL" i is 0 and the size is 4, so 2 >= 4 is false and both are
      // parsed; i then moves on by 2, past the height.
      if (i + 2 >= args.size() || !tool::ParseUnsigned(args[i + 1], width, 16384) ||
          !tool::ParseUnsigned(args[i + 2], height, 16384) || width == 0 || height == 0) {
        *problem = "--window takes a width and a height";
        return false;
      }
      options->window = true;
      options->width = static_cast<int>(width);
      options->height = static_cast<int>(height);
      i += 2;
    } else if (arg == "--pause-at") {
      uint64_t milliseconds = 0;
      if (i + 1 == args.size() || !tool::ParseUnsigned(args[i + 1], milliseconds, UINT32_MAX)) {
        *problem = "--pause-at takes milliseconds";
        return false;
      }
      options->pauses.push_back(static_cast<DWORD>(milliseconds));
      ++i;
    } else if (arg == "--png") {
      if (i + 1 == args.size()) {
        *problem = "--png takes a prefix";
        return false;
      }
      options->pngPrefix = args[++i];
    } else if (options->url.empty()) {
      options->url = arg;
    } else {
      *problem = "one URL only";
      return false;
    }
  }
  if (options->url.empty()) *problem = "a URL is needed";
  return !options->url.empty();
}

HWND MakeToolWindow(int width, int height) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // A second registration of the same class would fail, so the result is not looked at; if the
  // class is really absent, CreateWindowExA returns null and the caller reports that.
  windowClass.lpszClassName = "twltool filter graph window";
  RegisterClassA(&windowClass);
  // WS_POPUP without a border makes the client area the full width x height, so the video window
  // placed at 0 0 W H covers it exactly.
  return CreateWindowExA(0, windowClass.lpszClassName, "filter graph", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                         nullptr, nullptr, windowClass.hInstance, nullptr);
}

DWORD PositionMs(IMediaPosition* position) {
  REFTIME seconds = 0;
  // Written as !(seconds >= 0) so that a NaN is caught along with negative values; converting
  // either to DWORD would be undefined. A failed query also counts as position 0.
  if (FAILED(position->get_CurrentPosition(&seconds)) || !(seconds >= 0)) return 0;
  // Adding 0.5 rounds to the nearest millisecond: 1.2346 s becomes 1235.1 and is cut to 1235.
  return static_cast<DWORD>(seconds * 1000.0 + 0.5);
}

// Dispatches what waits, paints included.
void DispatchWaiting() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Prints the waiting events; 0 after the end, 1 after an error, -1 while
// the graph goes on.
int TakeEvents(IMediaEventEx* events) {
  LONG code = 0;
  LONG_PTR param1 = 0;
  LONG_PTR param2 = 0;
  // The timeout of 0 makes GetEvent fail at once when the queue is empty, which ends the loop
  // without blocking the window's messages.
  while (SUCCEEDED(events->GetEvent(&code, &param1, &param2, 0))) {
    std::printf("event %" PRIX32 " %" PRIX32 "\n", static_cast<uint32_t>(code), static_cast<uint32_t>(param1));
    std::fflush(stdout);
    // Some events carry strings or objects in their parameters, which the receiver has to free.
    // param1 is used below just as a number, which stays valid after this.
    events->FreeEventParams(code, param1, param2);
    // The first parameter of EC_COMPLETE is a result code, so a stream that ends with a failure in
    // it gives exit code 1. Events queued behind an ending one are not printed.
    if (code == EC_COMPLETE) return param1 == 0 ? 0 : 1;
    if (code == EC_ERRORABORT || code == EC_USERABORT) return 1;
  }
  return -1;
}

int RunInWindow(GraphInterfaces& graph, const FilterGraphOptions& options, HWND toolWindow) {
  // Keeps the video window from showing itself when the graph runs; it is made visible below, once
  // it has its owner, style and place.
  graph.window->put_AutoShow(0);
  if (FAILED(graph.window->put_Owner(reinterpret_cast<OAHWND>(toolWindow))) ||
      FAILED(graph.window->put_WindowStyle(WS_CHILD)) ||
      FAILED(graph.window->SetWindowPosition(0, 0, options.width, options.height)) ||
      FAILED(graph.window->put_Visible(-1)))
    return tool::Fail("the video window cannot be placed");
  if (FAILED(graph.control->Run())) return tool::Fail("the graph does not run");
  size_t nextPause = 0;
  // Each pass handles messages, then events, then at most one pause. The end of the stream is
  // looked at before the pauses, so a pause time beyond the end is never reported.
  for (;;) {
    DispatchWaiting();
    if (const int ended = TakeEvents(graph.events); ended >= 0) return ended;
    // Pauses are taken in the order given, not sorted. With 2000 and then 1000, nothing happens
    // until 2000 is reached; the next pass then finds 1000 already due and pauses again.
    if (nextPause < options.pauses.size() && PositionMs(graph.position) >= options.pauses[nextPause]) {
      const DWORD at = options.pauses[nextPause++];
      graph.control->Pause();
      DispatchWaiting();  // the paused frame is painted
      // Prints the time asked for and then the position reached, which may be later because the
      // position is looked at just once a pass.
      std::printf("paused %" PRIu32 " %" PRIu32 "\n", at, PositionMs(graph.position));
      std::fflush(stdout);
      if (!options.pngPrefix.empty()) {
        // The name uses the requested time, not the position reached, so it is known beforehand:
        // prefix "a" and pause 1500 give "a-1500.png". Giving the same time twice writes the same
        // file twice.
        const std::string path = options.pngPrefix + "-" + std::to_string(at) + ".png";
        if (!TwlTestSaveWindowPng(toolWindow, path.c_str())) return tool::Fail("cannot write " + path);
      }
      graph.control->Run();
    }
    // Gives the processor up between passes.
    Sleep(5);
  }
}

}  // namespace

TOOL_COMMAND(RunFilterGraph, "filtergraph",
             "[--window W H] [--pause-at MS]... [--png PREFIX] URL  build a filter graph for URL and print "
             "\"video W H\" (the picture's native size; \"video none\" when the size query fails) and "
             "\"duration MS\"; with --window a W x H tool window owns the video window (child style at 0 0 W H, "
             "visible) and the graph runs (sound where TWL_SOUND_SINK says): at each --pause-at it pauses once the "
             "position reaches MS, prints \"paused MS POSITION\" (ms), writes the window as PREFIX-MS.png with "
             "--png and runs on; each graph event prints \"event CODE PARAM\" (hex); exit 0 after the end of the "
             "stream, 1 after an error") {
  FilterGraphOptions options;
  std::string problem;
  if (!ParseOptions(args, &options, &problem)) return tool::Fail(problem);
  GraphInterfaces graph;
  if (!graph.Make()) return tool::Fail("no filter graph");
  HWND toolWindow = options.window ? MakeToolWindow(options.width, options.height) : nullptr;
  if (options.window && !toolWindow) return tool::Fail("no tool window");
  graph.events->SetNotifyWindow(reinterpret_cast<OAHWND>(toolWindow), kGraphNotice, 0);
  // One wide character per byte is enough for the ANSI code page, and the extra one holds the
  // terminator, which the length of -1 makes the conversion copy as well.
  std::vector<WCHAR> wide(options.url.size() + 1);
  if (!MultiByteToWideChar(CP_ACP, 0, options.url.c_str(), -1, wide.data(), static_cast<int>(wide.size())))
    return tool::Fail("the URL is no text");
  // A URL that cannot be rendered is reported in the form of an event line, with the failure code
  // as its parameter, so a reader of the output sees one format for errors before and during
  // playing.
  if (const HRESULT result = graph.builder->RenderFile(wide.data(), nullptr); FAILED(result)) {
    std::printf("event %" PRIX32 " %" PRIX32 "\n", static_cast<uint32_t>(EC_ERRORABORT), static_cast<uint32_t>(result));
    return 1;
  }
  LONG width = 0;
  LONG height = 0;
  if (SUCCEEDED(graph.video->GetVideoSize(&width, &height)))
    std::printf("video %ld %ld\n", static_cast<long>(width), static_cast<long>(height));
  else
    std::printf("video none\n");
  // Starts at 0, so a duration query that fails without setting it prints "duration 0".
  REFTIME seconds = 0;
  graph.position->get_Duration(&seconds);
  std::printf("duration %" PRIu32 "\n", static_cast<uint32_t>(seconds * 1000.0 + 0.5));
  std::fflush(stdout);
  // Without a window the graph is built and measured but never run, and the exit code is 0.
  const int result = options.window ? RunInWindow(graph, options, toolWindow) : 0;
  if (toolWindow) DestroyWindow(toolWindow);
  return result;
}
