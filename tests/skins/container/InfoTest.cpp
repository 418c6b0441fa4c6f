// Skin information from "Skin.ini" and from the "INFO" chunk, and skinc
// info over both.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/errors/ThreadErrorState.h"
#include "foundation/filesystem/FileSystem.h"
#include "skins/info/SkinInfo.h"
#include "skins/support/SkinTestSupport.h"
#include "support/TestPaths.h"

using namespace skintest;

namespace {

// The name becomes the last part of the path, and a skin whose Skin.ini gives no name takes its
// name from there. The path is returned with a closing slash, the form in which it is passed to
// LoadFromFolder and expected back in m_Path.
std::string FolderWithSkinIni(const std::string& name, const std::string& text) {
  const std::string folder = twltest::MakeTempDir("skins") + "/" + name;
  std::filesystem::create_directories(folder);
  twltest::WriteFile(folder + "/Skin.ini", text);
  return folder + "/";
}

}  // namespace

TEST(SkinInfo, SkinIniCases) {
  CFileSystem disk;
  // Versions are packed with the major number in the high 16 bits and the minor in the low 16. A
  // single minor digit counts as tens: 1.6 is 1.60, hence 0x1003C with 0x3C = 60, and 1.7 gives
  // 0x46 = 70. Rows that fail leave the version and name columns unused and state the error
  // instead.
  const struct {
    const char* name;
    const char* text;
    bool loads;
    DWORD minVersion, developedFor;
    const char* skinName;
    const char* error;
  } cases[] = {
      {"1.6 and 1.60 are the same version", "MinPlayerVersion=1.6\nDevelopedForPlayerVersion=1.60\nName=Slate\n", true,
       0x1003C, 0x1003C, "Slate", nullptr},
      {"the second names alone", "MinOstrellVersion = 1.20\r\nDevelopedForOstrellVersion = 1.75\r\n", true, 0x10014,
       0x1004B, "Folder", nullptr},
      {"the later of two names wins", "MinPlayerVersion=1.5\nMinOstrellVersion=1.7\nDevelopedForPlayerVersion=1.7\n",
       true, 0x10046, 0x10046, "Folder", nullptr},
      {"a bad Copyright line does not matter", "Copyright\nMinPlayerVersion=1.0\nDevelopedForPlayerVersion=1.0\n", true,
       0x10000, 0x10000, "Folder", nullptr},
      {"developed-for missing", "MinPlayerVersion=1.6\n", false, 0, 0, nullptr,
       "'DevelopedForPlayerVersion' entry is missing in Skin.ini."},
      {"minimum missing", "DevelopedForPlayerVersion=1.6\n", false, 0, 0, nullptr,
       "'MinPlayerVersion' entry is missing in Skin.ini."},
      {"both missing", "Name=Nothing\n", false, 0, 0, nullptr,
       "'DevelopedForPlayerVersion' and 'MinPlayerVersion' entries are missing in Skin.ini."},
      {"a version that is no version counts as missing", "MinPlayerVersion=one\nDevelopedForPlayerVersion=1.6\n", false,
       0, 0, nullptr, "'MinPlayerVersion' entry is missing in Skin.ini."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = FolderWithSkinIni("Folder", c.text);
    CSkinInfo info;
    // LoadFromFolder reports failure by its return value and leaves the reason in the thread's
    // error state, so that text is printed when the outcome is not the expected one.
    ASSERT_EQ(info.LoadFromFolder(disk, folder.c_str()), c.loads) << GetThreadErrorText().c_str();
    if (!c.loads) {
      // Missing entries are a general error with a complete sentence as its text. The sentence
      // names just the entries that are missing, or both in one message.
      EXPECT_EQ(GetThreadErrorState()->type, static_cast<DWORD>(THREAD_ERROR_GENERAL));
      EXPECT_STREQ(GetThreadErrorState()->text, c.error);
      continue;
    }
    EXPECT_EQ(info.m_MinVersion, c.minVersion);
    EXPECT_EQ(info.m_DevelopedForVersion, c.developedFor);
    // "Folder" is expected wherever the text has no Name line.
    EXPECT_EQ(info.m_Name, c.skinName);
    EXPECT_EQ(info.m_Path, folder.c_str());
    EXPECT_TRUE(info.m_Copyright.IsEmpty());
  }
}

TEST(SkinInfo, MissingSkinIniIsReportedAsNotFound) {
  CSkinInfo info;
  CFileSystem disk;
  EXPECT_FALSE(info.LoadFromFolder(disk, (twltest::MakeTempDir("empty") + "/").c_str()));
  // A missing file is a stream error, unlike a Skin.ini that exists but lacks entries, so a caller
  // can tell the two apart by the type.
  EXPECT_EQ(GetThreadErrorState()->type, static_cast<DWORD>(THREAD_ERROR_STREAM));
  EXPECT_EQ(GetThreadErrorState()->code, 10u);
}

namespace {

// The minimum comes first, then the version developed for, 32 bits each. Those 8 bytes are the
// least that an IPVR may have.
std::string Ipvr(DWORD minimum, DWORD developedFor) { return Bytes().Chunk("IPVR", Bytes().U32(minimum).U32(developedFor)).str(); }

}  // namespace

TEST(SkinInfo, InfoChunkCases) {
  // The rows set the rules for repeats and sizes. IPVR is required and may occur once. A second
  // INAM is refused if the first had text, but an empty one does not count. An IPVR of 12 bytes is
  // read with its last 4 ignored, while 7 bytes are one too few. A sub-chunk may not announce more
  // than its parent holds, such as 50 bytes where one is left.
  const struct {
    const char* name;
    std::string chunk;
    const char* error;  // nullptr: reads
  } cases[] = {
      {"two INAM with text", Ipvr(1, 2) + Bytes().Chunk("INAM", "a").Chunk("INAM", "b").str(), kCorrupted},
      {"an empty INAM, then one with text", Ipvr(1, 2) + Bytes().Chunk("INAM", "").Chunk("INAM", "b").str(), nullptr},
      {"two IPVR", Ipvr(1, 2) + Ipvr(1, 2), kCorrupted},
      {"no IPVR", Bytes().Chunk("INAM", "a").str(), kCorrupted},
      {"an IPVR of 12 bytes", Bytes().Chunk("IPVR", Bytes().U32(1).U32(2).U32(3)).Chunk("ICMT", "c").str(), nullptr},
      {"an IPVR of 7 bytes", Bytes().Chunk("IPVR", std::string(7, '\1')).str(), kCorrupted},
      {"a sub-chunk beyond the chunk", Ipvr(1, 2) + Bytes().Tag("INAM").U32(50).Raw("x").str(), kCorrupted},
      {"unknown sub-chunks", Bytes().Chunk("ABCD", "xyz").Raw(Ipvr(1, 2)).Chunk("ZZZZ", "").str(), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSkinInfo info;
    BytesStream in(c.chunk);
    if (c.error) {
      // ReadInfo throws, unlike the two loaders, which return false.
      ExpectError([&] { info.ReadInfo(*in, static_cast<DWORD>(c.chunk.size())); }, c.error);
      // In the row with two names, "a" has already been passed when the second INAM turns up, yet
      // no name may remain.
      EXPECT_TRUE(info.m_Name.IsEmpty());
      continue;
    }
    info.ReadInfo(*in, static_cast<DWORD>(c.chunk.size()));
    // The versions 1 and 2 come from Ipvr in each readable row, so they also show that unknown or
    // surplus bytes around them did not shift the reading.
    EXPECT_EQ(info.m_MinVersion, 1u);
    EXPECT_EQ(info.m_DevelopedForVersion, 2u);
    // The whole chunk must be consumed, including unknown sub-chunks at its end, or the next chunk
    // would be read from the wrong place.
    EXPECT_EQ(in->GetPosition(), static_cast<LONGLONG>(c.chunk.size()));
  }
}

TEST(SkinInfo, CompiledFileWithoutNameIsNamedByItsFileName) {
  const std::string dir = twltest::MakeTempDir("compiled");
  // There is no INAM here, which is what forces the fallback to the file's name.
  const std::string info = Ipvr(0x1003C, 0x1004B) + Bytes().Chunk("IART", "Me").str();
  const std::string body = Bytes().Chunk("INFO", info).Chunk("DATA", "").str();
  // A compiled skin starts with a 12-byte magic without a closing zero, then the length of the
  // body, then the chunks. The empty DATA chunk is enough, because listing a skin needs just its
  // INFO.
  twltest::WriteFile(dir + "/Blue Sky.s4u", Bytes().Raw("Ostrell skin").U32(static_cast<DWORD>(body.size())).Raw(body).str());
  CFileSystem disk;
  CSkinInfo read;
  ASSERT_TRUE(read.LoadFromCompiledFile(disk, (dir + "/Blue Sky.s4u").c_str())) << GetThreadErrorText().c_str();
  // The fallback keeps the extension and drops the folder.
  EXPECT_EQ(read.m_Name, "Blue Sky.s4u");
  EXPECT_EQ(read.m_Artist, "Me");

  // A first chunk other than "INFO", and a wrong magic, cannot be listed.
  const std::string other = Bytes().Chunk("XTRA", "").Chunk("INFO", info).str();
  // The INFO chunk is present and valid but stands second. Listing does not search for it, so the
  // file counts as corrupted.
  twltest::WriteFile(dir + "/other.s4u", Bytes().Raw("Ostrell skin").U32(static_cast<DWORD>(other.size())).Raw(other).str());
  EXPECT_FALSE(read.LoadFromCompiledFile(disk, (dir + "/other.s4u").c_str()));
  EXPECT_STREQ(GetThreadErrorState()->text, "Skin error: Corrupted file");
  // Length and body are the good ones from above and just the last letter of the magic differs in
  // case, so the refusal can come from nothing else.
  twltest::WriteFile(dir + "/magic.s4u", Bytes().Raw("Ostrell skiN").U32(static_cast<DWORD>(body.size())).Raw(body).str());
  EXPECT_FALSE(read.LoadFromCompiledFile(disk, (dir + "/magic.s4u").c_str()));
  EXPECT_STREQ(GetThreadErrorState()->text, "Skin error: Corrupted file");
}

TEST(SkinInfo, SkincInfoPrintsTheTextsPathAndBothVersions) {
  // The blanks around the first equals sign are there to be trimmed: the output below has "Name:
  // Granite".
  const std::string folder = FolderWithSkinIni(
      "Granite", "Name = Granite\nCopyright=(c) nobody\nArtist=A. Painter\nInfo=Grey stones\nVersion=2b\n"
                 "MinPlayerVersion=1.6\nDevelopedForPlayerVersion=1.75\n");
  std::string out, err;
  // Runs the built program itself. The assertion stops here on a failing exit code, since
  // comparing the output would then add nothing, and shows what the tool wrote to its error
  // output.
  ASSERT_EQ(RunTool(Quote(twltest::ProgramPath("skinc")) + " info " + Quote(folder), &out, &err), 0) << err;
  // Versions are printed with two minor digits, so the 1.6 of the file comes out as 1.60. The path
  // is the folder as it was given, with its closing slash.
  EXPECT_EQ(out, "Name: Granite\nCopyright: (c) nobody\nArtist: A. Painter\nInfo: Grey stones\nVersion: 2b\nPath: " +
                     folder + "\nMinPlayerVersion: 1.60\nDevelopedForPlayerVersion: 1.75\n");

  // Overwrites the good file, so the same folder now lacks both versions.
  twltest::WriteFile(folder + "Skin.ini", "Name=Broken\n");
  EXPECT_EQ(RunTool(Quote(twltest::ProgramPath("skinc")) + " info " + Quote(folder), &out, &err), 1);
  // The text is the one LoadFromFolder leaves in the error state, with the tool's name in front
  // and a line end behind.
  EXPECT_EQ(err, "skinc: 'DevelopedForPlayerVersion' and 'MinPlayerVersion' entries are missing in Skin.ini.\n");
}
