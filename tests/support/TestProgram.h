// A test's own program object: the program's subsystems and a user
// interface over them, nothing started (app/program/DriverProgram.h); a
// test starts what it drives and reaches the subsystems through it.
#pragma once

#include "app/program/DriverProgram.h"

namespace twltest {

class TestProgram : public CDriverProgram {
 public:
  using CDriverProgram::CDriverProgram;
};

}  // namespace twltest
