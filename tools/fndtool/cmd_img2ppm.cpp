// fndtool img2ppm: loads a picture file (BMP, GIF, XTRMPIC, IMG_IMAGE)
// through the bitmap file readers and writes it as a binary PPM to stdout,
// for comparing the readers with other programs.
#include <cstdio>
#include <string>

#include "driver/Command.h"
#include "foundation/bitmapfiles/PictureSize.h"
#include "foundation/bitmaps/BitmapError.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/errors/LocalText.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/Stream.h"

namespace {

constexpr DWORD kImageOpenFlags = kStreamRead | kStreamSeek | kStreamShareRead;
constexpr uint64_t kPPMBytesPerPixel = 3;

// The PPM pixels are one bitmap of 24 bits per pixel: a picture whose
// claimed size cannot be made so is refused before a reader decodes it.
bool OutputFits(const ClaimedPictureSize& size) {
  const uint64_t rowBytes = size.width * kPPMBytesPerPixel;
  return rowBytes <= CDIBitmap::kMaxDataSize && rowBytes * size.height <= CDIBitmap::kMaxDataSize;
}

// Red, green and blue bytes in that order, rows top-down without padding.
void ConvertToPPMLayout(CDIBitmap& bitmap) {
  CPixelFormat rgb;
  rgb.SetMasks(24, 0xFF, 0xFF00, 0xFF0000);
  bitmap.SetColorKeyFlag(false);
  bitmap.ChangeFormat(rgb, nullptr, 1, 0);
}

// Loads the picture when its 24-bit output fits; false when it does not.
bool LoadFitting(const std::string& url, CDIBitmap& bitmap) {
  CFileSystem disk;
  CStream* stream = disk.Open(url.c_str(), kImageOpenFlags, 0);
  try {
    ClaimedPictureSize size;
    const bool fits = !ReadClaimedPictureSize(*stream, size) || OutputFits(size);
    if (fits) {
      stream->Seek(0, kSeekFromStart, nullptr);
      bitmap.Load(*stream);
    }
    stream->Close();
    return fits;
  } catch (...) {
    stream->CloseNoThrow();
    throw;
  }
}

bool WritePPM(const CDIBitmap& bitmap, std::FILE* out) {
  std::fprintf(out, "P6\n%u %u\n255\n", bitmap.GetWidth(), bitmap.GetHeight());
  const size_t size = bitmap.HasPixels() ? bitmap.GetDataSize() : 0;
  if (size && std::fwrite(bitmap.GetPixels(), 1, size, out) != size) return false;
  return std::fflush(out) == 0;
}

// Loads the picture in the PPM layout; the reason when it cannot.
bool LoadAsPPM(const std::string& url, CDIBitmap& bitmap, std::string& problem) {
  try {
    if (!LoadFitting(url, bitmap)) {
      problem = LocalText(kTooLargeKey, kTooLargeText).c_str();
      return false;
    }
    ConvertToPPMLayout(bitmap);
  } catch (CError* error) {
    problem = error->GetText().c_str();
    DisposeError(error);
    return false;
  }
  return true;
}

// One picture of several into its own file; a failure names the picture
// and leaves no file.
bool ConvertToFile(const std::string& url, const std::string& path) {
  CDIBitmap bitmap;
  std::string problem;
  if (!LoadAsPPM(url, bitmap, problem)) {
    tool::Fail(url + ": " + problem);
    return false;
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  bool written = out && WritePPM(bitmap, out);
  if (out && std::fclose(out) != 0) written = false;
  if (written) return true;
  std::remove(path.c_str());
  tool::Fail(url + ": cannot write '" + path + "'");
  return false;
}

}  // namespace

TOOL_COMMAND(RunImg2Ppm, "img2ppm",
                "URL | URL OUT.ppm [URL OUT.ppm]...\n"
                "      load a BMP, GIF, XTRMPIC or IMG_IMAGE file (a path or file:// URL) and write it\n"
                "      to stdout as a binary PPM (P6); a picture whose PPM would exceed 2 GiB is refused\n"
                "      before it is decoded. With pairs of URL and OUT.ppm each picture goes to its own\n"
                "      file in turn, a failure (\"URL: reason\") does not stop the others, and the exit\n"
                "      code is 1 when any failed") {
  if (args.empty() || (args.size() > 1 && args.size() % 2 != 0))
    return tool::Fail("img2ppm takes one URL, or pairs of URL and OUT.ppm");
  if (args.size() > 1) {
    bool all = true;
    for (size_t i = 0; i < args.size(); i += 2) all = ConvertToFile(args[i], args[i + 1]) && all;
    return all ? 0 : 1;
  }
  CDIBitmap bitmap;
  std::string problem;
  if (!LoadAsPPM(args[0], bitmap, problem)) return tool::Fail(problem);
  if (!WritePPM(bitmap, stdout)) return tool::Fail("cannot write to stdout");
  return 0;
}
