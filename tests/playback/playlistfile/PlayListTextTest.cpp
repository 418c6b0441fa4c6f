// The M3U and PLS readers: how each file text becomes a URL on a drive
// playlist, a local one and a network one, the PLS section rules, UTF-16
// texts refused, and the fixtures a Linux player writes read through
// twltool.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/runtime/Error.h"
#include "playback/playlist/PlayListText.h"
#include "playback/playlist/PlayListTextReader.h"
#include "support/RecordingLogFront.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

// Playlist texts go through two readers, the whole-text ParseM3U and ParsePLS and the piecewise
// PlayListTextReader, and their results are compared as plain lists of URL strings. ListArriving
// turns a thrown CError into a last "error ..." string, so a refusal compares like any other row
// of a table. Rows are fed in several piece sizes, since the result must not depend on where the
// text is cut. The last tests write files into a temporary folder, run twltool on them and check
// its exit code and output.
std::vector<std::string> Urls(const std::vector<PlayListTextEntry>& entries) {
  std::vector<std::string> urls;
  for (const auto& entry : entries) urls.push_back(entry.url);
  return urls;
}

// True only for a CError with exactly the playlist message; a text that parses, or one that fails
// with another CError text, gives false.
bool IsRefused(const std::string& text) {
  try {
    ParsePLS(text, PlayListTextBase::FromUrl("file:///lists/a.pls"));
  } catch (CError* error) {
    const bool corrupted = std::string(error->GetText().c_str()) == "The file is not a valid playlist";
    // The error is caught by pointer, so the handler has to dispose of it, and only after its text
    // has been compared.
    DisposeError(error);
    return corrupted;
  }
  return false;
}

// What the arriving-text reader lists when fed `piece` bytes at a time;
// "error" at the end when it refused the text.
std::vector<std::string> ListArriving(std::string_view text, bool pls, size_t piece,
                                      std::vector<std::string>* titles = nullptr) {
  PlayListTextReader reader(pls ? PlayListTextReader::Format::kPLS : PlayListTextReader::Format::kM3U,
                            PlayListTextBase::FromUrl("file:///lists/a.pls"),
                            [titles](const std::string& url, const std::string& title) {
                              if (titles) titles->push_back(url + " " + title);
                            });
  std::vector<std::string> urls;
  try {
    std::string url;
    // Next is drained before more bytes are fed, so each entry is taken as soon as the reader can
    // give it. Once the text is used up, Finish is called and Next is asked again for what was
    // still held back. The loop ends only through HasEnded or a thrown error.
    while (!reader.HasEnded()) {
      if (reader.Next(url)) {
        urls.push_back(url);
      } else if (text.empty()) {
        // A last line without a line end, such as "last.ogg", can only be known to be complete
        // here.
        reader.Finish();
      } else {
        reader.Feed(text.substr(0, piece));
        // substr shortens an overlong count by itself, but remove_prefix does not: removing 999
        // bytes from a shorter view is undefined, hence the min.
        text.remove_prefix(std::min(piece, text.size()));
      }
    }
  } catch (CError* error) {
    // URLs listed before the failure stay in front of the error: the row with two counts expects
    // a.mp3 and then the refusal.
    urls.push_back(std::string("error ") + error->GetText().c_str());
    DisposeError(error);
  }
  return urls;
}

