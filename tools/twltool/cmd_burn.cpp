// `twltool burn`: the player's "Burn" command on a playlist loaded from a
// file or made from texts.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ShellTexts.h"
#include "StdoutLogFront.h"
#include "UserInterfaceCommand.h"
#include "app/playercommands/BurnerLaunch.h"
#include "app/program/Program.h"
#include "driver/Command.h"
#include "foundation/runtime/Error.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayList.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/players/PlayerSystemConnection.h"

namespace {

// The folder as the player holds it: ending with its separator.
CStr AsProgramFolder(const std::string& folder) {
  // An empty folder stays empty instead of becoming "/", so a missing --program-folder does not
  // turn into the root folder. "/opt/player" becomes "/opt/player/", and a folder that already
  // ends in a slash is kept as it is.
  if (folder.empty() || folder.back() == '/') return CStr(folder.c_str());
  return CStr((folder + "/").c_str());
}

}  // namespace

// Loads the playlist file first, then adds the TEXTs to the player's list, so both can be given
// together. The burner is tried only when loading worked, but the players are shut down in either
// case.
TOOL_WITH_UI(RunBurn, "burn",
             "[--program-folder DIR] [--load FILE] [TEXT...]  record the playlist to CD as the player's Burn button "
             "does: the playlist is the playlist FILE (native, M3U or PLS, by its extension), or the one the TEXTs "
             "make as dropped files do (a relative path in the current folder); the burner is the program of "
             "PlayListBurnerPath (user, then machine), or, "
             "when that names nothing, the `kilnar` in DIR, the player's program folder, which is then recorded. "
             "Message boxes take their default answers (their texts go to stderr). Prints `start COMMANDLINE` for "
             "a started burner, and the log") {
  std::string load;
  std::string programFolder;
  std::vector<std::string> texts;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--load" || args[i] == "--program-folder") {
      // Both options share this branch: the name picks which string takes the next argument, and a
      // repeated option replaces the earlier value.
      if (i + 1 == args.size()) return tool::Fail(args[i] + " takes a path");
      (args[i] == "--load" ? load : programFolder) = args[i + 1];
      ++i;
    } else {
      texts.push_back(twltool::FromShell(args[i]));
    }
  }
  twltool::StdoutLogFront front;
  // The data system the player's session slot and the host's slots read through.
  CProgram program;
  CPlayerSystem& players = program.Players();
  // An optional lets reset() end the connection right after Exit, ahead of the other locals.
  std::optional<CPlayerSystemConnection> connection(std::in_place, players, program.Data());
  players.SetLastPlayListFolder("");
  // Set before Init, so that the playlist comes from the arguments alone and not from an earlier
  // run.
  players.SetLoadLastPlayList(false);
  // No plug-in manager is passed, so the command works without plug-in players.
  players.Init(nullptr);
  int status = 0;
  if (!load.empty()) {
    // Errors are caught here and turned into a status, so that Exit and the end of the connection
    // below still run.
    try {
      CPlayList list;
      list.LoadAny(players.FileSystem(), load.c_str(), players.GetFileRecords(), players.GetFolderRecords());
      players.SetPlayList(list);
    } catch (CError* error) {
      status = tool::Fail("burn: " + load + ": " + error->GetText().c_str());
      DisposeError(error);
    }
  }
  if (status == 0) {
    std::vector<const char*> urls;
    // The pointers lead into the strings of texts, which must stay unchanged until AddUrls has
    // returned.
    for (const std::string& text : texts) urls.push_back(text.c_str());
    if (!urls.empty()) players.AddUrls(nullptr, -1, urls.data(), static_cast<INT>(urls.size()));
    const CStr command = RecordPlayListToCD(program.UserInterface().WindowHost(), nullptr, AsProgramFolder(programFolder),
                                            players.FileSystem(), players.GetPlayList(), players.GetFileRecords());
    // An empty command line means that no burner was started; nothing is printed then, and the
    // status stays 0.
    if (*command.c_str()) std::printf("start %s\n", command.c_str());
  }
  players.Exit();
  connection.reset();
  return status;
}

TOOL_COMMAND(RunBurner, "burner",
             "[--program-folder DIR] [--install PATH]  print `burner PATH`, the burner program the Burn command "
             "would start (the `kilnar` in DIR, the player's program folder, when PlayListBurnerPath names "
             "nothing; it is then recorded), or `burner none`; --install first records PATH as the user's "
             "PlayListBurnerPath when that value is missing, as an installer does (a value already there is "
             "kept)") {
  std::string install;
  std::string programFolder;
  // Arguments are read in pairs; an unknown name or a name without a value gives the usage line.
  for (size_t i = 0; i < args.size(); i += 2) {
    if ((args[i] != "--install" && args[i] != "--program-folder") || i + 1 == args.size())
      return tool::Fail("burner: [--program-folder DIR] [--install PATH]");
    (args[i] == "--install" ? install : programFolder) = args[i + 1];
  }
  // Recording comes before the search, so that a path just installed can already be found by it.
  if (!install.empty() && !RecordPlayListBurner(install.c_str(), true))
    return tool::Fail("burner: cannot write the registry");
  const CStr program = FindPlayListBurner(AsProgramFolder(programFolder));
  // Finding no burner is a normal answer: it prints "none" and still returns 0.
  std::printf("burner %s\n", *program.c_str() ? program.c_str() : "none");
  return 0;
}
