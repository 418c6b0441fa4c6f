/*
 * Plays the host's viewer for the player under test and turns what was drawn into numbers a test
 * can compare. The slot functions share one static record: creating a view makes an off-screen
 * surface, drawing hands that surface out, and counters and texts note what the player asked for.
 * ViewedPlayer puts these slots into the module's table before the module starts, and Stop undoes
 * its steps in roughly the reverse order. The surface comes from the host's DirectDraw object, so
 * StopDisplay releases it before the display ends. The reading functions bring surfaces and image
 * files to plain pixel values, which Psnr can compare as pictures.
 */
#include "ViewerHost.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "app/ui/UserInterface.h"
#include "display/controls/DDControlServices.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/runtime/Error.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/loading/PlugInRegistry.h"
#include "plugins/pictolan/PreparedPicture.h"
#include "skins/skin/Skin.h"
#include "support/PngPixels.h"
#include "support/TestPaths.h"
#include "twlwin/testing_display.h"

namespace pictolantest {
namespace {

// Width of the content alone; the surface is wider by the left and right margins.
constexpr int32_t kViewerWidth = 320;

const HostApiTable& ViewerRealHost() { return *GetHostApiTable(); }

// The caller owns the returned surface. It stays null if none was made, which ViewerBeginDraw
// later reports as FALSE.
IDirectDrawSurface2* MakeTarget(int width, int height) {
  IDirectDrawSurface2* surface = nullptr;
  pictolan::CreateSystemSurface(ViewerRealHost().HOST_LockDirectDraw(), static_cast<DWORD>(width),
                                static_cast<DWORD>(height), &surface);
  ViewerRealHost().HOST_UnlockDirectDraw();
  return surface;
}

// Request ids are counted up before use, so the first one after a reset is 1.
BOOL ViewerCreate(int32_t contentHeight, DWORD, DWORD* requestId, PLUGIN_HANDLE) {
  ViewerRecord& viewer = Viewer();
  ++viewer.creates;
  viewer.contentHeight = contentHeight;
  *requestId = ++viewer.requestId;
  if (viewer.target) viewer.target->Release();
  // Room for the content and its margins: with the default origin of 4 and 10, a content height of
  // 240 gives a surface of 328 x 256.
  viewer.target = MakeTarget(kViewerWidth + 2 * viewer.origin[0], contentHeight + viewer.origin[1] + 6);
  return TRUE;
}

// Leaves the surface alive, so a test can still read its pixels after the view is closed. The next
// create or ResetViewer releases it.
BOOL ViewerClose(PLUGIN_HANDLE) {
  ++Viewer().closes;
  return TRUE;
}

BOOL ViewerBeginDraw(void** target, PLUGIN_HANDLE) {
  ++Viewer().draws;
  *target = Viewer().target;
  return Viewer().target != nullptr;
}

void ViewerEndDraw(const RECT*, PLUGIN_HANDLE) {}

BOOL ViewerPaintBackground(void* target, int32_t, int32_t, const RECT* rect) {
  auto* surface = static_cast<IDirectDrawSurface2*>(target);
  DDBLTFX effects{};
  effects.dwSize = sizeof effects;
  // A raw pixel value in the surface's own format; nothing converts it from RGB.
  effects.dwFillColor = Viewer().background;
  // Blt takes a pointer to a non-const rectangle, hence the copy. Without a rectangle the whole
  // surface is filled.
  RECT area = rect ? *rect : RECT{};
  return SUCCEEDED(surface->Blt(rect ? &area : nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects));
}

int32_t ViewerGetPlayerMode() { return Viewer().playerMode; }

// Left, top, right and bottom. The bottom 6 must agree with the 6 that ViewerCreate adds to the
// surface's height.
void ViewerGetBarMargins(int32_t margins[4]) {
  margins[0] = Viewer().origin[0];
  margins[1] = Viewer().origin[1];
  margins[2] = Viewer().origin[0];
  margins[3] = 6;
}

// Counts the request and gives it an id, but does not switch the mode: the player goes on seeing
// whatever playerMode the test has set.
BOOL ViewerEnterFullScreen(int32_t, int32_t, int32_t, DWORD, DWORD* requestId, PLUGIN_HANDLE) {
  ++Viewer().fullScreenRequests;
  *requestId = ++Viewer().fullScreenRequestId;
  return TRUE;
}

BOOL ViewerLeaveFullScreen(DWORD* requestId, PLUGIN_HANDLE, BOOL) {
  if (requestId) *requestId = 0;
  return TRUE;
}

BOOL RecordingDrawText(HOST_WRITER writer, IDirectDrawSurface2* surface, int32_t x, int32_t y, const char* text) {
  Viewer().texts.push_back(text ? text : "(null)");
  // Must go through the host's own table. The module's table holds this very function in that
  // slot, so calling it there would never end.
  return ViewerRealHost().HOST_WriterDrawText(writer, surface, x, y, text);
}

int ChannelBits(DWORD mask) { return std::popcount(mask); }

// Brings one channel to 8 bits, taking the mask's bit count as its width. With the mask 0xF800 a
// full red is 31 in 5 bits and becomes 31 << 3 = 248; a channel wider than 8 bits loses its low
// bits. A zero mask returns early, since the shift by its 32 trailing zeros would be undefined.
DWORD ChannelOf(DWORD value, DWORD mask) {
  if (!mask) return 0;
  const DWORD raw = (value & mask) >> std::countr_zero(mask);
  const int bits = ChannelBits(mask);
  return bits >= 8 ? raw >> (bits - 8) : raw << (8 - bits);
}

}  // namespace

// One record for the whole process, so counts and texts carry over from test to test until
// ResetViewer.
ViewerRecord& Viewer() {
  static ViewerRecord record;
  return record;
}

// The record holds a plain pointer, so the surface has to be released before the assignment
// overwrites it.
void ResetViewer() {
  if (Viewer().target) Viewer().target->Release();
  Viewer() = {};
}

void InstallViewerSlots(HostApiTable& table) {
  table.HOST_ViewerCreate = &ViewerCreate;
  table.HOST_ViewerClose = &ViewerClose;
  table.HOST_ViewerBeginDraw = &ViewerBeginDraw;
  table.HOST_ViewerEndDraw = &ViewerEndDraw;
  table.HOST_ViewerPaintBackground = &ViewerPaintBackground;
  table.HOST_ViewerGetPlayerMode = &ViewerGetPlayerMode;
  table.HOST_ViewerGetBarMargins = &ViewerGetBarMargins;
  table.HOST_ViewerEnterFullScreen = &ViewerEnterFullScreen;
  table.HOST_ViewerLeaveFullScreen = &ViewerLeaveFullScreen;
  table.HOST_WriterDrawText = &RecordingDrawText;
}

::testing::AssertionResult ViewedPlayer::Start() {
  m_Module = std::make_unique<PictolanModule>();
  // Done before Init, so the module finds the test's slots from its first call on.
  InstallViewerSlots(m_Module->EditTable());
  m_Registry.Register(m_Caller, "Velbrook Pictolan Add-On", "", "Pictolan", nullptr, nullptr);
  HostContext().Install<CPlugInRegistry>(m_Registry);
  // Set before the steps that can fail, so that Stop takes the registry out again even after a
  // Start that ended halfway.
  m_Registered = true;
  if (!m_Module->Init()) return ::testing::AssertionFailure() << "the module did not start";
  m_Player = m_Module->Object<PlayerInterface2>(PLUGINOBJ_PLAYER, &m_Context);
  if (!m_Player) return ::testing::AssertionFailure() << "no player object";
  if (!m_Player->head.OBJECT_Init(m_Context, m_Caller)) {
    // Keeps Stop from calling PLAYER_Stop and OBJECT_Exit on an object whose init failed.
    m_Player = nullptr;
    return ::testing::AssertionFailure() << "the player did not start";
  }
  return ::testing::AssertionSuccess();
}

// Can run more than once, as the destructor calls it again: each part is cleared once it is
// undone.
void ViewedPlayer::Stop() {
  Reads().Open();  // a failed test leaves no loader held
  if (m_Player) {
    m_Player->PLAYER_Stop(m_Context);
    m_Player->head.OBJECT_Exit(m_Context);
  }
  m_Player = nullptr;
  // The module goes after its player has ended but while the registry is still installed.
  m_Module.reset();
  if (m_Registered) {
    HostContext().Remove<CPlugInRegistry>(m_Registry);
    m_Registry.Unregister(m_Caller);
  }
  m_Registered = false;
}

::testing::AssertionResult StartDisplay(CUserInterface& ui, int width, int height, int bitsPerPixel) {
  CFileSystem disk;
  if (!TwlTestSetDisplayMode(width, height, bitsPerPixel))
    return ::testing::AssertionFailure() << "no display mode " << width << "x" << height << "x" << bitsPerPixel;
  ui.Display().InitDisplay();
  CSkin skin;
  try {
    skin.LoadFromFolder(disk, (twltest::SourceDir() + "/resources/skins/builtin/").c_str());
  } catch (CError* error) {
    // The error arrives by pointer and is disposed of here, so its text is streamed into the
    // result first.
    auto failure = ::testing::AssertionFailure() << error->GetText().c_str();
    DisposeError(error);
    return failure;
  }
  CUserInterfaceDisplay& display = ui.Display();
  if (display.GetDDSkin().Create(display.FindDisplayState(), display.FindDisplaySurfaces(), skin) != DD_OK)
    return ::testing::AssertionFailure() << "the built-in skin made no surfaces";
  if (InitDDControls(GetHostApiTable(), GetModuleHandleA(nullptr)) != 1)
    return ::testing::AssertionFailure() << "the host's controls did not start";
  return ::testing::AssertionSuccess();
}

void StopDisplay(CUserInterface& ui) {
  ResetViewer();
  ui.Display().GetDDSkin().Release();
  ui.Display().ExitDisplay();
}

// A null surface or a failed lock gives an empty result of width 0, so check the size before
// calling At.
SurfacePixels ReadSurface(IDirectDrawSurface2* surface) {
  SurfacePixels pixels;
  DDSURFACEDESC description{};
  // DirectDraw requires the structure's size to be filled in before the call.
  description.dwSize = sizeof description;
  if (!surface || FAILED(surface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr))) return pixels;
  pixels.width = static_cast<int>(description.dwWidth);
  pixels.height = static_cast<int>(description.dwHeight);
  pixels.format = description.ddpfPixelFormat;
  pixels.bitsPerPixel = static_cast<int>(description.ddpfPixelFormat.dwRGBBitCount);
  const int bytes = pixels.bitsPerPixel / 8;
  pixels.values.resize(static_cast<size_t>(pixels.width) * pixels.height);
  for (int y = 0; y < pixels.height; ++y) {
    // The pitch is the distance between rows in bytes and can exceed the width times the pixel
    // size, so rows are found by pitch, in signed arithmetic.
    const BYTE* row = static_cast<const BYTE*>(description.lpSurface) + static_cast<ptrdiff_t>(y) * description.lPitch;
    for (int x = 0; x < pixels.width; ++x) {
      DWORD value = 0;
      // Puts the value together from its lowest byte up: the bytes 33 22 11 of a 24-bit pixel
      // become 0x112233.
      for (int i = 0; i < bytes; ++i) value |= DWORD{row[x * bytes + i]} << (8 * i);
      pixels.values[static_cast<size_t>(y) * pixels.width + x] = value;
    }
  }
  surface->Unlock(nullptr);
  return pixels;
}

