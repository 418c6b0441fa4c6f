// A burn that fails on a real write leaves its session open with the part
// of its track that was written. The next burn never writes into that
// session (readers would find the failed burn's tree by the session's
// first track): it is refused with the reason before anything is written,
// or, allowed to, closes that session and writes a new one that holds the
// older albums and its own, and nothing of the failed one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "kilnar/session/SessionFolder.h"

namespace kilnartest {
namespace {

constexpr const char* kAppendingBurn = "--simulation 0 --installer 0 --multisession 1";
// Session 2 begins 11400 blocks after session 1 (1306 blocks): this block
// lies in the second album's file data.
constexpr const char* kInAlbumB = "13052";

struct Failure {
  const char* name;
  const char* environment;
  const char* lastStatus;
};

// The last line of the output that begins with the prefix.
std::string LastStatusLine(const std::string& text, const std::string& prefix) {
  const auto lines = LinesStarting(text, prefix);
  return lines.empty() ? std::string() : lines.back();
}

TEST(FailedBurnSessionTest, TheNextBurnIsRefusedOrClosesTheSessionAndHoldsTheOlderAlbumsAndItsOwn) {
  const std::string medium = "status The disc has a fault or cannot be written at this place. Try another disc.";
  const Failure failures[] = {
      {"write error", "TWL_RECORDER_FAULTS=writeerror=", medium.c_str()},
      {"underrun", "TWL_RECORDER_FAULTS=underrun=", medium.c_str()},
      {"failing CLOSE TRACK/SESSION", "TWL_RECORDER_REPLIES=", medium.c_str()},
  };
  // The three albums and the player's playlist of each, made once: every
  // failure's folder burns them from here.
  BurnFolder albums;
  const std::string a = albums.AddMedia("a/a.mp3", 2600000, 101);
  const std::string b = albums.AddMedia("b/b.mp3", 2500000, 102);
  const std::string c = albums.AddMedia("c/c.mp3", 2400000, 103);
  std::map<std::string, std::string> playlists;
  for (const std::string& album : {a, b, c}) {
    albums.WritePlaylist({album});
    playlists[album] = albums.playlist + "." + std::to_string(playlists.size());
    std::filesystem::rename(albums.playlist, playlists[album]);
  }
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.name);
    SessionFolder place;
    const auto usePlaylistOf = [&](const std::string& album) {
      std::filesystem::copy_file(playlists.at(album), place.playlist, std::filesystem::copy_options::overwrite_existing);
    };
    const std::string replies = place.folder + "/replies";
    // Medium error, program memory area update failure.
    twltest::WriteFile(replies, "5b sense 70 00 03 00 00 00 00 0a 00 00 00 00 73 04\n");
    std::string output, error;
    usePlaylistOf(a);
    ASSERT_EQ(place.Burn(std::string(kAppendingBurn) + " -n Jazz", output, error), 0) << output << error;

    usePlaylistOf(b);
    const std::string fault = std::string(failure.environment) +
                              (std::string(failure.environment).find("REPLIES") != std::string::npos ? Quoted(replies)
                                                                                                    : kInAlbumB);
    EXPECT_NE(place.Burn(std::string(kAppendingBurn) + " -n Rock", output, error, fault), 0);
    EXPECT_EQ(LastLine(output), "burn failed 10003") << output;
    EXPECT_EQ(LastStatusLine(output, "status "), failure.lastStatus) << output;

    // The session reader names what it found and reads the last closed one.
    ASSERT_EQ(place.Session("", output), 0) << output;
    EXPECT_EQ(output.rfind("open session 2: ", 0), 0u) << output;
    EXPECT_NE(output.find(", left open by a burn that failed\nsession 0\n"), std::string::npos) << output;

    const std::string disc = place.Digest(place.disc), layout = place.Digest(place.disc + ".layout");
    usePlaylistOf(c);
    EXPECT_NE(place.Burn(std::string(kAppendingBurn) + " -n Soul", output, error), 0);
    EXPECT_EQ(LastLine(output), "burn refused") << output;
    EXPECT_NE(error.find("was left open by a burn that failed"), std::string::npos) << error;
    EXPECT_EQ(place.Digest(place.disc), disc);
    EXPECT_EQ(place.Digest(place.disc + ".layout"), layout);

    ASSERT_EQ(place.Burn(std::string(kAppendingBurn) + " --close-open-session -n Soul", output, error), 0) << output << error;
    EXPECT_NE(output.find("status Closing the session a failed burn left open...\n"), std::string::npos) << output;
    EXPECT_EQ(place.SessionStart(4), -1);
    const long last = place.SessionStart(3);
    ASSERT_GT(last, 0) << twltest::ReadFile(place.disc + ".layout");
    const std::string found = place.FindIn(last);
    EXPECT_EQ(found.find("Rock"), std::string::npos) << found;
    const std::string extracted = place.folder + "/last";
    ASSERT_TRUE(place.ExtractSession(last, extracted));
    EXPECT_TRUE(place.Same(extracted + "/Jazz/a.mp3", a)) << found;
    EXPECT_TRUE(place.Same(extracted + "/Soul/c.mp3", c)) << found;
    ASSERT_EQ(place.Session("", output), 0) << output;
    EXPECT_EQ(output.rfind("session " + std::to_string(last) + "\n", 0), 0u) << output;
  }
}

}  // namespace
}  // namespace kilnartest
