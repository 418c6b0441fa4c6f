// The wildcard matcher: its rules by example, python's fnmatchcase as a
// second opinion on random patterns, and the number of steps a pattern
// with many stars takes against a long text.
#include "foundation/runtime/WildcardMatch.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestPaths.h"

namespace {

// Each row is one rule with its smallest example. The reason in the first column is printed with a
// failure, so a broken rule can be found without counting rows.
TEST(WildcardMatch, Rules) {
  const struct {
    const char* why;
    const char* text;
    const char* pattern;
    bool caseSensitive;
    bool matches;
  } rows[] = {
      {"a star at the end takes the empty rest", "a", "a*", false, true},
      {"a star before a letter needs that letter", "", "*b", false, false},
      {"? needs a character", "", "?", false, false},
      {"? takes any one character", "abc", "A?C", false, true},
      {"letters differ by case when asked", "abc", "A?C", true, false},
      {"the rest after a star is tried at the end of the text too", "a", "*a**", false, true},
      {"stars in a row match as one star", "xy", "x***y", false, true},
      {"a run of stars matches a run of anything", "xay", "x***a*y", false, true},
      {"without a star the whole text must match", "x.mp3", "mp3", false, false},
      {"an extension pattern matches a URL whatever its case", "file:///m/X.MP3", "*.mp3", false, true},
      {"a later occurrence is found after a false start", "abab-abac", "*abac", false, true},
      {"the pattern must reach the end of the text", "abcd", "a*c", false, false},
      {"? takes a whole UTF-8 character", "\xC3\xA9", "?", false, true},
      {"one UTF-8 character is one ?, not two", "\xC3\xA9", "??", false, false},
      {"bytes above ASCII are compared as they are", "\xC3\xA9t\xC3\xA9", "*\xC3\xA9", false, true},
      {"a null text is the empty text", nullptr, "*", false, true},
      {"a null text does not match a letter", nullptr, "a", false, false},
      {"a null pattern matches everything", "anything", nullptr, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(MatchWildcard(row.text, row.pattern, row.caseSensitive), row.matches);
  }
}

// Draws a length from 0 to maxLength inclusive, then each letter on its own, so empty texts occur.
// A letter that is listed twice in the alphabet is drawn twice as often. The alphabet must not be
// empty, because size() - 1 would wrap around.
std::string RandomText(std::mt19937& random, const std::string& alphabet, size_t maxLength) {
  std::string text(std::uniform_int_distribution<size_t>(0, maxLength)(random), ' ');
  for (char& c : text) c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
  return text;
}

// Folds ASCII letters only, which covers the alphabets used here, and leaves stars and question
// marks alone.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Few letters make matches frequent; upper-case letters on both sides show
// that case is ignored.
TEST(WildcardMatch, AgreesWithPythonFnmatchOnLowerCasedRandomPatterns) {
  // The fixed seed repeats the same cases on the next run, so a failing pattern can be looked at
  // again.
  std::mt19937 random(31);
  struct Case {
    std::string text, pattern;
  };
  std::vector<Case> cases;
  // Two of the six pattern characters are stars, so about a third of each pattern is stars and
  // runs of them are common. Neither alphabet holds a tab or newline, which separate the fields
  // below, nor a square bracket, which fnmatch would read as a character set.
  for (int i = 0; i < 1000; ++i) cases.push_back({RandomText(random, "abAB", 12), RandomText(random, "**?abB", 8)});

  std::ostringstream input;
  // fnmatchcase respects case, so both sides are lowered for python, while MatchWildcard gets the
  // mixed-case strings and must ignore case itself. The tab is written even beside an empty field,
  // so the script's split still gives two parts.
  for (const Case& c : cases) input << Lower(c.pattern) << '\t' << Lower(c.text) << '\n';
  const std::string folder = twltest::MakeTempDir("fnmatch");
  twltest::WriteFile(folder + "/cases.txt", input.str());
  twltest::WriteFile(folder + "/check.py",
                     "import fnmatch, sys\n"
                     "for line in open(sys.argv[1]):\n"
                     "    pattern, text = line.rstrip('\\n').split('\\t')\n"
                     "    print(1 if fnmatch.fnmatchcase(text, pattern) else 0)\n");
  std::string output;
  ASSERT_EQ(twltest::RunCommand("python3 '" + folder + "/check.py' '" + folder + "/cases.txt'", &output), 0);
  std::istringstream answers(output);
  int matched = 0;
  for (const Case& c : cases) {
    int expected = -1;
    // A missing answer stops the test here instead of being compared as "no match".
    ASSERT_TRUE(answers >> expected);
    EXPECT_EQ(MatchWildcard(c.text.c_str(), c.pattern.c_str(), false), expected == 1)
        << "pattern '" << c.pattern << "' text '" << c.text << "'";
    // The answer is 0 or 1, so the sum counts the matching cases out of 1000.
    matched += expected;
  }
  EXPECT_GT(matched, 100) << "the cases should match often enough to mean something";
  // With the bound above, both outcomes must be common; a matcher that gave one fixed answer could
  // otherwise agree with nearly all cases.
  EXPECT_LT(matched, 900);
}

// Thirty stars, each followed by a letter the text has plenty of, and a
// last letter it lacks: the recursive form tries every way of placing the
// stars (exponential in their number); this one only moves the last star.
TEST(WildcardMatch, ThirtyStarsTakeStepsLinearInTheText) {
  std::string pattern;
  for (int star = 0; star < 29; ++star) pattern += "*a";
  pattern += "*b";
  // Matches a text of the given length and returns the number of steps, which the matcher reports
  // through its fourth argument. The length must be at least 1, since a matching text is made by
  // turning the last 'a' into the 'b' the pattern ends with.
  const auto stepsFor = [&](size_t length, bool matches) {
    std::string text(length, 'a');
    if (matches) text.back() = 'b';
    size_t steps = 0;
    EXPECT_EQ(MatchWildcard(text.c_str(), pattern.c_str(), false, steps), matches);
    return steps;
  };
  const size_t tenThousand = stepsFor(10000, false);
  const size_t twentyThousand = stepsFor(20000, false);
  EXPECT_LE(tenThousand, 2u * 10000u) << tenThousand;
  // The extra 100 leaves room for a fixed cost that does not grow with the text.
  EXPECT_LE(twentyThousand, 2u * tenThousand + 100u) << "twice the text, at most twice the steps";
  EXPECT_LE(stepsFor(10000, true), 2u * 10000u);
}

}  // namespace
