#include "app/core/ProgramParts.h"
#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "driver/Command.h"
#include "foundation/filesystem/FileSystem.h"

// One user interface for the whole run. The commands that drive it by hand
// (skins, displays, keys, the viewer) find this bare system in it, as the
// player's windows find the program object's; a command that makes a
// program object hands it this user interface, and that object's parts
// for its run.
int main(int argc, char** argv) {
  CSystem system;
  CUserInterface ui;
  // The disk's files for the commands that read skins without a program
  // object.
  CFileSystem files;
  ProgramParts parts;
  parts.system = &system;
  parts.userInterface = &ui;
  parts.files = &files;
  ui.SetParts(parts);
  const int status = tool::RunDriver("twltool", argc, argv, &ui);
  ui.SetParts(ProgramParts{});
  return status;
}
