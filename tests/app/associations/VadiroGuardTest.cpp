// The guard against Vadiro taking extensions back: the extensions the user
// marked leave Vadiro's "extlist" before they are registered, and the rest
// of the list, however long, is written back whole.
#include <gtest/gtest.h>

#include <string>

#include "app/associations/VadiroGuard.h"
#include "foundation/appcore/RegistryValues.h"
#include "playback/player/FileExtensionEnum.h"
#include "support/TestPaths.h"

namespace {

constexpr const char* kVadiroUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vadiro";

// Vadiro "installed" in a folder of the test's own, with this list.
std::string InstallVadiro(const std::string& list) {
  const std::string folder = twltest::MakeTempDir("vadiro");
  twltest::WriteFile(folder + "/Vadiro.ini", "[Vadiro]\r\nextlist=" + list + "\r\n");
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kVadiroUninstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  EXPECT_TRUE(SetRegistryString(key, "UninstallString", ("\"" + folder + "/uninstall.exe\" /S").c_str()));
  RegCloseKey(key);
  return folder;
}

void MarkAll(CFileExtensionEnum& extensions, std::initializer_list<const char*> names, bool registered) {
  for (const char* name : names) {
    extensions.Add(name, nullptr, 1);
    extensions.GetEntry(extensions.GetCount() - 1).registered = registered;
  }
}

TEST(VadiroGuard, MarkedExtensionsLeaveAListOfAnyLengthAndTheRestIsKeptWhole) {
  // Far more than the 1000 characters a fixed buffer would take.
  std::string filler;
  for (int i = 0; i < 400; ++i) {
    filler += 'x';
    filler += std::to_string(1000 + i);
    filler += ':';
  }
  const std::string folder = InstallVadiro(filler + "MP3:ogg:wav:mid");
  CFileExtensionEnum extensions;
  MarkAll(extensions, {"mp3", "wav"}, true);
  MarkAll(extensions, {"ogg"}, false);
  ASSERT_TRUE(GuardAgainstVadiro(extensions));
  EXPECT_EQ(twltest::ReadFile(folder + "/Vadiro.ini"), "[Vadiro]\r\nextlist=" + filler + "ogg:mid\r\n");

  // Nothing of ours left in it: the file is not written again.
  EXPECT_FALSE(GuardAgainstVadiro(extensions));
  RegDeleteKeyA(HKEY_CURRENT_USER, kVadiroUninstallKey);
  EXPECT_FALSE(GuardAgainstVadiro(extensions)) << "not installed";
}

}  // namespace
