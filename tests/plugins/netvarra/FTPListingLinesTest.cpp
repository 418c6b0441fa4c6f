// A LIST answer cut into lines and entries: whatever the block sizes the
// bytes arrive in, the same entries come out; a line too long to keep is
// dropped whole and the lines around it survive; the first line fixes the
// style of the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/netvarra/ftp/FTPListingEntries.h"
#include "plugins/netvarra/ftp/FTPListingLines.h"

namespace {

// Sends whole LIST answers through an FTPListingLines splitter and an FTPListingEntries filter and
// compares the entries that come out. ListingEntriesInBlocks cuts a listing into blocks for Feed,
// whose callback passes each line to HandleLine, and ends with Finish for a last line that has no
// CR LF. ListedEntry keeps only name and type, and its defaulted equality lets whole vectors be
// compared.
struct ListedEntry {
  std::string name;
  int type;
  bool operator==(const ListedEntry&) const = default;
};

// The entries of `listing` fed in blocks of `block` bytes (0: one block);
// `maxPending` gets the most bytes the splitter held at once.
std::vector<ListedEntry> ListingEntriesInBlocks(const std::string& listing, size_t block, DWORD typeMask,
                                                size_t* maxPending = nullptr) {
  FTPListingLines lines;
  // One object serves the whole listing, since it carries the style found on the first line to the
  // later ones. A mask of 1 lets files and links through, 2 folders, and 3 both.
  FTPListingEntries entries(typeMask);
  std::vector<ListedEntry> out;
  const auto onLine = [&](std::string_view line) {
    FTPListEntry entry;
    // HandleLine returns false for a line that gives no entry: a total line, a dot folder, a type
    // outside the mask or a line that does not parse.
    if (entries.HandleLine(line, entry)) out.push_back({entry.name, entry.type});
  };
  // For block 0 the step is one more than the size, so the loop runs once and hands over
  // everything. An empty listing skips the loop and only reaches Finish.
  const size_t step = block ? block : listing.size() + 1;
  for (size_t at = 0; at < listing.size(); at += step) {
    // The last block is clipped: 10 bytes in blocks of 7 arrive as 7 and then 3.
    lines.Feed(listing.data() + at, std::min(step, listing.size() - at), onLine);
    // Sampled after Feed returns, so this is what the splitter carries from one block to the next.
    if (maxPending) *maxPending = std::max(*maxPending, lines.PendingBytes());
  }
  // Has to follow the last Feed. Without it the DOS row that ends in "last.txt" would lose that
  // entry.
  lines.Finish(onLine);
  return out;
}

TEST(FTPListingLinesTest, ListingsOfEveryStyleGiveTheirEntriesWhateverTheBlocks) {
  struct Row {
    const char* why;
    std::string listing;
    DWORD typeMask;
    std::vector<ListedEntry> expected;
  } rows[] = {
      {"Unix after a total line, with a link, the server's dot folders left out",
       "total 12\r\n"
       "drwxr-xr-x 2 ftp ftp 4096 Jan  1  2024 .\r\n"
       "drwxr-xr-x 2 ftp ftp 4096 Jan  1  2024 ..\r\n"
       "-rw-r--r-- 1 ftp ftp   10 Jan  1  2024 with blank.txt\r\n"
       "lrwxrwxrwx 1 ftp ftp    7 Jan  1  2024 latest -> v1.2\r\n"
       "drwxr-xr-x 2 ftp ftp 4096 Jan  1  2024 sub\r\n",
       3,
       {{"with blank.txt", 1}, {"latest", 3}, {"sub", 2}}},
      {"only files: a link still counts",
       "total 1\r\n-rw-r--r-- 1 u g 1 Jan 1 2024 a\r\nlrwxrwxrwx 1 u g 1 Jan 1 2024 l -> a\r\n"
       "drwxr-xr-x 2 u g 1 Jan 1 2024 d\r\n",
       1,
       {{"a", 1}, {"l", 3}}},
      {"only folders", "-rw-r--r-- 1 u g 1 Jan 1 2024 a\r\ndrwxr-xr-x 2 u g 1 Jan 1 2024 d\r\n", 2, {{"d", 2}}},
      {"DOS with <DIR>, the last line without CR LF",
       "12-11-26  04:20PM       <DIR>          My Folder\r\n"
       "12-11-26  04:21PM                 1024 report.doc\r\n"
       "12-11-26  04:22PM                    7 last.txt",
       3,
       {{"My Folder", 2}, {"report.doc", 1}, {"last.txt", 1}}},
      {"EPLF", "+i1.2,m3,/,\tpub\r\n+i4.5,m6,r,s612,\tREADME\r\n", 3, {{"pub", 2}, {"README", 1}}},
      {"bracketed attributes", "d [RWCEAFMS] owner 512 2024-01-01 sub\r\n- [R----F--] owner 2048 2024-01-01 n.txt\r\n",
       3, {{"sub", 2}, {"n.txt", 1}}},
      {"a DOS first line fixes DOS: a Unix line after it yields nothing",
       "12-11-26  04:20PM 5 a.txt\r\n-rw-r--r-- 1 u g 1 Jan 1 2024 b\r\n", 3, {{"a.txt", 1}}},
      {"a first line that does not parse leaves each line its own style",
       "garbage\r\n12-11-26  04:20PM 5 a.txt\r\n+s1,\tb\r\n", 3, {{"a.txt", 1}, {"b", 1}}},
      {"a lone LF or CR does not end a line: the names that hold one are left out",
       "+s1,\ta\nb\r\n+s2,\tc\rd\r\n+s3,\te\r\n", 3, {{"e", 1}}},
      {"an empty listing", "", 3, {}},
  };
  for (const Row& row : rows) {
    // Blocks of 1 put the CR and the LF of every line ending into separate Feed calls, while
    // blocks of 64 can hold the end of one line and the start of the next.
    for (size_t block : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}}) {
      EXPECT_EQ(row.expected, ListingEntriesInBlocks(row.listing, block, row.typeMask))
          << row.why << ", blocks of " << block;
    }
  }
}

