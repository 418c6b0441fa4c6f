// A /tmp of the calling test process's own, for runs that must find /tmp
// empty of the machine's other users: a fresh tmpfs in a mount namespace
// of the process (and every program it starts), with the test process's
// sandbox (which holds the cases' own and the desktop folder), which may
// lie under /tmp, bound back at its place. As root the namespace
// is made directly, otherwise inside a user namespace that maps the user
// to itself. The sandbox folder itself is removed from the machine's /tmp
// as the process ends. Call it before the process starts a thread.
#pragma once

#include <string>

namespace programtest {

// Empty on success, else what failed.
std::string GivePrivateTmp();

}  // namespace programtest
