// A host entry copied into a buffer of its own: every text and list is in
// the buffer, nothing of the original is pointed to; a buffer too small
// for it is refused at every size short of the need.
#include <gtest/gtest.h>

#include <cstring>

#include "plugins/netvarra/sockets/HostEntryCopy.h"

namespace {

// The entry points into the arrays of its own object, so a copied SampleEntry would still point
// into the first one.
struct SampleEntry {
  char name[16] = "host.example";
  char alias1[8] = "www";
  char alias2[8] = "ftp";
  char* aliases[3] = {alias1, alias2, nullptr};
  char address1[4] = {10, 0, 0, 1};
  // 192 does not fit a signed char, and braces refuse a narrowing constant, hence the character
  // literal.
  char address2[4] = {'\xc0', 0, 2, 7};
  char* addresses[3] = {address1, address2, nullptr};
  HOSTENT entry{name, aliases, AF_INET, 4, addresses};
};

TEST(HostEntryCopyTest, TheCopyLivesInTheBufferAlone) {
  SampleEntry sample;
  alignas(HOSTENT) char start[512];
  // With 511 bytes the range still ends inside the array, and the size is ample, so only the
  // misaligned start can cause the refusal.
  EXPECT_FALSE(CopyHostEntry(sample.entry, start + 1, 511)) << "the entry could not be read where it starts";
  ASSERT_TRUE(CopyHostEntry(sample.entry, start, 512));
  // The original is gone.
  for (char* text : {sample.name, sample.alias1, sample.alias2, sample.address1, sample.address2})
    std::memset(text, 0, 4);
  const auto* copy = reinterpret_cast<const HOSTENT*>(start);
  // The first four bytes of each original are now zero, so a pointer back into the sample would
  // read as an empty string here.
  EXPECT_STREQ("host.example", copy->h_name);
  EXPECT_EQ(AF_INET, copy->h_addrtype);
  EXPECT_EQ(4, copy->h_length);
  ASSERT_NE(nullptr, copy->h_aliases);
  EXPECT_STREQ("www", copy->h_aliases[0]);
  EXPECT_STREQ("ftp", copy->h_aliases[1]);
  EXPECT_EQ(nullptr, copy->h_aliases[2]);
  ASSERT_NE(nullptr, copy->h_addr_list);
  EXPECT_EQ(0, std::memcmp(copy->h_addr_list[0], "\x0a\x00\x00\x01", 4));
  EXPECT_EQ(0, std::memcmp(copy->h_addr_list[1], "\xc0\x00\x02\x07", 4));
  EXPECT_EQ(nullptr, copy->h_addr_list[2]);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(copy->h_aliases) % alignof(char*));
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(copy->h_addr_list) % alignof(char*));
  for (const void* pointer : {static_cast<const void*>(copy->h_name), static_cast<const void*>(copy->h_aliases),
                              static_cast<const void*>(copy->h_aliases[1]), static_cast<const void*>(copy->h_addr_list),
                              static_cast<const void*>(copy->h_addr_list[1])})
    EXPECT_TRUE(pointer >= start && pointer < start + 512);
}

TEST(HostEntryCopyTest, ABufferTooSmallIsRefusedAtEverySize) {
  SampleEntry sample;
  // Grows to the first size accepted. If none is, the loop stops at 513 before passing a size
  // beyond the buffer, and the assertion below fails.
  size_t needed = 0;
  alignas(HOSTENT) char buffer[512];
  while (needed <= sizeof buffer && !CopyHostEntry(sample.entry, buffer, needed)) ++needed;
  ASSERT_LE(needed, sizeof buffer);
  // A floor, not the exact need: the structure, 13 bytes of name and two 4-byte addresses, leaving
  // out the aliases and both pointer lists.
  EXPECT_GE(needed, sizeof(HOSTENT) + std::strlen("host.example") + 1 + 2 * 4);
  // Nothing is written past the size given.
  for (size_t size = 0; size < needed; ++size) {
    SCOPED_TRACE(size);
    // Refilled for each size, so that bytes written in an earlier round cannot be blamed on this
    // one.
    std::memset(buffer, 0x55, sizeof buffer);
    EXPECT_FALSE(CopyHostEntry(sample.entry, buffer, size));
    for (size_t i = size; i < sizeof buffer; ++i) ASSERT_EQ('\x55', buffer[i]);
  }
}

TEST(HostEntryCopyTest, EmptyListsAndNoNameStayEmpty) {
  char* none[1] = {nullptr};
  const HOSTENT entry{nullptr, none, AF_INET, 4, none};
  alignas(HOSTENT) char buffer[128];
  ASSERT_TRUE(CopyHostEntry(entry, buffer, sizeof buffer));
  const auto* copy = reinterpret_cast<const HOSTENT*>(buffer);
  EXPECT_EQ(nullptr, copy->h_name);
  // An empty list is still a list holding its null terminator, unlike the missing name, which
  // stays a null pointer.
  ASSERT_NE(nullptr, copy->h_aliases);
  EXPECT_EQ(nullptr, copy->h_aliases[0]);
  ASSERT_NE(nullptr, copy->h_addr_list);
  EXPECT_EQ(nullptr, copy->h_addr_list[0]);
}

}  // namespace
