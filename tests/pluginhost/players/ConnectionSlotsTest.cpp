// The host's player slots answer for the player system joined to the host,
// not for some other one: a refusal names the calling player, which only
// the joined system knows; once it is let go, no player is known.
#include <gtest/gtest.h>

#include <string>

#include "PlayerTestHost.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/filesystem/FileSystem.h"
#include "playback/data/DataSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "playback/support/StubViewerUsers.h"
#include "pluginhost/hostapi/HostApiModule.h"
#include "pluginhost/players/PlayerSystemConnection.h"

namespace {

using playertest::Host;

std::string ExclusiveAccessRefusal(PLUGIN_HANDLE player) {
  Host().HOST_SetError(0, 0, nullptr);
  EXPECT_FALSE(Host().GetExclusiveFileAccess("file:///music/one.wav", player));
  EXPECT_EQ(Host().HOST_GetMiscErrorCode(), 5u);
  return GetThreadErrorText().c_str();
}

TEST(PlayerSystemConnection, TheHostsPlayerSlotsAskTheJoinedPlayerSystem) {
  InitHostApi();
  CFileSystem disk;
  CDataSystem data{disk};
  InfoDataBases infos;
  CPlayerSystem system{disk, infos.files, infos.folders};
  auto* player = new playbacktest::StubPlayer("Joined player");
  system.AddPlayer(player);

  {
    CPlayerSystemConnection connection(system, data);
    EXPECT_EQ(ExclusiveAccessRefusal(player->GetHandle()),
              "The plugin 'Joined player' called 'GetExclusiveFileAccess' but is not allowed to do so.");
  }
  EXPECT_EQ(ExclusiveAccessRefusal(player->GetHandle()),
            "The plugin '' called 'GetExclusiveFileAccess' but is not allowed to do so.");
  ExitHostApi();
}

}  // namespace
