// The ten pages of the options window, by index: General, Sound, Network,
// Player, Visualizer, Viewer, Stream, Identifier, Filter, File enum.
#pragma once

#include <memory>

#include "app/core/ProgramParts.h"
#include "windows/options/OptionsPage.h"

// `parts` are the subsystems the pages show and change.
std::unique_ptr<COptionsPage> MakeOptionsPage(int index, const ProgramParts& parts);
