#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FeedRecorder.h"
#include "PlugInSystemsStart.h"
#include "ShellTexts.h"
#include "StdoutLogFront.h"
#include "UserInterfaceCommand.h"
#include "driver/Command.h"
#include "playback/playersystem/PlayerSystem.h"

namespace {

struct PlayOptions {
  std::string plugIns;
  // Where the last playlist is kept; none without --program-folder.
  std::string programFolder;
  bool hasProgramFolder = false;
  bool loop = false;
  bool shuffle = false;
  bool listed = false;
  std::string feed;  // where the visualizers' feed is copied; none when empty
  std::vector<std::string> texts;
};

bool ReadList(const std::string& path, std::vector<std::string>& texts) {
  std::ifstream list(path, std::ios::binary);
  if (!list) return false;
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    texts.push_back(line);
  }
  return true;
}

// Dispatches messages until nothing plays any more. A player's end report
// leaves the player system idle until the posted report starts the next
// file, so the test counts a report on its way as playing.
void RunUntilStopped(CPlayerSystem& system) {
  MSG msg;
  for (;;) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (!system.IsPlayingOrMovingOn() || GetMessageA(&msg, nullptr, 0, 0) <= 0) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

TOOL_WITH_UI(RunPlay, "play",
             "[--plugins DIR] [--program-folder DIR] [--loop] [--shuffle] [--list FILE] [--feed FILE] [URL...]  build "
             "the playlist from the URLs (a relative path in the current folder) and the lines of FILE as the player "
             "adds dropped files (paths, URLs, "
             "\"folder/\", \"name<\" for a file whatever its extension), play it from the first file of its play "
             "order with the players found in DIR's plug-ins (their sound goes where TWL_SOUND_SINK says) while the "
             "data system (DIR's stream providers, the stored proxies and time-out, the reader that hands a filter "
             "graph's http:// and ftp:// to them), the "
             "viewer window system and the visualizers of DIR's plug-ins run as in the player, run the "
             "message loop until playback stops and print the log as it is written; with no player every file is "
             "refused once and the exit code is still 0. With --program-folder the program folder's "
             "LastPlayList.p4u is loaded when no URL or list is given and the playlist is saved there at exit, "
             "switches included. With --feed the sound players hand to the visualizers is also written to FILE as "
             "it comes, and each change of its format prints \"feed RATE BITS CHANNELS\"") {
  PlayOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--loop") {
      options.loop = true;
    } else if (arg == "--shuffle") {
      options.shuffle = true;
    } else if (arg == "--plugins" || arg == "--list" || arg == "--program-folder" || arg == "--feed") {
      if (i + 1 == args.size()) return tool::Fail(arg + " takes a path");
      const std::string& value = args[++i];
      if (arg == "--plugins") {
        options.plugIns = value;
      } else if (arg == "--feed") {
        options.feed = value;
      } else if (arg == "--program-folder") {
        options.programFolder = value.empty() || value.back() == '/' ? value : value + "/";
        options.hasProgramFolder = !value.empty();
      } else {
        options.listed = true;
        if (!ReadList(value, options.texts)) return tool::Fail("cannot read " + value);
      }
    } else {
      options.texts.push_back(twltool::FromShell(arg));
    }
  }

  twltool::StdoutLogFront front;
  // Made over the program's visualizers once they are up, and kept until
  // the player system has gone down with `start`.
  std::unique_ptr<twltool::FeedRecorder> recorder;
  twltool::PlugInSystemsStart start(options.plugIns, [&](CPlayerSystem& system) {
    system.SetLastPlayListFolder(options.hasProgramFolder ? options.programFolder.c_str() : "");
    // Files given on the command line take the last playlist's place.
    if (options.listed || !options.texts.empty()) system.SetLoadLastPlayList(false);
  });
  CPlayerSystem& system = start.Players();
  if (!options.feed.empty()) {
    recorder = std::make_unique<twltool::FeedRecorder>(system.GetVisualizers());
    if (!recorder->Open(options.feed)) return tool::Fail("cannot write " + options.feed);
    system.SetVisualizers(recorder.get());
  }
  // Switches not given stay as the last playlist had them.
  if (options.loop) system.SetLoop(true);
  std::vector<const char*> texts;
  for (const auto& text : options.texts) texts.push_back(text.c_str());
  system.AddUrls(nullptr, -1, texts.data(), static_cast<INT>(texts.size()));
  if (options.shuffle)
    system.SetShuffle(true);
  else
    system.SelectFirstFile();
  system.Play(true);
  RunUntilStopped(system);
  return 0;
}