// White in a 5-6-5 format, 0xFFFF, becomes 0xF8FCF8 and not 0xFFFFFF, so comparisons with true
// colours need some tolerance.
DWORD PixelToRgb(const DDPIXELFORMAT& format, DWORD value) {
  return ChannelOf(value, format.dwRBitMask) << 16 | ChannelOf(value, format.dwGBitMask) << 8 |
         ChannelOf(value, format.dwBBitMask);
}

// If a step fails, the pixels stay empty, though width and height may already be set.
RgbPicture ReadPicture(const std::string& path) {
  RgbPicture picture;
  // A PNG is read in this process; other kinds through ImageMagick.
  if (twltest::ReadFile(path).starts_with("\x89PNG\r\n\x1A\n")) {
    twltest::PngPixels png = twltest::ReadPngPixels(path);
    picture.width = png.width;
    picture.height = png.height;
    picture.pixels.assign(png.pixels.begin(), png.pixels.end());
    return picture;
  }
  std::string size;
  // The [0] picks the first frame; a file with several would otherwise print a size for each.
  if (twltest::RunCommand("identify -format '%w %h' '" + path + "[0]'", &size) != 0) return picture;
  if (std::sscanf(size.c_str(), "%d %d", &picture.width, &picture.height) != 2) return picture;
  const std::string raw = path + ".rgb";
  if (twltest::RunCommand("convert '" + path + "[0]' -depth 8 rgb:'" + raw + "'") != 0) return picture;
  const std::string bytes = twltest::ReadFile(raw);
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  // Stops at the last complete triple, so pixels that a short raw file does not cover stay 0.
  for (size_t i = 0; i < picture.pixels.size() && i * 3 + 2 < bytes.size(); ++i)
    picture.pixels[i] = DWORD{static_cast<BYTE>(bytes[i * 3])} << 16 | DWORD{static_cast<BYTE>(bytes[i * 3 + 1])} << 8 |
                        static_cast<BYTE>(bytes[i * 3 + 2]);
  return picture;
}

// Higher means closer. Different sizes or an empty first picture give 0. Equal pictures give 99,
// as the formula would divide by zero. If every channel is off by 1, the mean square is 1 and the
// result is about 48.1 dB.
double Psnr(const RgbPicture& a, const RgbPicture& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 0;
  double squares = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift : {0, 8, 16}) {
      // Converted to double before subtracting, because an unsigned difference would wrap for a
      // darker first pixel.
      const double d = static_cast<double>((a.pixels[i] >> shift) & 0xFF) - ((b.pixels[i] >> shift) & 0xFF);
      squares += d * d;
    }
  const double mse = squares / (a.pixels.size() * 3.0);
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace pictolantest
