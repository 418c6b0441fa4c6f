// A trigger's hotkeys in the key bindings file, read and written through
// the user interface's trigger database. Kept apart from the trigger
// itself, whose hotkeys and their text forms stand without the user
// interface.
#include "app/keys/Trigger.h"
#include "app/keys/TriggerDatabase.h"

bool CTrigger::LoadKeys(CTriggerDatabase& database, bool clearWhenAbsent, bool* found) {
  CriticalSectionLock lock(m_Lock);
  return database.LoadTrigger(*this, clearWhenAbsent, found);
}

void CTrigger::SaveKeys(CTriggerDatabase& database) {
  CriticalSectionLock lock(m_Lock);
  database.SaveTrigger(*this);
}

void CTrigger::DeleteKeysAndRelease(CTriggerDatabase& database) {
  {
    CriticalSectionLock lock(m_Lock);
    database.DeleteTrigger(*this);
  }
  Release();
}
