#include <pthread.h>

#include <atomic>
#include <mutex>
#include <new>

#include "twlwin/errors.h"
#include "twlwin/threads.h"

// Thread-local slots. Each slot has a generation that is odd while the slot
// is allocated. A value remembers the generation it was stored in, so
// freeing a slot makes every thread's old value invisible and a slot
// allocated again reads null in every thread, as callers expect.

namespace {

constexpr DWORD kSlotCount = 1088;

struct SlotTable {
  std::mutex allocationLock;
  std::atomic<DWORD> generation[kSlotCount] = {};
};

SlotTable& Slots() {
  static auto* table = new SlotTable;
  return *table;
}

bool IsAllocated(DWORD generation) { return (generation & 1) != 0; }

struct SlotValue {
  DWORD generation = 0;
  void* value = nullptr;
};

// The first slots' values lie in the thread's own static block, the rest
// on the heap from the thread's first use of one of them. Slots are handed
// out lowest first and a program holds few at a time, while the static
// block is zeroed, page by page, in every thread that starts (the media
// library's threads too, which use none).
constexpr DWORD kInlineSlots = 64;

// A plain array and a plain pointer, not objects with destructors: the main
// thread's thread_local objects are destroyed when exit begins, before the
// static destructors, and those still read and write their slots. Another
// thread's heap part goes when the thread ends (MoreValuesKey).
thread_local SlotValue inlineValues[kInlineSlots];
thread_local SlotValue* moreValues = nullptr;

void FreeMoreValues(void* values) {
  delete[] static_cast<SlotValue*>(values);
  moreValues = nullptr;
}

// Its destructor runs when a thread other than the main one ends; the main
// thread's part stays for the static destructors.
pthread_key_t MoreValuesKey() {
  static const pthread_key_t key = [] {
    pthread_key_t made{};
    pthread_key_create(&made, &FreeMoreValues);
    return made;
  }();
  return key;
}

// The value of an index below kSlotCount, or null where the thread never
// stored one beyond the static block.
const SlotValue* ValueOf(DWORD index) {
  if (index < kInlineSlots) return &inlineValues[index];
  return moreValues ? &moreValues[index - kInlineSlots] : nullptr;
}

// Null only when the heap part cannot be made.
SlotValue* WritableValueOf(DWORD index) {
  if (index < kInlineSlots) return &inlineValues[index];
  if (!moreValues) {
    SlotValue* made = new (std::nothrow) SlotValue[kSlotCount - kInlineSlots];
    if (!made) return nullptr;
    if (pthread_setspecific(MoreValuesKey(), made) != 0) {
      delete[] made;
      return nullptr;
    }
    moreValues = made;
  }
  return &moreValues[index - kInlineSlots];
}

// The slot's generation, or 0 when the index names no allocated slot.
DWORD LiveGeneration(DWORD index) {
  if (index >= kSlotCount) return 0;
  DWORD generation = Slots().generation[index].load(std::memory_order_acquire);
  return IsAllocated(generation) ? generation : 0;
}

}  // namespace

TWLAPI DWORD TlsAlloc() {
  auto& slots = Slots();
  std::lock_guard lock(slots.allocationLock);
  for (DWORD index = 0; index < kSlotCount; ++index) {
    if (IsAllocated(slots.generation[index].load())) continue;
    slots.generation[index].fetch_add(1);
    return index;
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

TWLAPI BOOL TlsFree(DWORD index) {
  auto& slots = Slots();
  std::lock_guard lock(slots.allocationLock);
  if (LiveGeneration(index) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  slots.generation[index].fetch_add(1);
  return TRUE;
}

TWLAPI LPVOID TlsGetValue(DWORD index) {
  DWORD generation = LiveGeneration(index);
  if (generation == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Like Windows, a successful read clears the last error, so a caller can
  // tell a stored null from a failure.
  SetLastError(ERROR_SUCCESS);
  const SlotValue* slot = ValueOf(index);
  return slot && slot->generation == generation ? slot->value : nullptr;
}

TWLAPI BOOL TlsSetValue(DWORD index, LPVOID value) {
  DWORD generation = LiveGeneration(index);
  if (generation == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SlotValue* slot = WritableValueOf(index);
  if (!slot) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *slot = {generation, value};
  return TRUE;
}
