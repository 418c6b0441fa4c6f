// The end of starting. Starting (a first song's start and first sound
// included) is over a moment after the user-interface thread first finds
// nothing waiting; what only starting needed is given back then: the start
// heap's reserve (StartHeap.h).
//
// Every pump of the thread looks, not only the program's own loop: at a
// first start the file-extension dialog's modal loop pumps long before the
// program's loop runs, and stays for as long as the user leaves the dialog
// open; until then the reserve would stay held.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

class CStartSettling {
 public:
  // Before the pump waits for a message: notes the first time nothing
  // waits, and once the thread first found nothing waiting long enough ago
  // settles the start. After that it does nothing.
  void BeforeWait() {
    if (!m_Settled) Look();
  }
  bool IsSettled() const { return m_Settled; }

 private:
  void Look();

  bool m_IdleSeen = false;
  bool m_Settled = false;
  DWORD m_FirstIdle = 0;
};
