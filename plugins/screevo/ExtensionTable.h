// The media file extensions Screevo plays, identifies and filters: built
// from the registry keys where the filter graph library and the system's
// media players record theirs, and shared by Screevo's three objects. It is
// built when the first object loads it and freed when the last releases it.
// Only the host's user-interface thread uses it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pluginhost/abi/PlugInAbi.h"

namespace screevo {

struct ExtensionEntry {
  std::string extension;  // with its dot: ".ogg"
  std::optional<std::string> mimeType;
  std::optional<std::string> description;
};

class ExtensionTable {
 public:
  // False (with MiscError 2 through `host` when memory ran out) when the
  // table could not be built; the load is then not counted.
  bool Load(const HostApiTable& host);
  void Release();

  // The entries in the order they were added.
  const ExtensionEntry* At(size_t index) const;
  size_t Count() const { return m_Entries.size(); }

  // Whether `text` from its last '.' is an extension of the table (case
  // ignored); false for text without a dot.
  bool Has(const char* text) const;

 private:
  bool ScanKeys(const char* path);
  bool ScanValues(const char* path);
  // Adds an extension as the scans do: the skip list is ignored, an entry
  // already present only fills its missing MIME type and description.
  // False with MiscError 2 when memory ran out.
  bool Add(const char* extension, const char* mimeType, const char* description);
  const ExtensionEntry* Find(const char* extension) const;
  ExtensionEntry* Find(const char* extension);
  bool OutOfMemory();

  std::vector<ExtensionEntry> m_Entries;
  int m_Loads = 0;
  const HostApiTable* m_Host = nullptr;  // the loader's, while a load builds the table
};

// The MIME type the built-in list knows for an extension, or null.
const char* BuiltinMimeType(const char* extension);

}  // namespace screevo
