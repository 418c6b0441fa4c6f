// The user interface as the host slots see it (CHostUserInterface): the
// window that runs posted commands, and the trigger and key event systems
// that plug-ins add to. Installed while the key bindings are loaded, so
// that plug-ins started after them find the triggers' file open.
#pragma once

class CUserInterface;

void InstallUserInterfaceForPlugIns(CUserInterface& userInterface);
void RemoveUserInterfaceForPlugIns() noexcept;
