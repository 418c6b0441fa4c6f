// The about box as `twltool aboutbox` shows it over an aux window of the
// built-in skin: caption, text lines, one centred row of two buttons, and
// "Visit Website" opening the maker's web page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/ToolRun.h"

namespace {

// Returns what follows the word on each matching line, in output order. Callers include the blank
// in the word, so "button 1 20" gives "1 20", ready to be compared or scanned.
std::vector<std::string> LinesStartingWith(const std::string& out, const std::string& word) {
  std::vector<std::string> found;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(word, 0) == 0) found.push_back(line.substr(word.size()));
  return found;
}

}  // namespace

TEST(AboutBoxTool, ShowsTheProductAndVersionAndTwoButtonsInOneCentredRow) {
  const std::string folder = std::getenv("TMPDIR");
  const auto run = twltest::RunTool("twltool", "aboutbox --png '" + folder + "/about.png'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LinesStartingWith(run.out, "caption "), std::vector<std::string>{"About Velbrook Tunewell"});
  const auto lines = LinesStartingWith(run.out, "line ");
  // An assertion that ends the test, because lines[0] is read next.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Velbrook Tunewell");
  bool version = false;
  for (const std::string& line : lines) version = version || (line.rfind("Version 1.", 0) == 0);
  EXPECT_TRUE(version) << run.out;
  const auto buttons = LinesStartingWith(run.out, "button ");
  ASSERT_EQ(buttons.size(), 2u) << run.out;
  int id[2], x[2], y[2], w[2], h[2];
  char text[2][64];
  // A button line holds five numbers and then the text. The last conversion reads to the end of
  // the line, so "Visit Website" keeps its blank, and its limit of 63 leaves room for the zero.
  // Fewer than 6 conversions end the test before unfilled values are compared.
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(std::sscanf(buttons[i].c_str(), "%d %d %d %d %d %63[^\n]", &id[i], &x[i], &y[i], &w[i], &h[i], text[i]), 6);
  EXPECT_STREQ(text[0], "Visit Website");
  EXPECT_STREQ(text[1], "Close");
  EXPECT_EQ(y[0], y[1]) << "one row";
  // The first button must end before the second begins, so the tool lists them from left to right.
  EXPECT_LT(x[0] + w[0], x[1]);
  EXPECT_EQ(LinesStartingWith(run.out, "result "), std::vector<std::string>{"1"}) << "Close is the default";
  EXPECT_TRUE(LinesStartingWith(run.out, "browser ").empty());
  // The shell's test -s fails for an empty picture as well as for a missing one.
  EXPECT_EQ(std::system(("test -s '" + folder + "/about.png'").c_str()), 0);
}

TEST(AboutBoxTool, VisitWebsiteOpensTheMakersPage) {
  // Choice 0 is the first button. The host given here makes the start of the opened address
  // predictable.
  const auto run = twltest::RunTool("twltool", "aboutbox --choose 0", "TWL_WEB_HOST=file:///srv/site ");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LinesStartingWith(run.out, "result "), std::vector<std::string>{"0"});
  const auto browser = LinesStartingWith(run.out, "browser ");
  ASSERT_EQ(browser.size(), 1u) << run.out;
  EXPECT_EQ(browser[0].rfind("file:///srv/site/", 0), 0u) << browser[0];
  // There are two buttons, 0 and 1, so choice 2 must make the tool fail.
  EXPECT_NE(twltest::RunTool("twltool", "aboutbox --choose 2").exitCode, 0);
}
