// The code pages starting used. Starting runs code that nothing runs again
// (reading the skin, making every window, initialising each plug-in), and
// each page of it stays mapped into the process after: most of its
// resident size. Once started, the program lets go of its mappings of
// read-only file pages; they stay in the system's page cache, and what is
// used again is mapped again at its first use.
//
// Threading: the main thread.
#pragma once

#include <cstddef>

// Unmaps the pages of every private, read-only mapping of a file that
// holds none of the process's own changes (a debugger's breakpoint, say).
// Answers how many mappings it let go of.
size_t TrimStartPages();
