// File records of the test's own, installed as the ones the host's file
// information slot reports into while the object lives; at the end the
// ones installed before are back.
#pragma once

#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/hostapi/HostContext.h"

namespace twltest {

class HostFileInfo {
 public:
  HostFileInfo() = default;
  HostFileInfo(const HostFileInfo&) = delete;
  HostFileInfo& operator=(const HostFileInfo&) = delete;

  CFileInfoDataBase& Get() { return m_Files; }

 private:
  CFileInfoDataBase m_Files;
  CHostContextScope<CFileInfoDataBase> m_Installed{m_Files};
};

}  // namespace twltest
