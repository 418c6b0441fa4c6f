#include "app/core/ProgramParts.h"
#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "driver/Command.h"

// The commands that drive the user interface by hand (skins, displays,
// keys, the viewer) find this bare system in it, as the player's windows
// find the program object's; a command that makes a program object hands
// that one's for its run instead.
int main(int argc, char** argv) {
  CUserInterface& ui = GetUserInterface();
  CSystem system;
  ProgramParts parts;
  parts.system = &system;
  ui.SetParts(parts);
  const int status = tool::RunDriver("twltool", argc, argv);
  ui.SetParts(ProgramParts{});
  return status;
}
