// kilnartool disc: the recorder and disc as the dialog shows them, before
// and after a burn.
#include <gtest/gtest.h>

#include "kilnar/burn/BurnFolder.h"

namespace kilnartest {
namespace {

TEST(DiscToolTest, ShowsTheRecorderAndTheDiscBeforeAndAfterABurn) {
  BurnFolder place;
  std::string blank;
  ASSERT_EQ(RunKilnartool("disc", &blank, place.Environment()), 0);
  // The whole output is compared, so a line added, dropped or moved fails; the blank after "label"
  // stays even when no label follows.
  EXPECT_EQ(blank,
            "recorder MITSUMI CR-2801TE        (Host 0 Target 0)\nready 1\nsessions 0\nfree 736970752\nlabel \n"
            "speeds 1x 2x 4x 6x\n");

  place.WritePlaylist({place.AddMedia("a.mp3", 2200000, 20)});
  std::string output, error;
  ASSERT_EQ(place.Burn("--simulation 0 --installer 0 --label Jazz -n Rock", output, error), 0) << output << error;
  std::string burned;
  ASSERT_EQ(RunKilnartool("disc", &burned, place.Environment()), 0);
  // The newline on both sides pins the whole line, so "sessions 10" would not match.
  EXPECT_NE(burned.find("\nsessions 1\n"), std::string::npos) << burned;
  EXPECT_NE(burned.find("\nlabel Jazz"), std::string::npos) << burned;

  std::string none;
  // This environment replaces the folder's, so the disc just burned plays no part. Searching with
  // rfind at position 0 tests the beginning only and leaves later lines open.
  ASSERT_EQ(RunKilnartool("disc", &none, "TWL_HEADLESS=1 TWL_RECORDER=none "), 0);
  EXPECT_EQ(none.rfind("recorder Keinen unterstützten Brenner gefunden\nready 0\n", 0), 0u) << none;
}

}  // namespace
}  // namespace kilnartest
