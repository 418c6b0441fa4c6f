/*
 * Runs the shared discovery for visualizer objects with a callback that appends to the caller's
 * list and leaves earlier entries alone.
 */
#include "pluginhost/visualizers/PlugInVisualizerDiscovery.h"

#include "pluginhost/loading/ObjectDiscovery.h"
#include "pluginhost/visualizers/PlugInVisualizer.h"

void CPlugInVisualizerDiscovery::DiscoverVisualizers(CPlugIn& plugIn, std::vector<CVisualizer*>& found) {
  DiscoverObjects<CPlugInVisualizer, CPlugInVisualizer2>(
      plugIn, PLUGINOBJ_VISUALIZER, [&found](CVisualizer* visualizer) { found.push_back(visualizer); });
}
