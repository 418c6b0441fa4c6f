// The heap while the program starts. Starting touches a few megabytes of
// fresh heap, page by page; where each page fault is dear (a virtual
// machine traps every one) those faults were a fifth of the time from exec
// to the first sound. So the heap grows in one large step at once and asks
// the kernel for huge pages there; once the program first waits for
// messages the range goes back to small pages and the heap gives back what
// it does not use, so the resident size after start-up is what it was.
// While the reserve is held the platform layer knows it
// (TwlSetHeapGrownAhead), so that a large surface made then takes pages of
// its own rather than backing the reserve's pages it would clear.
//
// Threading: the main thread. ReserveStartHeap before any other thread
// starts.
#pragma once

// Grows the heap by its start-up reserve and advises that range for huge
// pages. False where that could not be done (a heap the program does not
// own, as under a sanitizer): nothing changed then.
bool ReserveStartHeap();

// Ends the start-up reserve: its range back to small pages, the heap's
// growth step back to the default, and the unused heap given back. Does
// nothing without a reserve or the second time.
void SettleStartHeap();
