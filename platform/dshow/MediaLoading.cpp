// Loading the media library (MediaLibrary.h) and what the layer lends it:
// the sound output's choice, path resolution, the URL reader, and the WAV
// captures the graphs' sound lands in.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "MediaLibrary.h"
#include "UrlReaders.h"
#include "platform/dsound/SoundEngine.h"
#include "platform/dsound/WavFileSink.h"
#include "platform/files/PathResolver.h"

namespace twl::dshow {
namespace {

// One capture per path for the life of the process: the sound of every
// graph lands in it in the order it was rendered.
struct Capture {
  std::unique_ptr<sound::WavFileSink> file;
  std::optional<sound::PcmFormat> format;  // fixed by the first sound
};

struct Captures {
  std::mutex lock;  // guards the map and every capture's file
  std::map<std::string, Capture> byPath;
};

Captures& AllCaptures() {
  static auto* captures = new Captures;  // never destroyed: a pipeline may still render during exit
  return *captures;
}

std::string SoundSinkChoice() {
  sound::SoundEngine& engine = sound::SoundEngine::Get();
  return engine.Update([&engine] { return engine.SinkChoice(); });
}

std::string ResolveForMedia(const char* path) { return ResolvePath(path); }

std::optional<sound::PcmFormat> CaptureFormat(const std::string& path) {
  Captures& captures = AllCaptures();
  std::lock_guard guard(captures.lock);
  auto found = captures.byPath.find(path);
  return found == captures.byPath.end() ? std::nullopt : found->second.format;
}

// 16-bit samples scaled by `gain`, rounded and kept in range.
std::vector<uint8_t> CaptureScaled(const uint8_t* bytes, size_t size, double gain) {
  std::vector<uint8_t> out(bytes, bytes + size);
  for (size_t i = 0; i + 1 < size; i += 2) {
    int16_t sample = 0;
    std::memcpy(&sample, bytes + i, 2);
    const long scaled = std::clamp(std::lround(sample * gain), -32768L, 32767L);
    sample = static_cast<int16_t>(scaled);
    std::memcpy(out.data() + i, &sample, 2);
  }
  return out;
}

void CaptureWrite(const std::string& path, const sound::PcmFormat& format, const uint8_t* bytes, size_t size,
                  double gain) {
  Captures& captures = AllCaptures();
  std::lock_guard guard(captures.lock);
  Capture& capture = captures.byPath[path];
  if (!capture.file) capture.file = sound::WavFileSink::Create(path, format);
  if (!capture.format) capture.format = format;
  // A stream negotiated before the capture held a format may differ; its
  // samples would not fit the file.
  if (!capture.file || !(*capture.format == format) || format.BlockAlign() == 0) return;
  size -= size % format.BlockAlign();
  if (gain == 1.0) {
    capture.file->Write(bytes, size, format);
  } else {
    const std::vector<uint8_t> scaled = CaptureScaled(bytes, size, gain);
    capture.file->Write(scaled.data(), size, format);
  }
  capture.file->EndOfBatch();
}

const MediaHost kHost = {&SoundSinkChoice, &ResolveForMedia, &RegisteredUrlReader, &CaptureFormat, &CaptureWrite};

// Beside this library, as the presenter is.
std::string MediaLibraryPath() {
  Dl_info info{};
  std::string path;
  if (dladdr(reinterpret_cast<const void*>(&LoadMediaLibrary), &info) && info.dli_fname) path = info.dli_fname;
  const std::string::size_type slash = path.find_last_of('/');
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "libtwlmedia.so";
}

const MediaLibrary* LoadMediaLibraryOnce() {
  const std::string path = MediaLibraryPath();
  // GStreamer's libraries stay loaded for the process: its threads and
  // type registrations outlive any one graph. Their functions are bound
  // at their first call: binding all of them at once (thousands, most
  // never called) would add to the loading, before the first sound. A missing library still fails the load here; a function
  // missing from one would mean packages other than those the library was
  // built against.
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "twl: no media library, nothing can play: %s\n", dlerror());
    return nullptr;
  }
  auto attach = reinterpret_cast<MediaAttach>(dlsym(handle, kMediaAttachName));
  const MediaLibrary* library = attach ? attach(&kHost) : nullptr;
  if (!library || !library->start || !library->hasElement || !library->plugInFolders ||
      !library->createFilterGraph) {
    std::fprintf(stderr, "twl: the media library %s is not one this program can use, nothing can play\n",
                 path.c_str());
    return nullptr;
  }
  return library;
}

}  // namespace

const MediaLibrary* LoadMediaLibrary() {
  static const MediaLibrary* const library = LoadMediaLibraryOnce();
  return library;
}

}  // namespace twl::dshow
