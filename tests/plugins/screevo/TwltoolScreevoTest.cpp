// `twltool play` with the program's plug-ins: Screevo plays a playlist of
// an Ogg Vorbis file, a text file named like one and a WAV file into the
// WAV-file sink, moving on when each ends, and a WAV file from an FTP
// server through Netvarra.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "PlayedInOrder.h"
#include "ScreevoHost.h"
#include "support/LoopbackPeer.h"
#include "support/BuildFolders.h"

namespace {

using screevotest::Quote;

TEST(TwltoolScreevo, APlaylistPlaysToItsEndAndAFileThatIsNoSoundIsSkippedWithTheGraphsText) {
  const std::string folder = twltest::MakeTempDir("screevo play");
  std::string decoded;
  std::string raw;
  const std::string ogg = screevotest::OggTone(folder, "tone \xC3\xA4.ogg", 40, &decoded);
  const std::string text = folder + "/x.ogg";
  twltest::WriteFile(text, "not a sound\n");
  const std::string wav = screevotest::SoxTone(folder, "tone.wav", "1", "440", &raw);
  const std::string capture = folder + "/capture.wav";
  std::string output;
  const int status = twltest::RunCommand("TWL_SOUND_SINK=" + Quote("wav:" + capture) + " " +
                                             Quote(twltest::ProgramPath("twltool")) + " play --plugins " +
                                             Quote(TWL_PLUGINS_DIR) + " " + Quote(ogg) + " " + Quote(text) + " " +
                                             Quote(wav) + " 2>&1",
                                         &output);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("initializing 'Screevo (DirectShow multimedia files)'...done"), std::string::npos) << output;
  EXPECT_NE(output.find("playing 'file://" + ogg + "'FINISHED\n"), std::string::npos) << output;
  EXPECT_NE(output.find("playing 'file://" + text + "'Unable to play 'file://" + text +
                        "'.\nReported errors:\nScreevo (DirectShow multimedia files) - DirectShow error: "),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("playing 'file://" + wav + "'FINISHED\n"), std::string::npos) << output;
  soundtest::ExpectPlayedInOrder(capture, {decoded, raw});
}

// An ftp:// URL plays as in the player: the graph reads it through the data
// system and Netvarra, whose FTP server hears the RETR.
TEST(TwltoolScreevo, AnFtpWavPlaysThroughNetvarraToItsEnd) {
  const std::string folder = twltest::MakeTempDir("screevo ftp");
  std::string raw;
  screevotest::SoxTone(folder, "tone.wav", "0.5", "440", &raw);
  const std::string record = folder + "/commands.txt";
  twltest::LoopbackPeer server("ftpd_peer.py", {"--record", record, folder});
  const std::string url = "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/tone.wav";
  const std::string capture = folder + "/capture.wav";
  std::string output;
  const int status = twltest::RunCommand("TWL_SOUND_SINK=" + Quote("wav:" + capture) + " " +
                                             Quote(twltest::ProgramPath("twltool")) + " play --plugins " +
                                             Quote(TWL_PLUGINS_DIR) + " " + Quote(url) + " 2>&1",
                                         &output);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("playing '" + url + "'FINISHED\n"), std::string::npos) << output;
  soundtest::ExpectPlayedInOrder(capture, {raw});
  EXPECT_NE(twltest::ReadFile(record).find("RETR tone.wav\n"), std::string::npos) << twltest::ReadFile(record);
}

// What Screevo hands the visualizers through the tap, as --feed copies it:
// the Ogg file as gst-launch-1.0 decodes it, then the WAV file's samples.
TEST(TwltoolScreevo, TheFeedHoldsEachFilesDecodedSoundInOrder) {
  const std::string folder = twltest::MakeTempDir("screevo feed");
  std::string decoded;
  std::string raw;
  const std::string ogg = screevotest::OggTone(folder, "tone.ogg", 40, &decoded);
  const std::string wav = screevotest::SoxTone(folder, "s.wav", "0.5", "440", &raw);
  const std::string fed = folder + "/fed.raw";
  std::string output;
  const int status = twltest::RunCommand("TWL_SOUND_SINK=null " + Quote(twltest::ProgramPath("twltool")) +
                                             " play --plugins " + Quote(TWL_PLUGINS_DIR) + " --feed " + Quote(fed) +
                                             " " + Quote(ogg) + " " + Quote(wav) + " 2>&1",
                                         &output);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("feed 44100 16 2\n"), std::string::npos) << output;
  EXPECT_TRUE(twltest::ReadFile(fed) == decoded + raw) << "fed " << twltest::ReadFile(fed).size() << " bytes of "
                                                       << decoded.size() << " + " << raw.size();
}

}  // namespace
