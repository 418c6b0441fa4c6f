// The library's one entry point, found by libtwlwin with dlsym the first
// time a graph is made or the formats must be found again.
#include "FilterGraph.h"
#include "MediaFramework.h"

namespace {

const twl::dshow::MediaLibrary kLibrary = {&twl::dshow::StartMediaFramework, &twl::dshow::HasElement,
                                           &twl::dshow::LoadedPlugInFolders, &twl::dshow::FilterGraph::Create};

}  // namespace

extern "C" __attribute__((visibility("default"))) const twl::dshow::MediaLibrary* TwlMediaAttach(
    const twl::dshow::MediaHost* host) {
  if (!host || !host->soundSinkChoice || !host->resolvePath || !host->urlReader || !host->captureFormat ||
      !host->captureWrite)
    return nullptr;
  twl::dshow::SetHost(*host);
  return &kLibrary;
}