// The piecewise PLS listing goes up from File1 and needs the count: with File1, File3 and a count
// of 3 it stops at the missing File2 and gives only a.mp3. A section without a count lists nothing
// here, where ParsePLS refuses it, and a count under a later section does not help.
TEST(PlayListText, ArrivingTextIsListedInNumberOrderAndResolved) {
  using Urls = std::vector<std::string>;
  const struct {
    const char* behaviour;
    const char* text;
    bool pls;
    Urls urls;
  } rows[] = {
      {"a later File1 comes first",
       "[playlist]\r\nFile2=b.mp3\r\nNumberOfEntries=2\r\nFile1=a.mp3\r\n",
       true,
       {"file:///lists/a.mp3", "file:///lists/b.mp3"}},
      {"the count bounds the listing",
       "[PlayList]\nNumberOfEntries=1\nFile1=a.mp3\nFile2=b.mp3\n",
       true,
       {"file:///lists/a.mp3"}},
      {"a missing number ends it",
       "[PLAYLIST]\nFile1=a.mp3\nFile3=c.mp3\nNumberOfEntries=3\n",
       true,
       {"file:///lists/a.mp3"}},
      {"two counts are an error",
       "[playlist]\nNumberOfEntries=2\nFile1=a.mp3\nNumberOfEntries=2\nFile2=b.mp3\n",
       true,
       {"file:///lists/a.mp3", "error The file is not a valid playlist"}},
      {"no count lists nothing", "[playlist]\nFile1=a.mp3\n", true, {}},
      {"another section ends it", "[playlist]\nFile1=a.mp3\n[x]\nNumberOfEntries=1\n", true, {}},
      {"a plain text is M3U", "# c\n/abs/a.mp3\nsub\\b.ogg", true, {"file:///abs/a.mp3", "file:///lists/sub/b.ogg"}},
      {"M3U with a byte-order mark and Latin-1",
       "\xEF\xBB\xBF#EXTM3U\r\n  D\xe9j\xe0.mp3  \r\n\r\nlast.ogg",
       false,
       {"file:///lists/D\xc3\xa9j\xc3\xa0.mp3", "file:///lists/last.ogg"}},
  };
  // Single bytes split the byte-order mark, the line ends and the keys at each possible place; 999
  // is longer than any row, so the text arrives at once.
  for (const auto& row : rows)
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{999}})
      EXPECT_EQ(ListArriving(row.text, row.pls, piece), row.urls) << row.behaviour << ", pieces of " << piece;

  std::vector<std::string> titles;
  // Title1 arrives before File1, so the reader has to hold the title until the entry with the same
  // number is made.
  ListArriving("[playlist]\nTitle1=One\nNumberOfEntries=1\nFile1=sub/a.mp3\n", true, 3, &titles);
  EXPECT_EQ(titles, (std::vector<std::string>{"file:///lists/sub/a.mp3 One"})) << "recorded under the resolved URL";
}

