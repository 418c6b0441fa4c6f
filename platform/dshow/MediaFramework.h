// GStreamer, started once per process on first use. Any thread.
#pragma once

#include <gst/gst.h>

namespace twl::dshow {

// False when GStreamer cannot start (the graph then renders nothing).
bool StartMediaFramework();

// Whether an element factory of that name is installed ("vorbisdec").
bool HasElement(const char* factoryName);

// A new audioconvert (floating) that rounds to integer samples without
// dither, so that a decoding comes out the same on every run; null when
// the element is missing.
GstElement* MakeSampleConverter();

}  // namespace twl::dshow