TEST(FTPListingLinesTest, ALineTooLongToKeepIsDroppedWholeAndTheOthersStay) {
  // 102400 characters, which must exceed kMaxLineBytes for the second line to be the one dropped.
  const std::string longName(100 * 1024, 'x');
  const std::string listing = "12-11-26  04:20PM       <DIR>          first\r\n"
                              "12-11-26  04:20PM                   12 " + longName + "\r\n"
                              "12-11-26  04:20PM                   13 after.txt\r\n"
                              "12-11-26  04:20PM                   14 last.txt";
  for (size_t block : {size_t{0}, size_t{1000}, size_t{4096}, size_t{65536}}) {
    size_t maxPending = 0;
    // The dropped line sits between two that stay, and the last has no CR LF, so Finish is also
    // tried after a drop.
    const std::vector<ListedEntry> expected{{"first", 2}, {"after.txt", 1}, {"last.txt", 1}};
    EXPECT_EQ(expected, ListingEntriesInBlocks(listing, block, 3, &maxPending)) << "blocks of " << block;
    EXPECT_LE(maxPending, FTPListingLines::kMaxLineBytes) << "blocks of " << block;
  }
  // A line of exactly the bound, its CR LF included, is still kept.
  const std::string fits = "+s1,\t" + std::string(FTPListingLines::kMaxLineBytes - 7, 'y') + "\r\n";
  // "+s1," and the tab are 5 bytes and CR LF is 2, so a name of kMaxLineBytes - 7 fills the bound
  // exactly. The check guards that sum if the prefix is edited.
  ASSERT_EQ(FTPListingLines::kMaxLineBytes, fits.size());
  EXPECT_EQ(1u, ListingEntriesInBlocks(fits, 1000, 3).size());
  // One more character makes the line kMaxLineBytes + 1 long, and it must yield nothing.
  EXPECT_EQ(0u, ListingEntriesInBlocks("+s1,\t" + std::string(FTPListingLines::kMaxLineBytes - 6, 'y') + "\r\n", 1000, 3)
                    .size());
}

}  // namespace
