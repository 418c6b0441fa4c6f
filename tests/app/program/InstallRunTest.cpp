// The install step into a scratch prefix, as a user without root runs it
// (`cmake --install BUILD --prefix DIR`): the program folder lands as one
// unit under DIR/lib, the launchers in DIR/bin start it, the installed
// player plays a WAV through its shipped plug-ins, the application entry
// passes desktop-file-validate, and the installed burner is recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFolder.h"
#include "support/BuildFolders.h"
#include "support/StandInBurner.h"
#include "support/TestPaths.h"

using programtest::Contains;
using programtest::ReadText;

namespace fs = std::filesystem;

TEST(TwlInstall, TheInstalledPlayerPlaysAndItsEntryIsValid) {
  const std::string prefix = twltest::MakeTempDir("prefix");
  std::string output;
  ASSERT_EQ(twltest::RunCommand(
                "'" TWL_CMAKE_COMMAND "' --install '" + std::string(TWL_BUILD_DIR) + "' --prefix '" + prefix + "' 2>&1",
                &output),
            0)
      << output;
  const std::string folder = prefix + "/lib/velbrook-tunewell";
  for (const char* part : {"twl", "kilnar", "libtwlwin.so", "libtwlqt.so", "libtwlmedia.so", "PlugIns/Screevo.dll",
                           "PlugIns/Pictolan.dll", "PlugIns/Netvarra.dll", "NoHTMLHelp.txt", "Help/DURoruv/index.htm",
                           "Help/Kilnar/index.htm", "MSG/SCSI.MSG", "AUTORUN.INF", "MAIN.ICO"})
    EXPECT_TRUE(fs::is_regular_file(folder + "/" + part)) << part;
  EXPECT_TRUE(fs::is_directory(folder + "/Skins"));
  for (const char* tool : {"twltool", "kilnartool", "fndtool", "skinc", "PlugIns/TestWavPlayer.dll"})
    EXPECT_FALSE(fs::exists(folder + "/" + tool)) << tool << " is no part of the program";
  for (const char* program : {"twl", "kilnar"})
    EXPECT_EQ(fs::canonical(prefix + "/bin/" + program), fs::canonical(folder + "/" + program));
  EXPECT_TRUE(fs::is_regular_file(prefix + "/share/icons/hicolor/48x48/apps/velbrook-tunewell.png"));
  EXPECT_EQ(twltest::RecordedBurner(), folder + "/kilnar") << "recorded as an installer records it";

  const std::string entry = prefix + "/share/applications/velbrook-tunewell.desktop";
  EXPECT_TRUE(Contains(ReadText(entry), "\nExec=" + prefix + "/bin/twl %F\n")) << ReadText(entry);
  std::string validated;
  EXPECT_EQ(twltest::RunCommand("desktop-file-validate '" + entry + "' 2>&1", &validated), 0) << validated;
  EXPECT_EQ(validated, "");

  // Started through its launcher, the installed player finds its plug-ins
  // beside itself; Screevo plays the WAV into the sink.
  const std::string wav = twltest::MakeTempDir("media") + "/tone.wav";
  programtest::WriteTone(wav, std::chrono::seconds(1));
  const std::string sink = twltest::MakeTempDir("sink") + "/sink.wav";
  const pid_t pid = programtest::Start(prefix + "/bin", {wav}, {"TWL_SOUND_SINK=wav:" + sink});
  EXPECT_TRUE(programtest::WaitForText(folder + "/Log.txt", "playing 'file://" + wav + "'FINISHED"))
      << ReadText(folder + "/Log.txt") << ReadText(prefix + "/bin/stderr.txt");
  EXPECT_EQ(programtest::Stop(pid), 0);
  EXPECT_GT(fs::file_size(sink), 44u + 8000u) << "the tone reached the sink";
}
