/*
 * Connects each picture type to the code that reads it. A Load hands a lambda to the base's
 * RunReader, which turns a false result or a thrown error into the refusal flags and the thread
 * error. BMP, GIF and PNG look at the extension first, while JPEG and TIFF ignore it and leave the
 * judgement to their decoders.
 */
#include "plugins/pictolan/pictures/ImageFileTypes.h"

#include "foundation/bitmapfiles/PictureSize.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/runtime/AsciiCase.h"
#include "foundation/streams/Stream.h"
#include "plugins/pictolan/pictures/JpegDecoder.h"
#include "plugins/pictolan/pictures/PngDecoder.h"
#include "plugins/pictolan/pictures/TiffDecoder.h"
#include "plugins/pluginsdk/NameExtension.h"

namespace pictolan {
namespace {

// The wanted text carries its dot, unlike the extensions given to AddExtension, and the whole text
// is compared: ".BMP" matches ".bmp" but "bmp" does not. A null extension matches nothing.
bool IsExtension(const char* extension, const char* wanted) {
  return extension && EqualsIgnoringCase(extension, wanted);
}

// The foundation's readers decode a picture before they make its bitmap:
// its size is read from the header first, and the stream goes back to
// where it stood. A header that cannot be read is left to the reader.
void RefuseClaimedSize(CStream& stream, bool (*readSize)(CStream&, ClaimedPictureSize&)) {
  const LONGLONG start = stream.GetPosition();
  ClaimedPictureSize size;
  const bool claimed = readSize(stream, size);
  stream.Seek(start, kSeekFromStart, nullptr);
  // An oversized claim throws from here out of the caller's lambda into RunReader, which sets the
  // refused-for-size flag, so the foundation's reader is not started.
  if (claimed) RefuseTooManyPixels(size.width, size.height);
}

}  // namespace

BitmapFileType::BitmapFileType(const HostApiTable* host) : ImageFileType("BitmapFileType", host) {
  AddExtension("bmp", "Windows bitmap file");
  AddExtension("gif", "Compuserve bitmap file");
}

bool BitmapFileType::Load(CStream& stream, const char* extension, CDIBitmap& bitmap) {
  // The size check has to run inside the lambda, because Load must not throw and RunReader is what
  // catches the error.
  if (IsExtension(extension, ".bmp")) return RunReader([&] {
      RefuseClaimedSize(stream, &ReadClaimedBMPSize);
      bitmap.LoadBMP(stream);
      return true;
    });
  if (IsExtension(extension, ".gif")) return RunReader([&] {
      RefuseClaimedSize(stream, &ReadClaimedGIFSize);
      bitmap.LoadGIF(stream);
      return true;
    });
  return RefuseAsUnsupported();
}

JpegFileType::JpegFileType(const HostApiTable* host) : ImageFileType("JpegFileType", host) {
  AddExtension("jpg", "JPEG image file");
  AddExtension("jpeg", "JPEG image file");
}

bool JpegFileType::Load(CStream& stream, const char*, CDIBitmap& bitmap) {
  // DecodeJpeg returns false when the header cannot be opened, which RunReader reports as an
  // unsupported format. A failure while reading the lines is thrown instead, so its own reason is
  // reported.
  return RunReader([&] { return DecodeJpeg(stream, bitmap); });
}

TiffFileType::TiffFileType(const HostApiTable* host) : ImageFileType("TiffFileType", host) {
  AddExtension("tiff", "TIFF image file");
  AddExtension("tif", "TIFF image file");
}

bool TiffFileType::Load(CStream& stream, const char*, CDIBitmap& bitmap) {
  return RunReader([&] { return DecodeTiff(stream, bitmap); });
}

PngFileType::PngFileType(const HostApiTable* host) : ImageFileType("PngFileType", host) {
  AddExtension("png", "PNG image file");
}

bool PngFileType::Load(CStream& stream, const char* extension, CDIBitmap& bitmap) {
  // Other extensions are turned away before anything is read from the stream.
  if (!IsExtension(extension, ".png")) return RefuseAsUnsupported();
  return RunReader([&] { return DecodePng(stream, bitmap); });
}

// The types share the host pointer without owning it, so the table must stay valid while they are
// in use.
ImageFileTypeList MakeImageFileTypes(const HostApiTable* host) {
  return {std::make_unique<BitmapFileType>(host), std::make_unique<JpegFileType>(host),
          std::make_unique<TiffFileType>(host), std::make_unique<PngFileType>(host)};
}

}  // namespace pictolan
