// The model table: its three files of runs joined once, in their order.
#include <vector>

#include "kilnar/recorder/identification/ModelRuns.h"

std::span<const ModelEntry> ModelTable() {
  static const std::vector<ModelEntry> table = [] {
    std::vector<ModelEntry> joined;
    for (const auto runs : {ModelRuns001To083(), ModelRuns084To153(), ModelRuns154To237()})
      joined.insert(joined.end(), runs.begin(), runs.end());
    return joined;
  }();
  return table;
}
