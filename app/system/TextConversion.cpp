/*
 * Converts zero-ended text between the process's ANSI code page and UTF-16 in two passes: the
 * first call only measures, the second fills a buffer of exactly that size. Null text and failed
 * conversions answer null.
 */
#include "app/system/TextConversion.h"

#include "foundation/runtime/Error.h"

namespace {

template <class Char>
Char* Allocate(int count, bool useTaskAllocator) {
  const SIZE_T bytes = static_cast<SIZE_T>(count) * sizeof(Char);
  if (!useTaskAllocator) return new Char[static_cast<size_t>(count)];
  auto* buffer = static_cast<Char*>(CoTaskMemAlloc(bytes));
  if (!buffer) ThrowMemoryError();
  return buffer;
}

template <class Char>
void Free(Char* buffer, bool useTaskAllocator) {
  // Must be given the same flag as Allocate, since the two heaps cannot free each other's memory.
  if (useTaskAllocator)
    CoTaskMemFree(buffer);
  else
    delete[] buffer;
}

}  // namespace

WCHAR* ToWideString(const char* text, bool useTaskAllocator) {
  if (!text) return nullptr;
  // Length -1 counts the ending zero too: "abc" needs 4 and empty text needs 1, so 0 can only mean
  // failure.
  const int needed = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, nullptr, 0);
  if (needed <= 0) return nullptr;
  WCHAR* wide = Allocate<WCHAR>(needed, useTaskAllocator);
  if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, wide, needed) != needed) {
    Free(wide, useTaskAllocator);
    return nullptr;
  }
  return wide;
}

char* ToAnsiString(const WCHAR* text, bool useTaskAllocator) {
  if (!text) return nullptr;
  const int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return nullptr;
  char* narrow = Allocate<char>(needed, useTaskAllocator);
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, needed, nullptr, nullptr) != needed) {
    Free(narrow, useTaskAllocator);
    return nullptr;
  }
  return narrow;
}
