/*
 * Checks what was typed for a saved FTP server and writes it to the login database. The check
 * looks at the values alone; storing compares their key with the key of the login the dialog was
 * opened with. Only a changed key can meet another saved server, and then the caller's callback
 * decides before anything is written.
 */
#include "plugins/netvarra/browse/FTPServerEntries.h"

#include <cstring>

#include "plugins/netvarra/ftp/FTPLoginDataBase.h"

namespace {

// The check returns the addresses of these constants, so a caller may keep the pointer and must
// not free it.
constexpr FTPServerEntryProblem kNoName{kServerNameField, "Please enter a name.", "Invalid name"};
constexpr FTPServerEntryProblem kNoHost{kServerHostField, "Please enter a host name.", "Invalid host name"};
constexpr FTPServerEntryProblem kSlashInHost{kServerHostField, "A host name must not contain slashes ('/').",
                                             "Invalid host name"};
constexpr FTPServerEntryProblem kSlashInAlias{kServerAliasField, "An alias must not contain slashes ('/').",
                                              "Invalid alias"};
constexpr FTPServerEntryProblem kNoUser{kServerUserField, "Please enter a user name or activate 'anonymous login'",
                                        "User name"};

bool HasSlash(const CStr& text) { return std::strchr(text.c_str(), '/') != nullptr; }

}  // namespace

const FTPServerEntryProblem* FindFTPServerEntryProblem(const CFTPLogin& values, bool anonymous) {
  if (values.name.IsEmpty()) return &kNoName;
  if (values.host.IsEmpty()) return &kNoHost;
  if (HasSlash(values.host)) return &kSlashInHost;
  if (HasSlash(values.alias)) return &kSlashInAlias;
  if (!anonymous && values.user.IsEmpty()) return &kNoUser;
  return nullptr;
}

std::string DescribeExistingFTPServer(const char* key, const CFTPLogin& stored) {
  const std::string user =
      stored.user.IsEmpty() ? std::string("anonymous login\n") : "user: " + std::string(stored.user.c_str()) + "\n";
  const std::string alias = stored.alias.IsEmpty() ? std::string() : "alias: " + std::string(stored.alias.c_str()) + "\n";
  return "A server with the address '" + std::string(key) + "' already exists. It has the following properties:\n\nname: " +
         stored.name.c_str() + "\nhost: " + stored.host.c_str() + "\n" + user + alias +
         "\nDo you want to replace it?\n\n(Note: In order to use multiple user names with the same host you have to "
         "specify an alias for the additional accounts. That way Ostrell always knows which user name it should "
         "use.)";
}

FTPServerStoreResult StoreFTPServerEntries(CFTPLoginDataBase& logins, const CFTPLogin& values,
                                           const CFTPLogin& opened,
                                           const std::function<bool(const std::string& question)>& replace) {
  const CStr newKey = values.GetKey();
  const CStr oldKey = opened.GetKey();
  // The key is compared byte for byte: a change of case moves the entry.
  const bool moved = std::strcmp(newKey.c_str(), oldKey.c_str()) != 0;
  CFTPLogin existing;
  // The question is asked only when the key changed and Get found an entry under it. A refusal
  // returns both flags false, ahead of the Remove and Add below.
  if (moved && logins.Get(newKey.c_str(), existing) && !replace(DescribeExistingFTPServer(newKey.c_str(), existing)))
    return {};
  // Changing the alias from a to b removes a and then adds b; a new server has an empty old key
  // and nothing to remove.
  if (moved && !oldKey.IsEmpty()) logins.Remove(oldKey.c_str());
  logins.Add(values);
  // With the key unchanged, only a new name asks for a refresh: a changed password alone gives
  // {true, false}.
  return {true, moved || std::strcmp(values.name.c_str(), opened.name.c_str()) != 0};
}
