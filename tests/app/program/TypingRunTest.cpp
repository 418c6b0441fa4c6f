// `twl` headless: a `type` input line types its text key by key, every
// printable character through the key (and Shift) a US keyboard types it
// with, into the focused edit field, which then holds the text whole.
#include <gtest/gtest.h>

#include <string>

#include "PlayListManagerView.h"
#include "ProgramFolder.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

using programtest::ManagerReviewer;
using programtest::ManagerView;
using programtest::ReadText;

// The find field's text in the manager's snapshot text.
std::string FindFieldText(const std::string& snapshot) {
  const std::string start = "child 11 EDIT ";
  const size_t at = snapshot.find(start);
  if (at == std::string::npos) return "";
  const size_t end = snapshot.find('\n', at);
  // child 11 EDIT X Y W H FLAGS TEXT
  size_t field = at;
  for (int word = 0; word < 8 && field != std::string::npos; ++word) field = snapshot.find(' ', field + 1);
  if (field == std::string::npos || field > end) return "";
  return snapshot.substr(field + 1, end - field - 1);
}

TEST(TwlTyping, ATypeLineTypesEveryPrintableCharacterIntoTheFocusedField) {
  const programtest::ReviewedRun run = programtest::StartReviewed("typing");
  programtest::KillAtExit ending(run.pid);
  ASSERT_TRUE(programtest::WaitForText(run.folder + "/Log.txt", programtest::kDone))
      << ReadText(run.folder + "/stderr.txt");
  ManagerReviewer reviewer(run.fifo, run.shots);
  ASSERT_TRUE(reviewer.IsOpen());
  ASSERT_FALSE(programtest::ShowManager(reviewer).empty()) << "no PlayListEditor snapshot";
  ManagerView view = reviewer.SnapUntil([](const ManagerView& list) { return list.findField.size() == 4; });
  ASSERT_EQ(view.findField.size(), 4u);
  reviewer.Click(ManagerView::Middle(view.findField));
  ASSERT_TRUE(reviewer.SnapUntil([](const ManagerView& list) { return list.findFocused; }).findFocused);

  // A blank inside the text (the line's own blanks around it are not typed).
  std::string typed = "!";
  typed += ' ';
  for (char c = '"'; c <= '~'; ++c) typed += c;
  reviewer.Send("type " + typed);
  std::string shown;
  twltest::PollUntil([&] { return (shown = FindFieldText(reviewer.Snap())) == typed; }, programtest::kSnapPatience,
                     std::chrono::milliseconds(0));
  EXPECT_EQ(shown, typed);
  EXPECT_EQ(programtest::Stop(run.pid), 0);
  const std::string errors = ReadText(run.folder + "/stderr.txt");
  EXPECT_EQ(errors.find("no key types"), std::string::npos) << errors;
}

}  // namespace
