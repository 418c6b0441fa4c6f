// The compiled skin file as a container: what the writer makes passes a
// python3 check that knows only struct and zlib; files python3 builds in
// both DATA forms read back; and every structural fault of the container
// is refused the way the file format says, a changed packed byte before
// zlib ever sees it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include <zlib.h>

#include "LargestAllocation.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/streams/Stream.h"
#include "skins/base/ChunkIo.h"
#include "skins/base/SkinErrors.h"
#include "skins/base/SkinPointers.h"
#include "skins/compiled/SkinElementChunks.h"
#include "skins/compiled/SkinFile.h"
#include "skins/compiled/SkinFileFormat.h"
#include "skins/info/SkinInfo.h"
#include "skins/sets/SkinColorSet.h"
#include "skins/sets/SkinFontSet.h"
#include "skins/support/SkinTestSupport.h"
#include "support/TestPaths.h"

using namespace skintest;

namespace {

// A skin of what exists so far: information, colours and fonts.
struct ColorsAndFonts : CSkinElementChunks {
  // The base class is constructed before the members, so it receives the addresses of objects that
  // don't exist yet. Its constructor may keep these pointers but not use them.
  ColorsAndFonts() : CSkinElementChunks({&info, &colors, &fonts}) {}
  CSkinInfo info;
  CSkinColorSet colors;
  CSkinFontSet fonts;
};

// The packed flag picks the form of DATA. The stream is closed before returning, so the callers
// can open the finished file by its path.
void WriteFile(const std::string& path, ColorsAndFonts& content, bool packed) {
  CFileSystem disk;
  CStream* stream = disk.Open(path.c_str(), kStreamWrite | kStreamSeek | kStreamCreateAlways, 0);
  WriteSkinFile(*stream, content, packed);
  stream->Close();
}

void ReadBytes(const std::string& bytes, ColorsAndFonts& content) {
  BytesStream in(bytes);
  ReadSkinFile(*in, content);
}

// A full COLR payload of 4 + 33 * 4 = 136 bytes. The colours count up from first.
std::string Colr(DWORD first) {
  Bytes colours;
  colours.U32(33);
  for (DWORD i = 0; i < 33; ++i) colours.U32(first + i);
  return colours.str();
}

// The least INFO these tests need: a single IPVR chunk with two version numbers and no name.
std::string Info() { return Bytes().Chunk("IPVR", Bytes().U32(0x1003C).U32(0x1004B)).str(); }

// DATA in its plain form: a leading 0 and then the inner stream as it is, so DATA is 4 bytes
// longer than its content.
std::string Stored(const std::string& inner) { return Bytes().U32(0).Raw(inner).str(); }

// The packed form with the check value and sizes it should have; the
// hooks may change the packed bytes or the announced values.
struct Packing {
  // Added to the announced unpacked size only; the packed bytes stay as they are.
  int unpackedDelta = 0;
  // Null leaves the packed bytes alone. As this is a plain function pointer, only lambdas without
  // captures fit.
  std::string (*alter)(std::string) = nullptr;
  // When false, the file carries the check value of the bytes before alter, so the change can be
  // detected. When true, the value fits the altered bytes and the fault gets past that check.
  bool recomputeCheck = true;
};
// Builds the packed form of DATA: 16 bytes for the leading 1, the unpacked size, the check value
// and the packed size, followed by the zlib data.
std::string Packed(const std::string& inner, const Packing& how = {}) {
  // compressBound gives the largest size the result could have. compress2 then replaces size with
  // the real one, and the string is cut down to it; otherwise unused bytes would count as packed
  // data.
  uLongf size = compressBound(inner.size());
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(inner.data()), inner.size(),
            Z_DEFAULT_COMPRESSION);
  packed.resize(size);
  // Taken before alter runs, so that a test can keep a value that no longer fits. The value covers
  // the packed bytes, not the inner stream.
  const DWORD check = static_cast<DWORD>(crc32(0, reinterpret_cast<const Bytef*>(packed.data()), packed.size()));
  if (how.alter) packed = how.alter(packed);
  const DWORD finalCheck =
      how.recomputeCheck ? static_cast<DWORD>(crc32(0, reinterpret_cast<const Bytef*>(packed.data()), packed.size())) : check;
  return Bytes()
      .U32(1)
      .U32(static_cast<DWORD>(inner.size() + how.unpackedDelta))
      .U32(finalCheck)
      .U32(static_cast<DWORD>(packed.size()))
      .Raw(packed)
      .str();
}

