/*
 * Keeps the one system palette of the process and fits logical palettes into it. The static
 * colours hold both ends; Realise fills the entries between them from the start on every
 * foreground call, and SetSystemPaletteSize clears them. The shared state is used under its mutex,
 * and readers get copies, so a result is a snapshot that a later realisation may outdate.
 */
#include "Palette.h"

#include <algorithm>
#include <mutex>

#include "platform/displaymode/DisplayMode.h"
#include "platform/displaymode/PixelFormats.h"

namespace twl::gdi {
namespace {

constexpr int kMaxEntries = 256;
constexpr int kStaticPerEnd = 10;

// The twenty colours an 8-bit display always shows: ten at the start of the
// system palette and ten at its end.
constexpr COLORREF kFirstStatic[kStaticPerEnd] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240)};
constexpr COLORREF kLastStatic[kStaticPerEnd] = {
    RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
    RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};

struct SystemPalette {
  std::mutex lock;
  int size = kMaxEntries;
  COLORREF colours[kMaxEntries] = {};

  // A small palette gives each end at most half: size 16 has 8 per end and no free entry, size 1
  // has no statics and one free entry.
  int StaticPerEnd() const { return std::min(kStaticPerEnd, size / 2); }

  void Reset() {
    std::fill(std::begin(colours), std::end(colours), RGB(0, 0, 0));
    int statics = StaticPerEnd();
    for (int i = 0; i < statics; ++i) {
      colours[i] = kFirstStatic[i];
      // The upper end takes the tail of its list, so the last entry is white whenever there are
      // statics. With size 16, entries 8 to 15 get kLastStatic[2] to [9].
      colours[size - statics + i] = kLastStatic[kStaticPerEnd - statics + i];
    }
  }
};

SystemPalette& TheSystemPalette() {
  static SystemPalette* palette = [] {
    auto* made = new SystemPalette;  // never destroyed
    made->Reset();
    return made;
  }();
  return *palette;
}

COLORREF ColourOf(const PALETTEENTRY& entry) { return RGB(entry.peRed, entry.peGreen, entry.peBlue); }

}  // namespace

HPALETTE DefaultPalette() {
  // Made once, on the first call; later calls return the same handle.
  static HPALETTE handle = [] {
    std::vector<PALETTEENTRY> entries;
    for (COLORREF c : kFirstStatic) entries.push_back({GetRValue(c), GetGValue(c), GetBValue(c), 0});
    for (COLORREF c : kLastStatic) entries.push_back({GetRValue(c), GetGValue(c), GetBValue(c), 0});
    auto palette = std::make_shared<Palette>(std::move(entries));
    palette->stock = true;
    return static_cast<HPALETTE>(InsertObject(std::move(palette)));
  }();
  return handle;
}

bool DisplayHasPalette() {
  const DDPIXELFORMAT& format = display::Current().mode.format;
  return display::IsPalettized(format) && format.dwRGBBitCount == 8;
}

std::vector<COLORREF> SystemPaletteColours() {
  SystemPalette& system = TheSystemPalette();
  std::lock_guard guard(system.lock);
  // Copies all 256 entries whatever the size; those past the size are black.
  return std::vector<COLORREF>(std::begin(system.colours), std::end(system.colours));
}

Realisation Realise(const std::vector<PALETTEENTRY>& entries, bool foreground) {
  Realisation result;
  if (!foreground) return result;
  SystemPalette& system = TheSystemPalette();
  std::lock_guard guard(system.lock);
  // With 256 entries the free ones are 10 to 245, room for 236 colours.
  const int statics = system.StaticPerEnd();
  const int freeEnd = system.size - statics;
  int next = statics;
  auto alreadyShown = [&](COLORREF colour) {
    for (int i = 0; i < system.size; ++i) {
      // Free entries from next on still hold colours of an earlier realisation. They do not count
      // as shown, since this call may overwrite them.
      bool placedNow = i >= statics && i < next;
      bool isStatic = i < statics || i >= freeEnd;
      if ((placedNow || isStatic) && system.colours[i] == colour) return true;
    }
    return false;
  };
  for (const PALETTEENTRY& entry : entries) {
    // Such an entry holds an index into the system palette, not a colour to place.
    if (entry.peFlags & PC_EXPLICIT) continue;
    COLORREF colour = ColourOf(entry);
    // These flags ask for an entry of their own, even for a colour already shown.
    bool ownEntry = entry.peFlags & (PC_NOCOLLAPSE | PC_RESERVED);
    if (!ownEntry && alreadyShown(colour)) continue;
    if (next >= freeEnd) continue;  // no free entry left: the nearest colour serves
    result.changed = result.changed || system.colours[next] != colour;
    system.colours[next++] = colour;
    ++result.placed;
  }
  return result;
}

std::vector<PALETTEENTRY> SystemPaletteEntries(UINT first, UINT count) {
  SystemPalette& system = TheSystemPalette();
  std::lock_guard guard(system.lock);
  std::vector<PALETTEENTRY> out;
  // Comparing i - first avoids first + count, which could overflow. From 250, a count of 20 yields
  // 6 of 256 entries; a first past the end yields none.
  for (UINT i = first; i < static_cast<UINT>(system.size) && i - first < count; ++i) {
    COLORREF c = system.colours[i];
    out.push_back({GetRValue(c), GetGValue(c), GetBValue(c), 0});
  }
  return out;
}

UINT SystemPaletteSize() {
  SystemPalette& system = TheSystemPalette();
  std::lock_guard guard(system.lock);
  return static_cast<UINT>(system.size);
}

void SetSystemPaletteSize(int entries) {
  SystemPalette& system = TheSystemPalette();
  std::lock_guard guard(system.lock);
  // The clamp keeps every index within the fixed array. The reset must follow, because the upper
  // statics move with the size.
  system.size = std::clamp(entries, 1, kMaxEntries);
  system.Reset();
}

}  // namespace twl::gdi
