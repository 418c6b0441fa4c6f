#include "PngWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/gdi/PngLibrary.h"
#include "platform/kernel/ErrnoMap.h"
#include "twlwin/errors.h"

namespace twl::gdi {

namespace {

// Rows of `channels` bytes a pixel (3: RGB, 4: RGBA) into the file, each
// asked of `rowAt` (y, top row first) as it is written: a screen's picture
// needs no second copy of all its pixels, only one row at a time.
template <typename RowAt>
bool WriteRows(int width, int height, int channels, const RowAt& rowAt, const std::string& path) {
  const PngLibrary* lib = PngLibrary::Get();
  if (!lib) {
    std::fprintf(stderr, "twlwin: libpng cannot be loaded; no picture is written\n");
    SetLastError(ERROR_MOD_NOT_FOUND);
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    SetLastError(Win32ErrorFromErrno(errno));
    return false;
  }
  png_structp png = lib->createWriteStruct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? lib->createInfoStruct(png) : nullptr;
  if (!png || !info) {
    lib->destroyWriteStruct(&png, nullptr);
    std::fclose(file);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  // libpng reports errors by longjmp; nothing with a destructor is made
  // between here and the end.
  if (setjmp(*lib->setLongjmpFn(png, longjmp, sizeof(jmp_buf)))) {
    lib->destroyWriteStruct(&png, &info);
    std::fclose(file);
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  lib->initIo(png, file);
  lib->setIhdr(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Screens and windows are written many times a run, and their flat
  // areas shrink well enough without trying every row filter at zlib's
  // thorough level: the fastest level, rows unfiltered, takes a fraction
  // of the time for files a little larger.
  lib->setFilter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  lib->setCompressionLevel(png, 1);
  lib->writeInfo(png, info);
  for (int y = 0; y < height; ++y) lib->writeRow(png, const_cast<png_bytep>(rowAt(y)));
  lib->writeEnd(png, nullptr);
  lib->destroyWriteStruct(&png, &info);
  if (std::fclose(file) != 0) {
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  return true;
}

// Row y's pixels from `left` on as R, G, B bytes. The 32-bit layout with
// the usual masks, which screens and windows are composed in, is copied
// byte by byte; other formats go through the bitmap's own pixel reading.
void RgbRow(const Bitmap& bitmap, int y, int left, int width, png_byte* out) {
  const PixelFormat& format = bitmap.Format();
  if (format.bitsPerPixel == 32 && format.redMask == 0x00FF0000 && format.greenMask == 0x0000FF00 &&
      format.blueMask == 0x000000FF) {
    const uint8_t* in = bitmap.Row(y) + static_cast<size_t>(left) * 4;
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
    return;
  }
  for (int x = 0; x < width; ++x, out += 3) {
    const COLORREF c = bitmap.GetPixel(left + x, y);
    out[0] = GetRValue(c);
    out[1] = GetGValue(c);
    out[2] = GetBValue(c);
  }
}

}  // namespace

bool WritePng(const Bitmap& bitmap, const RECT& area, const std::string& path) {
  RECT r{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, bitmap.Width()),
         std::min<LONG>(area.bottom, bitmap.Height())};
  if (r.right <= r.left || r.bottom <= r.top) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  int width = r.right - r.left;
  int height = r.bottom - r.top;
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  const auto rowAt = [&](int y) {
    RgbRow(bitmap, r.top + y, r.left, width, row.data());
    return row.data();
  };
  return WriteRows(width, height, 3, rowAt, path);
}

bool WritePngRgba(int width, int height, const std::vector<uint8_t>& rgba, const std::string& path) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const auto rowAt = [&](int y) { return &rgba[static_cast<size_t>(y) * width * 4]; };
  return WriteRows(width, height, 4, rowAt, path);
}

}  // namespace twl::gdi