// Puts the 12 bytes of the magic and the length of the rest in front of the chunks. The length is
// always right here; a case that needs a wrong one builds its file by hand.
std::string File(const Bytes& chunks) {
  return Bytes().Raw(std::string(kSkinMagic, 12)).U32(static_cast<DWORD>(chunks.size())).Raw(chunks.str()).str();
}

// The smallest inner stream that reads: both elements have to be present, though FONT may be
// empty. With 8 bytes of tag and size per chunk it has 8 + 136 + 8 = 152 bytes.
const std::string kInner = Bytes().Chunk("COLR", Colr(100)).Chunk("FONT", "").str();

}  // namespace

TEST(SkinFile, WrittenFilePassesThePythonCheck) {
  RequirePython();
  ColorsAndFonts content;
  // Name, artist, versions and one colour get values of their own, so that each can be recognised
  // in the script's output or after reading back.
  content.info.m_Name = "Ink";
  content.info.m_Artist = "Someone";
  content.info.m_MinVersion = 0x1003C;
  content.info.m_DevelopedForVersion = 0x1004B;
  content.colors.m_Colors[5] = 0x00123456;
  const std::string path = twltest::MakeTempDir("file") + "/ink.s4u";
  WriteFile(path, content, true);

  std::string output;
  // Fatal, because a file the script rejects would make the comparisons below meaningless. The
  // script's output is shown on failure.
  ASSERT_EQ(Shell("python3 " + Quote(TestSource("tests/skins/container/skin_file.py")) + " check " + Quote(path), &output), 0)
      << output;
  EXPECT_NE(output.find("IPVR 0x0001003C 0x0001004B\nINAM Ink\nIART Someone\nDATA packed"), std::string::npos) << output;
  // COLR is the count and 33 colours, 4 + 132 = 136 bytes. No font was loaded, yet the FONT chunk
  // is written, with size 0.
  EXPECT_NE(output.find("inner COLR 136\ninner FONT 0\n"), std::string::npos) << output;

  // Reads into a fresh object, so the values must come from the file and not from the content that
  // was written.
  ColorsAndFonts read;
  ReadBytes(twltest::ReadFile(path), read);
  EXPECT_EQ(read.info.m_Name, "Ink");
  EXPECT_EQ(read.colors.m_Colors[5], 0x00123456u);
  EXPECT_TRUE(read.colors.IsLoaded());
}

TEST(SkinFile, BothDataFormsBuiltByPythonReadBack) {
  RequirePython();
  const std::string dir = twltest::MakeTempDir("python");
  // The flag that opens DATA: 0 for the plain form, 1 for the packed one.
  for (int flags : {0, 1}) {
    SCOPED_TRACE(flags);
    const std::string path = dir + "/flags" + std::to_string(flags) + ".s4u";
    std::string output;
    ASSERT_EQ(Shell("python3 " + Quote(TestSource("tests/skins/container/skin_file.py")) + " build " + Quote(path) + " " +
                        std::to_string(flags),
                    &output),
              0)
        << output;
    ASSERT_EQ(Shell(Quote(twltest::ProgramPath("skinc")) + " chunks " + Quote(path), &output), 0) << output;
    // The plain sizes are fixed: 152 bytes of inner stream and 4 for the flag. How small the
    // packed form gets depends on the zlib in use, so its sizes are matched as any number.
    const std::string form = flags ? "DATA [0-9]+ packed 152 [0-9]+\n" : "DATA 156 unpacked 152\n";
    EXPECT_THAT(output, testing::MatchesRegex("INFO 30\n" + form + "  COLR 136\n  FONT 0\n")) << output;

    ColorsAndFonts read;
    ReadBytes(twltest::ReadFile(path), read);
    EXPECT_EQ(read.info.m_Name, "Python");
    // The script is expected to give colour i the value i * 0x00010203. The last index shows that
    // all 33 arrived in order.
    EXPECT_EQ(read.colors.m_Colors[32], 32u * 0x00010203);
  }
}

