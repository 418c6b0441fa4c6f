// The media library (libtwlmedia.so, beside this one): GStreamer and the
// filter graph built on it, loaded the first time something plays or the
// recorded formats must be found again, so that a program that never plays
// maps none of GStreamer's libraries.
//
// The seam is two tables. The layer hands the library what it needs of
// the layer's inside (MediaHost); the library answers with its entry
// points (MediaLibrary). The library calls the layer's exported interface
// directly, as any module of the layer's does.
//
// Threading: LoadMediaLibrary on any thread; the host's functions on any
// thread (the capture's on a streaming thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dsound/PcmFormat.h"
#include "twlwin/dshow.h"
#include "twlwin/urlreader.h"

namespace twl::dshow {

struct MediaHost {
  // The sound output the DirectSound stand-in uses ("wav:PATH", "null" or
  // the desktop's).
  std::string (*soundSinkChoice)();
  // A program's path as the layer's file calls see it.
  std::string (*resolvePath)(const char* path);
  // The program's URL reader, when one is registered.
  std::optional<TwlUrlReader> (*urlReader)();
  // The format the capture into `path` holds, once its first sound fixed it.
  std::optional<sound::PcmFormat> (*captureFormat)(const std::string& path);
  // Appends 16-bit samples, scaled by `gain`, to the capture into `path`;
  // samples of another format than the one it holds are dropped.
  void (*captureWrite)(const std::string& path, const sound::PcmFormat& format, const uint8_t* bytes, size_t size,
                       double gain);
};

struct MediaLibrary {
  // False when GStreamer cannot start.
  bool (*start)();
  // Whether an element factory of that name is installed ("vorbisdec").
  bool (*hasElement)(const char* factoryName);
  // The folders the started GStreamer loaded its plug-ins from.
  std::vector<std::string> (*plugInFolders)();
  // A new filter graph answering `iid`.
  HRESULT (*createFilterGraph)(REFIID iid, void** object);
};

// The library's one entry point: the table, or null when it cannot serve.
using MediaAttach = const MediaLibrary* (*)(const MediaHost* host);
inline constexpr const char* kMediaAttachName = "TwlMediaAttach";

// The loaded library's table; null (after one line on stderr) when the
// library is missing or broken, and for every later call.
const MediaLibrary* LoadMediaLibrary();

}  // namespace twl::dshow
