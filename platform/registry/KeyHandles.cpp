/*
 * Resolves HKEY values to OpenKey records. The three roots are recognised by their fixed values
 * and described afresh at each lookup; other handles are ids in one process-wide table, which
 * InsertKey fills and CloseKey empties.
 */
#include "KeyHandles.h"

#include "platform/kernel/IdTable.h"
#include "RegistryDatabase.h"
#include "twlwin/errors.h"
#include "twlwin/files.h"

namespace twl::registry {
namespace {

constexpr uint32_t kClassesRoot = 0x80000000u;
constexpr uint32_t kCurrentUser = 0x80000001u;
constexpr uint32_t kLocalMachine = 0x80000002u;

IdTable<OpenKey>& Keys() {
  static auto* table = new IdTable<OpenKey>;
  return *table;
}

// A handle kept in a 32-bit field may come back zero- or sign-extended.
bool HandleValue(HKEY handle, uint32_t& value) {
  auto raw = reinterpret_cast<uintptr_t>(handle);
  uintptr_t high = raw >> 32;
  // 0x80000001 widened with its sign is 0xFFFFFFFF80000001 and passes; an upper half of 1 is
  // refused, as cutting it off could hit another key's id.
  if (high != 0 && high != 0xFFFFFFFFu) return false;
  value = static_cast<uint32_t>(raw);
  return true;
}

}  // namespace

LONG FindKey(HKEY handle, OpenKey& key) {
  uint32_t value = 0;
  if (!HandleValue(handle, value)) return ERROR_INVALID_HANDLE;
  // The caller's key is overwritten before the table is searched, so after ERROR_INVALID_HANDLE it
  // holds a root's rights and must not be used.
  key = OpenKey{};
  key.access = KEY_ALL_ACCESS;
  key.predefined = true;
  switch (value) {
    case kClassesRoot:
      key.hive = Hive::Classes;
      key.name = "HKEY_CLASSES_ROOT";
      return ERROR_SUCCESS;
    case kCurrentUser:
      key.hive = Hive::CurrentUser;
      key.row = kCurrentUserRow;
      key.name = "HKEY_CURRENT_USER";
      return ERROR_SUCCESS;
    case kLocalMachine:
      key.hive = Hive::LocalMachine;
      key.row = kLocalMachineRow;
      key.name = "HKEY_LOCAL_MACHINE";
      return ERROR_SUCCESS;
    default: break;
  }
  auto found = Keys().Find(value);
  if (!found) return ERROR_INVALID_HANDLE;
  // Callers get a copy, which stays usable if another thread closes the handle meanwhile.
  key = *found;
  return ERROR_SUCCESS;
}

HKEY InsertKey(OpenKey key) {
  uint32_t id = Keys().Insert(std::make_shared<OpenKey>(std::move(key)));
  return reinterpret_cast<HKEY>(static_cast<uintptr_t>(id));
}

LONG CloseKey(HKEY handle) {
  uint32_t value = 0;
  if (!HandleValue(handle, value)) return ERROR_INVALID_HANDLE;
  if (value == kClassesRoot || value == kCurrentUser || value == kLocalMachine) return ERROR_SUCCESS;
  return Keys().Remove(value) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

REGSAM RequestedRights(REGSAM access) {
  // The generic bits lie outside KEY_ALL_ACCESS, so this mask drops them and the tests below add
  // the rights they stand for.
  REGSAM rights = access & KEY_ALL_ACCESS;
  if (access & (GENERIC_READ | GENERIC_EXECUTE)) rights |= KEY_READ;
  if (access & GENERIC_WRITE) rights |= KEY_WRITE;
  if (access & (GENERIC_ALL | MAXIMUM_ALLOWED)) rights |= KEY_ALL_ACCESS;
  return rights;
}

}  // namespace twl::registry
