// `twltool associations`: the start's check of the file associations with
// the players of a plug-in folder, the extension dialog answered as a user
// would.
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HiddenWindow.h"
#include "StdoutLogFront.h"
#include "UserInterfaceCommand.h"
#include "app/associations/FileAssociations.h"
#include "app/associations/FileExtensionDialog.h"
#include "app/core/System.h"
#include "app/program/Program.h"
#include "app/ui/UserInterface.h"
#include "driver/Command.h"
#include "foundation/runtime/Error.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/loading/PlugInLoader.h"
#include "pluginhost/players/PlayerSystemConnection.h"
#include "skins/skin/Skin.h"

namespace {

// Runs the start-up check of the file associations against a chosen plug-in folder and answers
// each extension dialog from the command line's choices. The command parses its arguments into one
// options object, and RunCheck builds the program, display, skin and plug-ins before it calls
// CheckFileAssociations. While that call runs, the dialog script passes each dialog to
// AnswerDialog, which prints the rows, makes the clicks and returns the button. Teardown runs in
// the reverse order of the set-up. The script holds the options by reference, so they must outlive
// it.
struct AssociationOptions {
  std::string plugIns;
  bool ok = true;
  std::set<std::string> untick;
};

// Is the installed host environment for exactly as long as it lives, and hands out a hidden window
// as the owner window. RunCheck declares it before the program, so it is destroyed after the
// program and stays installed during the program's own teardown.
class OwnerEnvironment : public CHostEnvironment {
 public:
  OwnerEnvironment() : m_Owner(twltool::MakeHiddenWindow()) { HostContext().Install<CHostEnvironment>(*this); }
  ~OwnerEnvironment() override { HostContext().Remove<CHostEnvironment>(*this); }
  HWND GetOwnerWindow() override { return m_Owner; }

 private:
  HWND m_Owner;
};

// The rows as shown, then the clicks on the icons of the rows to untick
// (a ticked row only), then OK or Cancel.
int AnswerDialog(CFileExtensionDialog& dialog, const AssociationOptions& options) {
  std::printf("dialog %d\n", dialog.GetKind());
  for (int row = 0; row < dialog.GetRowCount(); ++row) {
    // A row may have no entry; its type is then printed as 0.
    const FileExtensionEntry* entry = dialog.GetRowEntry(row);
    std::printf("row %s %lu %d\n", dialog.GetRowText(row, 0).c_str(),
                static_cast<unsigned long>(entry ? entry->fileType : 0), dialog.IsRowTicked(row) ? 1 : 0);
  }
  std::fflush(stdout);
  for (int row = 0; row < dialog.GetRowCount(); ++row) {
    // The text must match column 0 exactly, case included: `--untick mp3` leaves a row shown as
    // "MP3" alone. Rows that are already unticked get no click.
    if (options.untick.count(dialog.GetRowText(row, 0).c_str()) && dialog.IsRowTicked(row)) dialog.ClickRowImage(row);
  }
  return options.ok ? CFileExtensionDialog::kScriptOk : CFileExtensionDialog::kScriptCancel;
}

int RunCheck(CUserInterface& ui, const AssociationOptions& options) {
  twltool::StdoutLogFront front;
  OwnerEnvironment environment;
  // The system and the data system the player's session slot and the
  // host's slots read through.
  CProgram program;
  CUserInterface& programUi = program.UserInterface();
  CSystem& system = program.System();
  system.InitDirectories();
  system.WriteAppDir();
  CUserInterfaceDisplay& display = programUi.Display();
  display.InitDisplay();
  CSkin skin;
  programUi.LoadDefaultSkin(skin);
  if (FAILED(display.GetDDSkin().Create(display.FindDisplayState(), display.FindDisplaySurfaces(), skin)))
    return tool::Fail("associations: the built-in skin cannot be built");
  CFileExtensionDialog::SetUnseenScript(
      [&options](CFileExtensionDialog& dialog) { return AnswerDialog(dialog, options); });
  CPlugInLoader loader;
  if (!options.plugIns.empty()) loader.LoadPlugIns(options.plugIns.c_str());
  CPlayerSystem& players = program.Players();
  // Held in an optional so that reset() can end the connection between Exit and UnloadPlugIns; as
  // a plain local it would last until the function returns, after the plug-ins are gone.
  std::optional<CPlayerSystemConnection> connection(std::in_place, players, program.Data());
  // Both settings are made before Init, so that the last playlist of an earlier run plays no part
  // in the check.
  players.SetLastPlayListFolder("");
  players.SetLoadLastPlayList(false);
  // Without --plugins the loader has loaded nothing, so its manager brings no plug-in players into
  // the check.
  players.Init(&loader.GetManager());
  associations::CheckFileAssociations(programUi.WindowHost(), players, system);
  players.Exit();
  connection.reset();
  // Comes after Exit and the end of the connection, because code in a plug-in can no longer be
  // called once the plug-in is unloaded.
  loader.UnloadPlugIns();
  // The script refers to the caller's options, so it is taken out before they go out of scope.
  CFileExtensionDialog::SetUnseenScript(nullptr);
  programUi.Display().GetDDSkin().Release();
  programUi.Display().ExitDisplay();
  return 0;
}

}  // namespace

TOOL_WITH_UI(RunAssociations, "associations",
             "[--plugins DIR] [--answer ok|cancel] [--untick EXT,...]  the player's start-up check of the file "
             "associations with the players of DIR's plug-ins (none without it): the stored list, the registry "
             "below the classes root and the desktop's default applications as the player leaves them. Each "
             "extension dialog is answered as a user would: prints `dialog KIND` (1 new extensions, 2 first start, "
             "3 re-register) and `row EXT TYPE 0|1` per row as shown, clicks the check image of each listed EXT "
             "that is ticked, then OK (the default) or Cancel; then the log as it is written") {
  AssociationOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Each option takes a value, so a last argument in an option's place is refused, whatever it
    // is.
    if (i + 1 == args.size()) return tool::Fail(arg + " takes a value");
    const std::string& value = args[++i];
    if (arg == "--plugins") {
      options.plugIns = value;
    } else if (arg == "--answer" && (value == "ok" || value == "cancel")) {
      options.ok = value == "ok";
    } else if (arg == "--untick") {
      std::stringstream list(value);
      // "mp3,ogg" adds two entries. A repeated --untick adds to the set, and duplicates collapse
      // in it.
      for (std::string extension; std::getline(list, extension, ',');) options.untick.insert(extension);
    } else {
      return tool::Fail("associations: unknown option or bad value '" + arg + " " + value + "'");
    }
  }
  try {
    return RunCheck(ui, options);
  } catch (CError* error) {
    // The texts are copied out first, because the error object is gone after DisposeError.
    const std::string text = std::string(error->GetCaption().c_str()) + ": " + error->GetText().c_str();
    DisposeError(error);
    return tool::Fail("associations: " + text);
  }
}
