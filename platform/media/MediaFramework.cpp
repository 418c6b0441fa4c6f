/*
 * Starts GStreamer on demand, answers questions about its registry and keeps the one copy of the
 * host's table. SetHost has to come before the first use of Host, which until then gives an empty
 * table.
 */
#include "MediaFramework.h"

#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <set>
#include <string_view>

namespace twl::dshow {
namespace {

MediaHost lentHost{};

}  // namespace

const MediaHost& Host() { return lentHost; }

void SetHost(const MediaHost& given) { lentHost = given; }

bool StartMediaFramework() {
  // The static is initialised once even when threads meet here, and a failed start is remembered,
  // not tried again.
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

std::vector<std::string> LoadedPlugInFolders() {
  std::set<std::string> folders;
  GList* plugins = gst_registry_get_plugin_list(gst_registry_get());
  for (GList* at = plugins; at; at = at->next) {
    const gchar* file = gst_plugin_get_filename(GST_PLUGIN(at->data));
    if (!file) continue;  // built in
    std::string_view path(file);
    size_t slash = path.find_last_of('/');
    // "/usr/lib/a.so" gives "/usr/lib", a file directly under the root is skipped, and the set
    // folds plug-ins that share a folder.
    if (slash != std::string_view::npos && slash > 0) folders.emplace(path.substr(0, slash));
  }
  gst_plugin_list_free(plugins);
  return {folders.begin(), folders.end()};
}

GstElement* MakeSampleConverter() {
  GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
  if (convert)
    g_object_set(convert, "dithering", GST_AUDIO_DITHER_NONE, "noise-shaping", GST_AUDIO_NOISE_SHAPING_NONE, nullptr);
  return convert;
}

}  // namespace twl::dshow
