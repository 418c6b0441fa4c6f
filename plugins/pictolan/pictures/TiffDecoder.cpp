/*
 * Decodes by handing libtiff a set of callbacks that turn its file operations into calls on a
 * CStream. DecodeTiff gets the bound library, opens a handle over the stream, and lets ReadPicture
 * size and clear the bitmap before one of two readers fills it. The handle passed to the callbacks
 * is the CStream itself, and the data passed to the message handlers is the TiffMessages of the
 * running decode. Both must therefore outlive the TIFF handle.
 */
#include "plugins/pictolan/pictures/TiffDecoder.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/Stream.h"
#include "foundation/streams/StreamError.h"
#include "plugins/pictolan/pictures/StreamReads.h"
#include "plugins/pictolan/pictures/TiffDeepInk.h"
#include "plugins/pictolan/pictures/TiffLibrary.h"

namespace pictolan {
namespace {

// The last error and warning libtiff gave for one decode.
struct TiffMessages {
  char error[512] = "";
  char warning[512] = "";
};

// Each message overwrites the one before it, so the last one stays. Longer text is cut to 511
// characters and a terminating null.
int KeepMessage(char* text, size_t size, const char* format, va_list arguments) {
  std::vsnprintf(text, size, format, arguments);
  // Handled: the process-wide handlers hear nothing of it.
  return 1;
}

int KeepError(TIFF*, void* data, const char*, const char* format, va_list arguments) {
  auto* messages = static_cast<TiffMessages*>(data);
  return KeepMessage(messages->error, sizeof messages->error, format, arguments);
}

int KeepWarning(TIFF*, void* data, const char*, const char* format, va_list arguments) {
  auto* messages = static_cast<TiffMessages*>(data);
  return KeepMessage(messages->warning, sizeof messages->warning, format, arguments);
}

CStream& StreamOf(thandle_t handle) { return *static_cast<CStream*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  if (size <= 0) return 0;
  // The stream counts in DWORDs, so a request of 0x80000000 bytes asks for 0x7FFFFFFF and libtiff
  // sees a short read.
  const DWORD wanted = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size);
  return ReadIgnoringErrors(StreamOf(handle), buffer, wanted);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }

constexpr toff_t kFailedOffset = ~toff_t{0};

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  DWORD origin = kSeekFromStart;
  if (whence == SEEK_CUR) origin = kSeekFromCurrent;
  if (whence == SEEK_END) origin = kSeekFromEnd;
  try {
    CStream& stream = StreamOf(handle);
    // The unsigned offset is cast back to signed so that a backward move, such as -8 from the
    // current position, keeps its sign.
    stream.Seek(static_cast<LONGLONG>(offset), origin, nullptr);
    return static_cast<toff_t>(stream.GetPosition());
  } catch (CError* error) {
    DisposeError(error);
  } catch (...) {
  }
  return kFailedOffset;
}

// Reports success without touching the stream, which still belongs to the caller of DecodeTiff.
int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) {
  try {
    return static_cast<toff_t>(StreamOf(handle).GetLength(false, nullptr));
  } catch (CError* error) {
    DisposeError(error);
  } catch (...) {
  }
  return kFailedOffset;
}

struct OptionsDeleter {
  const TiffLibrary* lib;
  void operator()(TIFFOpenOptions* options) const { lib->openOptionsFree(options); }
};
struct TiffCloser {
  const TiffLibrary* lib;
  void operator()(TIFF* tiff) const { lib->close(tiff); }
};

TIFF* OpenTiff(const TiffLibrary& lib, CStream& stream, TiffMessages& messages) {
  std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(lib.openOptionsAlloc(), OptionsDeleter{&lib});
  if (!options) ThrowMemoryError();
  lib.openOptionsSetErrorHandlerExtR(options.get(), &KeepError, &messages);
  lib.openOptionsSetWarningHandlerExtR(options.get(), &KeepWarning, &messages);
  // No single buffer of the library grows beyond what a bitmap may hold.
  lib.openOptionsSetMaxSingleMemAlloc(options.get(), CDIBitmap::kMaxDataSize);
  const CStr path = StreamUrlOrEmpty(stream);
  // The "m" turns memory mapping off, which is why the map and unmap callbacks can be null. The
  // options are needed just for the open and are freed on return.
  return lib.clientOpenExt(path.c_str(), "rm", &stream, &ReadProc, &WriteProc, &SeekProc, &CloseProc, &SizeProc,
                           nullptr, nullptr, options.get());
}

CPixelFormat RgbaFormat() {
  CPixelFormat format;
  // Red sits in the lowest byte of each 32-bit pixel, the order in which libtiff packs its RGBA
  // raster, so the picture needs no conversion afterwards.
  format.SetMasks(32, 0x000000FF, 0x0000FF00, 0x00FF0000);
  return format;
}

bool ReadPicture(const TiffLibrary& lib, TIFF* tiff, CDIBitmap& bitmap, const DecodeOptions& options) {
  uint32_t width = 0;
  uint32_t height = 0;
  if (!lib.getField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !lib.getField(tiff, TIFFTAG_IMAGELENGTH, &height)) return false;
  if (!CreatePictureBitmap(bitmap, width, height, RgbaFormat(), false, options)) return false;
  // Strips libtiff cannot read are skipped and leave their rows as they
  // were: black, never what the memory held before.
  std::memset(bitmap.GetPixels(), 0, bitmap.GetDataSize());
  if (IsDeepInkPicture(lib, tiff)) return ReadDeepInkPicture(lib, tiff, bitmap);
  auto* raster = reinterpret_cast<uint32_t*>(bitmap.GetPixels());
  // The last argument, 0, tells libtiff to carry on after a read error, so a damaged file can
  // still give a partial picture.
  return lib.readRGBAImage(tiff, width, height, raster, 0) != 0;
}

// Puts the error first and the warning on a line of its own; a warning alone gets no leading line
// break. With neither, the caller's text is emptied.
void HandOverMessages(const TiffMessages& messages, const DecodeOptions& options) {
  if (!options.messages) return;
  CStr text(messages.error);
  if (*messages.warning) {
    if (!text.IsEmpty()) text += "\n";
    text += messages.warning;
  }
  *options.messages = text;
}

}  // namespace

bool DecodeTiff(CStream& stream, CDIBitmap& bitmap, const DecodeOptions& options) {
  const TiffLibrary* lib = TiffLibrary::Get();
  if (!lib) {
    if (options.messages) *options.messages = "libtiff could not be loaded";
    return false;
  }
  // Declared before the handle so that it is destroyed after it: libtiff may still report while
  // closing, and the handlers write here.
  auto messages = std::make_unique<TiffMessages>();
  std::unique_ptr<TIFF, TiffCloser> tiff(OpenTiff(*lib, stream, *messages), TiffCloser{lib});
  bool decoded = false;
  try {
    decoded = tiff && ReadPicture(*lib, tiff.get(), bitmap, options);
  } catch (...) {
    // An exception, such as the bitmap's size error, skips the normal hand-over below, so the
    // messages are passed on here before it continues.
    HandOverMessages(*messages, options);
    throw;
  }
  // Closed before the hand-over so that messages given during the close are included.
  tiff.reset();
  HandOverMessages(*messages, options);
  return decoded;
}

}  // namespace pictolan
