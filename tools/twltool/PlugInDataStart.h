// The data system's start with a folder's plug-ins, as the player runs it,
// for the twltool commands that open URLs through plug-ins: the folder is
// the host's plug-ins folder, its plug-ins are loaded, the stored
// connection time-out is read and the plug-ins' stream providers join the
// file system; the proxy start-up follows when the command asks for it.
// The end is the player's order: the providers exit, then the plug-ins
// unload.
//
// Threading: the thread that runs the command.
#pragma once

#include <string>

#include "app/program/Program.h"
#include "playback/data/DataSystem.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/loading/PlugInLoader.h"

namespace twltool {

// Answers slot 60's plug-ins folder with the folder given, installed for
// the host slots while it lives unless the folder is empty.
class PlugInsFolderEnvironment : public CHostEnvironment {
 public:
  explicit PlugInsFolderEnvironment(const std::string& folder);
  ~PlugInsFolderEnvironment() override;
  PlugInsFolderEnvironment(const PlugInsFolderEnvironment&) = delete;
  PlugInsFolderEnvironment& operator=(const PlugInsFolderEnvironment&) = delete;
  CStr GetPlugInsFolder() override { return m_Folder; }

 private:
  CStr m_Folder;
  bool m_Installed;
};

// The data system's start as the player runs it over loaded plug-ins: the
// stored connection time-out, the plug-ins' stream providers, and the
// filter graph's reader of network URLs (so that a graph reads http:// and
// ftp:// through the data system, as in the player). StopDataSystem is its
// end, before the plug-ins unload.
void StartDataSystem(CDataSystem& data, CPlugInManager& plugIns);
void StopDataSystem(CDataSystem& data);
// The proxy start-up as the player runs it, `others` registering the proxy
// types of systems beside the providers; a stored setting that cannot be
// read is logged and leaves the registrations.
void StartProxies(CDataSystem& data, const ProxyTypeRegistrar& others = nullptr);

class PlugInDataStart {
 public:
  // An empty folder loads nothing and leaves the data system unstarted.
  explicit PlugInDataStart(const std::string& folder);
  ~PlugInDataStart();
  PlugInDataStart(const PlugInDataStart&) = delete;
  PlugInDataStart& operator=(const PlugInDataStart&) = delete;

  // The proxy start-up as the player runs it; a stored setting that cannot
  // be read is logged and leaves the registrations.
  void StartProxies();
  // The loaded plug-ins, for commands that hand them to another system.
  CPlugInManager& GetManager() { return m_Loader.GetManager(); }
  CDataSystem& GetData() { return m_Program.Data(); }
  CSystem& System() { return m_Program.System(); }
  // The tool's environment, which the listings' icons come from.
  CHostEnvironment& Environment() { return m_Environment; }
  // The program's enumeration system, which the host's refresh slots
  // reach; a command that lists folders starts it.
  CFileObjectEnumerationSystem& Enumeration() { return m_Program.Enumeration(); }

 private:
  // Owns the data system, which it hands to the host as twl does.
  CProgram m_Program;
  bool m_Started = false;
  PlugInsFolderEnvironment m_Environment;
  CPlugInLoader m_Loader;
};

}  // namespace twltool
