/*
 * Turns an INQUIRY answer into a model name and the name into a type number, with the registry
 * asked before the model table. Separately, it writes the device list into the first folder that
 * accepts it.
 */
#include "kilnar/recorder/DriveIdentification.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "kilnar/recorder/ModelTable.h"
#include "kilnar/recorder/ProgramFolder.h"

namespace {

constexpr DWORD kOverrideValueSize = 128;

}  // namespace

// Reads up to byte 31, so the buffer must hold 32 bytes. Blanks between vendor and product stay,
// and are thus part of the override's key name.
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
  const LONG result = RegQueryValueExA(key, "Device", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return std::nullopt;
  // Registry data may lack its closing zero. A full 128 bytes put it at index 128, the array's
  // spare byte; a longer value has already failed above.
  value[size < kOverrideValueSize ? size : kOverrideValueSize] = '\0';
  return std::string(value, std::strlen(value));
}

uint16_t TypeOfModel(const std::string& modelName) {
  if (const auto driver = ReadDriverOverride(modelName)) return TypeFromDriverName(*driver);
  return TypeFromModelTable(modelName);
}

bool WriteDeviceListIn(const std::vector<std::string>& folders, const std::string& text) {
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    FILE* file = std::fopen((folder + kDeviceListName).c_str(), "w");
    if (!file) continue;
    std::fprintf(file, "%s\n", text.c_str());
    // Buffered text may reach the disk only on closing, so a full disk can show here, and the next
    // folder is tried.
    if (std::fclose(file) == 0) return true;
  }
  return false;
}

void WriteDeviceList(const std::string& text) { WriteDeviceListIn({ProgramFolder(), UserSettingsFolder()}, text); }
