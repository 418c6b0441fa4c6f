// The model table's entries in three files of its numbered runs; ModelTable
// joins them in this order, which decides, since every match overrides the
// ones before it.
#pragma once

#include <span>

#include "kilnar/recorder/identification/ModelTable.h"

// As many characters as the entry's text has, or the text and its end.
inline constexpr uint8_t kWholeText = ModelEntry::kWholeText;
inline constexpr uint8_t kWithEnd = ModelEntry::kWithEnd;

std::span<const ModelEntry> ModelRuns001To083();
std::span<const ModelEntry> ModelRuns084To153();
std::span<const ModelEntry> ModelRuns154To237();
