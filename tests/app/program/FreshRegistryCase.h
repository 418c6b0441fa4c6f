// A case whose program runs find the registry as a machine that never ran
// the program has it. The registry is the test process's, shared with the
// programs it starts: what a run stores (the settings and first-start
// marks of the user and of the machine, the requirements a case plants)
// would make the next case's start no first start.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "support/RegistryTree.h"

namespace programtest {

class FreshRegistryCase : public ::testing::Test {
 protected:
  void TearDown() override {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) twltest::DeleteKeyTree(root, twltest::kMakerKey);
    twltest::DeleteKeyTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\DirectX");
  }
};

}  // namespace programtest
