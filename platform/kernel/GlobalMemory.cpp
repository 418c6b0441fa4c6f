// Global memory blocks: page-aligned, zero-filled allocations whose handle
// is their address. The blocks of the process are kept in a table so that a
// handle that is no block is refused instead of freed.
#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "twlwin/errors.h"
#include "twlwin/memory.h"
#include "twlwin/testing.h"

namespace {

constexpr size_t kPageSize = 4096;
// More than any machine this runs on can give; asking the allocator for
// it would only be refused less politely.
constexpr size_t kLargestBlock = size_t{1} << 40;
// From this size a block is mapped pages of its own: they come zeroed from
// the system and are faulted in only where they are used, where clearing a
// heap block touched every page at once (a recorder's 300 KB transfer
// buffer cost every program that made one about 300 page faults).
constexpr size_t kMappedFrom = 64 * 1024;

// Allocations still to pass before the failure a test asked for; -1: none.
std::atomic<int64_t> allocationsBeforeFailure{-1};

bool TestFailureDue() {
  int64_t left = allocationsBeforeFailure.load();
  while (left >= 0) {
    if (allocationsBeforeFailure.compare_exchange_weak(left, left - 1)) return left == 0;
  }
  return false;
}

struct Block {
  SIZE_T size = 0;
  unsigned locks = 0;
  bool mapped = false;
};

SIZE_T WholePages(SIZE_T bytes) {
  return bytes == 0 ? kPageSize : (bytes + kPageSize - 1) / kPageSize * kPageSize;
}

// Zero-filled, page-aligned memory of `rounded` bytes, or null.
void* ZeroedPages(SIZE_T rounded, bool& mapped) {
  mapped = rounded >= kMappedFrom;
  if (mapped) {
    void* address = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return address == MAP_FAILED ? nullptr : address;
  }
  void* address = nullptr;
  if (posix_memalign(&address, kPageSize, rounded) != 0 || address == nullptr) return nullptr;
  std::memset(address, 0, rounded);
  return address;
}

struct BlockTable {
  std::mutex lock;
  std::unordered_map<void*, Block> blocks;
};

BlockTable& Blocks() {
  static auto* table = new BlockTable;
  return *table;
}

void* AddressOf(HGLOBAL memory) { return reinterpret_cast<void*>(memory); }

// The block of a handle, under the table's lock held by the caller; null
// (ERROR_INVALID_HANDLE) when the handle is no block of this process.
Block* FindBlock(BlockTable& table, HGLOBAL memory) {
  auto found = table.blocks.find(AddressOf(memory));
  if (found != table.blocks.end()) return &found->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

}  // namespace

TWLAPI HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
  if (bytes > kLargestBlock || TestFailureDue()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Rounded up to whole pages, so that device I/O of the whole block never
  // reaches past it; at least one page, so that every block has an address.
  bool mapped = false;
  void* address = ZeroedPages(WholePages(bytes), mapped);
  if (!address) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  table.blocks[address] = Block{bytes, 0, mapped};
  return reinterpret_cast<HGLOBAL>(address);
}

TWLAPI LPVOID GlobalLock(HGLOBAL memory) {
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  Block* block = FindBlock(table, memory);
  if (!block) return nullptr;
  ++block->locks;
  return AddressOf(memory);
}

TWLAPI BOOL GlobalUnlock(HGLOBAL memory) {
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  Block* block = FindBlock(table, memory);
  if (!block) return FALSE;
  if (block->locks > 0) --block->locks;
  SetLastError(ERROR_SUCCESS);
  return block->locks > 0 ? TRUE : FALSE;
}

TWLAPI HGLOBAL GlobalFree(HGLOBAL memory) {
  Block freed;
  {
    BlockTable& table = Blocks();
    std::lock_guard guard(table.lock);
    auto found = table.blocks.find(AddressOf(memory));
    if (found == table.blocks.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return memory;
    }
    freed = found->second;
    table.blocks.erase(found);
  }
  if (freed.mapped) {
    munmap(AddressOf(memory), WholePages(freed.size));
  } else {
    std::free(AddressOf(memory));
  }
  return nullptr;
}

TWLAPI SIZE_T GlobalSize(HGLOBAL memory) {
  BlockTable& table = Blocks();
  std::lock_guard guard(table.lock);
  auto found = table.blocks.find(AddressOf(memory));
  return found == table.blocks.end() ? 0 : found->second.size;
}

TWLAPI void TwlTestFailGlobalAlloc(DWORD skip) { allocationsBeforeFailure = skip; }

TWLAPI HLOCAL LocalFree(HLOCAL memory) { return GlobalFree(memory); }
