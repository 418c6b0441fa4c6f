// The set a listing remembers its records in: every record added is found
// again and no other, whether the records were made together, in any
// order, or far apart in the life of the process, and the set stays small
// for each record it holds.
#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <vector>

#include "pluginhost/enumeration/RecordSet.h"
#include "pluginhost/fileinfo/FileInfoRecord.h"

namespace {

constexpr std::string_view kUrl = "file:///music/a.ogg";

// Records made one after another, as a listing makes them.
void MakeRecords(std::deque<FileInfoRecord>& records, std::vector<const FileObjectInfoRecord*>& made, size_t count) {
  for (size_t i = 0; i < count; ++i) made.push_back(&records.emplace_back(kUrl));
}

// Records made and gone in between: the next ones' serials lie far on.
void MakeAndDropRecords(size_t count) {
  for (size_t i = 0; i < count; ++i) FileInfoRecord passing(kUrl);
}

TEST(RecordSet, FindsWhatWasAddedAndNothingElse) {
  const struct {
    const char* name;
    size_t bursts;      // runs of records made together
    size_t apart;       // records made and gone between two runs
    bool backwards;     // added from the last made to the first
  } rows[] = {
      {"made together, added in order", 1, 0, false},
      {"made together, added backwards", 1, 0, true},
      {"runs made a little apart", 4, 300, false},
      {"runs made far apart", 3, 200000, false},
      {"runs made far apart, added backwards", 3, 200000, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::deque<FileInfoRecord> records;
    std::vector<const FileObjectInfoRecord*> made;
    for (size_t burst = 0; burst < row.bursts; ++burst) {
      if (burst > 0) MakeAndDropRecords(row.apart);
      MakeRecords(records, made, 3000);
    }
    if (row.backwards) std::reverse(made.begin(), made.end());
    RecordSet set;
    EXPECT_FALSE(set.Contains(made.front())) << "an empty set";
    for (size_t i = 0; i < made.size(); i += 2) set.Insert(made[i]);
    EXPECT_EQ(set.Count(), (made.size() + 1) / 2);
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(set.Contains(made[i]), i % 2 == 0) << i;
    // The bitmap's own room, two bytes a record, and a table of pointers
    // for the records far from the rest.
    const size_t farOnes = row.apart > 100000 ? made.size() / 2 : 0;
    EXPECT_LE(set.Footprint(), 8192 + 2 * 2 * made.size() + 4 * 8 * farOnes);
  }
}

TEST(RecordSet, AFewRecordsMadeFarApartTakeLittleRoom) {
  std::deque<FileInfoRecord> records;
  std::vector<const FileObjectInfoRecord*> made;
  for (int i = 0; i < 5; ++i) {
    MakeRecords(records, made, 1);
    MakeAndDropRecords(100000);
  }
  RecordSet set;
  for (const FileObjectInfoRecord* record : made) set.Insert(record);
  for (const FileObjectInfoRecord* record : made) EXPECT_TRUE(set.Contains(record));
  EXPECT_LE(set.Footprint(), 8192u + 64 * sizeof(void*));
}

}  // namespace
