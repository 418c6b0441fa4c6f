// How listings order names: bytes as unsigned characters, or with only A-Z
// folded to lower case; a prefix first. Names of one folder share long
// starts, so differences sit at every place of an eight-byte word.
#include <gtest/gtest.h>

#include <string>

#include "pluginhost/enumeration/FileObjectNames.h"

namespace {

TEST(FileObjectNames, OrderByBytesOrWithAToZFolded) {
  const std::string start = "file:///music/album 12/track 0";  // 30 bytes in common
  const struct {
    const char* name;
    std::string a, b;
    int exact, noCase;
  } rows[] = {
      {"equal", start + "1.ogg", start + "1.ogg", 0, 0},
      {"a letter's case only", start + "1.OGG", start + "1.ogg", -1, 0},
      {"case in the first eight bytes", "FILE:///x", "file:///x", -1, 0},
      {"case just before an eight-byte word ends", "abcdefG1", "abcdefg2", -1, -1},
      {"case at a word's last byte, then a difference", "abcdefgH1", "abcdefgh2", -1, -1},
      {"a folded letter against a byte between the cases", start + "Z", start + "[", -1, 1},
      {"a difference after a long run of equal bytes", start + "12345678901234567x", start + "12345678901234567y", -1,
       -1},
      {"bytes past 127 compare unsigned", start + "\xC3\xA9", start + "e", 1, 1},
      {"a prefix comes first", start, start + "1", -1, -1},
      {"a longer name of folded equal start", start + "AB", start + "a", -1, 1},
      {"empty against one byte", "", "a", -1, -1},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(CompareFileObjectNames(row.a, row.b, false), row.exact) << row.name;
    EXPECT_EQ(CompareFileObjectNames(row.b, row.a, false), -row.exact) << row.name << ", turned round";
    EXPECT_EQ(CompareFileObjectNames(row.a, row.b, true), row.noCase) << row.name << ", A-Z folded";
    EXPECT_EQ(CompareFileObjectNames(row.b, row.a, true), -row.noCase) << row.name << ", A-Z folded, turned round";
    // Short keys from any place within the shared start: when they differ
    // they order the names as the whole comparison does.
    const size_t shared = SharedStartOf(row.a, row.b);
    for (size_t from = 0; from <= shared; ++from) {
      for (const bool noCase : {false, true}) {
        const uint64_t a = FileObjectNameKey(row.a, from, noCase);
        const uint64_t b = FileObjectNameKey(row.b, from, noCase);
        if (a != b) {
          EXPECT_EQ(a < b ? -1 : 1, noCase ? row.noCase : row.exact) << row.name << ", key from " << from;
        }
      }
    }
    const uint64_t atDifference = FileObjectNameKey(row.a, shared, false);
    EXPECT_EQ(atDifference != FileObjectNameKey(row.b, shared, false), row.exact != 0)
        << row.name << ": keys from the first difference tell the names apart";
  }
  // A difference, or a difference of case only, at every place of the
  // first three words.
  for (size_t at = 0; at < 24; ++at) {
    const std::string same(at, 'x');
    EXPECT_EQ(CompareFileObjectNames(same + "b-tail", same + "c-tail", true), -1) << "a difference at " << at;
    EXPECT_EQ(CompareFileObjectNames(same + "B-tail", same + "b-tail", true), 0) << "case only at " << at;
    EXPECT_EQ(CompareFileObjectNames(same + "B-tail", same + "b-tail", false), -1) << "case only at " << at;
  }
}

}  // namespace
