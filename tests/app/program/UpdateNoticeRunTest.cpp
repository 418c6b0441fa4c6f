// twl checks for a newer version at start on the maker's web host
// (TWL_WEB_HOST) and, headless, announces it on stderr and notes the page
// it would open; a first start asks whether to, in a box that has the
// keyboard.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "FreshRegistryCase.h"
#include "ProgramFolder.h"
#include "WindowReviewer.h"
#include "support/TestPaths.h"

namespace {

class TwlUpdateNotice : public programtest::FreshRegistryCase {};

TEST_F(TwlUpdateNotice, ANewerVersionOnTheWebHostIsAnnouncedAndItsPageOpened) {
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

// The first start's question takes the keyboard as it shows: Enter answers
// it by its default button (Yes: the setting stays on), and the next
// questions follow: the file types (the playlists' at least), then the
// introduction.
TEST_F(TwlUpdateNotice, AtAFirstStartEnterAnswersTheUpdateQuestionByItsDefault) {
  const programtest::ReviewedRun run = programtest::StartReviewed("firstquestion");
  programtest::KillAtExit ending(run.pid);
  programtest::WindowReviewer reviewer(run.fifo, run.shots, "AuxMessageBox");
  reviewer.Send("boxes show");
  auto asking = [](const char* caption) {
    return [caption](const std::string& text) { return programtest::Contains(text, std::string(" ") + caption + "\n"); };
  };
  auto text = [](const std::string& shot) { return shot; };
  const std::string question = reviewer.SnapUntil(text, asking("Automatically check for updates?"));
  ASSERT_TRUE(asking("Automatically check for updates?")(question)) << question;
  EXPECT_TRUE(reviewer.TextOf("FileExtensionDialog").empty()) << "the file types are asked after the updates";
  reviewer.Send("key enter");
  // The file types to take come next: none are taken.
  const std::string types = reviewer.SnapUntil(
      [&](const std::string&) { return reviewer.TextOf("FileExtensionDialog"); },
      [&](const std::string& dialog) { return !dialog.empty(); });
  programtest::ShownControl cancel;
  ASSERT_TRUE(programtest::FindShownControl(types, 53, cancel)) << types;
  reviewer.Click(cancel.Centre());
  const std::string next = reviewer.SnapUntil(text, asking("Quick introduction?"));
  EXPECT_TRUE(asking("Quick introduction?")(next)) << next;
  reviewer.Send("key escape");
  EXPECT_EQ(programtest::Stop(run.pid), 0);
  HKEY key = nullptr;
  DWORD value = 1, size = sizeof value;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, programtest::kSettingsPath, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    RegQueryValueExA(key, "UpdateNotification", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
  }
  EXPECT_EQ(value, 1u) << "Yes keeps the check on";
}

}  // namespace
