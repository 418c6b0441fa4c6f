/*
 * Loads a library by name and looks up its exports in two passes, collecting first and storing
 * afterwards, so that the caller's pointers change only on full success.
 */
#include "display/directx/LibraryEntryPoints.h"

#include <vector>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"

namespace {

[[noreturn]] void ThrowFatal(const LibraryTexts& texts, const char* key, const char* text) {
  ThrowError<CError>(LocalText(texts.captionKey, "Fatal error"), LocalText(key, text));
}

}  // namespace

HMODULE LoadLibraryEntryPoints(const LibraryTexts& texts, std::span<const EntryPoint> entryPoints) {
  const HMODULE module = LoadLibraryA(texts.fileName);
  if (!module) ThrowFatal(texts, texts.loadFailedKey, texts.loadFailedText);
  std::vector<FARPROC> found;
  for (const EntryPoint& entryPoint : entryPoints) {
    const FARPROC address = GetProcAddress(module, entryPoint.name);
    if (!address) {
      // The release comes before the throw because ThrowFatal does not return.
      FreeLibrary(module);
      ThrowFatal(texts, entryPoint.missingKey, entryPoint.missingText);
    }
    found.push_back(address);
  }
  // The addresses were collected in table order, so index i names the same entry point in both.
  for (size_t i = 0; i < found.size(); ++i) *entryPoints[i].address = found[i];
  return module;
}
