/*
 * Hands out numbers for playlist entries and turns them back into entries. One process-wide table
 * maps each number to an entry's serial, and resolving searches the given list, depth first, for
 * that serial. Nothing here removes a row, so the token of a deleted entry still yields its serial
 * and comes to null only in the search.
 */
#include "playback/playlist/PlayListEntryTokens.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "playback/playlist/PlayListEntry.h"
#include "playback/playlist/PlayListEntryHolder.h"
#include "playback/playlist/PlayListFolderEntry.h"

namespace {

struct TokenTable {
  std::mutex lock;
  DWORD last = 0;
  std::unordered_map<DWORD, uint64_t> serials;  // token -> entry serial
};

TokenTable& EntryTokenTable() {
  static TokenTable* table = new TokenTable;  // lives until the process ends
  return *table;
}

CPlayListEntry* FindBySerial(const CPlayListEntryHolder& list, uint64_t serial) {
  for (INT i = 0; i < list.GetCount(); ++i) {
    CPlayListEntry* entry = list.GetEntry(i);
    if (entry->GetSerial() == serial) return entry;
    if (!entry->IsFolder()) continue;
    if (CPlayListEntry* inner = FindBySerial(static_cast<CPlayListFolderEntry*>(entry)->GetContents(), serial))
      return inner;
  }
  return nullptr;
}

}  // namespace

DWORD IssuePlayListEntryToken(const CPlayListEntry& entry) {
  TokenTable& table = EntryTokenTable();
  std::lock_guard<std::mutex> guard(table.lock);
  // Keeps 0 out of use when the counter wraps: after 0xFFFFFFFF the first increment gives 0 and
  // the second gives 1.
  if (++table.last == 0) ++table.last;
  table.serials[table.last] = entry.GetSerial();
  return table.last;
}

CPlayListEntry* ResolvePlayListEntryToken(DWORD token, const CPlayListEntryHolder& list) {
  uint64_t serial = 0;
  {
    // The lock covers the table lookup alone; the serial is copied out, so a long walk of the list
    // doesn't hold up threads that issue tokens.
    TokenTable& table = EntryTokenTable();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.serials.find(token);
    if (found == table.serials.end()) return nullptr;
    serial = found->second;
  }
  return FindBySerial(list, serial);
}