TEST(SkinFile, StructuralFaultsOfTheContainer) {
  const std::string data = Stored(kInner);
  // INFO must be the first chunk; unknown ones may follow it but not precede it. A rest length of
  // 500 is believed until the stream runs out, hence the different error, while a chunk longer
  // than the rest is corrupted at once. Seven bytes after the last element can't hold the 8 bytes
  // of a chunk's head. The cases with altered packed data keep a fitting check value, so they fail
  // on what zlib unpacks and not on the check.
  const struct {
    const char* name;
    std::string file;
    const char* error;  // nullptr: reads
  } cases[] = {
      {"sixteen bytes, rest 0", File(Bytes()), kCorrupted},
      {"an unknown chunk before INFO", File(Bytes().Chunk("XTRA", "x").Chunk("INFO", Info()).Chunk("DATA", data)), kCorrupted},
      {"an unknown chunk between INFO and DATA", File(Bytes().Chunk("INFO", Info()).Chunk("XTRA", "x").Chunk("DATA", data)), nullptr},
      {"an unknown chunk after DATA", File(Bytes().Chunk("INFO", Info()).Chunk("DATA", data).Chunk("XTRA", "xy")), nullptr},
      {"a second INFO", File(Bytes().Chunk("INFO", Info()).Chunk("INFO", Info()).Chunk("DATA", data)), kCorrupted},
      {"a second DATA", File(Bytes().Chunk("INFO", Info()).Chunk("DATA", data).Chunk("DATA", data)), kCorrupted},
      {"DATA before INFO", File(Bytes().Chunk("DATA", data).Chunk("INFO", Info())), kCorrupted},
      {"no DATA", File(Bytes().Chunk("INFO", Info())), kCorrupted},
      {"a chunk longer than the rest", File(Bytes().Chunk("INFO", Info()).Tag("DATA").U32(1000).Raw(data)), kCorrupted},
      {"a rest length beyond the file", Bytes().Raw(std::string(kSkinMagic, 12)).U32(500).Chunk("INFO", Info()).str(), kEndOfStream},
      {"DATA of three bytes", File(Bytes().Chunk("INFO", Info()).Chunk("DATA", "abc")), kCorrupted},
      {"an empty inner stream", File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Stored(""))), kCorrupted},
      {"bytes after the last element chunk", File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Stored(kInner + "1234567"))), kCorrupted},
      {"an element chunk overrunning the inner stream",
       File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Stored(kInner + Bytes().Tag("XTRA").U32(9).Raw("abc").str()))), kCorrupted},
      {"no FONT element", File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Stored(Bytes().Chunk("COLR", Colr(1)).str()))), kCorrupted},
      {"a second FONT element", File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Stored(kInner + Bytes().Chunk("FONT", "").str()))), kCorrupted},
      {"packed data of 11 bytes", File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Bytes().U32(1).Zeros(11))), kCorrupted},
      {"a packed size beyond the chunk",
       File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Bytes().U32(1).U32(10).U32(0).U32(50).Zeros(10))), kCorrupted},
      {"an unpacked size of 0", File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Bytes().U32(1).U32(0).U32(0).U32(2).Zeros(2))), kCorrupted},
      {"a packed size of 0", File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Bytes().U32(1).U32(9).U32(0).U32(0).Zeros(2))), kCorrupted},
      {"packed data that inflates to more than announced",
       File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Packed(kInner, {-1}))), kCorrupted},
      {"packed data that inflates to less than announced",
       File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Packed(kInner, {1}))), kCorrupted},
      {"packed data that ends before its end mark",
       File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Packed(kInner, {0, [](std::string p) { return p.substr(0, p.size() / 2); }}))),
       kCorrupted},
      {"packed data with trailing bytes inside P",
       File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Packed(kInner, {0, [](std::string p) { return p + "zz"; }}))), kCorrupted},
      {"packed data, then bytes to skip", File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Packed(kInner) + "skipped")), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh object for each case, so that what one file has left behind can't influence the
    // next.
    ColorsAndFonts content;
    // Cases without an error only have to read: an exception would end the test as a failure.
    if (c.error)
      ExpectError([&] { ReadBytes(c.file, content); }, c.error);
    else
      ReadBytes(c.file, content);
  }
}

TEST(SkinFile, EveryByteOfTheMagicMatters) {
  const std::string good = File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Stored(kInner)));
  for (size_t i = 0; i < 12; ++i) {
    std::string bad = good;
    // Flipping one bit always gives a different byte, and all else in the file stays good, so the
    // refusal must come from this position.
    bad[i] ^= 0x20;
    ColorsAndFonts content;
    ExpectError([&] { ReadBytes(bad, content); }, "This is not a valid skin file.");
    EXPECT_TRUE(content.info.m_Name.IsEmpty());
  }
}

