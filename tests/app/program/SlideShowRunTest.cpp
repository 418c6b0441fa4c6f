// twl given pictures runs them as a slide show with Pictolan: each picture
// plays for the display time stored in Pictolan's data key, then the next.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "ProgramFolder.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPictolanDataKey = "Software\\Velbrook\\Velbrook Tunewell\\PluginData\\Pictolan";

void StoreSlideTime(DWORD milliseconds) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kPictolanDataKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(key, "DisplayTime", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&milliseconds),
                           sizeof milliseconds),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST(TwlSlideShow, PicturesOnTheCommandLinePlayOneAfterTheOther) {
  const std::string folder = programtest::NewProgramFolder("slideshow");
  fs::copy_file(std::string(TWL_PLUGIN_BUILD_DIR) + "/Pictolan.dll", folder + "/PlugIns/Pictolan.dll");
  ASSERT_EQ(twltest::RunCommand("cd '" + folder +
                                "' && convert -size 40x30 xc:red a.jpg && convert -size 30x40 xc:blue b.png"),
            0);
  StoreSlideTime(300);
  const std::string a = folder + "/a.jpg";
  const std::string b = folder + "/b.png";
  const pid_t pid = programtest::Start(folder, {a, b}, {"TWL_SOUND_SINK=null"});
  const std::string log = programtest::LogName(folder, 0);
  const std::string second = "playing 'file://" + b + "'FINISHED";
  const bool ended = programtest::WaitForText(log, second);
  EXPECT_EQ(0, programtest::Stop(pid));
  RegDeleteKeyA(HKEY_CURRENT_USER, kPictolanDataKey);
  const std::string text = programtest::ReadText(log);
  ASSERT_TRUE(ended) << text << programtest::ReadText(folder + "/stderr.txt");
  const size_t first = text.find("playing 'file://" + a + "'FINISHED");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_LT(first, text.find(second)) << text;
}

}  // namespace
