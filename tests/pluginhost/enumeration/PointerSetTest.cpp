// The set a listing remembers its records in: every pointer added is found
// again and no other, through the table's growth, with addresses as records
// have them (aligned, close together, some far apart).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pluginhost/enumeration/PointerSet.h"

namespace {

const void* Address(uintptr_t value) { return reinterpret_cast<const void*>(value); }

TEST(PointerSet, FindsWhatWasAddedAndNothingElseAsItGrows) {
  const struct {
    const char* name;
    uintptr_t first, step;
  } rows[] = {
      {"records 160 bytes apart", 0x7f0000001000u, 160},
      {"one word apart", 0x55550000u, 8},
      {"a page apart (alike in the low bits)", 0x7f0000000000u, 4096},
      {"far apart", 0x1000u, uintptr_t{1} << 32},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    PointerSet set;
    EXPECT_FALSE(set.Contains(Address(row.first))) << "an empty set";
    constexpr size_t kCount = 5000;  // the table grows several times
    for (size_t i = 0; i < kCount; i += 2) set.Insert(Address(row.first + i * row.step));
    EXPECT_EQ(set.Count(), kCount / 2);
    size_t found = 0;
    for (size_t i = 0; i < kCount; ++i) {
      const bool added = i % 2 == 0;
      EXPECT_EQ(set.Contains(Address(row.first + i * row.step)), added) << i;
      found += added;
    }
    EXPECT_EQ(found, kCount / 2);
  }
}

}  // namespace
