// GStreamer, started once per process on first use, and what the layer
// lent the library as it was loaded. Any thread.
#pragma once

#include <gst/gst.h>

#include <string>
#include <vector>

#include "platform/dshow/MediaLibrary.h"

namespace twl::dshow {

// The layer's table, given to the library's entry point before any other
// call.
const MediaHost& Host();
void SetHost(const MediaHost& host);

// False when GStreamer cannot start (the graph then renders nothing).
bool StartMediaFramework();

// Whether an element factory of that name is installed ("vorbisdec").
bool HasElement(const char* factoryName);

// The folders the started GStreamer loaded its plug-ins from.
std::vector<std::string> LoadedPlugInFolders();

// A new audioconvert (floating) that rounds to integer samples without
// dither, so that a decoding comes out the same on every run; null when
// the element is missing.
GstElement* MakeSampleConverter();

}  // namespace twl::dshow
