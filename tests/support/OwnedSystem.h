// A test's own system: the one of a test program (support/TestProgram.h),
// with the subsystems it starts, never started unless the test starts it.
#pragma once

#include "TestProgram.h"

namespace twltest {

class OwnedSystem : public TestProgram {
 public:
  using TestProgram::TestProgram;

  CSystem& Get() { return System(); }
};

}  // namespace twltest
