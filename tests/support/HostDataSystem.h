// A data system of the test's own, installed as the one the host's stream
// and proxy slots serve plug-ins from while the object lives; at the end
// its slots are closed and the one installed before is back.
// TWLTEST_HOST_DATA_SYSTEM_FOR_THE_RUN, written once in a test program,
// installs one for the whole run, for the tests whose plug-ins read
// through the host.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "foundation/filesystem/FileSystem.h"
#include "playback/data/DataSystem.h"
#include "pluginhost/hostapi/HostContext.h"

namespace twltest {

class HostDataSystem {
 public:
  HostDataSystem() : m_Installed(std::make_unique<CHostContextScope<CDataSystem>>(m_Data)) {}
  ~HostDataSystem() {
    m_Installed.reset();
    m_Data.Exit();
  }
  HostDataSystem(const HostDataSystem&) = delete;
  HostDataSystem& operator=(const HostDataSystem&) = delete;

  CDataSystem& Get() { return m_Data; }

 private:
  CFileSystem m_Files;
  CDataSystem m_Data{m_Files};
  std::unique_ptr<CHostContextScope<CDataSystem>> m_Installed;
};

// Made before the first test and ended after the last, while the test
// streams and the plug-ins' statics are still there.
class HostDataSystemForTheRun : public ::testing::Environment {
 public:
  void SetUp() override { m_Data = std::make_unique<HostDataSystem>(); }
  void TearDown() override { m_Data.reset(); }

 private:
  std::unique_ptr<HostDataSystem> m_Data;
};

}  // namespace twltest

#define TWLTEST_HOST_DATA_SYSTEM_FOR_THE_RUN()                                   \
  [[maybe_unused]] static ::testing::Environment* const twltestHostDataSystem = \
      ::testing::AddGlobalTestEnvironment(new ::twltest::HostDataSystemForTheRun)
