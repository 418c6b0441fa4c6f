// The user interface as the host slots see it (CHostUserInterface): the
// window that runs posted commands (the message window of `display`), and
// the trigger and key event systems that plug-ins add to (those of
// `parts`). Installed while the key bindings are loaded, so that plug-ins
// started after them find the triggers' file open. Both outlive the
// installation.
#pragma once

class CUserInterfaceDisplay;
struct MainWindowParts;

void InstallUserInterfaceForPlugIns(const CUserInterfaceDisplay& display, const MainWindowParts& parts);
void RemoveUserInterfaceForPlugIns() noexcept;
