/*
 * Keeps one double in the registry as raw bytes. Storing encodes and loading decodes, with the
 * default standing in when the key, the value or its content is unusable. Callers of
 * LoadWidthQuotient therefore get a finite number above 0 and need no check of their own.
 */
#include "windows/filebrowser/WidthQuotient.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/core/System.h"
#include "foundation/appcore/SettingsKey.h"

namespace {

constexpr char kValueName[] = "FileBrowser_TreeListWidthQuotient";

}  // namespace

double DecodeWidthQuotient(const std::vector<BYTE>& stored) {
  // The size check must come first, as the loop below reads eight bytes without looking at the
  // size again.
  if (stored.size() != sizeof(double)) return kDefaultWidthQuotient;
  uint64_t bits = 0;
  for (size_t index = 0; index < sizeof bits; ++index) bits |= static_cast<uint64_t>(stored[index]) << (8 * index);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return std::isfinite(value) && value > 0 ? value : kDefaultWidthQuotient;
}

std::vector<BYTE> EncodeWidthQuotient(double quotient) {
  uint64_t bits = 0;
  std::memcpy(&bits, &quotient, sizeof bits);
  std::vector<BYTE> bytes(sizeof bits);
  // Shifting, not copying memory, fixes the byte order: 0.5 has the bits 0x3FE0000000000000 and is
  // stored as six zero bytes, then E0, 3F.
  for (size_t index = 0; index < sizeof bits; ++index) bytes[index] = static_cast<BYTE>(bits >> (8 * index));
  return bytes;
}

double LoadWidthQuotient() {
  HKEY key = nullptr;
  if (!OpenSettingsKey(KEY_READ, &key)) return kDefaultWidthQuotient;
  std::vector<BYTE> stored;
  const bool read = CSystem::GetRegistryBinaryAlloc(key, kValueName, stored);
  RegCloseKey(key);
  return read ? DecodeWidthQuotient(stored) : kDefaultWidthQuotient;
}

bool StoreWidthQuotient(double quotient) {
  HKEY key = nullptr;
  if (!OpenSettingsKey(KEY_WRITE, &key)) return false;
  const std::vector<BYTE> bytes = EncodeWidthQuotient(quotient);
  const bool stored = CSystem::SetRegistryBinary(key, kValueName, bytes.data(), static_cast<DWORD>(bytes.size()));
  RegCloseKey(key);
  return stored;
}
