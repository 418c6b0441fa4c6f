/*
 * Reads the fixed-layout blocks of a GIF stream and turns their bytes into structs and palettes.
 * The functions that take the stream start at its current position and consume just their own
 * block, so callers must call them in stream order.
 */
#include "foundation/bitmapfiles/GIFBlocks.h"

#include <cctype>
#include <new>

#include "foundation/bitmapfiles/BitmapFileErrors.h"
#include "foundation/bitmapfiles/BitmapFileMagic.h"
#include "foundation/bitmapfiles/StreamReading.h"
#include "foundation/bitmaps/ColorPalette.h"
#include "foundation/bitmaps/LittleEndian.h"
#include "foundation/runtime/MemoryError.h"
#include "foundation/streams/Stream.h"

namespace {

constexpr DWORD kVersionSize = 3;
constexpr DWORD kScreenDescriptorSize = 7;

bool IsGIFSignature(const BYTE* bytes, bool anyCase) {
  for (DWORD i = 0; i < sizeof kGIFSignature; ++i) {
    const int c = anyCase ? std::toupper(bytes[i]) : bytes[i];
    if (c != kGIFSignature[i]) return false;
  }
  return true;
}

}  // namespace

GIFScreen ReadGIFHeader(CStream& stream, bool anyCase) {
  BYTE signature[sizeof kGIFSignature];
  ReadExactly(stream, signature, sizeof signature);
  if (!IsGIFSignature(signature, anyCase)) ThrowCorruptedFile(stream);
  BYTE record[kVersionSize + kScreenDescriptorSize];
  ReadExactly(stream, record, sizeof record);
  const BYTE* descriptor = record + kVersionSize;
  GIFScreen screen;
  screen.width = ReadLE16(descriptor);
  screen.height = ReadLE16(descriptor + 2);
  screen.flags = descriptor[4];
  screen.background = descriptor[5];
  screen.aspect = descriptor[6];
  return screen;
}

// Reads bytes 0 to 3, so the caller must supply at least four. The delay stays in the stream's
// unit; CGIFFrame multiplies it by 10.
GIFGraphicControl GIFGraphicControl::Parse(const BYTE* bytes) {
  GIFGraphicControl control;
  control.flags = bytes[0];
  control.delay = ReadLE16(bytes + 1);
  control.transparentIndex = bytes[3];
  return control;
}

GIFImageDescriptor ReadGIFImageDescriptor(CStream& stream) {
  BYTE record[9];
  ReadExactly(stream, record, sizeof record);
  GIFImageDescriptor descriptor;
  descriptor.left = ReadLE16(record);
  descriptor.top = ReadLE16(record + 2);
  descriptor.width = ReadLE16(record + 4);
  descriptor.height = ReadLE16(record + 6);
  descriptor.flags = record[8];
  return descriptor;
}

CColorPalette* ReadGIFColorTable(CStream& stream, DWORD bits) {
  const DWORD count = 1u << bits;
  // Room for 256 entries, so bits must not exceed 8; the (flags & 7) + 1 of the descriptors gives
  // 1 to 8.
  BYTE table[256 * 3];
  // Read before the palette exists, so a short stream leaves nothing to release.
  ReadExactly(stream, table, count * 3);
  CColorPalette* palette = new (std::nothrow) CColorPalette;
  if (!palette) ThrowMemoryError();
  try {
    palette->SetEntries(count, nullptr);
  } catch (...) {
    palette->Release();
    throw;
  }
  DWORD* entries = palette->GetEntries();
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* rgb = table + 3 * i;
    // Red 0x12, green 0x34 and blue 0x56 give 0x00563412.
    entries[i] = rgb[0] | static_cast<DWORD>(rgb[1]) << 8 | static_cast<DWORD>(rgb[2]) << 16;
  }
  return palette;
}

void SkipGIFSubBlocks(CStream& stream) {
  // Sub-blocks of sizes 3 and 0 take 5 bytes: two size bytes and three of data.
  for (BYTE size = ReadByteExactly(stream); size != 0; size = ReadByteExactly(stream)) SkipExactly(stream, size);
}

// Rounds up to a depth bitmaps have: 3 bits give 4, and 5 give 8.
DWORD GIFPixelDepth(DWORD colorBits) {
  if (colorBits <= 1) return 1;
  if (colorBits <= 2) return 2;
  if (colorBits <= 4) return 4;
  return 8;
}
