// Decoding the first image of a GIF file with the library's reader
// (CDIBitmap::LoadGIF from a memory stream) beside giflib's DGifSlurp on
// the same bytes, one pair of lines per picture. The pictures are made
// here with giflib's encoder: full-HD frames of 2, 16 and 256 colours,
// smooth areas with noise, plain and interlaced. Throughput counts pixels.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/MemoryStream.h"

namespace {

// Makes test GIFs in memory with giflib's encoder and decodes each with two readers, so that their
// speeds can be compared. PictureBytes encodes a picture on first use and keeps it, and both
// benchmarks of a pair get those same bytes. One reader is fed through a memory stream, the other
// through giflib's read callback. Failures in encoding or decoding surface as std::runtime_error.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Picture {
  // Must be a power of two up to 256, since GifMakeMapObject returns null for other counts.
  int colors;
  bool interlaced;
};

// Gradients crossed with bands and a sprinkle of noise: LZW finds long
// strings in some places and short ones in others, as in real pictures.
std::vector<GifPixelType> MakeIndices(int colors) {
  std::vector<GifPixelType> indices(static_cast<size_t>(kWidth) * kHeight);
  // The fixed seed makes every run encode the same pixels, so results stay comparable.
  std::mt19937 random(11);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // With 16 colours, x = 100 and y = 50 give 7 + 5 + 1 = 13. About one pixel in eight is then
      // replaced by a random index.
      int value = (x / 13 + y / 9 + (x * y / 4096) % 7) % colors;
      if (random() % 8 == 0) value = static_cast<int>(random() % static_cast<unsigned>(colors));
      indices[static_cast<size_t>(y) * kWidth + x] = static_cast<GifPixelType>(value);
    }
  }
  return indices;
}

// Write callback for giflib: UserData is the vector passed to EGifOpen, and returning less than
// size would count as a write error.
int WriteToVector(GifFileType* file, const GifByteType* bytes, int size) {
  auto* out = static_cast<std::vector<BYTE>*>(file->UserData);
  out->insert(out->end(), bytes, bytes + size);
  return size;
}

std::vector<BYTE> EncodeGIF(const Picture& picture) {
  std::vector<BYTE> bytes;
  int error = 0;
  GifFileType* file = EGifOpen(&bytes, WriteToVector, &error);
  if (!file) throw std::runtime_error("EGifOpen failed");
  ColorMapObject* map = GifMakeMapObject(picture.colors, nullptr);
  for (int i = 0; i < picture.colors; ++i)
    map->Colors[i] = {static_cast<GifByteType>(i * 7), static_cast<GifByteType>(i * 3), static_cast<GifByteType>(255 - i)};
  const std::vector<GifPixelType> indices = MakeIndices(picture.colors);
  // giflib wants the screen descriptor, then the image descriptor, then the rows. The null map
  // makes the image use the global colours, and the first failure skips everything after it.
  bool ok = EGifPutScreenDesc(file, kWidth, kHeight, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(file, 0, 0, kWidth, kHeight, picture.interlaced, nullptr) == GIF_OK;
  // Interlaced images take their rows pass by pass.
  const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
  for (int pass = 0; ok && pass < (picture.interlaced ? 4 : 1); ++pass) {
    const int first = picture.interlaced ? passes[pass][0] : 0;
    const int step = picture.interlaced ? passes[pass][1] : 1;
    for (int y = first; ok && y < kHeight; y += step)
      ok = EGifPutLine(file, const_cast<GifPixelType*>(&indices[static_cast<size_t>(y) * kWidth]), kWidth) == GIF_OK;
  }
  GifFreeMapObject(map);
  // The close comes first in the condition so that it also runs after a failed write. It writes
  // the trailer, so the bytes are complete only from here on.
  if (EGifCloseFile(file, &error) != GIF_OK || !ok) throw std::runtime_error("encoding failed");
  return bytes;
}

// The key joins the colour count and an "i" for interlaced, as in "256i". Adding a picture can
// move the cached vectors, so a returned reference holds only until the next new picture; each
// benchmark asks once and uses it only while it runs.
const std::vector<BYTE>& PictureBytes(const Picture& picture) {
  static std::vector<std::pair<std::string, std::vector<BYTE>>> cache;
  const std::string key = std::to_string(picture.colors) + (picture.interlaced ? "i" : "");
  for (const auto& [name, bytes] : cache)
    if (name == key) return bytes;
  cache.emplace_back(key, EncodeGIF(picture));
  return cache.back().second;
}

void LoadWithOurReader(const std::vector<BYTE>& bytes, CDIBitmap& bitmap) {
  BYTE* block = new BYTE[bytes.size()];
  std::memcpy(block, bytes.data(), bytes.size());
  CMemoryStream stream;
  stream.Open(block, static_cast<DWORD>(bytes.size()), kStreamRead | kStreamSeek, 0, false);
  try {
    bitmap.LoadGIF(stream);
  } catch (CError* error) {
    // The text is copied before DisposeError, because the error must not be used afterwards.
    const std::string text = error->GetText().c_str();
    DisposeError(error);
    throw std::runtime_error(text);
  }
}

struct MemoryReader {
  const std::vector<BYTE>* bytes;
  size_t at;
};

// Near the end it returns fewer bytes than asked: with 10 left and 255 wanted, it copies 10. After
// that it returns 0, which giflib treats as a failed read.
int ReadFromMemory(GifFileType* file, GifByteType* out, int size) {
  auto* reader = static_cast<MemoryReader*>(file->UserData);
  const size_t n = std::min(static_cast<size_t>(size), reader->bytes->size() - reader->at);
  std::memcpy(out, reader->bytes->data() + reader->at, n);
  reader->at += n;
  return static_cast<int>(n);
}

void BM_OurReader(benchmark::State& state, Picture picture) {
  const std::vector<BYTE>& bytes = PictureBytes(picture);
  for (auto _ : state) {
    // A new bitmap per iteration puts its construction and destruction into the measured time,
    // along with the copy of the file made for the stream.
    CDIBitmap bitmap;
    LoadWithOurReader(bytes, bitmap);
    benchmark::DoNotOptimize(bitmap.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.counters["file_KiB"] = static_cast<double>(bytes.size()) / 1024;
}

void BM_Giflib(benchmark::State& state, Picture picture) {
  const std::vector<BYTE>& bytes = PictureBytes(picture);
  for (auto _ : state) {
    // Each iteration needs a new reader, as decoding leaves the position advanced.
    MemoryReader reader{&bytes, 0};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, ReadFromMemory, &error);
    if (!file || DGifSlurp(file) != GIF_OK) throw std::runtime_error("DGifSlurp failed");
    // This must precede DGifCloseFile, which frees the saved images.
    benchmark::DoNotOptimize(file->SavedImages[0].RasterBits);
    DGifCloseFile(file, &error);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.counters["file_KiB"] = static_cast<double>(bytes.size()) / 1024;
}

// Registers both readers under one picture name. The second registration has no semicolon, so the
// line using the macro supplies it.
#define GIF_PAIR(name, colors, interlaced)                                                               \
  BENCHMARK_CAPTURE(BM_OurReader, name, Picture{colors, interlaced})->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(BM_Giflib, name, Picture{colors, interlaced})->Unit(benchmark::kMillisecond)

GIF_PAIR(colours2, 2, false);
GIF_PAIR(colours16, 16, false);
GIF_PAIR(colours256, 256, false);
GIF_PAIR(colours256_interlaced, 256, true);

}  // namespace
