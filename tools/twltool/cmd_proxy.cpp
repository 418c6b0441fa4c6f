// `twltool proxy`: the proxy settings as the player keeps them. It runs the
// start-up sequence (empty database, the registrations given, the stored
// "ProxyData" of the settings key), applies the settings given as the
// network options page would, stores them when asked, and prints settings
// as plug-ins receive them.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "UserInterfaceCommand.h"
#include "PlugInDataStart.h"
#include "StdoutLogFront.h"
#include "driver/Command.h"
#include "driver/Numbers.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "playback/data/DataSystem.h"

namespace {

// One proxy type to be made known for a protocol before any setting can choose it.
struct Registration {
  std::string protocol;
  std::string type;
  LONG port;
};

// One choice for a protocol, as typed; its type is looked up among the registered ones only when
// it is applied.
struct Setting {
  std::string protocol;
  std::string type;  // empty: no proxy
  std::string server;
  LONG port;  // -1: the type's default
};

struct Options {
  std::vector<Registration> registrations;
  std::vector<Setting> settings;
  bool save = false;
  std::vector<std::string> gets;
  std::string plugIns;  // empty: no plug-ins
};

// Accepts -1 to 65535, so "70000" is refused. Empty text becomes -1 only if the caller allows it,
// as settings do and registrations do not. The port is written only on success.
bool ParsePort(const std::string& text, bool emptyIsNone, LONG& port) {
  int64_t value = 0;
  if (emptyIsNone && text.empty()) {
    port = -1;
    return true;
  }
  if (!tool::ParseSigned(text, value) || value < -1 || value > 65535) return false;
  port = static_cast<LONG>(value);
  return true;
}

// PROTO:TYPE:PORT; the type may hold colons.
bool ParseRegistration(const std::string& text, Registration& registration) {
  // Cutting at the first and the last colon leaves the rest to the type: "http:a:b:80" gives http,
  // "a:b" and 80. With a single colon both positions are the same and the text is refused.
  const size_t first = text.find(':');
  const size_t last = text.rfind(':');
  if (first == std::string::npos || last == first) return false;
  registration.protocol = text.substr(0, first);
  registration.type = text.substr(first + 1, last - first - 1);
  if (registration.protocol.empty() || registration.type.empty()) return false;
  return ParsePort(text.substr(last + 1), false, registration.port);
}

// PROTO:TYPE:SERVER:PORT; the server may hold colons, the port may be
// empty or -1 (the type's default).
bool ParseSetting(const std::string& text, Setting& setting) {
  const size_t first = text.find(':');
  // npos is passed on rather than increased, since npos + 1 wraps to 0 and would search from the
  // start again.
  const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  const size_t last = text.rfind(':');
  // At least three colons are needed. "http:T:a:b:80" gives the server "a:b" and port 80;
  // "http:::" gives an empty type and server and port -1, which selects no proxy.
  if (second == std::string::npos || last == second) return false;
  setting.protocol = text.substr(0, first);
  setting.type = text.substr(first + 1, second - first - 1);
  setting.server = text.substr(second + 1, last - second - 1);
  return ParsePort(text.substr(last + 1), true, setting.port);
}

bool ParseOptions(const tool::Args& args, Options& options, std::string& message) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // The only option without a value, so it is handled before the check that another argument
    // follows.
    if (name == "--save") {
      options.save = true;
      continue;
    }
    if (i + 1 == args.size()) {
      message = "bad option " + name;
      return false;
    }
    const std::string& value = args[++i];
    // Made anew for each option, so what a failed parse has half filled is dropped.
    Registration registration;
    Setting setting;
    // The parse is part of the condition: a known name with a malformed value matches no branch
    // and ends in the error below, together with unknown names.
    if (name == "--register" && ParseRegistration(value, registration)) {
      options.registrations.push_back(registration);
    } else if (name == "--set" && ParseSetting(value, setting)) {
      options.settings.push_back(setting);
    } else if (name == "--get") {
      options.gets.push_back(value);
    } else if (name == "--plugins" && !value.empty()) {
      options.plugIns = value;
    } else {
      message = "bad option " + name + " " + value;
      return false;
    }
  }
  return true;
}

