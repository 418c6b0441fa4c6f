#include "ForcedWaits.h"

#include <atomic>
#include <map>
#include <mutex>

namespace twl {
namespace {

struct ForcedResults {
  std::mutex lock;
  std::map<HANDLE, DWORD> results;
  // Waits look at the table only while something is in it.
  std::atomic<bool> any{false};
};

ForcedResults& Forced() {
  static auto* forced = new ForcedResults;  // never destroyed: waits may run at exit
  return *forced;
}

}  // namespace

void ForceNextWaitResult(HANDLE handle, DWORD result) {
  ForcedResults& forced = Forced();
  std::lock_guard guard(forced.lock);
  forced.results[handle] = result;
  forced.any = true;
}

bool TakeForcedWaitResult(HANDLE handle, DWORD& result) {
  ForcedResults& forced = Forced();
  if (!forced.any) return false;
  std::lock_guard guard(forced.lock);
  auto found = forced.results.find(handle);
  if (found == forced.results.end()) return false;
  result = found->second;
  forced.results.erase(found);
  forced.any = !forced.results.empty();
  return true;
}

}  // namespace twl