// The check value covers the packed bytes, so a changed byte is refused
// as corrupted. A changed zlib header would make zlib itself fail (a
// "ZLib Error"): the skin error shows that zlib was never called.
TEST(SkinFile, ChangedPackedByteIsRefusedBeforeZlibSeesIt) {
  // The plus signs turn the lambdas into function pointers. Without them the two would have
  // different types and the list couldn't be deduced. The first changes the zlib header, the
  // second a byte in the middle of the packed data.
  for (auto alter : {+[](std::string p) { p[0] ^= 0x10; return p; }, +[](std::string p) { p[p.size() / 2] ^= 1; return p; }}) {
    const std::string file =
        File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Packed(kInner, {0, alter, false})));
    ColorsAndFonts content;
    const std::string caption = ExpectError([&] { ReadBytes(file, content); }, kCorrupted);
    // The caption tells who refused the file: "Skin error" comes from the skin reader, "ZLib
    // Error" from a failure inside zlib.
    EXPECT_EQ(caption, "Skin error");
  }
  // The same header change with a fitting check value reaches zlib.
  const std::string file = File(Bytes().Chunk("INFO", Info()).Chunk("DATA", Packed(kInner, {0, [](std::string p) {
                                                                                                  // At the default level a zlib stream starts with
                                                                                                  // 0x78 0x9C, which read as one number is a multiple
                                                                                                  // of 31, as zlib demands. The change makes it 0x68
                                                                                                  // 0x9C = 26780, which leaves 27, so zlib rejects the
                                                                                                  // header.
                                                                                                  p[0] ^= 0x10;
                                                                                                  return p;
                                                                                                }})));
  ColorsAndFonts content;
  EXPECT_EQ(ExpectError([&] { ReadBytes(file, content); }, ""), "ZLib Error");
}

// The check value is no protection against a file made to lie: an
// unpacked size far beyond what deflate can give is refused before the
// buffer for it is allocated.
TEST(SkinFile, UnpackedSizeBeyondWhatDeflateCanGiveIsRefusedBeforeAllocating) {
  const std::string packed = "\x78\x9c\x03\x00\x00\x00\x00\x01";
  // The check value fits the packed bytes, so the announced size is the only thing left to refuse.
  const DWORD check = static_cast<DWORD>(crc32(0, reinterpret_cast<const Bytef*>(packed.data()), packed.size()));
  // Deflate gives at most about 1032 bytes for each packed one. The first two sizes are absurd for
  // so little data; 1032 * 9 + 1 = 9289 looks harmless but is still more than these bytes could
  // give.
  for (DWORD unpacked : {0x7FFFFFF0u, 0xFFFFFFFFu, 1032u * 9 + 1}) {
    const std::string file = File(Bytes().Chunk("INFO", Info()).Chunk(
        "DATA", Bytes().U32(1).U32(unpacked).U32(check).U32(static_cast<DWORD>(packed.size())).Raw(packed)));
    LargestAllocation largest;
    ColorsAndFonts content;
    ExpectError([&] { ReadBytes(file, content); }, kCorrupted);
    // Looser than the limit in the record tests. A buffer of 0x7FFFFFF0 bytes would break it by
    // far, whereas 9289 bytes would fit below it, so for that size the expected error is what
    // counts.
    EXPECT_LT(largest.Bytes(), 65536u);
  }
}

TEST(SkinFile, SkincChunksReportsErrorsOnStderrWithExitCode1) {
  const std::string dir = twltest::MakeTempDir("skinc");
  // The head is good but DATA comes without an INFO before it, so the tool gets past the magic and
  // fails on the structure.
  twltest::WriteFile(dir + "/bad.s4u", File(Bytes().Chunk("DATA", Stored(kInner))));
  // Twenty characters, more than the 16 bytes of a file's head, so the file is refused for its
  // magic and not for ending too early.
  twltest::WriteFile(dir + "/nothing.s4u", "Just some text here.");
  const std::string skinc = Quote(twltest::ProgramPath("skinc"));
  std::string out, err;
  // Output and error text are collected separately, which lets the test show that the message goes
  // to stderr.
  EXPECT_EQ(RunTool(skinc + " chunks " + Quote(dir + "/bad.s4u"), &out, &err), 1);
  EXPECT_EQ(err, "skinc: Skin error: Corrupted file\n");
  EXPECT_EQ(RunTool(skinc + " chunks " + Quote(dir + "/nothing.s4u"), &out, &err), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "skinc: Skin error: This is not a valid skin file.\n");
}
