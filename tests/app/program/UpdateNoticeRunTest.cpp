// twl checks for a newer version at start on the maker's web host
// (TWL_WEB_HOST) and, headless, announces it on stderr and notes the page
// it would open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFolder.h"
#include "support/TestPaths.h"

namespace {

TEST(TwlUpdateNotice, ANewerVersionOnTheWebHostIsAnnouncedAndItsPageOpened) {
  const std::string folder = programtest::NewProgramFolder("updatenotice");
  const std::string site = folder + "/site";
  std::filesystem::create_directories(site + "/internet/update/0014");
  twltest::WriteFile(site + "/internet/update/0014/v175_e.upd", "1.80\r\nhttp://x/p\r\nNews");
  const pid_t pid = programtest::Start(folder, {}, {"TWL_WEB_HOST=file://" + site});
  const std::string errors = folder + "/stderr.txt";
  const bool announced = programtest::WaitForText(errors, "An update is available:");
  const bool opened = announced && programtest::WaitForText(errors, "ShellExecute open http://x/p");
  EXPECT_EQ(0, programtest::Stop(pid));
  EXPECT_TRUE(announced && opened) << programtest::ReadText(errors);
}

}  // namespace
