/*
 * Runs URLs through the file identifiers of a folder's plug-ins and prints what ends up in their
 * file records. Adding the URLs to a playlist queues the work, and the command waits for the queue
 * to empty before it reads the records. The results are copied out while the systems are still up,
 * and printing happens after the shutdown from those copies alone.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "ShellTexts.h"
#include "StdoutLogFront.h"
#include "UserInterfaceCommand.h"
#include "app/program/Program.h"
#include "driver/Command.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/identifiers/FileIdentifierSystem.h"
#include "pluginhost/loading/PlugInLoader.h"

namespace {

struct Identified {
  std::string text;
  int textPriority = 0;
  int iconPriority = 0;
};

// A folder entry (a name ending in "/", a playlist file) has no file record.
Identified ReadRecord(CFileInfoDataBase& files, CPlayListEntry* entry) {
  // The defaults stand for "nothing found", and they are also the result for a URL that got no
  // entry.
  Identified found;
  if (!entry || entry->IsFolder()) return found;
  FileInfoRecord* record = static_cast<CPlayListFileEntry*>(entry)->GetFileInfo();
  // Text and priorities are copied under one lock, so they belong to the same state of the record
  // and stay usable after the playlist is gone.
  CriticalSectionLock lock(files.GetLock());
  if (record->typeText) found.text = *record->typeText;
  found.textPriority = record->typeTextPriority;
  found.iconPriority = record->typeIconPriority;
  return found;
}

}  // namespace

TOOL_WITH_UI(RunIdentify, "identify",
             "--plugins DIR URL...  start the file identifier system with the identifiers of DIR's plug-ins, add "
             "the URLs (a relative path in the current folder) to the playlist as the player does (so their records "
             "are queued for identification), wait "
             "until the queue is empty, stop and print per URL \"URL<TAB>TEXT<TAB>TEXTPRIORITY<TAB>ICONPRIORITY\" "
             "(an empty text and 0 when unset); the log goes to stderr as it is written") {
  std::string plugIns;
  std::vector<std::string> urls;
  for (size_t i = 0; i < args.size(); ++i) {
    // The option may stand anywhere among the URLs, and the last one given wins.
    if (args[i] == "--plugins") {
      if (i + 1 == args.size()) return tool::Fail("--plugins takes a path");
      plugIns = args[++i];
    } else {
      urls.push_back(twltool::FromShell(args[i]));
    }
  }
  if (plugIns.empty()) return tool::Fail("--plugins DIR is needed");

  twltool::StdoutLogFront front(stderr);
  CPlugInLoader loader;
  loader.LoadPlugIns(plugIns.c_str());
  // The data system the identifiers and the host's slots read through.
  CProgram program;
  CFileIdentifierSystem& identifiers = program.Identifiers();
  identifiers.Init(&loader.GetManager(), program.Infos().files, program.Data());
  // A player system without players: only its playlist is used.
  CPlayerSystem& players = program.Players();
  players.Connect({.identifier = &identifiers});
  // These are set before Init so that no stored playlist joins the URLs added below.
  players.SetLoadLastPlayList(false);
  players.SetLastPlayListFolder("");
  players.Init(nullptr);

  // The pointers refer into urls, which must not change while texts is in use.
  std::vector<const char*> texts;
  for (const auto& url : urls) texts.push_back(url.c_str());
  // Starting from null, a URL for which no entry is filled in prints an empty text and zeros.
  std::vector<CPlayListEntry*> entries(urls.size(), nullptr);
  players.AddUrls(nullptr, -1, texts.data(), static_cast<INT>(texts.size()), entries.data());
  identifiers.WaitUntilIdle(INFINITE);

  std::vector<Identified> found;
  for (CPlayListEntry* entry : entries) found.push_back(ReadRecord(program.Infos().files, entry));
  // Shutdown runs against the start order: the player system lets go of the identifiers before
  // they exit, and the plug-ins that supply them are unloaded last.
  players.Exit();
  players.Disconnect();
  identifiers.Exit();
  loader.UnloadPlugIns();
  for (size_t i = 0; i < urls.size(); ++i)
    std::printf("%s\t%s\t%d\t%d\n", urls[i].c_str(), found[i].text.c_str(), found[i].textPriority,
                found[i].iconPriority);
  return 0;
}
