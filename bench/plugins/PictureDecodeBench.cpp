// Pictolan's decoders (DecodeJpeg, DecodePng, DecodeTiff from a memory
// stream) beside the libraries' plain decodes of the same bytes from
// memory: libjpeg-turbo into RGB rows as djpeg does, libpng's row read as
// pngtopnm does, and TIFFReadRGBAImage alone. One 4000 x 3000 picture per
// format, made here: gradients with noise, JPEG at quality 90, PNG in
// 8-bit RGB, TIFF in LZW. Throughput counts pixels.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/MemoryStream.h"
#include "plugins/pictolan/pictures/JpegDecoder.h"
#include "plugins/pictolan/pictures/PngDecoder.h"
#include "plugins/pictolan/pictures/TiffDecoder.h"

namespace {

// One generated RGB picture is encoded into three in-memory files, and each file is then decoded
// by two benchmarks, one of ours and one calling the library directly. Picture and files are
// function-local statics: the first call builds them, before a timed loop starts, and later calls
// return the same bytes. Our decoders share one template that lends them the bytes as a stream,
// while the PNG and TIFF library decodes read through callbacks that move a MemoryReader along.
// All six allocate their output inside the loop and count the same pixels per pass, so the rates
// within a pair can be compared.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
using Bytes = std::vector<unsigned char>;

const Bytes& SourceRgb() {
  static const Bytes rgb = [] {
    Bytes pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    std::mt19937 random(5);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Rows are packed without padding, 12000 bytes each: x = 2, y = 1 starts at (4000 + 2) * 3
        // = 12006. The encoders below rely on this when they point into the picture row by row.
        unsigned char* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
        const int noise = static_cast<int>(random() % 9);
        // The mask wraps the brightest values: at x = 3999 the gradient is 249, and noise of 8
        // makes 257, stored as 1. The third channel has no noise and ends at 6998 / 28 = 249, so
        // it does not wrap.
        p[0] = static_cast<unsigned char>((x / 16 + noise) & 255);
        p[1] = static_cast<unsigned char>((y / 12 + noise) & 255);
        p[2] = static_cast<unsigned char>(((x + y) / 28) & 255);
      }
    }
    return pixels;
  }();
  return rgb;
}

