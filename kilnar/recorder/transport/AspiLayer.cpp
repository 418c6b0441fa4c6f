/*
 * Loads the ASPI manager at run time and keeps its entry points, wait event and last error text in
 * one process-wide object. Loading can be repeated: the event is made anew, a library already
 * loaded is kept, and both entry points are looked up again.
 */
#include "kilnar/recorder/transport/AspiLayer.h"

namespace {

// Counts a terminating zero, so the stored text has at most 255 characters.
constexpr size_t kAspiErrorTextSize = 256;

HMODULE LoadManagerLibrary() {
  if (HMODULE manager = LoadLibraryA("WNASPI32.DLL")) return manager;
  OSVERSIONINFOA version{};
  // GetVersionExA fails unless the structure's size is set first.
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_NT || version.dwMajorVersion < 4)
    return nullptr;
  return LoadLibraryA("VLB_SPTI.DLL");
}

}  // namespace

AspiLayer& TheAspiLayer() {
  static AspiLayer layer;
  return layer;
}

bool LoadAspiLayer() {
  AspiLayer& layer = TheAspiLayer();
  // A binding attempt makes its own event; one left by an earlier attempt
  // is closed rather than lost.
  if (layer.event) CloseHandle(layer.event);
  // Auto-reset and not signalled at first: a wait that succeeds consumes the signal.
  layer.event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!layer.event) return false;
  if (!layer.library) layer.library = LoadManagerLibrary();
  if (!layer.library) return false;
  // Through void(*)(), which converts to any function type.
  layer.supportInfo = reinterpret_cast<AspiSupportInfoEntry>(
      reinterpret_cast<void (*)()>(GetProcAddress(layer.library, "GetASPI32SupportInfo")));
  layer.sendCommand = reinterpret_cast<AspiSendCommandEntry>(
      reinterpret_cast<void (*)()>(GetProcAddress(layer.library, "SendASPI32Command")));
  return layer.supportInfo && layer.sendCommand;
}

void UnloadAspiLayer() {
  AspiLayer& layer = TheAspiLayer();
  if (layer.library) FreeLibrary(layer.library);
  if (layer.event) CloseHandle(layer.event);
  // With the handles and entry points null again, the next AspiTarget finds the layer unbound and
  // loads it anew.
  layer.library = nullptr;
  layer.event = nullptr;
  layer.supportInfo = nullptr;
  layer.sendCommand = nullptr;
}

uint16_t GetAspiHostAdapterCount() { return TheAspiLayer().hostAdapterCount; }

const char* GetAspiErrorText() { return TheAspiLayer().errorText.c_str(); }

void SetAspiErrorText(const std::string& text) { TheAspiLayer().errorText = text.substr(0, kAspiErrorTextSize - 1); }