TEST(PlayListText, FileTextsResolveAgainstThePlayListsPlace) {
  const struct {
    const char* behaviour;
    const char* playlist;
    const char* text;
    const char* url;
  } rows[] = {
      {"a drive playlist's relative line", "file://D:/Lists/a.m3u", "song.mp3", "file://D:/Lists/song.mp3"},
      {"a drive playlist's root line", "file://D:/Lists/a.m3u", "\\Other\\b.mp3", "file://D:\\Other\\b.mp3"},
      {"a drive path", "file://D:/Lists/a.m3u", "E:\\c.mp3", "file://E:\\c.mp3"},
      {"a network URL stands", "file://D:/Lists/a.m3u", "http://host/s.mp3", "http://host/s.mp3"},
      {"a local absolute path", "file:///home/u/a.m3u", "/abs/b.ogg", "file:///abs/b.ogg"},
      {"a local backslash path", "file:///home/u/a.m3u", "\\abs\\b.ogg", "file:///abs/b.ogg"},
      {"a local relative path, backslashes as slashes", "file:///home/u/a.m3u", "sub\\c.ogg",
       "file:///home/u/sub/c.ogg"},
      {"another program's escaped file URL", "file:///home/u/a.m3u", "file:///home/u/Caf%C3%A9.flac",
       "file:///home/u/Caf\xc3\xa9.flac"},
      {"an escaped NUL stays", "file:///home/u/a.m3u", "file:///x%00y", "file:///x%00y"},
      {"a network playlist's root line goes on its folder", "http://host/lists/a.m3u", "\\b.mp3",
       "http://host/lists/\\b.mp3"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(ResolvePlayListText(row.text, PlayListTextBase::FromUrl(row.playlist)), row.url) << row.behaviour;
}

TEST(PlayListText, M3ULinesSkipCommentsBlanksAndReadLatin1) {
  // Blanks around a line are dropped before the comment mark is looked for, so the indented
  // #EXTINF is still skipped. A lone \r ends a line too, and the last line needs no end. The bytes
  // E9 and E0 are not valid UTF-8 here and are read as Latin-1, giving C3 A9 and C3 A0.
  const std::string text =
      "\xEF\xBB\xBF#EXTM3U\r\n  #EXTINF:215,Artist - Title\r\n  song.mp3  \r\n\r\n\tD\xe9j\xe0 vu.mp3\rlast.ogg";
  EXPECT_EQ(
      Urls(ParseM3U(text, PlayListTextBase::FromUrl("file:///m/a.m3u"))),
      (std::vector<std::string>{"file:///m/song.mp3", "file:///m/D\xc3\xa9j\xc3\xa0 vu.mp3", "file:///m/last.ogg"}));
  // An empty M3U is a valid list without entries, not a refusal.
  EXPECT_TRUE(ParseM3U("", PlayListTextBase::FromUrl("file:///m/a.m3u")).empty());
}

TEST(PlayListText, PlsSectionsFollowTheirNumbers) {
  const PlayListTextBase base = PlayListTextBase::FromUrl("file:///lists/a.pls");
  // ParsePLS needs a count but is not bounded by it: the text says 1 and three entries come out,
  // sorted by number. File0, File100001, File1x and the File4 under [other] give none, and the
  // blanks around the equals sign of Title2 do not reach the title.
  const std::vector<PlayListTextEntry> entries = ParsePLS(
      "[playlist]\nNumberOfEntries=1\nFile2=b.mp3\nTitle2 = Bee\nFile1=a.mp3\nFile0=zero.mp3\nFile100001=x.mp3\n"
      "File3=c.mp3\nFile1x=no.mp3\n[other]\nFile4=d.mp3\n",
      base);
  EXPECT_EQ(Urls(entries),
            (std::vector<std::string>{"file:///lists/a.mp3", "file:///lists/b.mp3", "file:///lists/c.mp3"}));
  EXPECT_EQ(entries[1].title, "Bee");
  EXPECT_EQ(Urls(ParsePLS("# note\nplain.mp3\nnext.mp3\n", base)),
            (std::vector<std::string>{"file:///lists/plain.mp3", "file:///lists/next.mp3"}))
      << "an unsectioned text is M3U";
  // Once a [Playlist] section is there, a missing or non-numeric count refuses the whole text,
  // even though File1 is readable. Texts with neither a playlist section nor an entry line are
  // refused as well, unlike an empty M3U.
  EXPECT_TRUE(IsRefused("[Playlist]\nFile1=a.mp3\n")) << "no NumberOfEntries";
  EXPECT_TRUE(IsRefused("[Playlist]\nNumberOfEntries=two\nFile1=a.mp3\n"));
  EXPECT_TRUE(IsRefused("[Playlist]"));
  EXPECT_TRUE(IsRefused("[Playlist]\n"));
  EXPECT_TRUE(IsRefused("\n# only comments\n"));
  EXPECT_TRUE(IsRefused("[other]\nNumberOfEntries=1\n"));
}

// A file text is read up to its first NUL; one with nothing before it
// gives no entry (an entry without a URL would make the saved list
// unreadable), in both readers and both formats.
TEST(PlayListText, TextsWithoutAUrlBeforeTheirNulGiveNoEntry) {
  using namespace std::string_literals;
  using UrlList = std::vector<std::string>;
  // The texts are std::string made from s literals, because a const char* would end at the first
  // NUL and lose the bytes these rows are about. In the PLS row File1 and File3 have nothing
  // before their NUL, yet File2 is listed: an empty value is passed over, while a missing number
  // would end the piecewise listing.
  const struct {
    const char* behaviour;
    std::string text;
    bool pls;
    UrlList urls;
  } rows[] = {
      {"a NUL before a scheme", "\0http://h/x.mp3\na.mp3\n"s, false, {"file:///lists/a.mp3"}},
      {"a NUL before a drive-like scheme", "\0a:/x\nb.mp3"s, false, {"file:///lists/b.mp3"}},
      {"a NUL before a relative file", "\0x.mp3\n"s, false, {}},
      {"blanks and a NUL", " \t\0/abs/x.mp3\r\n"s, false, {}},
      {"a NUL before a comment mark", "\0#EXTINF:1,x\n"s, false, {}},
      {"the text before a NUL stays", "/abs/a.mp3 \0junk\n"s, false, {"file:///abs/a.mp3"}},
      {"an unsectioned PLS", "\0http://h/x.mp3\nc.mp3\n"s, true, {"file:///lists/c.mp3"}},
      {"a PLS file text",
       "[playlist]\nNumberOfEntries=3\nFile1=\0http://h/x.mp3\nFile2=b.mp3\nFile3=\0a:/x\n"s,
       true,
       {"file:///lists/b.mp3"}},
  };
  const PlayListTextBase base = PlayListTextBase::FromUrl("file:///lists/a.pls");
  for (const auto& row : rows) {
    EXPECT_EQ(Urls(row.pls ? ParsePLS(row.text, base) : ParseM3U(row.text, base)), row.urls) << row.behaviour;
    for (const size_t piece : {size_t{1}, size_t{5}, size_t{999}})
      EXPECT_EQ(ListArriving(row.text, row.pls, piece), row.urls) << row.behaviour << ", pieces of " << piece;
  }

  std::vector<std::string> titles;
  // The title is already stored when File1 turns out empty, so this shows that the callback is
  // tied to a made entry and not to the title line.
  ListArriving("[playlist]\nNumberOfEntries=1\nTitle1=One\nFile1=\0x.mp3\n"s, true, 4, &titles);
  EXPECT_TRUE(titles.empty()) << "no title for an entry that is not made";
}

// `text` (ASCII) as UTF-16 in either byte order, with or without the
// byte-order mark.
std::string Utf16(std::string_view text, bool bigEndian, bool mark) {
  std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
  // An ASCII character becomes a pair with a zero high byte: 'a' gives 61 00 in little-endian and
  // 00 61 in big-endian order.
  for (char c : text) {
    out += bigEndian ? '\0' : c;
    out += bigEndian ? c : '\0';
  }
  return out;
}

// A text in UTF-16 would give entries of garbage: both readers refuse it,
// in both formats, whether it has a byte-order mark or not. A UTF-8 mark,
// a first line that merely starts with a NUL, and a single-byte first line
// are no UTF-16.
TEST(PlayListText, Utf16TextsAreRefusedAndOtherTextsStayRead) {
  using namespace std::string_literals;
  using UrlList = std::vector<std::string>;
  const std::string refused = "error The file is not a valid playlist";
  const std::string m3u = "#EXTM3U\r\na.mp3\r\n", pls = "[playlist]\r\nNumberOfEntries=1\r\nFile1=a.mp3\r\n";
  const std::string kLittle = "little-endian", kBig = "big-endian";
  const struct {
    const char* behaviour;
    std::string text;
    bool pls;
    UrlList urls;
    std::string logged;  // the byte order the log names; empty: no log
  } rows[] = {
      {"an M3U, little-endian with its mark", Utf16(m3u, false, true), false, {refused}, kLittle},
      {"an M3U, big-endian with its mark", Utf16(m3u, true, true), false, {refused}, kBig},
      {"an M3U, little-endian without a mark", Utf16(m3u, false, false), false, {refused}, kLittle},
      {"an M3U, big-endian without a mark", Utf16(m3u, true, false), false, {refused}, kBig},
      {"a mark alone", "\xFF\xFE"s, false, {refused}, kLittle},
      {"a PLS, little-endian with its mark", Utf16(pls, false, true), true, {refused}, kLittle},
      {"a PLS, big-endian without a mark", Utf16(pls, true, false), true, {refused}, kBig},
      {"a one-line M3U without a mark or line end", Utf16("a.mp3", false, false), false, {refused}, kLittle},
      {"a UTF-8 mark is passed over", "\xEF\xBB\xBF" + m3u, false, {"file:///lists/a.mp3"}, ""},
      {"a first line starting with a NUL is dropped", "\0x.mp3\r\nb.mp3\r\n"s, false, {"file:///lists/b.mp3"}, ""},
      {"a first line of one NUL is dropped", "\0\nb.mp3\n"s, false, {"file:///lists/b.mp3"}, ""},
      {"a first line of NULs only is dropped", "\0\0\0\0\nb.mp3\n"s, false, {"file:///lists/b.mp3"}, ""},
      {"only the first line tells", "a.mp3\n"s + Utf16("b.mp3", false, false), false,
       {"file:///lists/a.mp3", "file:///lists/b"}, ""},
  };
  const PlayListTextBase base = PlayListTextBase::FromUrl("file:///lists/a.pls");
  for (const auto& row : rows) {
    // Made anew for each row, so that the count of log lines below covers this row's four reads
    // only.
    const twltest::RecordingLogFront log;
    UrlList whole;
    // The whole-text readers throw where ListArriving reports, so the error is put into the same
    // form here and one expected list serves both.
    try {
      whole = Urls(row.pls ? ParsePLS(row.text, base) : ParseM3U(row.text, base));
    } catch (CError* error) {
      whole.push_back(std::string("error ") + error->GetText().c_str());
      DisposeError(error);
    }
    EXPECT_EQ(whole, row.urls) << row.behaviour;
    for (const size_t piece : {size_t{1}, size_t{5}, size_t{999}})
      EXPECT_EQ(ListArriving(row.text, row.pls, piece), row.urls) << row.behaviour << ", pieces of " << piece;
    // One line for each of the four refusals (the whole text, three
    // arrivals), naming the byte order.
    const auto entries = log.Entries();
    if (row.logged.empty()) {
      EXPECT_TRUE(entries.empty()) << row.behaviour;
      continue;
    }
    ASSERT_EQ(entries.size(), 4u) << row.behaviour;
    for (const auto& entry : entries)
      EXPECT_EQ(entry.text, "The playlist is UTF-16 text (" + row.logged + "), which is not read.\n") << row.behaviour;
  }
}

TEST(TwltoolPlayListText, ListsALinuxPlayerWroteReadWithTheirTitles) {
  const std::string dir = twltest::MakeTempDir("lists");
  // The upper-case extension still selects M3U. One file mixes encodings: the UTF-8 line keeps its
  // bytes while the Latin-1 line is converted, so the choice is made per line.
  twltest::WriteFile(dir + "/list.M3U",
                     "#EXTM3U\r\n#EXTINF:215,Artist - Title\r\n../Music/a.mp3\r\n/abs/b.ogg\r\nCaf\xc3\xa9.flac\r\n"
                     "D\xe9j\xe0 vu.mp3\r\n\r\n");
  twltest::WriteFile(dir + "/list.pls",
                     "[playlist]\r\nFile1=a.mp3\r\nTitle1=One\r\nLength1=10\r\nFile2=file:///x/Caf%C3%A9.flac\r\n"
                     "Title2=Two\r\nLength2=20\r\nFile3=/abs/c.ogg\r\nTitle3=Three\r\nLength3=-1\r\n"
                     "NumberOfEntries=3\r\nVersion=2\r\n");
  twltest::WriteFile(dir + "/empty.m3u", "");
  const twltest::ToolRun m3u = twltest::RunTool("twltool", "playlist read '" + dir + "/list.M3U'");
  EXPECT_EQ(m3u.exitCode, 0) << m3u.err;
  // The "../Music" part is joined to the folder without being collapsed. The #EXTINF title gives
  // no title line, whereas the TitleN keys of the PLS below do.
  EXPECT_EQ(m3u.out, "text M3U 4\nfile 100 file://" + dir + "/../Music/a.mp3\nfile 100 file:///abs/b.ogg\n" +
                         "file 100 file://" + dir + "/Caf\xc3\xa9.flac\nfile 100 file://" + dir +
                         "/D\xc3\xa9j\xc3\xa0 vu.mp3\n");
  const twltest::ToolRun pls = twltest::RunTool("twltool", "playlist read '" + dir + "/list.pls'");
  EXPECT_EQ(pls.exitCode, 0) << pls.err;
  EXPECT_EQ(pls.out, "text PLS 3\nfile 100 file://" + dir + "/a.mp3\ntitle One\nfile 100 file:///x/Caf\xc3\xa9.flac\n" +
                         "title Two\nfile 100 file:///abs/c.ogg\ntitle Three\n");
  const twltest::ToolRun empty = twltest::RunTool("twltool", "playlist read '" + dir + "/empty.m3u'");
  EXPECT_EQ(empty.out, "text M3U 0\n");
}

// A list a Windows program wrote in UTF-16 is refused with the playlist
// error.
TEST(TwltoolPlayListText, Utf16ListsAreRefused) {
  const std::string dir = twltest::MakeTempDir("utf16");
  // be.pls holds M3U text on purpose of the row's encoding alone: the refusal comes from the byte
  // pairs, whatever the extension says.
  const struct {
    const char* name;
    bool bigEndian, mark;
  } rows[] = {{"le.m3u", false, true}, {"be.pls", true, true}, {"bare.m3u", false, false}};
  for (const auto& row : rows) {
    twltest::WriteFile(dir + "/" + row.name, Utf16("#EXTM3U\r\nsong.mp3\r\n", row.bigEndian, row.mark));
    const twltest::ToolRun run = twltest::RunTool("twltool", "playlist read '" + dir + "/" + row.name + "'");
    EXPECT_EQ(run.exitCode, 1) << row.name << ": " << run.out;
    // Nothing may reach stdout, not even the "text M3U" line with the count.
    EXPECT_EQ(run.out, "") << row.name;
    EXPECT_NE(run.err.find("The file is not a valid playlist"), std::string::npos) << row.name << ": " << run.err;
  }
}

TEST(TwltoolPlayListText, TenMebibytesAreReadAndOneByteMoreIsRefused) {
  const std::string dir = twltest::MakeTempDir("big");
  // The text is 10485760 bytes: the entry "a", a line end, and one long comment line of '#'. The
  // filler therefore adds size but no entries, and the count stays 1.
  std::string text(10 * 1024 * 1024, '#');
  text[0] = 'a';
  text[1] = '\n';
  twltest::WriteFile(dir + "/max.m3u", text);
  twltest::WriteFile(dir + "/over.m3u", text + "#");
  const twltest::ToolRun max = twltest::RunTool("twltool", "playlist read '" + dir + "/max.m3u'");
  EXPECT_EQ(max.exitCode, 0) << max.err;
  // rfind with position 0 can match only at the start, so this checks the first line without
  // comparing the rest.
  EXPECT_EQ(max.out.rfind("text M3U 1\n", 0), 0u) << max.out;
  const twltest::ToolRun over = twltest::RunTool("twltool", "playlist read '" + dir + "/over.m3u'");
  EXPECT_EQ(over.exitCode, 1);
  EXPECT_NE(over.err.find("The file is not a valid playlist"), std::string::npos) << over.err;
}

}  // namespace
