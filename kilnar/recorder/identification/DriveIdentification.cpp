/*
 * Turns an INQUIRY answer into a model name and that name into a type number, asking the registry
 * first and the model table only when no override can be read. Separately, it writes the device
 * list to the first folder that accepts it.
 */
#include "kilnar/recorder/identification/DriveIdentification.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "kilnar/recorder/files/ProgramFolder.h"
#include "kilnar/recorder/identification/ModelTable.h"

namespace {

constexpr DWORD kOverrideValueSize = 128;

}  // namespace

// The answer must hold 32 bytes unless a zero comes sooner. Only trailing spaces go; padding
// inside the name stays and is part of the registry key.
std::string ModelNameOf(const uint8_t* inquiry) {
  const char* text = reinterpret_cast<const char*>(inquiry + 8);
  size_t length = 0;
  while (length < 24 && text[length] != '\0') ++length;
  while (length > 0 && text[length - 1] == ' ') --length;
  return std::string(text, length);
}

std::optional<std::string> ReadDriverOverride(const std::string& modelName) {
  HKEY key = nullptr;
  const std::string path = std::string(kDriverOverrideKey) + modelName;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  char value[kOverrideValueSize + 1] = {};
  DWORD size = kOverrideValueSize;
  // A value longer than 128 bytes fails here and counts as no override.
  const LONG result = RegQueryValueExA(key, "Device", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return std::nullopt;
  // Registry text may come without its terminating zero, hence the spare byte in the buffer.
  value[size < kOverrideValueSize ? size : kOverrideValueSize] = '\0';
  return std::string(value, std::strlen(value));
}

uint16_t TypeOfModel(const std::string& modelName) {
  // An empty value still counts as an override, since only its presence is tested.
  if (const auto driver = ReadDriverOverride(modelName)) return TypeFromDriverName(*driver);
  return TypeFromModelTable(modelName);
}

bool WriteDeviceListIn(const std::vector<std::string>& folders, const std::string& text) {
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // Written aside and renamed into place: a reader (or another run's
    // drive search) never meets a list half written.
    const std::string list = folder + kDeviceListName;
    const std::string aside = list + "." + std::to_string(GetCurrentProcessId());
    FILE* file = std::fopen(aside.c_str(), "w");
    if (!file) continue;
    const bool written = std::fprintf(file, "%s\n", text.c_str()) >= 0;
    // fclose comes first so that it runs in any case, and because buffered write errors may show
    // only there.
    if (std::fclose(file) == 0 && written && std::rename(aside.c_str(), list.c_str()) == 0) return true;
    std::remove(aside.c_str());
  }
  return false;
}

void WriteDeviceList(const std::string& text) { WriteDeviceListIn({ProgramFolder(), UserSettingsFolder()}, text); }
