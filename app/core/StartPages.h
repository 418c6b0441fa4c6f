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

// How the pages are handed back: in vector calls where the kernel takes
// them (falling back to one call a range), or one call a range always
// (what older kernels offer; tests choose it to check that way too).
enum class TrimCalls { Batched, OneByOne };

// Unmaps the pages of every private, read-only mapping of a file that
// holds none of the process's own changes (a debugger's breakpoint, say).
// Answers how many mappings it asked to let go of.
size_t TrimStartPages(TrimCalls calls = TrimCalls::Batched);
