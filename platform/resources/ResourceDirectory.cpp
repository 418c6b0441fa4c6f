/*
 * Keeps the resource tables that modules register and finds entries in them by module, type and
 * name. Registering gives a table's entries consecutive slot numbers, which handles are made from.
 * Both searches first let LearnModules fill in which module each new table belongs to, then walk
 * the registrations under the directory's lock. Unregistering marks and blanks entries but removes
 * none, so slots and registration indexes keep their meaning for the life of the process.
 */
#include "ResourceDirectory.h"

#include <limits.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/modules/Modules.h"
#include "platform/text/AsciiCase.h"
#include "twlwin/errors.h"
#include "twlwin/modules.h"

namespace twl::resources {
namespace {

struct Registration {
  const TWL_RESOURCE_TABLE* table = nullptr;
  const void* anchor = nullptr;
  HMODULE module = nullptr;  // found on first use
  uint32_t firstSlot = 0;
  bool loaded = true;
};

struct Directory {
  std::mutex lock;
  std::vector<Registration> registrations;
  std::vector<const TWL_RESOURCE*> slots;  // null once the module left
};

Directory& TheDirectory() {
  static auto* directory = new Directory;  // never destroyed: modules unload during exit
  return *directory;
}

// "#123" names the number 123.
bool NumberInText(const char* text, WORD& number) {
  // "#" alone, "#12a" and "#70000" are not numbers; Matches then compares them as plain names.
  if (text[0] != '#' || !text[1]) return false;
  char* end = nullptr;
  unsigned long value = std::strtoul(text + 1, &end, 10);
  if (*end || value > 0xFFFF) return false;
  number = static_cast<WORD>(value);
  return true;
}

// An entry goes by its number when it has no text. The integer test comes first because such a
// `wanted` is a number in a pointer's place and cannot be read as a string. "#7" matches number 7,
// never an entry whose text is "#7".
bool Matches(WORD id, const char* text, LPCSTR wanted) {
  if (IS_INTRESOURCE(wanted)) return !text && id == static_cast<WORD>(reinterpret_cast<uintptr_t>(wanted));
  WORD number = 0;
  if (NumberInText(wanted, number)) return !text && id == number;
  return text && EqualsIgnoringCase(text, wanted);
}

// Works out the modules of tables registered since the last call, without
// holding the directory's lock: the module table may have to ask the
// loader, and the loader may be registering a table at that moment.
void LearnModules(Directory& directory) {
  std::vector<std::pair<size_t, const void*>> unknown;
  {
    std::lock_guard guard(directory.lock);
    for (size_t i = 0; i < directory.registrations.size(); ++i) {
      const auto& registration = directory.registrations[i];
      if (registration.loaded && !registration.module) unknown.emplace_back(i, registration.anchor);
    }
  }
  for (auto& [index, anchor] : unknown) {
    HMODULE module = ModuleFromAddress(anchor);
    std::lock_guard guard(directory.lock);
    auto& registration = directory.registrations[index];
    // The table may have been unregistered while the lock was free; its module then stays null.
    if (registration.loaded && registration.anchor == anchor) registration.module = module;
  }
}

}  // namespace

// A module may have several tables, so the search goes through all of them before it reports
// failure, and the error tells how far it got: no table, no entry of the type, or no such name.
// The first match in order of registration wins, and `found` is written only then.
DWORD FindInModule(HMODULE module, LPCSTR name, LPCSTR type, FoundResource& found) {
  if (!name || !type) return ERROR_INVALID_PARAMETER;
  HMODULE wanted = module ? module : GetModuleHandleA(nullptr);
  Directory& directory = TheDirectory();
  LearnModules(directory);
  std::lock_guard guard(directory.lock);
  bool anyTable = false;
  bool anyOfType = false;
  for (const auto& registration : directory.registrations) {
    if (!registration.loaded || registration.module != wanted) continue;
    anyTable = true;
    for (DWORD i = 0; i < registration.table->count; ++i) {
      const TWL_RESOURCE& resource = registration.table->resources[i];
      if (!Matches(resource.typeId, resource.typeName, type)) continue;
      anyOfType = true;
      if (!Matches(resource.nameId, resource.nameText, name)) continue;
      found.resource = &resource;
      found.slot = registration.firstSlot + i;
      return ERROR_SUCCESS;
    }
  }
  if (!anyTable) return ERROR_RESOURCE_DATA_NOT_FOUND;
  return anyOfType ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
}

DWORD FindInLayer(LPCSTR name, LPCSTR type, FoundResource& found) {
  // The address of a function in this layer identifies the layer's own module; it is looked up
  // once.
  static const HMODULE layer = ModuleFromAddress(reinterpret_cast<const void*>(&TwlRegisterResources));
  return FindInModule(layer, name, type, found);
}

std::vector<FoundResource> ResourcesOfModuleFile(const std::string& path, LPCSTR type) {
  std::vector<FoundResource> found;
  char resolved[PATH_MAX];
  // Links and relative parts are resolved, since the path is compared below as a plain string with
  // ModuleFilePath's.
  if (!realpath(path.c_str(), resolved)) return found;
  Directory& directory = TheDirectory();
  LearnModules(directory);
  std::vector<std::pair<HMODULE, size_t>> modules;
  {
    std::lock_guard guard(directory.lock);
    for (size_t i = 0; i < directory.registrations.size(); ++i) {
      if (directory.registrations[i].loaded) modules.emplace_back(directory.registrations[i].module, i);
    }
  }
  for (const auto& [module, index] : modules) {
    if (!module || ModuleFilePath(module) != resolved) continue;
    std::lock_guard guard(directory.lock);
    const Registration& registration = directory.registrations[index];
    // ModuleFilePath ran without the lock, so the table may have gone since the list was made.
    if (!registration.loaded) continue;
    for (DWORD i = 0; i < registration.table->count; ++i) {
      const TWL_RESOURCE& resource = registration.table->resources[i];
      if (Matches(resource.typeId, resource.typeName, type)) found.push_back({&resource, registration.firstSlot + i});
    }
  }
  return found;
}

const TWL_RESOURCE* ResourceInSlot(uint32_t slot) {
  Directory& directory = TheDirectory();
  std::lock_guard guard(directory.lock);
  return slot < directory.slots.size() ? directory.slots[slot] : nullptr;
}

bool SlotOfHandle(const void* handle, uint32_t& slot) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  // A handle is (slot + 1) * 4, so slot 0 is 4, never null, and 6 is no handle.
  if (value == 0 || value % 4 != 0 || value > 0xFFFFFFFFu) return false;
  slot = static_cast<uint32_t>(value / 4 - 1);
  return true;
}

}  // namespace twl::resources

