/*
 * Builds the adapters between the player system and the plug-in host and keeps them in place for
 * the lifetime of a connection. Calls run both ways: the player system reaches plug-ins, session
 * and mixer through the three pointers it is given, while the host reaches the player system
 * through the services installed in the host context. The session and service adapters hold a
 * reference and forward, with no locks of their own.
 */
#include "pluginhost/players/PlayerSystemConnection.h"

#include "playback/data/DataSystem.h"
#include "playback/mixer/MixerManager.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/sound/SoundOptions.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/players/PlayerDiscovery.h"
#include "pluginhost/players/PlayerServices.h"

namespace {

class CPlugInPlayerDiscovery final : public CPlayerDiscovery {
 public:
  void DiscoverPlayers(CPlugIn& plugIn, std::vector<CPlayer*>& found) override {
    DiscoverPlugInPlayers(plugIn, found);
  }
};

// Session slot 0 of the program's data system: the stream the current or
// candidate player opens through the host goes through it, so a stop can
// break off a read that hangs, and successive openers share one source.
class CDataSystemPlayerSessions final : public CPlayerSessions {
 public:
  // The calls below name kPlayerSession, all but ReleaseSessionsOnUrl, so the player system never
  // has to know which slot it uses.
  explicit CDataSystemPlayerSessions(CDataSystem& data) : m_Data(data) {}

  void SetSessionUrl(const char* url) override { Data().SetSessionUrl(kPlayerSession, url); }
  bool IsSessionOn(const char* url) override { return Data().IsSessionOn(kPlayerSession, url); }
  void SetSessionOwner(PLUGIN_HANDLE owner) override { Data().SetSessionOwner(kPlayerSession, owner); }
  void AbortSession() override { Data().AbortSession(kPlayerSession); }
  // Softly: a session still open (a player that took the file for itself)
  // goes on to its end.
  void CloseSession() override { Data().CloseSession(kPlayerSession, false); }
  void DetachSession() override { Data().DetachSession(kPlayerSession); }
  // Goes by URL and carries no slot number, so it is not confined to the player's own slot.
  void ReleaseSessionsOnUrl(const char* url) override { Data().ReleaseSessionsOnUrl(url); }

 private:
  CDataSystem& Data() { return m_Data; }

  CDataSystem& m_Data;
};

// The player system as the host's slots and sound buffers see it.
class CPlayerSystemServices final : public CPlayerServices {
 public:
  // Also forwards the two requests that CPlayerServices would refuse by default.
  explicit CPlayerSystemServices(CPlayerSystem& system) : m_System(system) {}

  void GetSoundOptions(SoundOptions& options) override { m_System.GetSoundOptions(options); }
  CDirectSoundLoader& DirectSoundLoader() override { return m_System.DirectSoundLoader(); }
  void PauseVisualization(PLUGIN_HANDLE player) override { m_System.PauseVisualization(player); }
  void ResumeVisualization(PLUGIN_HANDLE player) override { m_System.ResumeVisualization(player); }
  void StopVisualization(PLUGIN_HANDLE player) override { m_System.StopVisualization(player); }
  void FeedVisualization(const void* samples, DWORD bytes, DWORD playTime, DWORD frequency, DWORD bitsPerSample,
                         DWORD channels, PLUGIN_HANDLE player) override {
    m_System.FeedVisualization(samples, bytes, playTime, frequency, bitsPerSample, channels, player);
  }
  void SetPosition(DWORD milliseconds, PLUGIN_HANDLE player) override { m_System.SetPosition(milliseconds, player); }
  bool IsCurrentPlayer(PLUGIN_HANDLE player) override { return m_System.IsCurrentPlayer(player); }
  void NotifyStickToFile(PLUGIN_HANDLE player) override { m_System.NotifyStickToFile(player); }
  void NotifyPlaybackFinished(DWORD result, PLUGIN_HANDLE player) override {
    m_System.NotifyPlaybackFinished(result, player);
  }
  void SetLength(DWORD milliseconds, PLUGIN_HANDLE player) override { m_System.SetLength(milliseconds, player); }
  void SetSampleFeed(bool feedsItself, DWORD flags, PLUGIN_HANDLE player) override {
    m_System.SetSampleFeed(feedsItself, flags, player);
  }
  int GetEffectiveVolume() override { return m_System.GetEffectiveVolume(); }
  CurrentEntryInfo GetCurrentEntryInfo() override {
    // All fields come from one call; asking for them singly could mix two entries when the track
    // changes in between.
    const PlayingInfo playing = m_System.GetPlayingInfo();
    CurrentEntryInfo entry;
    entry.url = playing.url;
    entry.title = playing.title;
    entry.displayName = playing.displayName;
    entry.position = playing.position;
    entry.length = playing.length;
    return entry;
  }
  bool GetExclusiveFileAccess(const char* url, PLUGIN_HANDLE player) override {
    return m_System.GetExclusiveFileAccess(url, player);
  }
  bool GetMixerVolumeControl(DWORD componentType, CMixerVolumeControl** control, PLUGIN_HANDLE player) override {
    return m_System.GetMixerVolumeControl(componentType, control, player);
  }

 private:
  CPlayerSystem& m_System;
};

}  // namespace

// Holds everything the connection lends out in one heap block, so the addresses given to the host
// context and the player system stay fixed, and the header needs no knowledge of these types.
struct CPlayerSystemConnection::Parts {
  Parts(CPlayerSystem& system, CDataSystem& data) : services(system), sessions(data) {}

  CPlugInPlayerDiscovery discovery;
  CPlayerSystemServices services;
  CDataSystemPlayerSessions sessions;
  // The mixer lines players control through the host (slots 161-165).
  CMixerManager mixer;
};

// The parts are built in the initialiser list, before anything is handed out, so an exception
// while building them leaves neither side holding a pointer to them.
CPlayerSystemConnection::CPlayerSystemConnection(CPlayerSystem& system, CDataSystem& data)
    : m_System(system), m_Parts(std::make_unique<Parts>(system, data)) {
  HostContext().Install<CPlayerServices>(m_Parts->services);
  system.SetDiscovery(&m_Parts->discovery);
  system.SetSessions(&m_Parts->sessions);
  system.SetMixer(&m_Parts->mixer);
}

// Undoes the constructor in reverse order. Each pointer is withdrawn while the parts still exist;
// freeing them earlier would leave the player system or the host context pointing at dead objects.
CPlayerSystemConnection::~CPlayerSystemConnection() {
  m_System.SetMixer(nullptr);
  m_System.SetSessions(nullptr);
  m_System.SetDiscovery(nullptr);
  HostContext().Remove<CPlayerServices>(m_Parts->services);
  m_Parts.reset();  // the mixer manager gives every line its value back
}
