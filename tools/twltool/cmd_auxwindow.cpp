// twltool auxwindow: an aux window of the built-in skin on the virtual
// screen, dumped with its mask; with --move it is dragged by injected
// mouse input and its place stored in the settings key.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "UserInterfaceCommand.h"

#include "app/ui/UserInterface.h"
#include "display/auxwindow/AuxWindow.h"
#include "driver/Command.h"
#include "driver/Numbers.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/MemoryStream.h"
#include "skins/skin/Skin.h"
#include "twlwin/testing_gdi.h"
#include "twlwin/testing_user.h"

namespace {

// Opens one aux window of the built-in skin on the virtual screen, can drag it with injected mouse
// input, and writes the screen and the window's mask to files. ParseOptions fills the options
// before any display work starts. Run then sets up the display and skin, creates and paints the
// window, and handles the move, the mask and the screenshot in that order, so both files show the
// window after the move. A failed write only sets the exit status, so the teardown still runs. The
// limit here bounds the window's size as well as the drag distance in either direction.
constexpr int kMaxSize = 4096;

struct Options {
  int width = 0, height = 0;
  std::string png, mask, name = "AuxWindow";
  bool move = false;
  int dx = 0, dy = 0;
};

// Takes 1 to kMaxSize: "4096" passes, "0" and "4097" do not. The value is left unchanged on
// failure.
bool ParseSize(const std::string& text, int& value) {
  uint64_t parsed = 0;
  if (!tool::ParseUnsigned(text, parsed, kMaxSize) || parsed < 1) return false;
  value = static_cast<int>(parsed);
  return true;
}

// Splits at the first comma and writes the results only when both halves parse and are in range.
// "30,-20" gives dx 30 and dy -20; "30" alone fails.
bool ParseShift(const std::string& text, int& dx, int& dy) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  int64_t x = 0, y = 0;
  if (!tool::ParseSigned(text.substr(0, comma), x) || !tool::ParseSigned(text.substr(comma + 1), y)) return false;
  if (x < -kMaxSize || x > kMaxSize || y < -kMaxSize || y > kMaxSize) return false;
  dx = static_cast<int>(x);
  dy = static_cast<int>(y);
  return true;
}

// Takes the three positional arguments first, then pairs of option and value. On failure the
// problem text is set, and the options may already be partly filled.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& problem) {
  if (args.size() < 3 || !ParseSize(args[0], options.width) || !ParseSize(args[1], options.height)) {
    problem = "auxwindow needs W H OUT.png, W and H from 1 to 4096";
    return false;
  }
  options.png = args[2];
  for (size_t at = 3; at < args.size(); at += 2) {
    if (at + 1 >= args.size()) {
      problem = "auxwindow: " + args[at] + " needs a value";
      return false;
    }
    const std::string& value = args[at + 1];
    if (args[at] == "--mask") {
      options.mask = value;
    } else if (args[at] == "--name" && !value.empty()) {
      // An empty name fails the condition and ends in the error branch. The name serves as the
      // window's name and as the front part of its NAME_WindowRect setting.
      options.name = value;
    } else if (args[at] == "--move" && ParseShift(value, options.dx, options.dy)) {
      // ParseShift has already stored both distances while the condition was tested, so only the
      // flag is left to set.
      options.move = true;
    } else {
      problem = "auxwindow: unknown option or bad value '" + args[at] + " " + value + "'";
      return false;
    }
  }
  return true;
}

void LoadBuiltinSkin(CSkin& skin) {
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(131), "RAWDATA");
  HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  // A failed lookup or load passes null on to the next step, so this one test covers finding,
  // loading and locking the resource.
  if (!bytes) ThrowError<CError>(CStr("twltool"), CStr("this program carries no built-in skin"));
  const DWORD size = SizeofResource(nullptr, resource);
  // Locked resource memory belongs to the module and must not be written or freed, so the stream
  // is given a heap copy of the same size.
  BYTE* copy = new BYTE[size];
  std::memcpy(copy, bytes, size);
  CMemoryStream stream;
  constexpr DWORD kReadSeek = 1 | 4;
  stream.Open(copy, size, kReadSeek, 0, false);
  skin.LoadCompiled(stream);
}

