// What the display-time dialog accepts as whole seconds, as a table.
#include <gtest/gtest.h>

#include "plugins/pictolan/DisplayTimeText.h"

namespace {

using pictolan::ParseDisplaySeconds;

// Each row is text, expected result and reason; an empty optional means the text is refused, which
// keeps refusal apart from an accepted 0.
TEST(DisplayTimeText, WholeSecondsWithBlanksAndTabsAroundThemAreTaken) {
  struct Case {
    const char* text;
    std::optional<DWORD> seconds;
    const char* why;
  };
  // The two rows around 4294967 mark the edge: 4294967 s is 4294967000 ms, within the 32-bit limit
  // of 4294967295, while 4294968 s would need 4294968000.
  const Case cases[] = {
      {"2", 2, "a plain number"},
      {" \t7 \t", 7, "blanks and tabs around"},
      {"0", 0, "0: until stopped"},
      {"007", 7, "leading zeros"},
      {"4294967", 4294967, "the largest whose milliseconds fit in 32 bits"},
      {"4294968", std::nullopt, "milliseconds beyond 32 bits are refused, not wrapped"},
      {"99999999999999999999", std::nullopt, "far beyond 32 bits"},
      {"7a", std::nullopt, "a letter after the digits"},
      {"-1", std::nullopt, "a minus sign"},
      {"1.5", std::nullopt, "a decimal point"},
      {"", std::nullopt, "the empty text"},
      {"  ", std::nullopt, "blanks alone"},
      {"1 2", std::nullopt, "two numbers"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDisplaySeconds(c.text), c.seconds) << c.why;
  // Kept out of the table because streaming or comparing rows assumes text; a null pointer must be
  // refused like empty text.
  EXPECT_EQ(ParseDisplaySeconds(nullptr), std::nullopt);
}

}  // namespace
