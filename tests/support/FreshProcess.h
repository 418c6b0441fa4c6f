// A case that checks what happens the first time in a process (a library
// mapped on first use, the process's mount namespace, which needs a
// process without threads) cannot rely on the cases before it in the same
// process: it runs again, alone, in a new process of the test program.
//
//   if (!twltest::InFreshProcess()) return twltest::ExpectPassInFreshProcess();
#pragma once

#include <string>

namespace twltest {

// Whether this process runs one case alone for ExpectPassInFreshProcess.
bool InFreshProcess();

// Runs the running case alone in a new process of this test program, with
// a sandbox of its own; fails the case, with that process's output, unless
// it passed there.
void ExpectPassInFreshProcess();
// The same, started as `program` (a link or copy of this test program
// elsewhere, for a case that needs a program folder of its own).
void ExpectPassInFreshProcess(const std::string& program);

}  // namespace twltest
