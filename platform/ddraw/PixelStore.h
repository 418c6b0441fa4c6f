// Where a surface's pixels live. An off-screen surface keeps them in
// memory; the primary surface's pixels are the screen, so an access copies
// the part it needs out of the windows and the changed pixels back in.
// Used by the one thread that uses the surface.
#pragma once

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "Blitter.h"
#include "HeapGrownAhead.h"
#include "platform/user/Region.h"

namespace twl::ddraw {

class PixelStore {
 public:
  PixelStore() = default;
  PixelStore(const PixelStore&) = delete;
  PixelStore& operator=(const PixelStore&) = delete;
  virtual ~PixelStore() = default;

  // The pixels of `area` (surface coordinates, inside the surface); with
  // `read` they hold what the surface shows, else their content is
  // undefined. Valid until Close.
  virtual PixelView Open(const RECT& area, bool read) = 0;
  // Ends an access. Pixels inside `written` may have changed; with
  // `onlyChanged` (after a read) those that still hold the value they had
  // are left as they were. A window, when given, is the only one a write to
  // the screen may reach (a clipper bound to it), and `written` lies in its
  // visible region (the clipper's area).
  virtual void Close(const PixelView& view, const Region& written, bool onlyChanged, HWND window) = 0;
  // Writes the pixels of `area` straight from `from` (the source pixel of
  // (x, y) is at (x + shift.x, y + shift.y) there), as an Open, a copy of
  // every pixel and a Close would; false when the store needs those.
  virtual bool CopyFrom(const Region& area, const PixelView& from, POINT shift, HWND window) { return false; }
  // True when Close needs the area written (the screen); memory takes its
  // pixels where they are written.
  virtual bool NeedsWrittenArea() const { return false; }
  // The pixels themselves, rows packed at the pitch the store was made
  // with, for a store that keeps them in memory; null for the screen.
  virtual std::vector<uint8_t>* Memory() { return nullptr; }
};

class MemoryStore final : public PixelStore {
 public:
  // Rows of `pitch` bytes, all zero; the caller checked that the size
  // fits. std::bad_alloc when there is no memory for them.
  MemoryStore(int height, ptrdiff_t pitch, int bytesPerPixel)
      : pixels_(ZeroedPixels(static_cast<size_t>(height) * pitch)),
        size_(static_cast<size_t>(height) * pitch),
        pitch_(pitch),
        bytesPerPixel_(bytesPerPixel) {
    if (!pixels_) throw std::bad_alloc();
  }

  PixelView Open(const RECT& area, bool) override {
    PixelView whole{Base(), pitch_, 0, 0, bytesPerPixel_};
    return PixelView{whole.At(area.left, area.top), pitch_, area.left, area.top, bytesPerPixel_};
  }
  void Close(const PixelView&, const Region&, bool, HWND) override {}
  // The first ask moves the pixels into a vector, once: a surface whose
  // memory is traded with a window's (each whole paint of it) keeps them
  // there from then on.
  // Null, and the pixels where they were, when there is no memory for the
  // move: the caller copies instead.
  std::vector<uint8_t>* Memory() override {
    if (pixels_) {
      try {
        traded_.assign(pixels_.get(), pixels_.get() + size_);
      } catch (const std::bad_alloc&) {
        return nullptr;
      }
      pixels_.reset();
    }
    return &traded_;
  }

 private:
  struct Free {
    bool mapped;
    size_t size;
    void operator()(uint8_t* bytes) const {
      if (mapped)
        munmap(bytes, size);
      else
        std::free(bytes);
    }
  };
  using Pixels = std::unique_ptr<uint8_t[], Free>;

  // Pages fresh from the system are zero already and stay unbacked until
  // first drawn on, so a large surface of which a corner is used (the
  // windows' back buffer) costs memory for that corner only. calloc takes
  // such pages from the system itself, but a heap grown ahead of its use
  // (the program's, while it starts) holds its reserve at its top, and
  // calloc clears what it hands out of that, backing every page: a large
  // surface made then gets pages mapped for it alone. Otherwise calloc
  // serves, which reuses the memory of surfaces freed before: a fresh
  // mapping for each would fault in every page of each new surface.
  static constexpr size_t kOwnMappingBytes = 128 * 1024;
  static Pixels ZeroedPixels(size_t size) {
    if (size >= kOwnMappingBytes && HeapGrownAhead() && mallinfo2().keepcost >= size) {
      void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (pages != MAP_FAILED) return Pixels(static_cast<uint8_t*>(pages), Free{true, size});
    }
    return Pixels(static_cast<uint8_t*>(std::calloc(size, 1)), Free{false, size});
  }

  Pixels pixels_;
  std::vector<uint8_t> traded_;  // the pixels once Memory was asked for
  size_t size_;
  ptrdiff_t pitch_;
  int bytesPerPixel_;

  uint8_t* Base() { return pixels_ ? pixels_.get() : traded_.data(); }
};

}  // namespace twl::ddraw
