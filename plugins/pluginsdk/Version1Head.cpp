/*
 * Finds the object behind a call that carries no context: the context FindObject yields is the
 * object's own address.
 */
#include "plugins/pluginsdk/Version1Head.h"

namespace pluginsdk {

PlugInObject* FindObjectOfKind(DWORD kind) {
  OstrellMain* main = OstrellMain::GetInstance();
  PLUGIN_CONTEXT context = 0;
  if (!main || !main->FindObject(kind, 0, nullptr, &context)) {
    SetMainMiscError(HOST_MISC_INVALID_PARAM);
    return nullptr;
  }
  return reinterpret_cast<PlugInObject*>(context);
}

}  // namespace pluginsdk
