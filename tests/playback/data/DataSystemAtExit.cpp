// The program's data system lives until the process ends, and after a
// test's sessions close a slot keeps its source, the read buffer's thread
// still reading ahead from a test stream. Closing the slots once the tests
// are done ends those threads before the test streams' contents go with
// the other statics at exit.
#include <gtest/gtest.h>

#include "playback/data/DataSystem.h"

namespace {

class SlotsClosedAfterTheTests : public ::testing::Environment {
 public:
  void TearDown() override { GetDataSystem().Exit(); }
};

[[maybe_unused]] ::testing::Environment* const theSlotsClosing =
    ::testing::AddGlobalTestEnvironment(new SlotsClosedAfterTheTests);

}  // namespace
