// A host entry copied into a buffer of its own, laid out as an asynchronous
// lookup lays out its answer: the entry first, then its lists and texts,
// every pointer into the buffer.
#pragma once

#include <winsock.h>

#include <cstddef>

// False when the copy does not fit in `size` bytes, or the buffer is not
// aligned for a HOSTENT (the buffer holds nothing usable then).
bool CopyHostEntry(const HOSTENT& entry, char* buffer, size_t size);
