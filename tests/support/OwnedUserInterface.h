// A test's own user interface: a fixture that drives the user interface
// owns one and hands it to what it tests, as the program object hands its
// own. Made on its own, it owns subsystems of its own (a system never
// started, a player system, a viewer, a file system with the disk
// provider through which it reads skins and update files, ...), which a
// test reaches through it.
#pragma once

#include "app/ui/UserInterface.h"
#include "foundation/filesystem/FileSystem.h"

namespace twltest {

class OwnedUserInterface {
 public:
  OwnedUserInterface() = default;
  // Its system's owner window and its main windows made by `windows`
  // (app/ui/ApplicationWindows.h), as the program object hands them;
  // without, the plain ones.
  explicit OwnedUserInterface(CApplicationWindows& windows) : m_UserInterface(windows) {}
  OwnedUserInterface(const OwnedUserInterface&) = delete;
  OwnedUserInterface& operator=(const OwnedUserInterface&) = delete;

  CUserInterface& Get() { return m_UserInterface; }
  CFileSystem& Files() { return m_UserInterface.FileSystem(); }

 private:
  CUserInterface m_UserInterface;
};

}  // namespace twltest
