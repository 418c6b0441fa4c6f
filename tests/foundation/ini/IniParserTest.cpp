// Reading ini files: lines split into name and value, values handed to
// the items of their names, one message per bad line with its number, and
// files over 1 MiB refused before anything is read.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "foundation/filesystem/FileSystem.h"
#include "foundation/ini/IniData.h"
#include "foundation/ini/IniItems.h"
#include "foundation/ini/IniParser.h"
#include "foundation/runtime/Localizer.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamError.h"
#include "support/TestPaths.h"

namespace {

// Parses `content` as the file Main.ini in a folder of its own, opened
// by its file:// URL.
bool ParseFileText(const std::string& content, CIniData& data, CStr& errors) {
  const std::string path = twltest::MakeTempDir("ini") + "/Main.ini";
  twltest::WriteFile(path, content);
  CFileSystem disk;
  // The path is absolute, so the URL has three slashes. The result is false as soon as one line
  // was bad, even if other lines gave their values.
  return CIniParser().ParseFile(disk, ("file://" + path).c_str(), data, errors);
}

// A memory stream that counts its reads and may claim another length.
class ProbeStream : public CMemoryStream {
 public:
  explicit ProbeStream(const std::string& content, LONGLONG claimedLength = kOwnLength) : m_Claimed(claimedLength) {
    BYTE* block = new BYTE[content.size() ? content.size() : 1];
    std::memcpy(block, content.data(), content.size());
    Open(block, static_cast<DWORD>(content.size()), kStreamRead | kStreamSeek, 0, false);
  }
  ~ProbeStream() override { Close(); }

  // Counting before the call is passed on lets a test prove that a stream was refused by its
  // length alone.
  DWORD Read(void* buffer, DWORD size) override {
    ++reads;
    return CMemoryStream::Read(buffer, size);
  }
  LONGLONG GetLength(bool immediate, HANDLE abortEvent) override {
    return m_Claimed == kOwnLength ? CMemoryStream::GetLength(immediate, abortEvent) : m_Claimed;
  }

  // Means that the real length is to be reported. It is not -1, because tests claim -1 to play a
  // stream whose length is unknown.
  static constexpr LONGLONG kOwnLength = -2;
  int reads = 0;

