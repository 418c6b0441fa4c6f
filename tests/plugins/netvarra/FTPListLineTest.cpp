// Listing lines of every style, as servers send them, and lines that must
// yield nothing rather than a half-read entry.
#include <gtest/gtest.h>

#include <string>

#include "plugins/netvarra/ftp/FTPListLine.h"

namespace {

// Runs ParseListLine over a table of raw listing lines and compares the outcome field by field.
// Each row gives the line, the style asked for, the verdict, and the style, type, name and size
// the entry must hold afterwards. Rows that must fail expect style -1, type 0, an empty name and
// size -1, so a rejected line may not leave fields it had already read in the entry.
TEST(FTPListLineTest, LinesOfEveryStyle) {
  struct Row {
    const char* why;
    std::string line;
    // With -1 the parser finds the style itself, and the rows then expect 1 for DOS, 2 for Unix, 3
    // for EPLF and 4 for bracketed attributes. The row asking for 0 gets 0 back for a line that -1
    // would report as 2, and 5 is refused although its line is well formed.
    int32_t style;  // asked for
    bool parses;
    // A parsed type is 1 for a file, 2 for a folder and 3 for a link; 0 goes with a failed line.
    int32_t parsedStyle, type;
    const char* name;
    // A size of -1 also occurs on lines that parse, when they state none: "+s,r," gives a file of
    // size -1. A size that is stated but unreadable, such as "big" or twenty nines, fails the
    // whole Unix line instead.
    int64_t size;
  } rows[] = {
      {"a Unix file", "-rw-r--r--   1 ftp  ftp     5242880 Dec 11 16:20 big.bin\r\n", -1, true, 2, 1, "big.bin",
       5242880},
      {"a Unix folder whose name has a blank", "drwxr-xr-x 2 ftp ftp 4096 Jan  1  2024 with blank\r\n", -1, true, 2,
       2, "with blank", 4096},
      {"a Unix link: the name before the arrow", "lrwxrwxrwx 1 u g 7 Jan 1 2024 latest  \t-> v1.2\r\n", -1, true, 2,
       3, "latest", 7},
      {"a Unix file keeps its arrow", "-rw-r--r-- 1 u g 7 Jan 1 2024 a->b\r\n", -1, true, 2, 1, "a->b", 7},
      {"Unix after a total line", "-rw-r--r-- 1 u g 0 Jan 1 2024 empty\r\n", 0, true, 0, 1, "empty", 0},
      {"a Unix line with tabs", "-rw-r--r--\t1\tu\tg\t12\tJan\t1\t2024\tt.txt\r\n", -1, true, 2, 1, "t.txt", 12},
      {"a Unix line without a name", "-rw-r--r-- 1 u g 12 Jan 1 2024 \r\n", -1, false, -1, 0, "", -1},
      {"a Unix line of an unknown type", "crw-r--r-- 1 u g 12 Jan 1 2024 dev\r\n", -1, false, -1, 0, "", -1},
      {"a Unix size that is no number", "-rw-r--r-- 1 u g big Jan 1 2024 x\r\n", -1, false, -1, 0, "", -1},
      {"a size beyond 64 bits", "-rw-r--r-- 1 u g 99999999999999999999 Jan 1 2024 x\r\n", -1, false, -1, 0, "",
       -1},
      {"a DOS file", "12-11-26  04:20PM            1024 report.doc\r\n", -1, true, 1, 1, "report.doc", 1024},
      {"a DOS folder in any case", "12-11-26  04:20PM       <dir>          My Folder\r\n", -1, true, 1, 2,
       "My Folder", -1},
      {"a DOS line that ends early", "12-11-26  04:20PM\r\n", -1, false, -1, 0, "", -1},
      {"an EPLF file", "+i8388621.29609,m824255902,r,s612,\tREADME\r\n", -1, true, 3, 1, "README", 612},
      {"an EPLF folder", "+i8388621.44468,m839956783,/,\tpub\r\n", -1, true, 3, 2, "pub", -1},
      {"an EPLF size fact without a number", "+s,r,\tfile\r\n", -1, true, 3, 1, "file", -1},
      {"an EPLF line without a tab", "+s12,r, file\r\n", -1, false, -1, 0, "", -1},
      {"an EPLF line with an empty name", "+s12,r,\t\r\n", -1, false, -1, 0, "", -1},
      {"a bracketed file", "- [RWCEAFMS] owner  2048 2024-01-01 notes.txt\r\n", -1, true, 4, 1, "notes.txt", 2048},
      {"a bracketed folder", "d [RWCEAFMS] owner  512 2024-01-01 sub\r\n", -1, true, 4, 2, "sub", 512},
      {"a bracketed line too short for its attributes", "d [RW\r\n", -1, false, -1, 0, "", -1},
      {"no CR at all", "-rw-r--r-- 1 u g 1 Jan 1 2024 x", -1, false, -1, 0, "", -1},
      {"a style above 4", "-rw-r--r-- 1 u g 1 Jan 1 2024 x\r\n", 5, false, -1, 0, "", -1},
      {"an empty line", "\r\n", -1, false, -1, 0, "", -1},
      // A name runs to the CR that ends the line, whatever it holds, so
      // that the listing sees the whole of it and not a piece.
      {"a Unix name holding a CR comes whole", "-rw-r--r-- 1 u g 1 Jan 1 2024 a\rb\r\n", -1, true, 2, 1, "a\rb",
       1},
      {"a Unix name holding an LF comes whole", "-rw-r--r-- 1 u g 1 Jan 1 2024 a\nb\r\n", -1, true, 2, 1, "a\nb",
       1},
      {"a link's name before the arrow keeps its CR", "lrwxrwxrwx 1 u g 1 Jan 1 2024 a\rb -> c\r\n", -1, true, 2, 3,
       "a\rb", 1},
      {"a DOS name holding a CR comes whole", "12-11-26  04:20PM     5 x\ry\r\n", -1, true, 1, 1, "x\ry", 5},
      {"an EPLF name holding a CR comes whole", "+s3,\tn\rm\r\n", -1, true, 3, 1, "n\rm", 3},
      {"a bracketed name holding a CR comes whole", "- [RWCEAFMS] owner  2 2024-01-01 p\rq\r\n", -1, true, 4, 1,
       "p\rq", 2},
      {"a CR inside the fields still fails", "-rw-r--r-- 1 u\rg g 1 Jan 1 2024 a\r\n", -1, false, -1, 0, "", -1},
  };
  for (const Row& row : rows) {
    // A new entry for each row keeps the fields of one line from satisfying the checks of the
    // next.
    FTPListEntry entry;
    // A wrong verdict ends the test here, because the four fields below only mean something once
    // it is right. Those use EXPECT, so one run shows every field that differs.
    ASSERT_EQ(row.parses, ParseListLine(row.line, entry, row.style)) << row.why;
    EXPECT_EQ(row.parsedStyle, entry.style) << row.why;
    EXPECT_EQ(row.type, entry.type) << row.why;
    EXPECT_EQ(row.name, entry.name) << row.why;
    EXPECT_EQ(row.size, entry.size) << row.why;
  }
}

}  // namespace
