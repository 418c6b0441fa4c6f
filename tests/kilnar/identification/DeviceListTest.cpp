// devicelist_cdr.txt goes into the first of its folders that takes a file:
// the program's own folder, else the user's settings folder, which is
// made when missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kilnar/recorder/files/ProgramFolder.h"
#include "kilnar/recorder/identification/DriveIdentification.h"
#include "support/TestPaths.h"

namespace {

TEST(DeviceListTest, ProgramFolderFirstElseTheSettingsFolder) {
  const std::string sandbox = twltest::MakeTempDir("devicelist");
  setenv("XDG_CONFIG_HOME", (sandbox + "/config").c_str(), 1);
  // A "folder" that is a file takes nothing, as a program folder the user
  // may not write to.
  const std::string notAFolder = sandbox + "/program";
  twltest::WriteFile(notAFolder, "");
  const std::string settings = UserSettingsFolder();
  EXPECT_EQ(settings, sandbox + "/config/velbrook/");
  ASSERT_TRUE(WriteDeviceListIn({notAFolder + "/", settings}, "MITSUMI CR-2801TE"));
  EXPECT_EQ(twltest::ReadFile(settings + "devicelist_cdr.txt"), "MITSUMI CR-2801TE\n");

  const std::string writable = twltest::MakeTempDir("program") + "/";
  ASSERT_TRUE(WriteDeviceListIn({writable, settings}, "YAMAHA  CRW4416S"));
  EXPECT_EQ(twltest::ReadFile(writable + "devicelist_cdr.txt"), "YAMAHA  CRW4416S\n");
  EXPECT_EQ(twltest::ReadFile(settings + "devicelist_cdr.txt"), "MITSUMI CR-2801TE\n");
  EXPECT_FALSE(WriteDeviceListIn({notAFolder + "/", ""}, "NONE"));

  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("HOME", sandbox.c_str(), 1);
  EXPECT_EQ(UserSettingsFolder(), sandbox + "/.config/velbrook/");
}

}  // namespace
