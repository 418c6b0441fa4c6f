// GStreamer's own playbin, as gst-launch-1.0 runs it, the yardstick of the
// filter graph benchmarks, and the temporary media files they share.
#pragma once

#include <gst/gst.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace benchyardstick {

// A file in $TMPDIR made by a shell command that writes it where "@FILE@"
// stands; the program aborts when the tool fails.
inline std::string MakeMediaFile(const std::string& name, std::string command) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string file = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + std::to_string(getpid()) + "-" + name;
  const std::string marker = "@FILE@";
  for (size_t at = command.find(marker); at != std::string::npos; at = command.find(marker, at))
    command.replace(at, marker.size(), "'" + file + "'");
  if (std::system(command.c_str()) != 0) std::abort();
  return file;
}

// playbin for `path` with the rest of a gst-launch description, standing
// paused at its first sample.
inline GstElement* PrerolledPlaybin(const std::string& path, const std::string& settings) {
  gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
  const std::string description = "playbin " + settings + " uri=" + uri;
  g_free(uri);
  GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
  if (!pipeline) std::abort();
  gst_element_set_state(pipeline, GST_STATE_PAUSED);
  gst_element_get_state(pipeline, nullptr, nullptr, GST_CLOCK_TIME_NONE);
  return pipeline;
}

inline void PlayPlaybinToEnd(GstElement* pipeline) {
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* message = gst_bus_timed_pop_filtered(
      bus, GST_CLOCK_TIME_NONE, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  if (message) gst_message_unref(message);
  gst_object_unref(bus);
}

inline void ClosePlaybin(GstElement* pipeline) {
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
}

}  // namespace benchyardstick
