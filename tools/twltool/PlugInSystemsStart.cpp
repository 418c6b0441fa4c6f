#include "PlugInSystemsStart.h"

#include "HiddenWindow.h"
#include "PlugInDataStart.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/visualizer/VisualizerSystem.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/players/PlayerSystemConnection.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

namespace twltool {

PlugInSystemsStart::OwnedEnvironment::OwnedEnvironment() : m_Owner(MakeHiddenWindow()) {
  HostContext().Install<CHostEnvironment>(*this);
}

PlugInSystemsStart::OwnedEnvironment::~OwnedEnvironment() { HostContext().Remove<CHostEnvironment>(*this); }

PlugInSystemsStart::PlugInSystemsStart() = default;

PlugInSystemsStart::PlugInSystemsStart(const std::string& folder,
                                       const std::function<void(CPlayerSystem&)>& preparePlayers) {
  Start(folder, preparePlayers);
}

void PlugInSystemsStart::Start(const std::string& folder, const std::function<void(CPlayerSystem&)>& preparePlayers) {
  m_Started = true;
  // The viewer and the visualizers come up as in the player, so that the
  // current visualizer is shown and fed while a file plays.
  CControlWindowSystem& viewer = m_Program.ControlWindows();
  CVisualizerSystem& visualizers = m_Program.Visualizers();
  viewer.LoadSettings();
  visualizers.LoadOptions();
  if (!folder.empty()) m_Loader.LoadPlugIns(folder.c_str());
  // Files and network URLs are read through the data system, as in the
  // player: a graph's http:// and ftp:// go through the plug-ins' providers.
  StartDataSystem(m_Program.Data(), m_Loader.GetManager());
  viewer.Init(&m_Loader.GetManager());
  visualizers.Init(&m_Loader.GetManager());
  CPlayerSystem& players = m_Program.Players();
  m_PlayerConnection.emplace(players, m_Program.Data());
  players.Connect({.viewer = &viewer});
  players.SeedRandom(timeGetTime());
  preparePlayers(players);
  players.Init(&m_Loader.GetManager());
  StartProxies(m_Program.Data(), [&players](CProxyDataBase& proxies) { players.RegisterProxyTypes(proxies); });
}

PlugInSystemsStart::~PlugInSystemsStart() { Stop(); }

void PlugInSystemsStart::Stop() {
  if (!m_Started) return;
  m_Started = false;
  CPlayerSystem& players = m_Program.Players();
  CVisualizerSystem& visualizers = m_Program.Visualizers();
  players.Exit();
  m_PlayerConnection.reset();
  players.Disconnect();
  visualizers.Exit();
  m_Program.ControlWindows().Exit();
  StopDataSystem(m_Program.Data());
  m_Loader.UnloadPlugIns();
}

}  // namespace twltool
