#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "PlugInDataStart.h"
#include "StdoutLogFront.h"
#include "driver/Command.h"
#include "driver/Numbers.h"
#include "pluginhost/enumeration/FileObjectEnumerationManager.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/fileinfo/InfoDataBases.h"

namespace {

using List = CFileObjectEnumerationManager::List;

constexpr DWORD kDefaultFlags = 0x13;  // files, folders, and the file browser's 0x10
constexpr const char* kKinds[] = {"file", "folder", "item"};

CFileObjectInfoDataBase& RecordsOf(InfoDataBases& infos, List list) {
  if (list == CFileObjectEnumerationManager::kFiles) return infos.files;
  return infos.folders;
}

// "new<TAB>KIND<TAB>INDEX<TAB>FLAGS<TAB>ICON<TAB>URL"; raw entries and items
// have no flags or icon of their own, an item shows its text.
void PrintNew(InfoDataBases& infos, List list, const FileObjectEntry& entry) {
  if (entry.item()) {
    std::printf("new\titem\t%d\t-\t-\t%s\n", entry.sortedIndex, entry.item()->GetName());
    return;
  }
  if (!entry.info()) {
    std::printf("new\t%s\t%d\t-\t-\t%s\n", kKinds[list], entry.sortedIndex, entry.GetUrl());
    return;
  }
  CriticalSectionLock lock(RecordsOf(infos, list).GetLock());
  std::printf("new\t%s\t%d\t%lu\t%d\t%s\n", kKinds[list], entry.sortedIndex,
              static_cast<unsigned long>(entry.info()->flags), entry.info()->iconIndex, entry.GetUrl());
}

// Called with stdout and the list's records locked (PrintAll); `line` is
// a buffer kept from one entry to the next. The line is put together and
// written at once, the display text taken straight from its record: no
// format to read, no copy, and one write for each of many thousand
// entries.
void PrintFinal(List list, const FileObjectEntry& entry, std::string& line) {
  if (entry.item()) {
    const char* name = entry.item()->GetName();
    fputs_unlocked("item\t", stdout);
    fputs_unlocked(name ? name : "(null)", stdout);
    putc_unlocked('\n', stdout);
    return;
  }
  line.assign(kKinds[list]);
  line += '\t';
  line += entry.GetUrl();
  line += '\t';
  if (entry.info()) line += *entry.info()->displayText;
  line += '\n';
  fwrite_unlocked(line.data(), 1, line.size(), stdout);
}

// The listing is done: no provider adds any more, and what else may touch
// a record (a plug-in telling of a change) waits for the end of its list.
void PrintAll(InfoDataBases& infos, const CFileObjectEnumerationManager& manager) {
  std::string line;
  flockfile(stdout);
  for (int list = 0; list < CFileObjectEnumerationManager::kListCount; ++list) {
    CriticalSectionLock records(RecordsOf(infos, static_cast<List>(list)).GetLock());
    // The entries lie in no order of their addresses (each poll's chain
    // came sorted by name): while a line is written, the next entry and
    // the record of the one after it are fetched, or each line would wait
    // for memory twice in turn.
    for (const FileObjectEntry* entry = manager.GetHead(static_cast<List>(list)); entry; entry = entry->next) {
      if (const FileObjectEntry* next = entry->next) {
        if (next->next) __builtin_prefetch(next->next);
        if (next->info()) __builtin_prefetch(next->info());
      }
      PrintFinal(static_cast<List>(list), *entry, line);
    }
  }
  funlockfile(stdout);
}

bool BroughtEntries(const CFileObjectEnumerationManager& manager) {
  for (int list = 0; list < CFileObjectEnumerationManager::kListCount; ++list)
    if (manager.GetNew(static_cast<List>(list))) return true;
  return false;
}

}  // namespace

TOOL_COMMAND(RunEnum, "enum",
             "[--plugins DIR] [--flags N] [--pattern P] [--polls] URL  list URL as the file browser does, through "
             "the host's file-object enumerator providers and then DIR's plug-ins' (DIR is the host's plug-ins folder; "
             "the data system and the stored proxy settings start as the player starts them; the log goes to stderr), "
             "polling every 50 ms until the listing is done; flags default to 0x13 (files, folders and the file "
             "browser's 0x10). Prints the merged files, then the folders, then the control items, each in arrival "
             "order: \"file<TAB>URL<TAB>DISPLAY\", \"folder<TAB>URL<TAB>DISPLAY\" (DISPLAY the record's display "
             "text, empty when none), \"item<TAB>TEXT\", then \"done\". With --polls it first prints, for every poll "
             "N (counted from 1) that brought entries, \"poll N\" and per new entry "
             "\"new<TAB>KIND<TAB>INDEX<TAB>FLAGS<TAB>ICON<TAB>URL\" (KIND file, folder or item; INDEX the sorted "
             "position, -1 for raw entries; FLAGS and ICON \"-\" for raw entries and items; an item's text in "
             "place of the URL)") {
  std::string plugIns;
  std::string url;
  std::string pattern;
  bool hasPattern = false;
  bool polls = false;
  DWORD flags = kDefaultFlags;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--polls") {
      polls = true;
    } else if (arg == "--plugins" || arg == "--flags" || arg == "--pattern") {
      if (i + 1 == args.size()) return tool::Fail(arg + " takes a value");
      const std::string& value = args[++i];
      if (arg == "--plugins") {
        plugIns = value;
      } else if (arg == "--pattern") {
        pattern = value;
        hasPattern = true;
      } else {
        uint64_t parsed = 0;
        if (!tool::ParseUnsigned(value, parsed, 0xFFFFFFFFu)) return tool::Fail("not a flags word: " + value);
        flags = static_cast<DWORD>(parsed);
      }
    } else if (url.empty()) {
      url = arg;
    } else {
      return tool::Fail("one URL only: " + arg);
    }
  }
  if (url.empty()) return tool::Fail("enum takes a URL");

  twltool::StdoutLogFront front(stderr);
  twltool::PlugInDataStart start(plugIns);
  if (!plugIns.empty()) start.StartProxies();
  InfoDataBases infos;
  CFileObjectEnumerationSystem& system = start.Enumeration();
  system.Init(&start.GetManager(), &infos, start.Environment(), start.GetData().FileSystem());
  std::unique_ptr<CFileObjectEnumerationManager> manager(
      system.StartEnumeration(url.c_str(), hasPattern ? pattern.c_str() : nullptr, flags, nullptr));
  for (int poll = 1; !manager->IsDone(); ++poll) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    manager->MergeResults();
    if (!polls || !BroughtEntries(*manager)) continue;
    std::printf("poll %d\n", poll);
    for (int list = 0; list < CFileObjectEnumerationManager::kListCount; ++list)
      for (const FileObjectEntry* entry = manager->GetNew(static_cast<List>(list)); entry; entry = entry->next)
        PrintNew(infos, static_cast<List>(list), *entry);
  }
  PrintAll(infos, *manager);
  std::printf("done\n");
  std::fflush(stdout);
  manager.reset();
  system.Exit();
  return 0;
}
