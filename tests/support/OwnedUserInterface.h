// A test's own user interface: a fixture that drives the user interface
// owns one and hands it to what it tests, as the program object hands its
// own. It is handed a file system of its own (the disk provider), through
// which it reads skins and update files.
#pragma once

#include "app/core/ProgramParts.h"
#include "app/ui/UserInterface.h"
#include "foundation/filesystem/FileSystem.h"

namespace twltest {

class OwnedUserInterface {
 public:
  OwnedUserInterface() {
    ProgramParts parts;
    parts.files = &m_Files;
    m_UserInterface.SetParts(parts);
  }
  OwnedUserInterface(const OwnedUserInterface&) = delete;
  OwnedUserInterface& operator=(const OwnedUserInterface&) = delete;

  CUserInterface& Get() { return m_UserInterface; }
  CFileSystem& Files() { return m_Files; }

 private:
  // Before the user interface, which uses it until it goes.
  CFileSystem m_Files;
  CUserInterface m_UserInterface;
};

}  // namespace twltest
