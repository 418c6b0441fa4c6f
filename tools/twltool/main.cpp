#include "UserInterfaceCommand.h"
#include "driver/Command.h"
#include "windows/ApplicationWindowMakers.h"

namespace twltool {

CUserInterface& UserInterfaceHolder::Get() {
  if (!m_Program) m_Program = std::make_unique<CDriverProgram>(ApplicationWindowMakers());
  return m_Program->UserInterface();
}

}  // namespace twltool

// One user interface for the whole run, over subsystems of its own (a
// system never started, a player system, a viewer, the disk's files...),
// made for the first command that drives it (TOOL_WITH_UI). The commands
// that drive it by hand (skins, displays, keys, the viewer) find them in
// it, as the player's windows find the program object's; a command that
// starts the player's systems makes a program object of its own. Its
// windows are the player's.
int main(int argc, char** argv) {
  twltool::UserInterfaceHolder ui;
  return tool::RunDriver("twltool", argc, argv, &ui);
}
