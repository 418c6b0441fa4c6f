/*
 * Implements a string whose copies share one reference-counted buffer, with a null buffer standing
 * for the empty text. Copying raises the count and Release drops it, freeing the buffer with its
 * last holder. Changes go through Append, which asks Reserve for a buffer that no other string
 * holds before writing.
 */
#include "foundation/runtime/Str.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

#include "foundation/runtime/MemoryError.h"

struct CStr::Buffer {
  std::atomic<int> references;
  size_t length;
  size_t capacity;
  // The characters follow the header in the same allocation.
  char* Text() { return reinterpret_cast<char*>(this + 1); }
};

CStr::Buffer* CStr::Allocate(size_t capacity) {
  // The extra byte holds the terminating NUL, which capacity does not count.
  void* memory = ::operator new(sizeof(Buffer) + capacity + 1, std::nothrow);
  if (!memory) ThrowMemoryError();
  Buffer* buffer = new (memory) Buffer;
  buffer->references.store(1, std::memory_order_relaxed);
  buffer->length = 0;
  buffer->capacity = capacity;
  buffer->Text()[0] = '\0';
  return buffer;
}

CStr::CStr(const char* text) : CStr(text, text ? std::strlen(text) : 0) {}

CStr::CStr(const char* text, size_t length) {
  if (length == 0) return;
  m_Buffer = Allocate(length);
  std::memcpy(m_Buffer->Text(), text, length);
  m_Buffer->Text()[length] = '\0';
  m_Buffer->length = length;
}

CStr::CStr(const CStr& other) noexcept : m_Buffer(other.m_Buffer) {
  if (m_Buffer) m_Buffer->references.fetch_add(1, std::memory_order_relaxed);
}

CStr::CStr(CStr&& other) noexcept : m_Buffer(other.m_Buffer) { other.m_Buffer = nullptr; }

CStr& CStr::operator=(const CStr& other) noexcept {
  // Taken before the release, so that assigning a string to itself cannot free the buffer in
  // between.
  if (other.m_Buffer) other.m_Buffer->references.fetch_add(1, std::memory_order_relaxed);
  Release();
  m_Buffer = other.m_Buffer;
  return *this;
}

CStr& CStr::operator=(CStr&& other) noexcept {
  if (this != &other) {
    Release();
    m_Buffer = other.m_Buffer;
    other.m_Buffer = nullptr;
  }
  return *this;
}

// The temporary is built before the old buffer is released, so text may point into this string.
CStr& CStr::operator=(const char* text) { return *this = CStr(text); }

CStr::~CStr() { Release(); }

void CStr::Release() noexcept {
  if (!m_Buffer) return;
  // fetch_sub returns the count before the decrement, so 1 means this was the last holder.
  if (m_Buffer->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    m_Buffer->~Buffer();
    ::operator delete(m_Buffer);
  }
  m_Buffer = nullptr;
}

CStr CStr::Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list measure;
  // Measuring consumes an argument list, so it works on a copy and leaves the original for the
  // real formatting.
  va_copy(measure, arguments);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  CStr result;
  // A negative length reports a formatting failure; like an empty result, it yields the empty
  // string.
  if (length > 0) {
    result.m_Buffer = Allocate(static_cast<size_t>(length));
    std::vsnprintf(result.m_Buffer->Text(), static_cast<size_t>(length) + 1, format, arguments);
    result.m_Buffer->length = static_cast<size_t>(length);
  }
  va_end(arguments);
  return result;
}

const char* CStr::c_str() const noexcept { return m_Buffer ? m_Buffer->Text() : ""; }

size_t CStr::GetLength() const noexcept { return m_Buffer ? m_Buffer->length : 0; }

// Returns a writable buffer that belongs to this string alone, with its text kept. The requested
// length must cover the current text, which is copied whole.
char* CStr::Reserve(size_t length) {
  const bool shared = m_Buffer && m_Buffer->references.load(std::memory_order_acquire) != 1;
  if (m_Buffer && !shared && m_Buffer->capacity >= length) return m_Buffer->Text();
  const size_t current = GetLength();
  size_t capacity = length;
  // With capacity 10 and a request for 12, an unshared buffer is replaced by one of 18; a shared
  // one would be replaced by one of exactly 12.
  if (m_Buffer && !shared) capacity = length + length / 2;  // growing a text of our own: leave room
  Buffer* grown = Allocate(capacity);
  std::memcpy(grown->Text(), c_str(), current + 1);
  grown->length = current;
  Release();
  m_Buffer = grown;
  return grown->Text();
}

CStr& CStr::Append(const char* text, size_t length) {
  if (length == 0) return *this;
  if (!m_Buffer) return *this = CStr(text, length);
  const size_t current = GetLength();
  // The text appended may lie inside our own buffer, which Reserve may move:
  // keep that buffer alive until the bytes are copied.
  std::less_equal<const char*> notAfter;
  // std::less_equal orders even unrelated pointers, which the built-in comparison does not
  // guarantee.
  const char* begin = m_Buffer->Text();
  CStr keep;
  // This second reference makes the buffer count as shared, so Reserve copies to a new one and the
  // source bytes stay readable.
  if (notAfter(begin, text) && notAfter(text, begin + m_Buffer->capacity)) keep = *this;
  char* target = Reserve(current + length);
  std::memmove(target + current, text, length);
  target[current + length] = '\0';
  m_Buffer->length = current + length;
  return *this;
}

CStr& CStr::operator+=(const CStr& other) { return Append(other.c_str(), other.GetLength()); }

CStr& CStr::operator+=(const char* text) { return text ? Append(text, std::strlen(text)) : *this; }

CStr operator+(const CStr& left, const CStr& right) {
  // Shares left's buffer at first; a non-empty append then moves the result to its own and leaves
  // left unchanged.
  CStr result(left);
  return result += right;
}

CStr operator+(const CStr& left, const char* right) {
  CStr result(left);
  return result += right;
}

CStr operator+(const char* left, const CStr& right) {
  CStr result(left);
  return result += right;
}

bool operator==(const CStr& left, const CStr& right) noexcept {
  // The same buffer, or two empty strings, needs no byte comparison; otherwise NUL bytes count
  // like any others.
  return left.m_Buffer == right.m_Buffer ||
         (left.GetLength() == right.GetLength() && std::memcmp(left.c_str(), right.c_str(), left.GetLength()) == 0);
}

// Compares up to the first NUL, and a null pointer equals the empty string.
bool operator==(const CStr& left, const char* right) noexcept { return std::strcmp(left.c_str(), right ? right : "") == 0; }
