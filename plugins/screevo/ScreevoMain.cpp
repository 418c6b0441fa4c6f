/*
 * Sets the plug-in up: Init finds out whether quartz.dll can be loaded, and CreateObjects then
 * makes the player, the identifier and the filter around one extension table. The first object
 * that fails ends the creation with false.
 */
#include "ScreevoMain.h"

#include <windows.h>

#include <new>

#include "Objects.h"
#include "Player.h"

namespace screevo {
namespace {

// Runs in any player; speaks version 1 of the plug-in interface.
constexpr DWORD kRequiredPlayerVersion = 0x10000;
constexpr DWORD kApiVersion = 0x10001;

ScreevoMain g_ScreevoMain;

}  // namespace

ScreevoMain::ScreevoMain()
    : OstrellMain(kRequiredPlayerVersion, kApiVersion, pluginsdk::InterfaceVersion::kVersion1) {}

char* ScreevoMain::GetCompatibleHosts() {
  const HostApiTable* host = GetHost();
  return host ? host->HOST_AllocString("") : nullptr;
}

bool ScreevoMain::Init(const HostApiTable* host, HMODULE module) {
  CoInitialize(nullptr);
  // The library stays loaded for the life of the process.
  if (HMODULE quartz = LoadLibraryA("quartz.dll")) {
    m_GetErrorText = reinterpret_cast<AMGetErrorTextAFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(quartz, "AMGetErrorTextA")));
    m_DirectShowAvailable = true;
  } else {
    m_GetErrorText = nullptr;
    m_DirectShowAvailable = false;
  }
  // The base comes last so that the flag and the error-text function are already set when
  // CreateObjects reads them.
  return OstrellMain::Init(host, module);
}

bool ScreevoMain::CreateObjects() {
  // Without the library this still succeeds, but adds no objects.
  if (!m_DirectShowAvailable) return true;
  bool constructed = false;
  auto* player = new (std::nothrow) ScreevoPlayer(constructed, m_Extensions, GetModule(), m_GetErrorText);
  if (!AddObject(player, player && constructed)) return false;
  auto* identifier = new (std::nothrow) ScreevoIdentifier(constructed, m_Extensions, GetModule());
  // A failed allocation runs no constructor and leaves the flag true from the player, so the
  // pointer must be tested too.
  if (!AddObject(identifier, identifier && constructed)) return false;
  auto* filter = new (std::nothrow) ScreevoFilter(constructed, m_Extensions);
  return AddObject(filter, filter && constructed);
}

}  // namespace screevo
