// OstrellMain: the one main object of a plug-in built on this framework.
// A plug-in derives its main class from it and defines exactly one static
// instance; the framework's export and main table reach the plug-in
// through it, and every plug-in object reaches the host table through it,
// so it exists before any of them. It owns the plug-in objects: Init
// creates them (CreateObjects), Exit deletes them.
//
// Called on the host's user-interface thread only.
#pragma once

#include "pluginhost/abi/PlugInAbi.h"
#include "plugins/pluginsdk/PointerList.h"

class CError;

namespace pluginsdk {

class PlugInObject;

// How the host reaches the plug-in's objects. Version 2: it enumerates
// them and passes each its context. Version 1: one object per kind, whose
// table the host asks for by kind; the table itself is the object's
// identity, and its functions take no context.
enum class InterfaceVersion { kVersion1, kVersion2 };

class OstrellMain {
 public:
  OstrellMain(DWORD requiredPlayerVersion, DWORD apiVersion,
              InterfaceVersion interfaceVersion = InterfaceVersion::kVersion2);
  // Not virtual: the instance is static and never deleted through a base.
  ~OstrellMain();
  OstrellMain(const OstrellMain&) = delete;
  OstrellMain& operator=(const OstrellMain&) = delete;

  virtual const PlugInVersionInfo* GetVersionPair();
  // Makes the plug-in's objects and hands each to AddObject; false at the
  // first that fails. The base makes none.
  virtual bool CreateObjects();
  // Keeps the host table and the module, then creates the objects; when
  // that fails, deletes those made so far and leaves the error that made
  // it fail.
  virtual bool Init(const HostApiTable* host, HMODULE module);
  // Deletes every object.
  virtual bool Exit();
  // Main table slot 3 (PLUGIN_Slot3), which the host never calls.
  virtual void Unused(uintptr_t word);
  // The index-th object of a kind, in creation order.
  virtual bool FindObject(DWORD kind, DWORD index, const void** table, PLUGIN_CONTEXT* context);
  // Main table slot 6, after the ABI's, which the host does not read: the
  // hosts the plug-in was made for, as a host copy; none in the base.
  virtual char* GetCompatibleHosts();
  // How an error object caught at an entry point becomes the calling
  // thread's error; the base reports it with ReportErrorObject.
  virtual void ReportError(const HostApiTable& host, const CError& error) const;

  // Takes the object in every case: a null one (its allocation failed)
  // sets MiscError 2; one that failed to construct, or that the list
  // cannot take, is deleted keeping the thread error that stood.
  bool AddObject(PlugInObject* object, bool constructed);

  const HostApiTable* GetHost() const { return m_Host; }
  HMODULE GetModule() const { return m_Module; }
  InterfaceVersion GetInterfaceVersion() const { return m_InterfaceVersion; }

  // The plug-in's main object, or null when it defines none.
  static OstrellMain* GetInstance();

 private:
  PlugInVersionInfo m_Version;
  InterfaceVersion m_InterfaceVersion;
  const HostApiTable* m_Host = nullptr;
  HMODULE m_Module = nullptr;
  PointerList m_Objects{10};
};

// The main object's host table and the plug-in's module: how every part
// of a plug-in reaches the host. Null before PLUGIN_Init or without a main
// object.
const HostApiTable* GetMainHost();
HMODULE GetMainModule();
// Sets a miscellaneous thread error through the main object's table.
void SetMainMiscError(DWORD code);

}  // namespace pluginsdk