const Bytes& JpegFile() {
  static const Bytes file = [] {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on a fatal libjpeg error, so no call below checks for
    // one. It must be set before the compressor is created.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the output and enlarges it as needed; the
    // caller has to free it.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also fill in the
    // quantization tables, so the quality has to be set afterwards.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
      JSAMPROW row = const_cast<JSAMPROW>(&SourceRgb()[static_cast<size_t>(info.next_scanline) * kWidth * 3]);
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The pointer and size are final only after jpeg_finish_compress, so the copy is made here and
    // the library's buffer is freed below.
    Bytes bytes(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
  }();
  return file;
}

// libpng calls this repeatedly with pieces of the file, in order; the io pointer is the vector
// that PngFile registered.
void AppendPng(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

const Bytes& PngFile() {
  static const Bytes file = [] {
    Bytes bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, &AppendPng, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y) {
      png_write_row(png, const_cast<png_bytep>(&SourceRgb()[static_cast<size_t>(y) * kWidth * 3]));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
  }();
  return file;
}

const Bytes& TiffFile() {
  static const Bytes file = [] {
    // A writable array, because mkstemp replaces the X characters in place; the resulting name is
    // needed again for reading and removing the file.
    char path[] = "/tmp/picture-bench-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) throw std::runtime_error("no temporary file");
    TIFF* tiff = TIFFFdOpen(descriptor, path, "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // 3000 rows make 188 strips: 187 full ones and a last one of 8 rows.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    for (int y = 0; y < kHeight; ++y) {
      TIFFWriteScanline(tiff, const_cast<unsigned char*>(&SourceRgb()[static_cast<size_t>(y) * kWidth * 3]), y, 0);
    }
    // Closing writes the last strip and the directory and closes the descriptor, so the file can
    // be read back only after this.
    TIFFClose(tiff);
    FILE* in = std::fopen(path, "rb");
    Bytes bytes;
    unsigned char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(in);
    std::remove(path);
    return bytes;
  }();
  return file;
}

// Runs one of our decoders over a memory stream reading the file's bytes
// where they are, as the libraries' plain decodes read them: copying the
// file first would time the copy (and its fresh pages) too.
template <class Decoder>
void DecodeFromMemoryStream(benchmark::State& state, const Bytes& file, Decoder decode) {
  // Lent, never written (the stream has no write bit), and taken back
  // before the stream could free it, however the decode ends.
  struct LentStream {
    CMemoryStream stream;
    explicit LentStream(const Bytes& bytes) {
      stream.Open(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), kStreamRead | kStreamSeek, 0,
                  false);
    }
    ~LentStream() { stream.DetachBuffer(); }
  };
  for (auto _ : state) {
    // Declared outside the try block, so the stream still exists while a CError is handled and is
    // detached at the end of the pass.
    LentStream lent(file);
    CDIBitmap bitmap;
    try {
      if (!decode(lent.stream, bitmap, pictolan::DecodeOptions{})) state.SkipWithError("not decoded");
    } catch (CError* error) {
      // The text is read before the error object is disposed of.
      state.SkipWithError(error->GetText().c_str());
      DisposeError(error);
    }
    benchmark::DoNotOptimize(bitmap.GetPixels());
  }
  // The product is formed in 64 bits from the left, as iterations() is: 200 passes make 2.4
  // billion pixels, more than a 32-bit int holds.
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The file is an argument, so its encoding is finished before the timed loop begins.
void DecodeJpeg(benchmark::State& state) { DecodeFromMemoryStream(state, JpegFile(), pictolan::DecodeJpeg); }
void DecodePng(benchmark::State& state) { DecodeFromMemoryStream(state, PngFile(), pictolan::DecodePng); }
void DecodeTiff(benchmark::State& state) { DecodeFromMemoryStream(state, TiffFile(), pictolan::DecodeTiff); }

void LibjpegRgbRows(benchmark::State& state) {
  const Bytes& file = JpegFile();
  for (auto _ : state) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    // This has to stand between the header, which sets a default output format, and the start of
    // decompression, which fixes the format and the output size used below.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    Bytes pixels(static_cast<size_t>(info.output_width) * info.output_height * 3);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = &pixels[static_cast<size_t>(info.output_scanline) * info.output_width * 3];
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// A borrowed file and a read position that starts at 0 in each pass. The callbacks keep the
// position at or below the size, so the subtraction for the remaining bytes cannot wrap.
struct MemoryReader {
  const Bytes* bytes;
  size_t at;
};

void ReadPngFromMemory(png_structp png, png_bytep out, size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // png_error does not return, so the copy runs only when enough bytes remain: with 4 left and 8
  // wanted, the decode fails here.
  if (reader->bytes->size() - reader->at < length) png_error(png, "short");
  std::memcpy(out, reader->bytes->data() + reader->at, length);
  reader->at += length;
}

void LibpngReadImage(benchmark::State& state) {
  const Bytes& file = PngFile();
  for (auto _ : state) {
    MemoryReader reader{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &reader, &ReadPngFromMemory);
    png_read_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    Bytes pixels(rowBytes * height);
    // png_read_image wants one pointer per row; they stay valid because the pixel vector is not
    // resized after this.
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = &pixels[y * rowBytes];
    png_read_image(png, rows.data());
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Unlike the PNG callback, this one shortens a read at the end: at 90 of 100 bytes, a request for
// 20 copies and reports 10.
tmsize_t ReadTiffFromMemory(thandle_t handle, void* out, tmsize_t size) {
  auto* reader = static_cast<MemoryReader*>(handle);
  const size_t n = std::min(static_cast<size_t>(size), reader->bytes->size() - reader->at);
  std::memcpy(out, reader->bytes->data() + reader->at, n);
  reader->at += n;
  return static_cast<tmsize_t>(n);
}
tmsize_t WriteNothing(thandle_t, void*, tmsize_t) { return 0; }
toff_t SeekInMemory(thandle_t handle, toff_t offset, int whence) {
  auto* reader = static_cast<MemoryReader*>(handle);
  const size_t base = whence == SEEK_CUR ? reader->at : whence == SEEK_END ? reader->bytes->size() : 0;
  // Positions past the end are clamped: in a file of 1000 bytes, 200 forward from 900 gives 1000,
  // and the next read returns 0.
  reader->at = std::min(base + static_cast<size_t>(offset), reader->bytes->size());
  return reader->at;
}
int CloseNothing(thandle_t) { return 0; }
toff_t MemorySize(thandle_t handle) { return static_cast<MemoryReader*>(handle)->bytes->size(); }

void LibtiffReadRGBAImage(benchmark::State& state) {
  const Bytes& file = TiffFile();
  for (auto _ : state) {
    MemoryReader reader{&file, 0};
    // The "m" turns memory mapping off, which is why the two mapping callbacks can be null and the
    // data comes through the read callback. The reader must outlive the TIFF handle.
    TIFF* tiff = TIFFClientOpen("bench", "rm", &reader, &ReadTiffFromMemory, &WriteNothing, &SeekInMemory,
                                &CloseNothing, &MemorySize, nullptr, nullptr);
    // One 32-bit RGBA value per pixel, 48 million bytes in all, where the other two library
    // decodes fill 36 million.
    std::vector<uint32_t> raster(static_cast<size_t>(kWidth) * kHeight);
    if (!TIFFReadRGBAImage(tiff, kWidth, kHeight, raster.data(), 0)) state.SkipWithError("not decoded");
    TIFFClose(tiff);
    benchmark::DoNotOptimize(raster.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

}  // namespace

// Each of our decoders is registered directly before its library counterpart, so the pairs stand
// together in the results.
BENCHMARK(DecodeJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(LibjpegRgbRows)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(LibpngReadImage)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeTiff)->Unit(benchmark::kMillisecond);
BENCHMARK(LibtiffReadRGBAImage)->Unit(benchmark::kMillisecond);
