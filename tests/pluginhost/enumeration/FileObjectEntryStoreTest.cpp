// The store the entries of a listing take their room from: every entry
// made is fresh and distinct, on one thread or several at once, and the
// room of destroyed entries is what the next ones take, so a provider that
// adds and has its entries dropped as duplicates keeps the same room.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "pluginhost/enumeration/FileObjectEntry.h"
#include "pluginhost/enumeration/FileObjectEntryStore.h"

namespace {

TEST(FileObjectEntryStore, EntriesAreFreshAndDistinctAndDestroyedOnesGiveTheirRoomToTheNext) {
  FileObjectEntryStore store;
  // Past several blocks, which grow.
  constexpr int kEntries = 5000;
  std::vector<FileObjectEntry*> made;
  std::set<FileObjectEntry*> rooms;
  for (int i = 0; i < kEntries; ++i) {
    FileObjectEntry* entry = store.New();
    EXPECT_EQ(entry->store, &store);
    EXPECT_TRUE(entry->IsRaw());
    EXPECT_EQ(entry->sortedIndex, -1);
    EXPECT_FALSE(entry->text.has_value());
    entry->text = "file:///music/" + std::to_string(i);
    entry->order = i;
    made.push_back(entry);
    rooms.insert(entry);
  }
  EXPECT_EQ(rooms.size(), static_cast<size_t>(kEntries));
  for (int i = 0; i < kEntries; ++i) {
    EXPECT_EQ(made[i]->order, i);
    EXPECT_EQ(*made[i]->text, "file:///music/" + std::to_string(i));
  }
  for (FileObjectEntry* entry : made) DestroyEntry(entry);
  for (int round = 0; round < 3; ++round) {
    std::vector<FileObjectEntry*> again;
    for (int i = 0; i < kEntries; ++i) {
      FileObjectEntry* entry = store.New();
      EXPECT_EQ(rooms.count(entry), 1u) << "a new block while destroyed entries' room was free";
      EXPECT_FALSE(entry->text.has_value());
      again.push_back(entry);
    }
    for (FileObjectEntry* entry : again) DestroyEntry(entry);
  }
}

TEST(FileObjectEntryStore, ThreadsMakingAndDestroyingAtOnceGetDistinctEntries) {
  FileObjectEntryStore store;
  constexpr int kThreads = 4;
  constexpr int kEntries = 2000;
  std::vector<std::vector<FileObjectEntry*>> kept(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&store, &kept, t] {
      for (int i = 0; i < kEntries; ++i) {
        FileObjectEntry* entry = store.New();
        entry->order = t * kEntries + i;
        // Every other one goes at once: its room is taken again meanwhile.
        if (i % 2)
          DestroyEntry(entry);
        else
          kept[t].push_back(entry);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<FileObjectEntry*> distinct;
  for (int t = 0; t < kThreads; ++t) {
    for (size_t i = 0; i < kept[t].size(); ++i) {
      EXPECT_EQ(kept[t][i]->order, t * kEntries + static_cast<int>(i) * 2);
      distinct.insert(kept[t][i]);
    }
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kEntries / 2));
  for (const auto& entries : kept)
    for (FileObjectEntry* entry : entries) DestroyEntry(entry);
}

}  // namespace
