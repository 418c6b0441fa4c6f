// What the twltool commands that act as a plug-in share: the host table,
// a caller handle for slots that want one, the thread error in words, and
// a data system of the command's own behind the slots that open URLs.
#pragma once

#include <memory>
#include <string>

#include "playback/data/DataSystem.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostContext.h"

namespace twltool {

inline const HostApiTable& Host() { return *GetHostApiTable(); }

// The handle the tool passes as its object's: any non-null value will do.
inline PLUGIN_HANDLE ToolHandle() {
  static int object;
  return &object;
}

// The thread error's text, as a plug-in would read it.
inline std::string HostErrorText() {
  const char* text = Host().HOST_GetErrorText();
  return text && *text ? text : "failed without a reason";
}

// Installs a data system over `files` as the host's while it lives; the
// one installed before is back afterwards.
class HostDataSystemScope {
 public:
  explicit HostDataSystemScope(CFileSystem& files)
      : m_Data(files), m_Installed(std::make_unique<CHostContextScope<CDataSystem>>(m_Data)) {}
  ~HostDataSystemScope() {
    m_Installed.reset();
    m_Data.Exit();
  }
  HostDataSystemScope(const HostDataSystemScope&) = delete;
  HostDataSystemScope& operator=(const HostDataSystemScope&) = delete;

 private:
  CDataSystem m_Data;
  std::unique_ptr<CHostContextScope<CDataSystem>> m_Installed;
};

}  // namespace twltool
