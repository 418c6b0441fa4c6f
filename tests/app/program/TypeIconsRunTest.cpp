// The first start of a `twl` whose file associations are accepted: each
// file type it registers reaches the desktop with the program's own icon
// for it, written as a PNG picture its desktop file names.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "ProgramFolder.h"
#include "app/associations/FileExtensionDialog.h"
#include "app/program/Program.h"
#include "support/TestPaths.h"

using programtest::Contains;

TWLTEST_CHILD(FirstStartAcceptsTheFileTypes) {
  CFileExtensionDialog::SetUnseenScript([](CFileExtensionDialog&) { return int{CFileExtensionDialog::kScriptOk}; });
  CProgram program;
  return program.Run(GetModuleHandleA(nullptr), "");
}

TEST(TwlTypeIcons, EachRegisteredTypeGetsTheProgramsIconAsAPicture) {
  const std::string folder = twltest::MakeTempDir("typeicons");
  programtest::InstallProgram(folder, programtest::ThisTestProgram());
  programtest::InstallWavPlayer(folder);
  const pid_t pid = programtest::Start(folder, {"--twl-child", "FirstStartAcceptsTheFileTypes"});
  ASSERT_TRUE(programtest::WaitForText(folder + "/Log.txt", programtest::kDone))
      << programtest::ReadText(folder + "/stderr.txt");
  const std::string data = std::getenv("XDG_DATA_HOME");
  const char* const types[] = {"VelbrookTunewell.MediaFile", "VelbrookTunewell.AudioFile",
                               "VelbrookTunewell.AnimationFile", "VelbrookTunewell.VideoFile",
                               "VelbrookTunewell.PlayList"};
  // The file types are taken once the systems are up, after the start's
  // last step is logged; the list of extensions is stored last.
  auto stored = [] {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, programtest::kSettingsPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const bool found = RegQueryValueExA(key, "FileExtensions", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
  };
  for (int round = 0; round < 3000 && !stored(); ++round) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(stored());
  // The child runs the entry without the program's signal handling.
  programtest::Stop(pid);

  for (const char* type : types) {
    const std::string desktop = twltest::ReadFile(data + "/applications/" + type + ".desktop");
    const std::string png = data + "/icons/" + type + ".png";
    EXPECT_TRUE(Contains(desktop, "\nIcon=" + png + "\n")) << type << "\n" << desktop;
    std::string size;
    twltest::RunCommand("identify -format '%wx%h' '" + png + "'", &size);
    EXPECT_EQ(size, "32x32") << type;
  }
  // Icons 1 and 2 of the program are different pictures.
  EXPECT_NE(twltest::ReadFile(data + "/icons/VelbrookTunewell.MediaFile.png"),
            twltest::ReadFile(data + "/icons/VelbrookTunewell.AudioFile.png"));
}
