/*
 * Loads the plug-ins of one folder and prints a line for each one kept. With a watch time it then
 * looks for new ones until the time is up, printing only those added by each look. The plug-ins
 * are unloaded at the end, after the last line that reads from them.
 */
#include <charconv>
#include <chrono>
#include <cstdio>

#include "StdoutLogFront.h"
#include "driver/Command.h"
#include "pluginhost/loading/PlugInLoader.h"

namespace {

// Starts at an index so that a later call can print just the additions, which relies on new
// plug-ins being put at the end.
void PrintKept(const CPlugInManager& manager, INT from) {
  for (INT index = from; index < manager.GetCount(); ++index) {
    const CPlugIn& plugIn = *manager.GetPlugIn(index);
    const PlugInVersionInfo& version = plugIn.GetVersion();
    // The required version holds its major part in the upper 16 bits: 0x00020005 prints as 2.05.
    std::printf("plugin %d %s (%s) interface %d requires %u.%02u api 0x%X\n", index, plugIn.GetName().c_str(),
                plugIn.GetFileName().c_str(), plugIn.IsVersion2() ? 2 : 1, version.requiredPlayerVersion >> 16,
                version.requiredPlayerVersion & 0xFFFF, version.apiVersion);
  }
  // Lets a reader on a pipe see each find while the watch goes on.
  std::fflush(stdout);
}

bool ParseSeconds(const std::string& text, unsigned& seconds) {
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, seconds);
  // The number must fill the whole text: "10s" stops early and is refused, as are a sign, a blank
  // or a number too large.
  return error == std::errc() && end == last && !text.empty();
}

}  // namespace

TOOL_COMMAND(RunPlugins, "plugins",
             "[--watch SECONDS] DIR  load the plug-ins of DIR as the player does at start, printing its log lines "
             "and one line per kept plug-in (\"plugin INDEX NAME (FILE) interface 1|2 requires X.YY api 0xAPI\"); "
             "with --watch, look for new plug-ins every 100 ms for SECONDS and load them the same way") {
  unsigned watchSeconds = 0;
  tool::Args rest = args;
  if (!rest.empty() && rest[0] == "--watch") {
    if (rest.size() < 2 || !ParseSeconds(rest[1], watchSeconds)) return tool::Fail("--watch takes a number of seconds");
    rest.erase(rest.begin(), rest.begin() + 2);
  }
  if (rest.size() != 1) return tool::Fail("plugins takes one folder");

  twltool::StdoutLogFront front;
  CPlugInLoader loader;
  loader.LoadPlugIns(rest[0].c_str());
  PrintKept(loader.GetManager(), 0);
  // Counted from the end of the first load. With 0 seconds the loop never runs.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(watchSeconds);
  while (std::chrono::steady_clock::now() < end) {
    Sleep(100);
    const INT before = loader.GetManager().GetCount();
    if (loader.LoadNewPlugIns(nullptr)) PrintKept(loader.GetManager(), before);
  }
  loader.UnloadPlugIns();
  return 0;
}
