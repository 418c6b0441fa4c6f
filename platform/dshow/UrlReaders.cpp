/*
 * Keeps one URL reader for the process behind a lock; the getter returns a copy, so a later
 * TwlSetUrlReader does not alter one already fetched.
 */
#include "UrlReaders.h"

#include <mutex>

namespace twl::dshow {
namespace {

std::mutex readerLock;
std::optional<TwlUrlReader> registeredReader;

}  // namespace

std::optional<TwlUrlReader> RegisteredUrlReader() {
  std::lock_guard guard(readerLock);
  return registeredReader;
}

}  // namespace twl::dshow

TWLAPI void TwlSetUrlReader(const TwlUrlReader* reader) {
  std::lock_guard guard(twl::dshow::readerLock);
  if (reader)
    twl::dshow::registeredReader = *reader;
  else
    twl::dshow::registeredReader.reset();
}
