/*
 * Ties a watched folder to a plug-in manager. LoadPlugIns arms the notification, installs the
 * manager's registry in the host context and scans everything; LoadNewPlugIns polls the same
 * handle and scans for additions; UnloadPlugIns undoes both. INVALID_HANDLE_VALUE in
 * m_Notification stands for no watch.
 */
#include "pluginhost/loading/PlugInLoader.h"

#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "pluginhost/hostapi/HostContext.h"

namespace {

constexpr DWORD kWarningCategory = 0x10000;

}  // namespace

void CPlugInLoader::LoadPlugIns(const char* folder) {
  if (m_Notification != INVALID_HANDLE_VALUE) FindCloseChangeNotification(m_Notification);
  m_Folder = folder;
  // The watch starts before the scan, so a file that arrives during the scan still signals the
  // next poll.
  m_Notification = FindFirstChangeNotificationA(folder, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  if (m_Notification == INVALID_HANDLE_VALUE) {
    LogFormat(kWarningCategory, "%s\n",
              LocalText("CSystem.CannotSetupPluginChangeNotification",
                        "WARNING: Unable to set up plugin change notification. New plugins will only be detected at "
                        "program start.")
                  .c_str());
  }
  // Before the first plug-in: its init may already ask its data key.
  HostContext().Install<CPlugInRegistry>(m_Manager.GetRegistry());
  LogFormat(LOG_CATEGORY_INFO, "%s\n",
            LocalText("CSystem.LoadingPluginsHeader", "-------- loading plugins --------").c_str());
  m_Manager.ScanFolder(m_Folder, false);
  LogFormat(LOG_CATEGORY_INFO, "%s\n", LocalText("CSystem.LoadingPluginsFinished", "finished loading plugins").c_str());
}

bool CPlugInLoader::LoadNewPlugIns(const std::function<void(INT firstNew)>& discover) {
  if (m_Notification == INVALID_HANDLE_VALUE) return false;
  const INT firstNew = m_Manager.GetCount();
  while (WaitForSingleObject(m_Notification, 0) == WAIT_OBJECT_0) {
    // Windows records changes made before the re-arming and signals the handle again, so a file
    // arriving during this scan gets another one.
    m_Manager.ScanFolder(m_Folder, true);
    // A folder that is gone cannot be re-armed: stop watching it.
    if (!FindNextChangeNotification(m_Notification)) {
      FindCloseChangeNotification(m_Notification);
      m_Notification = INVALID_HANDLE_VALUE;
      break;
    }
  }
  // With 5 plug-ins loaded and 2 added, firstNew is 5 and the new indexes are 5 and 6; failed
  // files leave the count unchanged.
  if (m_Manager.GetCount() == firstNew) return false;
  if (discover) discover(firstNew);
  LogFormat(LOG_CATEGORY_INFO, "\n%s\n\n",
            LocalText("CSystem.LoadingNewPluginsFinished", "-------- finished loading new plugin(s) --------").c_str());
  return true;
}

void CPlugInLoader::UnloadPlugIns() {
  // The registry stays installed during this call, since exiting plug-ins may still call host
  // slots that look up their caller.
  m_Manager.UnloadAll();
  HostContext().Remove<CPlugInRegistry>(m_Manager.GetRegistry());
  if (m_Notification != INVALID_HANDLE_VALUE) FindCloseChangeNotification(m_Notification);
  m_Notification = INVALID_HANDLE_VALUE;
}
