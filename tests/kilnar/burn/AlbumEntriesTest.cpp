// What a burn does with the files its playlist names: a file the user may
// not read ends the burn before anything is written to the disc, in either
// mode, naming the file.
#include <gtest/gtest.h>

#include <string>

#include "kilnar/UnreadableFile.h"
#include "kilnar/burn/BurnFolder.h"

namespace kilnartest {
namespace {

std::string FinalStatusLine(const std::string& output) {
  const auto statuses = LinesStarting(output, "status ");
  return statuses.empty() ? std::string() : statuses.back();
}

TEST(AlbumEntriesTest, AFileThatCannotBeReadEndsTheBurnBeforeTheDiscIsWritten) {
  for (const std::string mode : {"", "--image-file "}) {
    SCOPED_TRACE(mode);
    BurnFolder place;
    const std::string a = place.AddMedia("a.mp3", 1500000, 3);
    const std::string b = place.AddMedia("sub/b.mp3", 1500000, 4);
    place.WritePlaylist({a, b});
    std::string output, error;
    int status = 0;
    {
      const UnreadableFile locked(b);
      ASSERT_TRUE(locked.Holds());
      status = place.Burn(mode + "--simulation 0 --installer 0 -n Rock", output, error);
    }
    EXPECT_NE(status, 0);
    // Access denied, the system's code of the failed open.
    EXPECT_EQ(LastLine(output), "burn failed 5") << output << error;
    EXPECT_EQ(FinalStatusLine(output), "status The source " + b + " cannot be opened for reading.") << output;
    EXPECT_EQ(place.CountLogged(kWrite12), 0);
    EXPECT_EQ(place.CountLogged(kModeSelect10), 0);
    EXPECT_EQ(place.CountLogged(kCloseTrackSession), 0);
    // The disc was not touched: readable again, the album burns on it.
    ASSERT_EQ(place.Burn(mode + "--simulation 0 --installer 0 -n Rock", output, error), 0) << output << error;
    ASSERT_TRUE(place.Extract());
    EXPECT_TRUE(place.Same(b, place.extracted + "/Rock/b.mp3"));
  }
}

}  // namespace
}  // namespace kilnartest