 private:
  LONGLONG m_Claimed;
};

TEST(IniParser, LinesGiveTheirValuesToTheItemsOfTheirNames) {
  INT width = 0, height = 0;
  // The flag for Color starts as true although the text has no such line, so a parser that reset
  // the flags would be noticed.
  bool widthFound = false, heightFound = false, colorFound = true;
  COLORREF color = 0;
  CStr title;
  CIniData data;
  data.AddItem(new CIniIntegerItem("Width", &width, &widthFound, true));
  data.AddItem(new CIniIntegerItem("Height", &height, &heightFound, false));
  data.AddItem(new CIniColorItem("Color", &color, &colorFound));
  data.AddItem(new CIniStringItem("Title", &title));
  CStr errors;
  EXPECT_TRUE(ParseFileText(" \t Width \t=\t 12 \t\r\n"
                            "unknown = whatever it is\r\n"
                            "\r\n"
                            "TITLE=  My skin = fine \n"
                            "height=3\n"
                            "Height=4\n",
                            data, errors));
  EXPECT_STREQ(errors, "");
  EXPECT_EQ(width, 12);
  EXPECT_TRUE(widthFound);
  EXPECT_EQ(height, 4) << "the later line wins";
  EXPECT_TRUE(heightFound);
  EXPECT_STREQ(title, "My skin = fine") << "the value runs from the first '=' to the line end";
  EXPECT_TRUE(colorFound) << "the parser never clears a found flag";
  EXPECT_EQ(color, 0u);
}

TEST(IniParser, EachBadLineAddsOneMessageWithItsNumberAndParsingGoesOn) {
  INT width = 0, depth = 0;
  bool depthFound = false;
  CIniData data;
  data.AddItem(new CIniIntegerItem("Width", &width, nullptr, true));
  data.AddItem(new CIniIntegerItem("Depth", &depth, &depthFound, true));
  CStr errors;
  // CR, LF and CR LF each end one line.
  EXPECT_FALSE(ParseFileText("[Window]\r"
                             "; a comment\n"
                             "  Width  =  -x  \r\n"
                             "NoEquals\n"
                             "Empty =   \t\n"
                             "=5\n"
                             "9lives=1\n"
                             "Depth=32\n",
                             data, errors));
  EXPECT_STREQ(errors,
               "Syntax error in 'Main.ini' at line 1 ([Window])\n"
               "Syntax error in 'Main.ini' at line 2 (; a comment)\n"
               "Error in 'Main.ini' at line 3 (Width=-x): value must be an integer\n"
               "Syntax error in 'Main.ini' at line 4 (NoEquals)\n"
               "Syntax error in 'Main.ini' at line 5 (Empty =   \t)\n"
               "Syntax error in 'Main.ini' at line 6 (=5)\n"
               "Syntax error in 'Main.ini' at line 7 (9lives=1)\n");
  EXPECT_EQ(depth, 32) << "lines after bad ones are parsed";
  EXPECT_TRUE(depthFound);
}

// The line's text is the file's: whatever it holds goes into the message
// as it stands, and the message keeps all of its own parts.
TEST(IniParser, TextFromTheFileInAMessageIsNotTakenForPlaceholders) {
  // Filling in the placeholders one after another over the growing message would also replace
  // those that came in with the file's text. These lines contain such names to show that inserted
  // text is not searched again.
  struct {
    const char* behaviour;
    // A std::string because one case holds a NUL. Its length, 9, is written out there: six
    // characters for "Width=", then x, the NUL and y.
    std::string line;
    std::string message;
  } cases[] = {
      {"a value holding the description's placeholder", "Width=%ERRORDESC%",
       "Error in 'Main.ini' at line 1 (Width=%ERRORDESC%): value must be an integer\n"},
      {"a value holding the file name's and line number's", "Width=%FILENAME%:%LINENUM%",
       "Error in 'Main.ini' at line 1 (Width=%FILENAME%:%LINENUM%): value must be an integer\n"},
      {"a bad line holding the description's placeholder", "[%ERRORDESC%]",
       "Syntax error in 'Main.ini' at line 1 ([%ERRORDESC%])\n"},
      {"a NUL byte in a bad value", std::string("Width=x\0y", 9),
       std::string("Error in 'Main.ini' at line 1 (Width=x") + '\0' + "y): value must be an integer\n"},
  };
  for (const auto& c : cases) {
    INT width = 0;
    CIniData data;
    data.AddItem(new CIniIntegerItem("Width", &width, nullptr, true));
    CStr errors;
    EXPECT_FALSE(ParseFileText(c.line, data, errors)) << c.behaviour;
    // Compared by length, since a comparison of C strings would stop at the NUL and miss whatever
    // follows it.
    EXPECT_EQ(std::string(errors.c_str(), errors.GetLength()), c.message) << c.behaviour;
  }
}

// Editors on Windows start UTF-8 files with a byte order mark.
TEST(IniParser, AByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
  INT width = 0;
  bool found = false;
  CStr author;
  CIniData data;
  data.AddItem(new CIniIntegerItem("Width", &width, &found, true));
  data.AddItem(new CIniStringItem("Author", &author));
  CStr errors;
  // If the three bytes stayed, the first line would not begin with the name Width and the item
  // would not be found. In the next input the literal is split after \xBF because the A of Author
  // is a hex digit and would be read as part of the escape; the W here is not.
  EXPECT_TRUE(ParseFileText("\xEF\xBB\xBFWidth=5\r\nAuthor=J\xc3\xbcrgen\r\n", data, errors));
  EXPECT_STREQ(errors, "");
  EXPECT_TRUE(found);
  EXPECT_EQ(width, 5);
  EXPECT_STREQ(author, "J\xc3\xbcrgen");

  // A mark before text that is not UTF-8 after all: the mark still goes,
  // the text is read as Windows-1252.
  EXPECT_TRUE(ParseFileText("\xEF\xBB\xBF" "Author=J\xfcrgen\n", data, errors));
  EXPECT_STREQ(author, "J\xc3\xbcrgen");

  // Only at the start: elsewhere it is text of its line.
  EXPECT_FALSE(ParseFileText("Width=1\n\xEF\xBB\xBFWidth=2\n", data, errors));
  // Width was 5 from the first input and is now 1 from the first line. The second line counts as
  // bad because of the bytes before its name, so its 2 is not stored.
  EXPECT_EQ(width, 1);
}

TEST(IniParser, EmptyFilesAndBlankLinesAreAccepted) {
  // The last text has a name that no item asks for and no line end, and neither is an error.
  // "\n\r\n\r" mixes the three line ends with nothing between them.
  for (const char* content : {"", " \t ", "\n\r\n\r", "a=1"}) {
    CIniData data;
    CStr errors;
    EXPECT_TRUE(ParseFileText(content, data, errors)) << '"' << content << '"';
    EXPECT_STREQ(errors, "");
  }
}

TEST(IniParser, MessagesNameTheFileAfterItsLastSlashOrBackslash) {
  // The content comes from the memory stream and the URL serves for the message alone, so none of
  // these files has to exist.
  for (const char* url : {"file:///skins/Blue/Main.ini", "C:\\Skins\\Blue\\Main.ini", "Main.ini"}) {
    INT value = 0;
    CIniData data;
    // The last argument decides whether negative numbers are accepted. With false, -1 is a bad
    // value and the message asks for a non negative integer.
    data.AddItem(new CIniIntegerItem("N", &value, nullptr, false));
    ProbeStream stream("N=-1");
    CStr errors;
    EXPECT_FALSE(CIniParser().ParseStream(stream, url, data, errors));
    EXPECT_STREQ(errors, "Error in 'Main.ini' at line 1 (N=-1): value must be a non negative integer\n") << url;
  }
}

// The process's localizer answers with these texts while the object lives
// (texts added to it would stay for every later case).
class GermanIniTexts : public CTextProvider {
 public:
  GermanIniTexts() { GetLocalizer().SetProvider(this); }
  // Sets the provider back to none, not to an earlier one, so two of these objects must not be
  // alive at the same time.
  ~GermanIniTexts() override { GetLocalizer().SetProvider(nullptr); }
  const char* Lookup(const char* key, const char*) override {
    const std::string asked = key;
    if (asked == "IniError.SyntaxError") return "%LINENUM%: %LINECONTENT% (%FILENAME%)";
    if (asked == "IniError.ValueError") return "%LINENUM%: %ERRORDESC%";
    if (asked == "CIniBooleanItem.ParseError") return "ja oder nein";
    return nullptr;
  }
};

TEST(IniParser, MessagesComeFromTheLocalizer) {
  GermanIniTexts texts;
  bool flag = false;
  CIniData data;
  data.AddItem(new CIniBooleanItem("Flag", &flag));
  ProbeStream stream("?\nFlag=vielleicht");
  CStr errors;
  EXPECT_FALSE(CIniParser().ParseStream(stream, "a/b.ini", data, errors));
  // The item's own text fills %ERRORDESC%, giving "2: ja oder nein". A template may leave
  // placeholders out or change their order, and the line end after each message does not come from
  // the template.
  EXPECT_STREQ(errors, "1: ? (b.ini)\n2: ja oder nein\n");
}

TEST(IniParser, FileOverOneMebibyteIsRefusedBeforeItIsRead) {
  // "Width=5\n" takes 8 bytes, so the padding brings the file to exactly the limit, which is still
  // accepted. The blanks form a last line without content.
  const std::string exactlyOneMebibyte = "Width=5\n" + std::string(CIniParser::kMaxFileSize - 8, ' ');
  INT width = 0;
  CIniData data;
  data.AddItem(new CIniIntegerItem("Width", &width, nullptr, true));
  CStr errors;
  ProbeStream fits(exactlyOneMebibyte);
  EXPECT_TRUE(CIniParser().ParseStream(fits, "Main.ini", data, errors));
  EXPECT_EQ(width, 5);

  // One blank more than the accepted text, so size is the sole difference between the two streams.
  ProbeStream tooLarge(exactlyOneMebibyte + " ");
  try {
    CIniParser().ParseStream(tooLarge, "Main.ini", data, errors);
    ADD_FAILURE() << "a file of 1 MiB + 1 byte was parsed";
  } catch (CError* error) {
    EXPECT_STREQ(error->GetCaption(), "Ini error");
    EXPECT_STREQ(error->GetText(), "The file is not a valid ini file.");
    DisposeError(error);
  }
  // The refusal came from the reported length: not a single read was made.
  EXPECT_EQ(tooLarge.reads, 0);
}

TEST(IniParser, StreamsOfUnknownLengthAreReadUpToTheLimit) {
  INT width = 0;
  CIniData data;
  data.AddItem(new CIniIntegerItem("Width", &width, nullptr, true));
  CStr errors;
  // The stream claims length -1, so the parser cannot check the size beforehand and has to read
  // until the data ends.
  ProbeStream small("Width=7\n", -1);
  EXPECT_TRUE(CIniParser().ParseStream(small, "Main.ini", data, errors));
  EXPECT_EQ(width, 7);

  // Nothing but line ends, which would parse without error, so the exception can only be about the
  // amount read.
  ProbeStream endless(std::string(CIniParser::kMaxFileSize + 1, '\n'), -1);
  try {
    CIniParser().ParseStream(endless, "Main.ini", data, errors);
    ADD_FAILURE() << "more than 1 MiB was parsed";
  } catch (CError* error) {
    EXPECT_STREQ(error->GetText(), "The file is not a valid ini file.");
    DisposeError(error);
  }
}

TEST(IniParser, FileShorterThanItsLengthIsTheStreamsEndOfStream) {
  CIniData data;
  CStr errors;
  // Claims 100 bytes but holds 4. The one good line must not pass for the whole file, so the
  // missing rest has to end in an error instead of a result.
  ProbeStream shortStream("a=1\n", 100);
  try {
    CIniParser().ParseStream(shortStream, "Main.ini", data, errors);
    ADD_FAILURE() << "a short read passed";
  } catch (CStreamError* error) {
    EXPECT_EQ(error->GetCode(), CStreamError::kEndOfStream);
    DisposeError(error);
  }
}

TEST(IniParser, FilesOpenByPathOrUrlAndAMissingOneIsTheStreamsFileNotFound) {
  CFileSystem disk;
  const std::string dir = twltest::MakeTempDir("files");
  twltest::WriteFile(dir + "/Keys.ini", "Width=3\n");
  for (const std::string& url : {dir + "/Keys.ini", "file://" + dir + "/Keys.ini"}) {
    INT width = 0;
    CIniData data;
    data.AddItem(new CIniIntegerItem("Width", &width, nullptr, true));
    CStr errors;
    EXPECT_TRUE(CIniParser().ParseFile(disk, url.c_str(), data, errors)) << url;
    EXPECT_EQ(width, 3) << url;
  }

  CIniData data;
  CStr errors;
  try {
    CIniParser().ParseFile(disk, (dir + "/Missing.ini").c_str(), data, errors);
    ADD_FAILURE() << "a missing file was parsed";
  } catch (CStreamError* error) {
    EXPECT_EQ(error->GetCode(), CStreamError::kFileNotFound) << "readers of optional files catch this code";
    DisposeError(error);
  }

  // The size limit also has to hold on the way through ParseFile, where the length comes from a
  // file on disk.
  twltest::WriteFile(dir + "/Large.ini", std::string(CIniParser::kMaxFileSize + 1, '\n'));
  try {
    CIniParser().ParseFile(disk, (dir + "/Large.ini").c_str(), data, errors);
    ADD_FAILURE() << "a file over 1 MiB was parsed";
  } catch (CError* error) {
    EXPECT_STREQ(error->GetCaption(), "Ini error");
    DisposeError(error);
  }
}

TEST(IniParser, TextInWindows1252BecomesUtf8AndUtf8StaysAsItIs) {
  CStr author, title;
  CIniData data;
  data.AddItem(new CIniStringItem("Author", &author));
  data.AddItem(new CIniStringItem("Title", &title));
  CStr errors;
  // In Windows-1252 the byte FC is u umlaut, DF is sharp s and 80 is the euro sign, which become
  // C3 BC, C3 9F and E2 82 AC. The text counts as Windows-1252 because these bytes do not form
  // valid UTF-8.
  EXPECT_TRUE(ParseFileText("Author=J\xfcrgen Gro\xdf\r\nTitle=\x80 5\r\n", data, errors));
  EXPECT_STREQ(author, "J\xc3\xbcrgen Gro\xc3\x9f");
  EXPECT_STREQ(title, "\xe2\x82\xac 5");

  // Valid UTF-8 must not be converted a second time: taken as Windows-1252, the pair C3 BC would
  // turn into the four bytes C3 83 C2 BC.
  EXPECT_TRUE(ParseFileText("Author=J\xc3\xbcrgen\n", data, errors));
  EXPECT_STREQ(author, "J\xc3\xbcrgen");
}

TEST(IniData, FindsTheLastAddedItemOfANameWithoutRegardToCase) {
  INT first = 0, second = 0;
  CIniData data;
  // The pointers are kept to compare addresses and are not used again after RemoveAll.
  CIniItem* older = new CIniIntegerItem("Width", &first, nullptr, true);
  CIniItem* newer = new CIniIntegerItem("WIDTH", &second, nullptr, true);
  data.AddItem(older);
  data.AddItem(newer);
  // New items go to the head of the list, so the later of two equal names hides the earlier one.
  // The two names tried next are one letter short and one letter long, to show that whole names
  // are compared.
  EXPECT_EQ(data.FindItem("width"), newer);
  EXPECT_EQ(data.FindItem("Widt"), nullptr);
  EXPECT_EQ(data.FindItem("Widths"), nullptr);
  EXPECT_EQ(data.GetHead(), newer);
  EXPECT_EQ(newer->GetNext(), older);

  CStr umlaut;
  // The literal is split before the e because that letter is a hex digit and would extend the
  // escape \x9f.
  data.AddItem(new CIniStringItem("Gr\xc3\xb6\xc3\x9f" "e", &umlaut));
  EXPECT_NE(data.FindItem("GR\xc3\xb6\xc3\x9f" "E"), nullptr) << "letters A-Z fold, other bytes stay";
  // The capital umlaut is C3 96 while the stored small one is C3 B6. Bytes outside A-Z are
  // compared as they are, so the name is not found.
  EXPECT_EQ(data.FindItem("GR\xc3\x96\xc3\x9f" "E"), nullptr);

  data.RemoveAll();
  EXPECT_EQ(data.GetHead(), nullptr);
  EXPECT_EQ(data.FindItem("width"), nullptr);
}

// Enough names for the table to grow many times, names that differ only
// at their end or in length, and a second item for every third name.
TEST(IniData, EveryOneOfManyNamesFindsItsLastItemAlsoAfterRemoveAll) {
  constexpr int kNames = 3000;
  // Sized once for both items of a name, the first at i and the second at 3000 + i. The items hold
  // pointers into it, so it must not change size while they exist.
  std::deque<INT> values(2 * kNames);
  CIniData data;
  // The second round fills the same object again, which shows that RemoveAll leaves it usable and
  // keeps no stale entries.
  for (int round = 0; round < 2; ++round) {
    std::vector<CIniItem*> last(kNames);
    for (int i = 0; i < kNames; ++i) {
      const std::string name = "Key" + std::to_string(i);
      last[i] = new CIniIntegerItem(name.c_str(), &values[i], nullptr, true);
      data.AddItem(last[i]);
    }
    for (int i = 0; i < kNames; i += 3) {
      // Written in capitals, so the lookup has to bring KEY3, Key3 and key3 to the same place in
      // the table and return the newer item.
      const std::string name = "KEY" + std::to_string(i);
      last[i] = new CIniIntegerItem(name.c_str(), &values[kNames + i], nullptr, true);
      data.AddItem(last[i]);
    }
    for (int i = 0; i < kNames; ++i) {
      const std::string name = "key" + std::to_string(i);
      ASSERT_EQ(data.FindItem(name.c_str()), last[i]) << name << " in round " << round;
      // Appending just "0" would turn key1 into key10, which exists. The x makes the longer name
      // unknown although it begins with a known one.
      ASSERT_EQ(data.FindItem((name + "0x").c_str()), nullptr) << name;
    }
    // The common beginning of the names, the empty name and a null name have no item and must
    // answer nullptr even in a full table.
    EXPECT_EQ(data.FindItem("Key"), nullptr);
    EXPECT_EQ(data.FindItem(""), nullptr);
    EXPECT_EQ(data.FindItem(nullptr), nullptr);
    data.RemoveAll();
    EXPECT_EQ(data.FindItem("key1"), nullptr);
  }
}

}  // namespace