TWLAPI void TwlRegisterResources(const TWL_RESOURCE_TABLE* table, const void* anchor) {
  if (!table || !anchor || table->version != TWL_RESOURCE_TABLE_VERSION || (table->count && !table->resources)) return;
  auto& directory = twl::resources::TheDirectory();
  std::lock_guard guard(directory.lock);
  twl::resources::Registration registration;
  registration.table = table;
  registration.anchor = anchor;
  // Taken before the entries are appended: with 10 slots in use, entry 2 gets slot 12. Only
  // pointers are kept, so the table must stay in place until it is unregistered.
  registration.firstSlot = static_cast<uint32_t>(directory.slots.size());
  for (DWORD i = 0; i < table->count; ++i) directory.slots.push_back(&table->resources[i]);
  directory.registrations.push_back(registration);
}

TWLAPI void TwlUnregisterResources(const TWL_RESOURCE_TABLE* table) {
  auto& directory = twl::resources::TheDirectory();
  std::lock_guard guard(directory.lock);
  for (auto& registration : directory.registrations) {
    if (registration.table != table || !registration.loaded) continue;
    registration.loaded = false;
    registration.module = nullptr;
    // Cleared, not erased: an old handle finds null, and later slots do not move.
    for (DWORD i = 0; i < table->count; ++i) directory.slots[registration.firstSlot + i] = nullptr;
  }
}
