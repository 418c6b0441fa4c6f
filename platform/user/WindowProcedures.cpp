/*
 * Walks the window table once and lists raw code addresses, so a procedure shared by several
 * windows appears once per use.
 */
#include "WindowProcedures.h"

#include "WindowManager.h"

namespace twl::user {

std::vector<const void*> LiveWindowProcedures() {
  std::vector<const void*> procedures;
  Guard guard(Lock());
  for (const auto& [id, window] : Model().windows) {
    procedures.push_back(reinterpret_cast<const void*>(window->proc));
    if (window->cls) procedures.push_back(reinterpret_cast<const void*>(window->cls->proc));
  }
  return procedures;
}

}  // namespace twl::user