// The mask as a binary PGM (255 inside); counts where the window's shape
// on the screen disagrees with it.
bool WriteMask(CAuxWindow& window, const std::string& path, int& differing) {
  const int width = window.GetWidth(), height = window.GetHeight();
  BYTE* mask = nullptr;
  if (!window.CreateWindowMask(mask, width, height)) return false;
  std::vector<COLORREF> shown(static_cast<size_t>(width) * height);
  // Pixels that are not part of the window's shape come back as CLR_INVALID, which the loop below
  // relies on.
  TwlTestGetWindowPixels(window.GetWindowHandle(), shown.data(), width, height);
  std::string bytes = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  differing = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    // A null mask after a successful call means that the window has no cut-outs, so each pixel
    // counts as inside.
    const bool inside = !mask || mask[i] != 0;
    bytes += static_cast<char>(inside ? 255 : 0);
    // Counts a disagreement in either direction: a mask byte of 0 where the screen shows a colour,
    // or a set mask byte where the pixel is CLR_INVALID.
    if (inside != (shown[i] != CLR_INVALID)) ++differing;
  }
  // CreateWindowMask leaves the array to its caller; deleting null is harmless when there is no
  // mask.
  delete[] mask;
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Presses, moves in two steps and releases, pumping messages after each input so that the window
// handles one before the next arrives. The start point is computed once, because the window moves
// during the drag. A 200x100 window at 100,50 dragged by 30,-20 is pressed at 200,100, moved to
// 215,90 and then 230,80, and released there.
void Drag(CAuxWindow& window, int dx, int dy) {
  // From the middle, which has no control.
  const RECT& place = window.GetRect();
  const int x = place.left + window.GetWidth() / 2, y = place.top + window.GetHeight() / 2;
  TwlTestMouseButton(VK_LBUTTON, TRUE, x, y);
  TwlTestPumpMessages();
  TwlTestMouseMove(x + dx / 2, y + dy / 2);
  TwlTestPumpMessages();
  TwlTestMouseMove(x + dx, y + dy);
  TwlTestPumpMessages();
  TwlTestMouseButton(VK_LBUTTON, FALSE, x + dx, y + dy);
  TwlTestPumpMessages();
}

// Turns edges into position and size: left 10, top 20, right 210, bottom 120 gives "10,20
// 200x100".
std::string Place(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

int Run(CUserInterface& ui, const Options& options) {
  CUserInterfaceDisplay& display = ui.Display();
  display.InitDisplay();
  if (!display.GetPrimarySurface()) return tool::Fail("auxwindow: the display has no primary surface");
  CSkin skin;
  LoadBuiltinSkin(skin);
  if (HRESULT result = display.GetDDSkin().Create(display.FindDisplayState(), display.FindDisplaySurfaces(), skin);
      FAILED(result))
    return tool::Fail("auxwindow: the skin cannot be built");
  int status = 0;
  {
    // The window has a block of its own so that it is destroyed before the skin's surfaces are
    // released and the display is closed.
    CAuxWindow window{ui.WindowHost()};
    RECT place{};
    // Only the left and top of the loaded place are used below; the size always comes from the
    // command line.
    window.LoadWindowRect(&place, options.name.c_str(), options.width, options.height, nullptr, 0, 0);
    window.Create(options.name.c_str(), options.name.c_str(), place.left, place.top, options.width, options.height,
                  nullptr, nullptr, true);
    window.Show(true);
    TwlTestPumpMessages();
    window.Paint(nullptr);
    std::printf("window %s %s\n", options.name.c_str(), Place(window.GetRect()).c_str());
    if (options.move) {
      Drag(window, options.dx, options.dy);
      // Paints again after the drag, so that the mask check and the screenshot see the window as
      // it stands at its new place.
      window.Paint(nullptr);
      if (!window.StoreWindowRect(nullptr, nullptr)) status = tool::Fail("auxwindow: the place cannot be stored");
      std::printf("moved to %s, stored as %s_WindowRect\n", Place(window.GetRect()).c_str(), options.name.c_str());
    }
    if (!options.mask.empty()) {
      int differing = 0;
      if (!WriteMask(window, options.mask, differing))
        status = tool::Fail("auxwindow: cannot write '" + options.mask + "'");
      else
        std::printf("mask %dx%d, %d pixels differ from the window's shape\n", window.GetWidth(), window.GetHeight(),
                    differing);
    }
    // Must come before Destroy, or the window would be missing from the picture.
    if (!TwlTestSaveScreenPng(options.png.c_str())) status = tool::Fail("auxwindow: cannot write '" + options.png + "'");
    window.Destroy();
  }
  ui.Display().GetDDSkin().Release();
  ui.Display().ExitDisplay();
  return status;
}

}  // namespace

TOOL_WITH_UI(RunAuxWindow, "auxwindow",
             "W H OUT.png [--mask OUT.pgm] [--name NAME] [--move DX,DY]  open a resizable aux window of the built-in "
             "skin (W x H, named NAME, at its stored place or centred), write the virtual screen to OUT.png and the "
             "window's mask to OUT.pgm; --move drags it by DX,DY with the mouse and stores its place as "
             "NAME_WindowRect. Prints the window's place, the place after the move and how many pixels of the "
             "window's shape differ from the mask") {
  Options options;
  std::string problem;
  if (!ParseOptions(args, options, problem)) return tool::Fail(problem);
  try {
    return Run(ui, options);
  } catch (CError* error) {
    // Copies the caption and text while the error object still exists; DisposeError ends it.
    const std::string text = std::string(error->GetCaption().c_str()) + ": " + error->GetText().c_str();
    DisposeError(error);
    return tool::Fail("auxwindow: " + text);
  }
}
