// "quartz.dll": the filter graph class and AMGetErrorTextA. Loading the
// library records the extensions GStreamer can render; the media library
// (and GStreamer with it) is loaded and started then only when the record
// an earlier load left no longer holds, and otherwise when a graph is
// first made, so a program that loads the library and plays nothing maps
// none of GStreamer's libraries.
#include <cstring>
#include <mutex>

#include "ErrorTexts.h"
#include "ExtensionKeys.h"
#include "MediaLibrary.h"
#include "platform/kernel/ComClasses.h"
#include "platform/modules/SystemModules.h"

namespace {

DWORD WINAPI AMGetErrorTextA(HRESULT result, LPSTR buffer, DWORD size) {
  const char* text = twl::dshow::ErrorText(result);
  if (!buffer || size == 0 || !text) return 0;
  const DWORD length = static_cast<DWORD>(std::min<size_t>(std::strlen(text), size - 1));
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return length;
}

void AttachQuartz() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (twl::dshow::ExtensionKeysCurrent()) return;
    const twl::dshow::MediaLibrary* library = twl::dshow::LoadMediaLibrary();
    if (library && library->start()) twl::dshow::WriteExtensionKeys(*library);
  });
}

// Without the media library no graph can be made: the caller reports its
// failed creation, as it would on a system without the class.
HRESULT CreateFilterGraph(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  const twl::dshow::MediaLibrary* library = twl::dshow::LoadMediaLibrary();
  return library ? library->createFilterGraph(iid, object) : REGDB_E_CLASSNOTREG;
}

const twl::SystemLibraryRegistration kQuartz("quartz.dll", &AttachQuartz,
                                             {{"AMGetErrorTextA", twl::ExportAddress(&AMGetErrorTextA)}});
const twl::ComClassRegistration kFilterGraph(CLSID_FilterGraph, "quartz.dll", &CreateFilterGraph);

}  // namespace
