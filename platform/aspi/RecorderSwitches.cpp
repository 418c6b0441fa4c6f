/*
 * Turns the TWL_RECORDER environment variables into one RecorderSwitches value.
 * ReadRecorderSwitches starts from the header's defaults and hands the same object to one reader
 * after another, each overwriting only the fields its variable sets. A part that cannot be used is
 * described in `problems` and reading goes on, so one mistake does not hide the next.
 */
#include "RecorderSwitches.h"

#include <cstdlib>
#include <sstream>

namespace twl::aspi {
namespace {

// getenv gives null for an unset variable; turning that into "" makes unset and empty the same for
// the readers.
std::string Switch(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Accepting only digits, at most 12 of them, keeps stoull from throwing: the largest value is
// 999999999999. On false, `value` is left as it was.
bool ParseNumber(const std::string& text, uint64_t& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12) return false;
  value = std::stoull(text);
  return true;
}

void ReadKind(RecorderSwitches& switches) {
  const std::string recorder = Switch("TWL_RECORDER");
  // Both cases keep the default kind Sg with an empty node list.
  if (recorder.empty() || recorder == "sg") return;
  if (recorder == "none") {
    switches.kind = RecorderKind::None;
  } else if (recorder.rfind("emulated:", 0) == 0 && recorder.size() > 9) {
    switches.kind = RecorderKind::Emulated;
    switches.discPath = recorder.substr(9);
  } else if (recorder.rfind("sg:", 0) == 0) {
    std::istringstream list(recorder.substr(3));
    // Empty pieces are dropped and the order is kept: "sg:/dev/sg1,,/dev/sg0" gives /dev/sg1, then
    // /dev/sg0. The kind is already Sg by default.
    for (std::string node; std::getline(list, node, ',');)
      if (!node.empty()) switches.sgNodes.push_back(node);
    if (switches.sgNodes.empty()) switches.problems += "TWL_RECORDER=sg: names no node; ";
  } else {
    switches.problems += "TWL_RECORDER=" + recorder + " is not emulated:PATH, sg, sg:PATH[,PATH...] or none; ";
  }
}

void ReadAdapter(RecorderSwitches& switches) {
  const std::string adapter = Switch("TWL_RECORDER_ADAPTER");
  if (adapter.empty()) return;
  const auto colon = adapter.find(':');
  // Without a colon, `colon` is npos and the first substr takes the whole text; the second cuts it
  // to 16 characters. "abc:8" gives "abc" and 8 targets.
  switches.adapterIdentifier = adapter.substr(0, colon).substr(0, 16);
  uint64_t targets = 0;
  if (colon != std::string::npos) {
    // The range is checked before the cast, as 256 would wrap to 0 in a uint8_t.
    if (ParseNumber(adapter.substr(colon + 1), targets) && targets <= 255)
      switches.adapterTargets = static_cast<uint8_t>(targets);
    else
      switches.problems += "TWL_RECORDER_ADAPTER targets must be 0 to 255; ";
  }
}

void ReadMedium(RecorderSwitches& switches) {
  const std::string medium = Switch("TWL_RECORDER_MEDIUM");
  if (medium.empty()) return;
  const auto colon = medium.find(':');
  const std::string kind = medium.substr(0, colon);
  // An unknown kind is noted, but a block count after the colon is still read.
  if (kind == "cdrw") switches.rewritable = true;
  else if (kind != "cdr") switches.problems += "TWL_RECORDER_MEDIUM must be cdr or cdrw; ";
  uint64_t blocks = 0;
  if (colon != std::string::npos) {
    // Both bounds are exclusive: 1 and 449999 pass, while 0 and 450000 leave the default lead-out
    // in place.
    if (ParseNumber(medium.substr(colon + 1), blocks) && blocks > 0 && blocks < 450000)
      switches.leadOutStart = static_cast<uint32_t>(blocks);
    else
      switches.problems += "TWL_RECORDER_MEDIUM blocks must be 1 to 449999; ";
  }
}

// Calls `visit` with each entry of a comma list switch.
template <class Visit>
void ForEachEntry(const char* name, Visit visit) {
  std::istringstream list(Switch(name));
  std::string entry;
  while (std::getline(list, entry, ','))
    if (!entry.empty()) visit(entry);
}

void ReadFaults(RecorderSwitches& switches) {
  ForEachEntry("TWL_RECORDER_FAULTS", [&](const std::string& fault) {
    const auto equals = fault.find('=');
    const std::string name = fault.substr(0, equals);
    uint64_t value = 0;
    // False both for a missing "=" and for a value that is not a number, so "notready" and
    // "notready=x" both end in the last branch.
    const bool hasValue = equals != std::string::npos && ParseNumber(fault.substr(equals + 1), value);
    RecorderFaults& faults = switches.faults;
    // The two plain flags must stand alone; "nomedium=1" is reported as unknown.
    if (name == "nomedium" && equals == std::string::npos) faults.noMedium = true;
    else if (name == "unitattention" && equals == std::string::npos) faults.unitAttention = true;
    else if (name == "notready" && hasValue) faults.notReady = static_cast<uint32_t>(value);
    else if (name == "writeerror" && hasValue) faults.writeError = static_cast<int64_t>(value);
    else if (name == "underrun" && hasValue) faults.underrun = static_cast<int64_t>(value);
    else if (name == "longwrite" && hasValue) faults.longWrite = static_cast<uint32_t>(value);
    else switches.problems += "TWL_RECORDER_FAULTS: unknown fault " + fault + "; ";
  });
}

void ReadTimes(RecorderSwitches& switches) {
  ForEachEntry("TWL_RECORDER_TIMES", [&](const std::string& entry) {
    const auto colon = entry.find(':');
    const std::string name = entry.substr(0, colon);
    uint64_t milliseconds = 0;
    const bool valid = colon != std::string::npos && ParseNumber(entry.substr(colon + 1), milliseconds) &&
                       milliseconds <= 24ull * 3600 * 1000;
    RecorderWorkTimes& times = switches.times;
    // Points at the field the name selects, or null for an unknown name, so a bad name and a bad
    // time share one message below.
    uint32_t* time = name == "blank"          ? &times.blank
                     : name == "closetrack"   ? &times.closeTrack
                     : name == "closesession" ? &times.closeSession
                                              : nullptr;
    if (time && valid) *time = static_cast<uint32_t>(milliseconds);
    else switches.problems += "TWL_RECORDER_TIMES: " + entry + " is not blank|closetrack|closesession:MS; ";
  });
}

}  // namespace

// The result is 28 bytes for any input: longer text is cut, shorter text padded. The 17 characters
// of the default get 11 spaces.
std::string InquiryText(const std::string& configured) {
  std::string text = configured.substr(0, 28);
  text.resize(28, ' ');
  return text;
}

RecorderSwitches ReadRecorderSwitches() {
  RecorderSwitches switches;
  ReadKind(switches);
  if (const std::string inquiry = Switch("TWL_RECORDER_INQUIRY"); !inquiry.empty()) switches.inquiry = inquiry;
  ReadAdapter(switches);
  ReadMedium(switches);
  ReadFaults(switches);
  ReadTimes(switches);
  switches.repliesPath = Switch("TWL_RECORDER_REPLIES");
  switches.logPath = Switch("TWL_RECORDER_LOG");
  return switches;
}

}  // namespace twl::aspi
