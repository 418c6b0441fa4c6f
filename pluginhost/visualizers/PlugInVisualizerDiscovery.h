// The visualizer system's way to find visualizers: the visualizer objects
// of a plug-in (kind 3), found by the host's discovery procedure and
// wrapped as CPlugInVisualizer (interface version 1) or CPlugInVisualizer2
// (version 2). Its owner (the system, or a tool) hands it to the visualizer
// system before its Init and keeps it while that system lives.
//
// Threading: the user-interface thread.
#pragma once

#include "playback/visualizer/VisualizerSystem.h"

class CPlugInVisualizerDiscovery : public CVisualizerDiscovery {
 public:
  void DiscoverVisualizers(CPlugIn& plugIn, std::vector<CVisualizer*>& found) override;
};
