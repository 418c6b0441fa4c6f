/*
 * Gives the shared discovery template the two wrapper classes and the object kind, and collects
 * the players through its callback.
 */
#include "pluginhost/players/PlayerDiscovery.h"

#include "pluginhost/players/PlugInPlayer.h"
#include "pluginhost/loading/ObjectDiscovery.h"

void DiscoverPlugInPlayers(CPlugIn& plugIn, std::vector<CPlayer*>& found) {
  DiscoverObjects<CPlugInPlayer, CPlugInPlayer2>(plugIn, PLUGINOBJ_PLAYER,
                                                 [&found](CPlayer* player) { found.push_back(player); });
}
