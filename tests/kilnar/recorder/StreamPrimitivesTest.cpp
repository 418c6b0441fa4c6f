// The stored form of the stream primitives, read back by an independent
// reader (python3's struct module): little-endian, texts as a 16-bit length
// and their characters, time stamps as their 32-bit value.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "kilnar/KilnarTestTool.h"
#include "kilnar/recorder/streams/StreamPrimitives.h"

namespace {

std::string PrimitivesFile() { return twltest::MakeTempDir("primitives") + "/values.bin"; }

TEST(StreamPrimitivesTest, StoredFormReadByPythonStruct) {
  const std::string path = PrimitivesFile();
  {
    // The inner block ends the stream's life before python opens the file, so everything written
    // has reached it by then. The second argument is false for writing and true for reading.
    CwStream stream(path.c_str(), false);
    ASSERT_TRUE(WriteWord(stream, 0x1234));
    ASSERT_TRUE(WriteDword(stream, 0xDEADBEEF));
    ASSERT_TRUE(WriteByte(stream, 0xA5));
    ASSERT_TRUE(WriteFlag(stream, true));
    ASSERT_TRUE(WriteText(stream, "Track01"));
    ASSERT_TRUE(WriteText(stream, ""));
    ASSERT_TRUE(WriteTime(stream, TimeStamp(1796825100)));
  }
  // The < in the formats means little-endian without padding. The first five values take 2 + 4 + 1
  // + 1 + 2 = 10 bytes, the text starts at 10 and is 7 long, the length of the empty text is at 17
  // and the time at 19, which makes 23 bytes in all. Padding or a closing zero after a text would
  // shift the later values.
  const std::string script =
      "import struct,sys\n"
      "d=open(sys.argv[1],'rb').read()\n"
      "w,dw,b,f,n=struct.unpack_from('<HIBBH',d,0)\n"
      "t=d[10:10+n].decode()\n"
      "e,=struct.unpack_from('<H',d,10+n)\n"
      "ts,=struct.unpack_from('<I',d,12+n)\n"
      "print(hex(w),hex(dw),hex(b),f,t,e,ts,len(d))\n";
  twltest::WriteFile(twltest::SandboxDir() + "/primitives.py", script);
  std::string output;
  ASSERT_EQ(twltest::RunCommand("python3 '" + twltest::SandboxDir() + "/primitives.py' '" + path + "'", &output), 0);
  EXPECT_EQ(output, "0x1234 0xdeadbeef 0xa5 1 Track01 0 1796825100 23\n");
}

TEST(StreamPrimitivesTest, ValuesReadBackAndZeroTimeIsNow) {
  const std::string path = PrimitivesFile();
  {
    CwStream stream(path.c_str(), false);
    WriteFlag(stream, true);
    WriteText(stream, "D:\\Album\\song.mp3");
    WriteDword(stream, 0);  // a stored time of 0
  }
  // A flag reads true for any non-zero byte.
  std::string bytes = twltest::ReadFile(path);
  // The flag was written first, so it is byte 0 of the file. 0x7F is neither 0 nor the 1 that
  // WriteFlag stores.
  bytes[0] = '\x7F';
  twltest::WriteFile(path, bytes);

  CwStream stream(path.c_str(), true);
  bool flag = false;
  // The file holds no marks for the kinds of its values, so they have to be read in exactly the
  // order in which they were written.
  ASSERT_TRUE(ReadFlag(stream, flag));
  EXPECT_TRUE(flag);
  SplitPath split;
  ASSERT_TRUE(ReadText(stream, split));
  EXPECT_STREQ(split.GetDrive(), "D:");
  EXPECT_STREQ(split.GetFolder(), "\\Album\\");
  EXPECT_STREQ(split.GetName(), "song");
  EXPECT_STREQ(split.GetExtension(), ".mp3");
  // The clock is read before and after the call, and the stamp must lie between the two. It starts
  // at 1, so a stamp left unchanged would fail the first check.
  const time_t before = time(nullptr);
  TimeStamp stamp(1);
  ASSERT_TRUE(ReadTime(stream, stamp));
  EXPECT_GE(static_cast<time_t>(stamp.GetValue()), before);
  EXPECT_LE(static_cast<time_t>(stamp.GetValue()), time(nullptr));
}

TEST(StreamPrimitivesTest, TextLongerThanTheBufferIsCutAndReported) {
  const std::string path = PrimitivesFile();
  {
    CwStream stream(path.c_str(), false);
    WriteText(stream, "0123456789");
    WriteWord(stream, 0xBEEF);
  }
  CwStream stream(path.c_str(), true);
  // Filled without a closing zero, so the terminator must come from ReadText. Five bytes hold four
  // characters of the ten; the other six are still read from the stream, otherwise the next word
  // would be taken from the middle of the text.
  char small[5] = {'!', '!', '!', '!', '!'};
  EXPECT_FALSE(ReadText(stream, small, sizeof small));
  EXPECT_STREQ(small, "0123");
  uint16_t after = 0;
  ASSERT_TRUE(ReadWord(stream, after));
  EXPECT_EQ(after, 0xBEEF) << "the rest of the text is passed over";
}

TEST(StreamPrimitivesTest, SplitPathSplitsBothKindsOfPath) {
  struct Row {
    const char* path;
    const char* drive;
    const char* folder;
    const char* name;
    const char* extension;
  };
  // In every row the four parts joined give the full path again: the drive keeps its colon, the
  // folder its closing separator and the extension its dot. Only the last dot starts an extension,
  // and a part that is absent is empty, not null.
  const Row rows[] = {
      {"E:\\Apps\\Burn\\prog.exe", "E:", "\\Apps\\Burn\\", "prog", ".exe"},
      {"/opt/burn/MSG/SCSI.MSG", "", "/opt/burn/MSG/", "SCSI", ".MSG"},
      {"MSG\\SCSI", "", "MSG\\", "SCSI", ""},
      {"C:", "C:", "", "", ""},
      {"archive.tar.gz", "", "", "archive.tar", ".gz"},
      {"", "", "", "", ""},
  };
  for (const auto& row : rows) {
    const SplitPath split(row.path);
    EXPECT_STREQ(split.GetFull(), row.path);
    EXPECT_STREQ(split.GetDrive(), row.drive) << row.path;
    EXPECT_STREQ(split.GetFolder(), row.folder) << row.path;
    EXPECT_STREQ(split.GetName(), row.name) << row.path;
    EXPECT_STREQ(split.GetExtension(), row.extension) << row.path;
  }
  const SplitPath none(nullptr);
  EXPECT_STREQ(none.GetFull(), "");
  // The full path and the name are cut separately, each to its own buffer less the closing zero.
  // The 400 characters must stay longer than both limits for these checks to hold.
  const std::string longName(400, 'a');
  const SplitPath cut(longName.c_str());
  EXPECT_EQ(std::string(cut.GetFull()).size(), SplitPath::kFullSize - 1);
  EXPECT_EQ(std::string(cut.GetName()).size(), SplitPath::kPartSize - 1);
}

}  // namespace
