/*
 * Runs the tool's association check as a separate process and then looks at what it left behind:
 * file types and the stored extension list in the registry, and default applications on the
 * desktop. Check starts the tool and returns its output, while the small readers below fetch the
 * results in the test's own process. Both processes see the same registry and desktop folders, so
 * the runs within one case build on each other and their order matters. The fixture's TearDown
 * wipes that shared state between cases.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "foundation/appcore/RegistryValues.h"
#include "playback/player/FileExtensionEnum.h"
#include "support/RegistryTree.h"
#include "support/TestPaths.h"

namespace {

// The stored list is read from here. The key has to lie in the tree that TearDown deletes, or one
// case's list would reach the next.
constexpr const char* kSettingsKey = "Software\\Velbrook\\Velbrook Tunewell";

// Keeps the final slash so that names can be appended directly: "/b/twltool" gives "/b/".
std::string ProgramFolderOfTools() {
  const std::string tool = twltest::ProgramPath("twltool");
  return tool.substr(0, tool.find_last_of('/') + 1);
}

// Runs the check; `plugIns` false runs it with no player at all.
std::string Check(bool plugIns, const std::string& options) {
  const std::string folder = ProgramFolderOfTools();
  std::string output;
  // The single quotes keep a folder with blanks as one argument. Error output is joined to the
  // normal output, so the returned text holds both.
  const int status = twltest::RunCommand("'" + folder + "twltool' associations " +
                                             (plugIns ? "--plugins '" + folder + "PlugIns' " : std::string()) +
                                             options + " 2>&1",
                                         &output);
  // The exit status has a meaning only after a normal exit, hence the order of the two tests. A
  // failure is recorded, but the output is still returned to the caller.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  return output;
}

// Reads a value below the user's Software\Classes; a null name means the key's default value. A
// missing key and a missing value give different texts, so a case can tell "never created" from
// "created, then emptied".
std::string DefaultOf(const std::string& key, const char* value = nullptr) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, ("Software\\Classes\\" + key).c_str(), 0, KEY_QUERY_VALUE, &opened) !=
      ERROR_SUCCESS)
    return "<no key>";
  CStr text;
  const bool found = GetRegistryString(opened, value, text);
  RegCloseKey(opened);
  return found ? text.c_str() : "<none>";
}

// Plays the part of another program claiming a key, which is created if needed. A failed assertion
// leaves only this helper, not the case that called it.
void SetDefault(const std::string& key, const char* text) {
  HKEY created = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ("Software\\Classes\\" + key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &created, nullptr),
            ERROR_SUCCESS);
  ASSERT_TRUE(SetRegistryString(created, nullptr, text));
  RegCloseKey(created);
}

// Gives two answers: found says whether the extension is in the stored list, the result whether it
// is marked as registered. The extension has no dot here, unlike the keys passed to DefaultOf.
bool StoredAsRegistered(const char* extension, bool* found) {
  HKEY key = nullptr;
  *found = false;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  CFileExtensionEnum list;
  const bool loaded = list.LoadFromRegistry(key, "FileExtensions");
  RegCloseKey(key);
  // An index of -1 stands for a list that did not load as well as for an absent extension, and it
  // never reaches GetEntry.
  const int index = loaded ? list.Find(extension) : -1;
  *found = index >= 0;
  return index >= 0 && list.GetEntry(index).registered;
}

// The answer keeps the line end that xdg-mime prints, which is why the expected names end in a
// newline.
std::string DefaultApplication(const std::string& mime) {
  std::string output;
  twltest::RunCommand("xdg-mime query default " + mime, &output);
  return output;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Another media player installed for the whole system, the default of the
// system's data folders for WAV files and playlists: the user's own
// defaults must still win.
void InstallAnotherSystemPlayer() {
  const std::string system = twltest::MakeTempDir("system");
  std::filesystem::create_directories(system + "/applications");
  twltest::WriteFile(system + "/applications/other.desktop",
                     "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n"
                     "MimeType=audio/x-wav;audio/x-mpegurl;audio/x-scpls;\n");
  // This is the cache that update-desktop-database would build from the MimeType line; writing it
  // by hand spares the test from running that program.
  twltest::WriteFile(system + "/applications/mimeinfo.cache",
                     "[MIME Cache]\naudio/x-wav=other.desktop;\naudio/x-mpegurl=other.desktop;\n"
                     "audio/x-scpls=other.desktop;\n");
  // The new folder comes first, so its defaults go before those of the machine. Child processes
  // inherit the variable, which is how the tool and xdg-mime get to see it.
  setenv("XDG_DATA_DIRS", (system + ":/usr/local/share:/usr/share").c_str(), 1);
}

// The check's whole record is the test process's: the file types and the
// stored list in its registry, the desktop's defaults in its data and
// configuration folders, and the system folders a case installs another
// player in. Each case starts on a first start again.
class AssociationCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dataFolders = std::getenv("XDG_DATA_DIRS");
    // Copied into a string, since a later setenv may invalidate the pointer that getenv returned.
    if (dataFolders) savedDataFolders = dataFolders;
  }
  void TearDown() override {
    if (savedDataFolders) {
      setenv("XDG_DATA_DIRS", savedDataFolders->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_DIRS");
    }
    // A list left behind would keep the next case from being a first start.
    twltest::DeleteKeyTree(HKEY_CURRENT_USER, twltest::kMakerKey);
    twltest::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\Classes");
    // With an error code remove_all reports a failure there instead of throwing. The folders go
    // with all their contents, so both variables must point to folders made for the test run.
    std::error_code ignored;
    for (const char* folder : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      if (const char* path = std::getenv(folder)) std::filesystem::remove_all(path, ignored);
    }
  }

  // Empty when the variable was not set, so that TearDown removes it again instead of leaving it
  // set to an empty text.
  std::optional<std::string> savedDataFolders;
};

TEST_F(AssociationCheck, FirstStartOfferEveryExtensionAndRegistersTheTicked) {
  // Has to come before the check: only with a rival system default in place does the xdg-mime
  // query below show that the user's own default wins.
  InstallAnotherSystemPlayer();
  const std::string output = Check(true, "--answer ok --untick mp3");
  EXPECT_TRUE(Has(output, "dialog 2\n")) << output;
  EXPECT_TRUE(Has(output, "row wav 1 1\n")) << output;
  EXPECT_TRUE(Has(output, "row m3u 4 1\n")) << output;
  EXPECT_TRUE(Has(output, "row pls 4 1\n")) << output;
  EXPECT_TRUE(Has(output, "row png 2 1\n")) << output;

  const std::string program = ProgramFolderOfTools() + "twl";
  EXPECT_EQ(DefaultOf(".wav"), "VelbrookTunewell.AudioFile");
  EXPECT_EQ(DefaultOf(".mp3"), "<no key>") << "unticked in the dialog";
  // The quotes around %1 keep a file name with blanks as one argument.
  EXPECT_EQ(DefaultOf("VelbrookTunewell.AudioFile\\shell\\play\\command"), "\"" + program + "\" -ag \"%1\" -p");
  EXPECT_EQ(DefaultOf("VelbrookTunewell.AudioFile\\shell\\addtolist\\command"), "\"" + program + "\" -a \"%1\"");
  EXPECT_EQ(DefaultOf("VelbrookTunewell.VideoFile\\DefaultIcon"), program + ",4");
  bool found = false;
  EXPECT_TRUE(StoredAsRegistered("wav", &found));
  EXPECT_TRUE(found);
  // The unticked mp3 is still in the stored list, marked as not registered, although no key was
  // made for it.
  EXPECT_FALSE(StoredAsRegistered("mp3", &found));
  EXPECT_TRUE(found);

  EXPECT_EQ(DefaultApplication("audio/x-wav"), "VelbrookTunewell.AudioFile.desktop\n");
  const std::string desktop = twltest::ReadFile(std::string(std::getenv("XDG_DATA_HOME")) +
                                                "/applications/VelbrookTunewell.AudioFile.desktop");
  // Here %f stands without quotes, because a desktop launcher passes the file as one argument by
  // itself.
  EXPECT_TRUE(Has(desktop, "Exec=" + program + " -ag %f -p\n")) << desktop;
  // Keeps the entry out of the desktop's menus while it can still open files.
  EXPECT_TRUE(Has(desktop, "NoDisplay=true\n")) << desktop;
}

// The playlist extensions point to the player's playlist type, which is
// made with its verbs as the media types are, so the desktop opens a
// playlist with the player.
TEST_F(AssociationCheck, ThePlayListTypeIsMadeAndTheDesktopOpensPlayListsWithThePlayer) {
  InstallAnotherSystemPlayer();
  Check(true, "--answer ok");
  const std::string program = ProgramFolderOfTools() + "twl";
  EXPECT_EQ(DefaultOf(".m3u"), "VelbrookTunewell.PlayList");
  EXPECT_EQ(DefaultOf(".pls"), "VelbrookTunewell.PlayList");
  EXPECT_EQ(DefaultOf("VelbrookTunewell.PlayList"), "Velbrook Tunewell playlist");
  // The default value of the shell key names the verb that a plain open uses.
  EXPECT_EQ(DefaultOf("VelbrookTunewell.PlayList\\shell"), "play");
  // A playlist is loaded with -l, where an audio file is added and selected with -ag; adding to
  // the list uses -a for both.
  EXPECT_EQ(DefaultOf("VelbrookTunewell.PlayList\\shell\\play\\command"), "\"" + program + "\" -l \"%1\" -p");
  EXPECT_EQ(DefaultOf("VelbrookTunewell.PlayList\\shell\\addtolist\\command"), "\"" + program + "\" -a \"%1\"");
  EXPECT_EQ(DefaultOf("VelbrookTunewell.PlayList\\DefaultIcon"), program + ",9");

  // The two playlist formats have different MIME types but share one desktop entry.
  for (const char* mime : {"audio/x-mpegurl", "audio/x-scpls"})
    EXPECT_EQ(DefaultApplication(mime), "VelbrookTunewell.PlayList.desktop\n") << mime;
  const std::string data = std::getenv("XDG_DATA_HOME");
  const std::string desktop = twltest::ReadFile(data + "/applications/VelbrookTunewell.PlayList.desktop");
  EXPECT_TRUE(Has(desktop, "Exec=" + program + " -l %f -p\n")) << desktop;
}

TEST_F(AssociationCheck, AnotherProgramsDefaultIsKeptTakenBackAndGivenBack) {
  // Set before the first check, so that registering .wav finds a foreign default to put aside.
  SetDefault(".wav", "Other.Player");
  Check(true, "--answer ok");
  EXPECT_EQ(DefaultOf(".wav"), "VelbrookTunewell.AudioFile");
  EXPECT_EQ(DefaultOf(".wav", "VelbrookTunewell.OldAssoc"), "Other.Player");

  // Another program takes .wav: only it is offered again.
  SetDefault(".wav", "Third.Player");
  std::string output = Check(true, "--answer ok");
  // The match runs across the line end, so the wav row must directly follow the dialog line.
  EXPECT_TRUE(Has(output, "dialog 3\nrow wav 1 1\n")) << output;
  EXPECT_FALSE(Has(output, "row mp3")) << output;
  EXPECT_EQ(DefaultOf(".wav"), "VelbrookTunewell.AudioFile");

  // No player plays it any more: the old program is back, on the desktop too.
  output = Check(false, "");
  EXPECT_TRUE(Has(output,
                  "removed file association for .wav files because they are not supported anymore by any of the "
                  "plugins.\n"))
      << output;
  EXPECT_FALSE(Has(output, "dialog")) << output;
  // Third.Player comes back and not Other.Player: registering .wav the second time replaced the
  // default put aside the first time.
  EXPECT_EQ(DefaultOf(".wav"), "Third.Player");
  EXPECT_EQ(DefaultOf(".wav", "VelbrookTunewell.OldAssoc"), "<none>");
  // Only the player's own entry is ruled out, because no rival is installed in this case and the
  // answer depends on the machine.
  EXPECT_NE(DefaultApplication("audio/x-wav"), "VelbrookTunewell.AudioFile.desktop\n");
}

TEST_F(AssociationCheck, ACancelledFirstStartRegistersNothingButStoresTheList) {
  std::string output = Check(true, "--answer cancel");
  EXPECT_TRUE(Has(output, "dialog 2\n")) << output;
  EXPECT_EQ(DefaultOf(".wav"), "<no key>");
  bool found = false;
  // Not registered but found: cancelling still stores the list with wav in it.
  EXPECT_FALSE(StoredAsRegistered("wav", &found));
  EXPECT_TRUE(found);
  output = Check(true, "--answer ok");
  // The stored list means this is no longer a first start, so no dialog appears for the "ok" to
  // answer, and .wav stays without a key.
  EXPECT_FALSE(Has(output, "dialog")) << output;
  EXPECT_EQ(DefaultOf(".wav"), "<no key>");
}

}  // namespace
