/*
 * Builds the GStreamer element that ends an audio pipeline, as the host's sound choice asks: a
 * capture bin, a silent sink or the system's own output. In the capture bin samples are converted
 * to 16-bit PCM, and WriteSample hands each buffer to the host with the current gain.
 */
#include "AudioOutput.h"

#include <gst/app/gstappsink.h>

#include <memory>
#include <optional>
#include <string>

#include "MediaFramework.h"

namespace twl::dshow {
namespace {

// Owned by the appsink, whose destroy callback deletes it. It holds its own copy of the path
// because the callback outlives MakeCaptureOutput.
struct CaptureTarget {
  std::string path;
  SharedGain gain;
};

// Called on the pipeline's streaming thread once each buffer's time has come.
GstFlowReturn WriteSample(GstAppSink* sink, gpointer data) {
  const auto& target = *static_cast<const CaptureTarget*>(data);
  const std::string& path = target.path;
  GstSample* sample = gst_app_sink_pull_sample(sink);
  // No sample means the stream has ended or the sink has stopped.
  if (!sample) return GST_FLOW_EOS;
  GstStructure* caps = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
  int rate = 0;
  int channels = 0;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstMapInfo map{};
  if (caps && gst_structure_get_int(caps, "rate", &rate) && gst_structure_get_int(caps, "channels", &channels) &&
      rate > 0 && channels > 0 && channels <= 2 && buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    const sound::PcmFormat format{static_cast<uint32_t>(rate), 16, static_cast<uint16_t>(channels)};
    // The gain is read afresh for each buffer, so a change takes effect from the next one.
    Host().captureWrite(path, format, map.data, map.size, target.gain->load());
    gst_buffer_unmap(buffer, &map);
  }
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

GstElement* MakeElement(const char* factory) { return gst_element_factory_make(factory, nullptr); }

// audioconvert ! audioresample ! appsink with 16-bit caps.
GstElement* MakeCaptureOutput(const std::string& path, const SharedGain& gain) {
  GstElement* bin = gst_bin_new(nullptr);
  GstElement* convert = MakeSampleConverter();
  GstElement* resample = MakeElement("audioresample");
  GstElement* sink = MakeElement("appsink");
  if (!bin || !convert || !resample || !sink) {
    for (GstElement* element : {bin, convert, resample, sink}) {
      // New elements carry a floating reference. Taking it over first and then dropping it frees
      // them properly.
      if (element) gst_object_unref(gst_object_ref_sink(element));
    }
    return nullptr;
  }
  std::string caps = "audio/x-raw,format=S16LE,layout=interleaved";
  // If the host already holds a format for this path, later sound is converted to that rate and
  // channel count. Otherwise the rate is left open, with one or two channels.
  if (std::optional<sound::PcmFormat> held = Host().captureFormat(path))
    caps += ",rate=" + std::to_string(held->rate) + ",channels=" + std::to_string(held->channels);
  else
    caps += ",channels=[1,2]";
  GstCaps* fixed = gst_caps_from_string(caps.c_str());
  // The sink paces itself by the pipeline clock, so capture runs at playing speed.
  g_object_set(sink, "sync", TRUE, "caps", fixed, nullptr);
  gst_caps_unref(fixed);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = &WriteSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new CaptureTarget{path, gain},
                             [](gpointer data) { delete static_cast<CaptureTarget*>(data); });
  gst_bin_add_many(GST_BIN(bin), convert, resample, sink, nullptr);
  gst_element_link_many(convert, resample, sink, nullptr);
  GstPad* input = gst_element_get_static_pad(convert, "sink");
  // Elements outside can link only to a pad of the bin itself, so this one forwards to the
  // converter's input.
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", input));
  gst_object_unref(input);
  return bin;
}

}  // namespace

AudioOutput MakeAudioOutput(const SharedGain& gain) {
  const std::string choice = Host().soundSinkChoice();
  // "wav:out.wav" captures to out.wav. Only this branch uses the gain and sets the flag.
  if (choice.rfind("wav:", 0) == 0) return {MakeCaptureOutput(choice.substr(4), gain), true};
  if (choice == "null") {
    GstElement* sink = MakeElement("fakesink");
    if (sink) g_object_set(sink, "sync", TRUE, nullptr);
    return {sink, false};
  }
  return {MakeElement("autoaudiosink"), false};
}

}  // namespace twl::dshow
