// The ten pages of the options window, by index: General, Sound, Network,
// Player, Visualizer, Viewer, Stream, Identifier, Filter, File enum.
#pragma once

#include <memory>

#include "windows/options/OptionsPage.h"

std::unique_ptr<COptionsPage> MakeOptionsPage(int index);
