// Nodes of an earlier session made from its path table and directory
// records: names, extents, sizes, dates and kinds as recorded, the root's
// empty name, and records from a hostile disc refused without a byte read
// past their end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kilnar/app/FileNode.h"

namespace {

// Builds a path table record. The length byte is the caller's own and need not match the
// identifier, which lets a test claim 255 bytes for a two-byte name.
std::vector<uint8_t> PathRecordOf(uint8_t length, uint8_t attributeLength, uint32_t extent, const std::string& id) {
  // An odd identifier gets a pad byte: ROCK gives 8 + 4 = 12 bytes, the root's single byte 8 + 1 +
  // 1 = 10.
  std::vector<uint8_t> record(8 + id.size() + id.size() % 2, 0);
  record[0] = length;
  record[1] = attributeLength;
  // The lowest byte comes first, so 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) record[2 + i] = static_cast<uint8_t>(extent >> (8 * i));
  record[6] = 1;
  std::copy(id.begin(), id.end(), record.begin() + 8);
  return record;
}

// Builds a directory record whose length fields are true; tests that need a false one overwrite
// byte 0 or byte 32 afterwards.
std::vector<uint8_t> DirRecordOf(const std::string& id, uint32_t extent, uint32_t size, uint8_t flags,
                                 uint8_t year = 126) {
  // The pad byte makes the whole record even, so here it follows an even identifier: JAZZ gives 33
  // + 4 + 1 = 38 bytes, A gives 33 + 1 = 34.
  std::vector<uint8_t> record(33 + id.size() + (id.size() % 2 ? 0 : 1), 0);
  record[0] = static_cast<uint8_t>(record.size());
  // Only the little-endian copies of extent and size are filled. The big-endian copies at bytes 6
  // and 14 stay zero, so a reader that used those would get 0.
  for (int i = 0; i < 4; ++i) {
    record[2 + i] = static_cast<uint8_t>(extent >> (8 * i));
    record[10 + i] = static_cast<uint8_t>(size >> (8 * i));
  }
  // The year counts from 1900: the default 126 is 2026, and the 130 given for the song is 2030.
  const uint8_t date[6] = {year, 12, 11, 21, 30, 15};
  std::copy(std::begin(date), std::end(date), record.begin() + 18);
  record[25] = flags;
  record[32] = static_cast<uint8_t>(id.size());
  std::copy(id.begin(), id.end(), record.begin() + 33);
  return record;
}

TEST(DiscRecordsTest, PathTableRecordsBecomeFoldersOfTheDisc) {
  FileNode root;
  // The root's identifier is one zero byte, not an empty one, so the string is built with a count.
  // The node must turn that byte into an empty name.
  ASSERT_TRUE(root.FromPathRecord(PathRecordOf(1, 0, 18, std::string(1, '\0'))));
  EXPECT_TRUE(root.IsFolder());
  EXPECT_TRUE(root.IsFromDisc());
  EXPECT_EQ(root.GetIsoName(), "");
  EXPECT_EQ(root.GetExtent(), 18u);

  // Byte 1 is the extended attribute length: read with byte 0 as one
  // 16-bit length it would give 0x0504 bytes.
  FileNode rock;
  ASSERT_TRUE(rock.FromPathRecord(PathRecordOf(4, 5, 0x01020304, "ROCK")));
  EXPECT_EQ(rock.GetIsoName(), "ROCK");
  EXPECT_EQ(rock.GetExtent(), 0x01020304u);
}

TEST(DiscRecordsTest, DirectoryRecordsBecomeFilesAndFoldersOfTheDisc) {
  FileNode song;
  ASSERT_TRUE(song.FromDirRecord(DirRecordOf("SONG.MP3;1", 300, 123456, 0, 130)));
  EXPECT_FALSE(song.IsFolder());
  EXPECT_TRUE(song.IsFromDisc());
  EXPECT_EQ(song.GetIsoName(), "SONG.MP3;1") << "the version suffix goes when the names are made again";
  EXPECT_EQ(song.GetExtent(), 300u);
  EXPECT_EQ(song.GetSize(), 123456u);
  EXPECT_EQ(song.GetTime().GetYear(), 2030);
  EXPECT_TRUE(song.CanOpen());

  FileNode jazz;
  // Flag 0x02 marks a directory, and it alone makes the node a folder.
  ASSERT_TRUE(jazz.FromDirRecord(DirRecordOf("JAZZ", 40, 2048, 0x02)));
  EXPECT_TRUE(jazz.IsFolder());
  FileNode self;
  // A single byte of value 1 is ISO 9660's identifier for the parent directory. It is no name, so
  // the node's name is empty, as for the root.
  ASSERT_TRUE(self.FromDirRecord(DirRecordOf(std::string(1, '\1'), 40, 2048, 0x02)));
  EXPECT_EQ(self.GetIsoName(), "");
}

TEST(DiscRecordsTest, RecordsOfAHostileDiscAreRefused) {
  const struct {
    const char* what;
    std::vector<uint8_t> record;
    bool path;
  } cases[] = {
      {"path identifier of 255 bytes in a short record", PathRecordOf(255, 0, 20, "AB"), true},
      {"path identifier of no bytes", PathRecordOf(0, 0, 20, ""), true},
      {"path record shorter than its fields", {4, 0, 1, 0}, true},
      {"directory record shorter than its fields", std::vector<uint8_t>(20, 0x21), false},
      {"directory record longer than the bytes there", [] {
         // The record has 34 bytes but claims 200, so trusting byte 0 would lead past the end of
         // the vector.
         auto record = DirRecordOf("A", 1, 1, 0);
         record[0] = 200;
         return record;
       }(), false},
      {"directory identifier past its record", [] {
         auto record = DirRecordOf("ABCD", 1, 1, 0);
         // The record's length stays 38, while the identifier would reach byte 33 + 40 = 73. The
         // resize to 100 makes those bytes exist, so a check against the buffer alone would
         // wrongly pass.
         record[32] = 40;
         record.resize(100, 'X');  // bytes there, but outside the record
         return record;
       }(), false},
  };
  for (const auto& sample : cases) {
    // A new node for each case, with a size no record carries, so that a refusal after some fields
    // were already stored would show.
    FileNode node("/nonexistent/kept", false, 7);
    EXPECT_FALSE(sample.path ? node.FromPathRecord(sample.record) : node.FromDirRecord(sample.record)) << sample.what;
    EXPECT_FALSE(node.IsFromDisc()) << sample.what;
    EXPECT_EQ(node.GetSize(), 7u) << sample.what;
  }
}

}  // namespace
