// A trigger's hotkeys in the key bindings file, read and written through
// the user interface's trigger database. Kept apart from the trigger
// itself, whose hotkeys and their text forms stand without the user
// interface.
#include "app/keys/Trigger.h"
#include "app/keys/TriggerDatabase.h"
#include "app/ui/UserInterface.h"

bool CTrigger::LoadKeys(bool clearWhenAbsent, bool* found) {
  CriticalSectionLock lock(m_Lock);
  return GetUserInterface().GetTriggerDatabase().LoadTrigger(*this, clearWhenAbsent, found);
}

void CTrigger::SaveKeys() {
  CriticalSectionLock lock(m_Lock);
  GetUserInterface().GetTriggerDatabase().SaveTrigger(*this);
}

void CTrigger::DeleteKeysAndRelease() {
  {
    CriticalSectionLock lock(m_Lock);
    GetUserInterface().GetTriggerDatabase().DeleteTrigger(*this);
  }
  Release();
}
