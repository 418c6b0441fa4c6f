// A test's own user interface: a fixture that drives the user interface
// makes a test program (support/TestProgram.h) and hands its user
// interface to what it tests, as the program object hands its own; the
// subsystems it was made over (a system never started, a player system, a
// viewer, a file system with the disk provider through which it reads
// skins and update files, ...) are the test program's.
#pragma once

#include "TestProgram.h"

namespace twltest {

class OwnedUserInterface : public TestProgram {
 public:
  using TestProgram::TestProgram;

  CUserInterface& Get() { return UserInterface(); }
};

}  // namespace twltest
