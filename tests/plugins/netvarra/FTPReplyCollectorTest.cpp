// Control-connection lines into replies: multi-line replies and the lines
// that must not end them, lines outside replies, the size limits a server
// cannot push past, the 257 directory name and the unexpected-reply error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/runtime/Error.h"
#include "plugins/netvarra/ftp/FTPError.h"
#include "plugins/netvarra/ftp/FTPReplyCode.h"
#include "plugins/netvarra/ftp/FTPReplyCollector.h"

namespace {

// Feeds FTPReplyCollector one line at a time and checks the replies, leftover lines and errors
// that result. AddLine builds replies up, TakeReply hands out finished ones until it returns
// false, and OtherLines keeps what belonged to no reply. AllReplies empties the queue, so a later
// call sees only newer replies, and AddLineError turns a thrown error into text. The last test
// reads single replies through ParseQuotedDirectory, GetReplyCode and CFTPError.
std::vector<std::string> AllReplies(FTPReplyCollector& collector) {
  std::vector<std::string> replies;
  std::string reply;
  while (collector.TakeReply(reply)) replies.push_back(reply);
  return replies;
}

// The error text AddLine throws, or "" when it does not.
std::string AddLineError(FTPReplyCollector& collector, const std::string& line) {
  try {
    collector.AddLine(line);
    return "";
  } catch (CError* error) {
    // The text is copied out first, since DisposeError gives up the object it comes from.
    std::string text = error->GetText().c_str();
    DisposeError(error);
    return text;
  }
}

TEST(FTPReplyCollectorTest, MultiLineRepliesAndOtherLines) {
  FTPReplyCollector collector;
  // "230-" opens a reply that only "230" followed by a blank ends. "2301 not the end" starts with
  // the same digits but has no blank in fourth place, so it stays inside.
  for (const char* line : {"220 ready", "xx", "no code here", "230-Welcome", "230-still inside", "2301 not the end",
                           "230 done", "331 next"})
    collector.AddLine(line);
  EXPECT_EQ((std::vector<std::string>{"220 ready", "230-Welcome\n230-still inside\n2301 not the end\n230 done",
                                      "331 next"}),
            AllReplies(collector));
  EXPECT_EQ((std::deque<std::string>{"xx", "no code here"}), collector.OtherLines());

  // Opens a reply that never gets its last line. DropReplies has to forget this half as well as
  // the finished ones.
  collector.AddLine("150-part");
  collector.DropReplies();
  collector.AddLine("226 after a dropped reply");
  EXPECT_EQ(std::vector<std::string>{"226 after a dropped reply"}, AllReplies(collector))
      << "a reply cut off by a new command does not swallow the next one";
}

TEST(FTPReplyCollectorTest, BoundedInput) {
  const std::string unexpectedStart = "Unexpected FTP reply (";
  FTPReplyCollector collector;
  // One character over the limit, and the error text quotes only the first 100.
  const std::string longLine(FTPReplyCollector::kMaxLineLength + 1, 'a');
  EXPECT_EQ(unexpectedStart + std::string(100, 'a') + ")", AddLineError(collector, longLine))
      << "an overlong line shows its first 100 characters";

  collector.AddLine("230-start");
  std::string error;
  // Each line fits the line limit, so only a bound on the whole reply can stop them, and it has to
  // do so within 40 lines.
  for (int i = 0; i < 40 && error.empty(); ++i)
    error = AddLineError(collector, std::string(FTPReplyCollector::kMaxLineLength - 10, 'b'));
  EXPECT_EQ(0u, error.find(unexpectedStart + "230-start\nbbb")) << error.substr(0, 40);
  // The opening text, 100 characters of the reply and the closing bracket.
  EXPECT_EQ(unexpectedStart.size() + 100 + 1, error.size());

  FTPReplyCollector others;
  for (int i = 0; i < 1000; ++i) others.AddLine("noise " + std::to_string(i));
  EXPECT_EQ(FTPReplyCollector::kMaxOtherLines, others.OtherLines().size());
  EXPECT_EQ("noise 999", others.OtherLines().back()) << "the latest lines are kept";

  FTPReplyCollector unread;
  // Fills the queue exactly to its bound, which must not throw; the next reply is the one too
  // many.
  for (size_t i = 0; i < FTPReplyCollector::kMaxWaitingReplies; ++i) unread.AddLine("200 ok " + std::to_string(i));
  EXPECT_EQ(unexpectedStart + "200 spam)", AddLineError(unread, "200 spam"))
      << "replies nobody asked for are held only up to a bound";
}

// A doubled quote inside the name does not end it and is kept doubled, as the second row shows.
TEST(FTPReplyCollectorTest, QuotedDirectoryAndReplyCodes) {
  struct Row {
    const char* reply;
    bool parses;
    const char* name;
  } rows[] = {
      {"257 \"/home/alice\" is current", true, "/home/alice"},
      {"257  \t\"/a \"\"b\"\" c\" x", true, "/a \"\"b\"\" c"},
      {"257 \"\"", true, ""},
      {"257 /no/quotes", false, ""},
      {"257 \"unterminated", false, ""},
      {"257", false, ""},
  };
  for (const Row& row : rows) {
    std::string name;
    EXPECT_EQ(row.parses, ParseQuotedDirectory(row.reply, name)) << row.reply;
    if (row.parses) {
      EXPECT_EQ(row.name, name) << row.reply;
    }
  }
  EXPECT_EQ(230, GetReplyCode("230 ok"));
  // Three digits are a code even when they are zeros; -1 means that there is none.
  EXPECT_EQ(0, GetReplyCode("000"));
  EXPECT_EQ(-1, GetReplyCode("23"));
  EXPECT_EQ(-1, GetReplyCode("2a0 x"));
  EXPECT_EQ(-1, GetReplyCode(nullptr));

  CFTPError error(331, "331 Password required");
  EXPECT_STREQ("FTP error", error.GetCaption().c_str());
  EXPECT_STREQ("Unexpected FTP reply (331 Password required)", error.GetText().c_str());
  EXPECT_EQ(331, error.GetCode());
  // A third argument replaces the text otherwise built around the reply.
  CFTPError parse(257, "257 x", "Error parsing reply.");
  EXPECT_STREQ("Error parsing reply.", parse.GetText().c_str());
}

}  // namespace
