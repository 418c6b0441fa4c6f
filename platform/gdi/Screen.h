// The virtual screen: not a buffer of its own but the windows' buffers seen
// together (the rule is stated in twlwin/presenter.h). Reading composes the
// buffers row by row; writing (the DirectDraw primary surface) puts each
// pixel into the buffer of the window that shows it there. Pixels are
// 32-bit words 0x00RRGGBB, rows `stride` bytes apart, top row first.
// Thread-safe: each window's buffer is locked while it is copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Bitmap.h"
#include "platform/user/Region.h"
#include "twlwin/types.h"

namespace twl::gdi {

// Where a write to the screen lands: in every window it covers, or, with a
// window given (a clipper bound to it), in that window alone; `clip`
// (screen coordinates; a clipper's own list) narrows either further.
struct ScreenTarget {
  HWND window = nullptr;
  const Region* clip = nullptr;
  // The clip is (part of) the window's visible region, as a clipper bound
  // to it gives: the window takes it without a look at the screen's layout.
  bool clipIsVisible = false;
};

// The screen's size is the display mode's (user/DisplayMode.h); `area` must
// lie inside it, else nothing is read or written and the result is false.
// Reading gives each window's pixels in its visible region and the desktop
// colour where no window shows.
bool ReadScreen(const RECT& area, uint32_t* rows, size_t stride);
// Each covered window takes the pixels of its visible region (inside the
// target); pixels over the bare desktop are dropped. Windows that took
// pixels tell the presenter's listeners.
bool WriteScreen(const RECT& area, const uint32_t* rows, size_t stride, const ScreenTarget& target);
// Pixels of a write in a format of the caller's: the pixel at (area.left,
// area.top) at `rows`, rows `stride` bytes apart, `bytesPerPixel` bytes
// each; `convert` turns `count` of them at `from` into words at `out`.
// They go straight into the windows' buffers, without a copy in words.
struct ScreenPixels {
  RECT area{};
  const uint8_t* rows = nullptr;
  ptrdiff_t stride = 0;
  int bytesPerPixel = 4;
  void (*convert)(uint32_t* out, const uint8_t* from, size_t count, const void* context) = nullptr;
  const void* context = nullptr;
};
bool WriteScreenPixels(const ScreenPixels& pixels, const ScreenTarget& target);
// Hands a finished picture of the whole window (`words`: width x height
// words, rows packed) to the window as its pixels, taking the buffer's
// former pixels into `words` in exchange. Only where writing every pixel
// through the window's visible region would show the same: the window is
// exactly that size and shows whole (nothing covers it, none of it lies
// off the screen). False, nothing exchanged, otherwise. The exchange
// happens under the buffer's lock: a reader sees the old picture or the
// new one, never a mixture.
bool TradeWindowPixels(HWND window, std::vector<uint8_t>& words, int width, int height);
// A top-level window with its children as if nothing covered it, window
// coordinates; `area` must lie inside the window. Pixels outside the
// window's own area (its shape) are 0.
bool ReadWindow(HWND window, const RECT& area, uint32_t* rows, size_t stride);

// Bitmaps of the same, for dumps and tests.
std::shared_ptr<Bitmap> ComposeScreen();
std::shared_ptr<Bitmap> ComposeWindow(HWND window);

}  // namespace twl::gdi
