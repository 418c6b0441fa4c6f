// The code the process's windows run: what a module's unload must not take
// away while one of them still exists.
#pragma once

#include <vector>

namespace twl::user {

// The procedure of every window that exists and of each one's class (a
// window subclassed away from its class may still call the class's).
// Taken under the window manager's lock and returned after it is left.
std::vector<const void*> LiveWindowProcedures();

}  // namespace twl::user
