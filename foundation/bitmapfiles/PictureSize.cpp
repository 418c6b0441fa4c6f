/*
 * Finds a picture's width and height from fixed header offsets or, for GIF, by walking the blocks
 * up to the first image. ReadClaimedPictureSize detects the format and hands the stream to the
 * matching reader; the two other entry points go straight to one reader. The readers count offsets
 * from the file's first byte, so detection has to leave the stream there. Each entry point turns a
 * thrown CError into false.
 */
#include "foundation/bitmapfiles/PictureSize.h"

#include <cstdlib>

#include "foundation/bitmapfiles/GIFBlocks.h"
#include "foundation/bitmaps/BitmapInfo.h"
#include "foundation/bitmaps/ColorPalette.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/bitmaps/LittleEndian.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/Stream.h"

namespace {

// The first `count` bytes of the file; false when it is shorter.
bool ReadHead(CStream& stream, BYTE* bytes, DWORD count) { return stream.Read(bytes, count) == count; }

bool ReadBMPSize(CStream& stream, ClaimedPictureSize& size) {
  BYTE head[26];
  if (!ReadHead(stream, head, sizeof head)) return false;
  // Offset 14 is the information header's size, behind the 14-byte file header. The core header
  // has unsigned 16-bit sizes at 18 and 20; the others have signed 32-bit ones at 18 and 22, hence
  // 26 bytes in all.
  if (ReadLE32(head + 14) == kBitmapCoreHeaderSize) {
    size = {ReadLE16(head + 18), ReadLE16(head + 20)};
    return true;
  }
  // A negative height marks a top-down BMP, so the sign is dropped. Widening to 64 bits first lets
  // even -2147483648 become 2147483648 without overflow.
  const int64_t width = static_cast<int32_t>(ReadLE32(head + 18));
  const int64_t height = static_cast<int32_t>(ReadLE32(head + 22));
  size = {static_cast<uint64_t>(std::llabs(width)), static_cast<uint64_t>(std::llabs(height))};
  return true;
}

bool ReadXTRMPICSize(CStream& stream, ClaimedPictureSize& size) {
  BYTE head[16];
  if (!ReadHead(stream, head, sizeof head)) return false;
  // Offset 12 is the 7-byte magic, 1 byte of flags and 4 unused bytes.
  const int width = static_cast<int16_t>(ReadLE16(head + 12));
  const int height = static_cast<int16_t>(ReadLE16(head + 14));
  size = {static_cast<uint64_t>(std::abs(width)), static_cast<uint64_t>(std::abs(height))};
  return true;
}

bool ReadImageFileSize(CStream& stream, ClaimedPictureSize& size) {
  BYTE head[22];  // the magic, the body's version, width and height
  if (!ReadHead(stream, head, sizeof head)) return false;
  size = {ReadLE32(head + 14), ReadLE32(head + 18)};
  return true;
}

// Passes over the colour table and the extensions before the first image.
bool ReadGIFSize(CStream& stream, ClaimedPictureSize& size) {
  const GIFScreen screen = ReadGIFHeader(stream, false);
  // The table is read only to move the stream past it, so its reference is given up at once.
  if (screen.HasGlobalTable()) ReadGIFColorTable(stream, screen.GlobalTableBits())->Release();
  for (;;) {
    BYTE introducer = 0;
    if (stream.Read(&introducer, 1) != 1) return false;
    if (introducer == kGIFImageSeparator) break;
    // Anything else here, the trailer included, means that no image was found.
    if (introducer != kGIFExtensionIntroducer) return false;
    BYTE label = 0;
    if (stream.Read(&label, 1) != 1) return false;
    SkipGIFSubBlocks(stream);
  }
  const GIFImageDescriptor image = ReadGIFImageDescriptor(stream);
  size = {image.width, image.height};
  return true;
}

// The reader's answer; false when it throws.
bool ReadCatching(bool (*read)(CStream&, ClaimedPictureSize&), CStream& stream, ClaimedPictureSize& size) {
  try {
    return read(stream, size);
  } catch (CError* error) {
    DisposeError(error);
    return false;
  }
}

}  // namespace

bool ReadClaimedPictureSize(CStream& stream, ClaimedPictureSize& size) {
  try {
    switch (CDIBitmap::DetectFileFormat(stream)) {
      case CDIBitmap::kBMPFile: return ReadBMPSize(stream, size);
      case CDIBitmap::kXTRMPICFile: return ReadXTRMPICSize(stream, size);
      case CDIBitmap::kImageFile: return ReadImageFileSize(stream, size);
      case CDIBitmap::kGIFFile: return ReadGIFSize(stream, size);
      default: return false;
    }
  } catch (CError* error) {
    DisposeError(error);
    return false;
  }
}

bool ReadClaimedBMPSize(CStream& stream, ClaimedPictureSize& size) { return ReadCatching(&ReadBMPSize, stream, size); }

bool ReadClaimedGIFSize(CStream& stream, ClaimedPictureSize& size) { return ReadCatching(&ReadGIFSize, stream, size); }
