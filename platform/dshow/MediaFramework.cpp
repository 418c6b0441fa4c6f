/*
 * Starts GStreamer and looks up its elements; HasElement starts it first, while
 * MakeSampleConverter does not, so a caller must have started it already.
 */
#include "MediaFramework.h"

#include <gst/audio/audio.h>
#include <gst/gst.h>

namespace twl::dshow {

bool StartMediaFramework() {
  // The static initializer runs once even when threads race here, and a failed start is
  // remembered, not retried.
  static const bool started = gst_init_check(nullptr, nullptr, nullptr) != FALSE;
  return started;
}

bool HasElement(const char* factoryName) {
  if (!StartMediaFramework()) return false;
  GstElementFactory* factory = gst_element_factory_find(factoryName);
  if (!factory) return false;
  gst_object_unref(factory);
  return true;
}

GstElement* MakeSampleConverter() {
  GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
  if (convert)
    g_object_set(convert, "dithering", GST_AUDIO_DITHER_NONE, "noise-shaping", GST_AUDIO_NOISE_SHAPING_NONE, nullptr);
  return convert;
}

}  // namespace twl::dshow
