// The ten pages of the options window, by index: General, Sound, Network,
// Player, Visualizer, Viewer, Stream, Identifier, Filter, File enum.
#pragma once

#include <memory>

#include "windows/options/OptionsPage.h"

class CControlWindowSystem;
class CDataSystem;
class CFileFilterSystem;
class CFileIdentifierSystem;
class CFileObjectEnumerationSystem;
class CPlayerSystem;
class CSystem;
class CVisualizerSystem;

// The subsystems the pages show and change, which outlive the options
// window.
struct OptionsPageSystems {
  CSystem& system;
  CPlayerSystem& players;
  CDataSystem& data;
  CVisualizerSystem& visualizers;
  CControlWindowSystem& controlWindows;
  CFileIdentifierSystem& identifiers;
  CFileFilterSystem& filters;
  CFileObjectEnumerationSystem& enumeration;
};

std::unique_ptr<COptionsPage> MakeOptionsPage(int index, const OptionsPageSystems& systems);
