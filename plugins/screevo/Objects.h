// The extension table's uses: the player's file types and CanPlay, the
// file identifier and the file filter, Screevo's version-1 objects besides
// the player.
#pragma once

#include <string>

#include "ExtensionTable.h"
#include "plugins/pluginsdk/FileFilterObject.h"
#include "plugins/pluginsdk/FileIdentifierObject.h"

namespace screevo {

// The name all three objects share.
inline constexpr const char* kObjectName = "Screevo (DirectShow multimedia files)";

class ScreevoIdentifier final : public pluginsdk::FileIdentifierObject {
 public:
  ScreevoIdentifier(bool& constructed, ExtensionTable& extensions, HMODULE module);
  ~ScreevoIdentifier() override;

  // Adds the media icon to the host's list and loads the table.
  bool Init(PLUGIN_HANDLE caller) override;
  bool Exit() override;
  bool Identify(const char* path) override;

 private:
  ExtensionTable& m_Extensions;
  HMODULE m_Module;
  bool m_Loaded = false;
  int32_t m_Icon = 0;  // what the host's list gave the icon
};

// One description, every extension of the table.
class ScreevoFilter final : public pluginsdk::FileFilterObject {
 public:
  ScreevoFilter(bool& constructed, ExtensionTable& extensions);
  ~ScreevoFilter() override;

  bool Init(PLUGIN_HANDLE caller) override;
  bool Exit() override;
  bool BuildFilter(HOST_FILEFILTERLIST list) override;
  // Every description is the one: the chosen ones are not looked at.
  bool TestNames(int32_t patternCount, const FILEFILTER_DESCRIPTION* patterns, int32_t nameCount,
                 const char* const* names, DWORD* results) override;

 private:
  ExtensionTable& m_Extensions;
  bool m_Loaded = false;
};

// The text of the filter that lists the table's extensions.
std::string FilterText(const ExtensionTable& extensions);

}  // namespace screevo