// What the options page stores for one row; false when the type is not
// one the protocol has.
bool Apply(CProxyDataBase& proxies, const Setting& setting, std::string& message) {
  // The info found belongs to the database, so the lock is held from the lookup until the choice
  // has been made.
  CriticalSectionLock lock(proxies.GetLock());
  CProxyInfo* info = proxies.Find(setting.protocol.c_str());
  if (!info) {
    message = "no proxy types registered for " + setting.protocol;
    return false;
  }
  // Comes after the lookup, so even choosing no proxy fails for a protocol that has no registered
  // types.
  if (setting.type.empty()) {
    info->SelectNone();
    return true;
  }
  LONG index = CProxyInfo::kNoType;
  if (!info->FindType(setting.type.c_str(), &index)) {
    message = "no proxy type " + setting.type + " registered for " + setting.protocol;
    return false;
  }
  info->Select(index, setting.server.c_str(), setting.port);
  return true;
}

// The stored value, read back from the registry, in lower-case hex.
bool StoredHex(std::string& hex) {
  HKEY key = nullptr;
  if (!OpenSettingsKey(KEY_QUERY_VALUE, &key)) return false;
  std::vector<BYTE> bytes;
  bool found = false;
  const bool read = GetRegistryBinaryAlloc(key, "ProxyData", bytes, found);
  // Closed before the result is looked at, so that each way out below leaves no key open. A failed
  // read and a missing value both count as failure.
  RegCloseKey(key);
  if (!read || !found) return false;
  static const char kDigits[] = "0123456789abcdef";
  for (BYTE byte : bytes) {
    // The upper half of the byte comes first: 0x1F becomes "1f".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return true;
}

void PrintSetting(CProxyDataBase& proxies, const std::string& protocol) {
  const ProxySetting setting = proxies.GetProxy(protocol.c_str());
  // A dash keeps the place of an empty type or server, so the port and option do not move up in
  // the line.
  const auto orNone = [](const CStr& text) { return text.IsEmpty() ? "-" : text.c_str(); };
  std::printf("%s %s %s %ld %lu\n", protocol.c_str(), orNone(setting.typeName), orNone(setting.server),
              static_cast<long>(setting.port), static_cast<unsigned long>(setting.option));
}

}  // namespace

TOOL_WITH_UI(RunProxy, "proxy",
             "[--plugins DIR] [--register PROTO:TYPE:PORT]... [--set PROTO:TYPE:SERVER:PORT]... [--save] "
             "[--get PROTO]...  run the proxy start-up (clear, with --plugins the proxy types of DIR's plug-ins' "
             "stream providers (their log to stderr), the registrations in order, load \"ProxyData\" from the "
             "settings key), apply each setting as the options page does (empty TYPE: no proxy; empty PORT or -1: the "
             "type's default), with --save store the settings and print 'ProxyData <hex>' (the stored bytes), "
             "then print 'PROTO TYPE|- SERVER|- PORT OPTION' per --get, as plug-ins receive it") {
  Options options;
  std::string message;
  // All options are read before anything is started, so a bad one stops the run with nothing
  // applied or stored.
  if (!ParseOptions(args, options, message)) return tool::Fail(message);
  std::unique_ptr<twltool::StdoutLogFront> log;
  // Made before the start-up object, so that it is there while the plug-ins load and, being
  // declared first, is destroyed after that object.
  if (!options.plugIns.empty()) log = std::make_unique<twltool::StdoutLogFront>(stderr);
  twltool::PlugInDataStart start(options.plugIns);
  CDataSystem& data = start.GetData();
  CProxyDataBase& proxies = data.GetProxyDataBase();
  try {
    // Passed as a callback because the registrations have to come after the database is emptied
    // and before the stored settings are loaded, both of which happen inside this call.
    data.InitProxyDataBase([&](CProxyDataBase& database) {
      for (const Registration& registration : options.registrations)
        database.RegisterProxyType(registration.protocol.c_str(), registration.type.c_str(), registration.port);
    });
    // Settings are applied in the order given, so a later one for the same protocol replaces an
    // earlier one. The first that fails ends the run before the save, and a partly applied set is
    // not stored.
    for (const Setting& setting : options.settings)
      if (!Apply(proxies, setting, message)) return tool::Fail(message);
    if (options.save) {
      data.SaveProxyData();
      // Read back through the registry, not from the database in memory, so the line shows the
      // bytes that were really stored.
      std::string hex;
      if (!StoredHex(hex)) return tool::Fail("the stored value cannot be read back");
      std::printf("ProxyData %s\n", hex.c_str());
    }
  } catch (CError* error) {
    // The message is used before the error is disposed of, because the text belongs to it; the
    // exit code is kept across that step.
    const int code = tool::Fail(error->GetText().c_str());
    DisposeError(error);
    return code;
  }
  // Runs after the settings and the save, so it shows their effect even without --save.
  for (const std::string& protocol : options.gets) PrintSetting(proxies, protocol);
  return 0;
}
