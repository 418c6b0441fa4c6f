// What "OK" of the "Server properties" dialog does with the entries: the
// checks the user is told about one at a time, and storing the login under
// its key (alias, else host), settling a clash with another saved server
// by asking the user first.
//
// Threading: the user-interface thread, like the dialog.
#pragma once

#include <functional>
#include <string>

#include "plugins/netvarra/ftp/FTPLogin.h"

class CFTPLoginDataBase;

// The dialog's edit fields by control id.
enum FTPServerField : int {
  kServerNameField = 1,
  kServerHostField = 3,
  kServerUserField = 4,
  kServerPasswordField = 5,
  kServerAliasField = 6,
};

struct FTPServerEntryProblem {
  int field;  // the field to focus
  const char* text;
  const char* caption;
};

// The first entry that cannot be stored, in the order the user is told;
// null when every entry is fine. `values` holds what the fields hold, with
// user and password empty for an anonymous login.
const FTPServerEntryProblem* FindFTPServerEntryProblem(const CFTPLogin& values, bool anonymous);

// The "Server already exists" question about the login stored under `key`.
std::string DescribeExistingFTPServer(const char* key, const CFTPLogin& stored);
inline constexpr const char* kExistingServerCaption = "Server already exists";

struct FTPServerStoreResult {
  bool stored = false;   // false: the user kept the other server; the dialog stays
  bool refresh = false;  // the server list shows something else now
};

// Stores `values` (the dialog was opened with `opened`, an empty login for
// a new server). When their key is another one than before and a saved
// server already has it, `replace` is asked the question above and false
// changes nothing. A key that changed takes the old entry away. The
// caller saves the database.
FTPServerStoreResult StoreFTPServerEntries(CFTPLoginDataBase& logins, const CFTPLogin& values,
                                           const CFTPLogin& opened,
                                           const std::function<bool(const std::string& question)>& replace);
