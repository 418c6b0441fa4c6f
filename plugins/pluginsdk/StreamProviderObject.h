// StreamProviderObject: the base of a stream provider (kind 1) of a
// version-1 plug-in, whose streams are the foundation's streams. The
// provider answers and opens in the foundation's sense of the open flags
// and capabilities; the table turns them into the interface's (the two
// sharing bits cross inverted) and drives each stream it opened, whose
// handle is the stream's address, until the host closes it. Its defaults
// answer as a provider that opens nothing.
//
// The host calls the stream functions from any thread; a stream does its
// own locking.
#pragma once

#include "foundation/streams/StreamProvider.h"
#include "plugins/pluginsdk/PlugInObject.h"

class CStream;

namespace pluginsdk {

class StreamProviderObject : public PlugInObject {
 public:
  using PlugInObject::PlugInObject;

  PlugInObjectKind GetKind() const override { return PLUGINOBJ_STREAMPROVIDER; }
  // The version-1 table.
  const void* GetInterface() const override;

  virtual bool RegisterProxyTypes(HOST_PROXYTYPELIST proxies);
  // False: not this provider's URL, or not with these flags.
  virtual bool CanOpen(const char* url, DWORD flags, StreamOpenAnswer& answer);
  // A stream opened delete-on-close; null when the provider declines.
  virtual CStream* Open(const char* url, DWORD flags);
};

}  // namespace pluginsdk
