/*
 * Keeps the list of triggers, runs those that match a key and switches groups of them on or off.
 * FireKey is the path of a key press: CollectMatching picks the triggers under the lock, then they
 * execute with the lock left. The list holds one reference per entry, and a pointer returned by
 * GetTrigger, FindTrigger or CollectMatching carries another that the receiver must release.
 */
#include "app/keys/TriggerManager.h"

#include <algorithm>
#include <string>

#include "app/keys/KeyText.h"
#include "foundation/runtime/AsciiCase.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CTriggerManager, CTypedObject)

namespace {

// Expects both in the same case. "main/fullscreen" is below "main" because its character at 4 is
// "/"; "mainline" has the same start but is not.
bool IsPathOrBelow(const std::string& category, const std::string& path) {
  if (category == path) return true;
  return category.size() > path.size() && category.starts_with(path) && category[path.size()] == '/';
}

}  // namespace

CTriggerManager::~CTriggerManager() { RemoveAll(); }

void CTriggerManager::AddTrigger(CTrigger* trigger) {
  if (!trigger) return;
  trigger->AddRef();
  CriticalSectionLock lock(m_Lock);
  m_Triggers.push_back(trigger);
}

bool CTriggerManager::RemoveTrigger(CTrigger* trigger) {
  CriticalSectionLock lock(m_Lock);
  // Compares pointers alone, so a trigger that is not listed is not dereferenced. One added twice
  // is listed twice, and a call removes a single entry with its reference.
  const auto listed = std::find(m_Triggers.begin(), m_Triggers.end(), trigger);
  if (listed == m_Triggers.end()) return false;
  m_Triggers.erase(listed);
  // Release may delete the trigger, so it is called after the lock is left.
  lock.Leave();
  trigger->Release();
  return true;
}

void CTriggerManager::RemoveAll() {
  std::vector<CTrigger*> listed;
  {
    CriticalSectionLock lock(m_Lock);
    listed.swap(m_Triggers);
  }
  for (CTrigger* trigger : listed) trigger->Release();
}

int CTriggerManager::GetCount() {
  CriticalSectionLock lock(m_Lock);
  return static_cast<int>(m_Triggers.size());
}

CTrigger* CTriggerManager::GetTrigger(int index) {
  CriticalSectionLock lock(m_Lock);
  if (index < 0 || static_cast<size_t>(index) >= m_Triggers.size()) return nullptr;
  CTrigger* trigger = m_Triggers[static_cast<size_t>(index)];
  trigger->AddRef();
  return trigger;
}

CTrigger* CTriggerManager::FindTrigger(const char* category, int id) {
  CriticalSectionLock lock(m_Lock);
  for (CTrigger* trigger : m_Triggers) {
    if (trigger->GetId() != id || !EqualsIgnoringCase(trigger->GetCategory().c_str(), category ? category : ""))
      continue;
    trigger->AddRef();
    return trigger;
  }
  return nullptr;
}

void CTriggerManager::ForEachNamed(const char* category, const char* name,
                                   const std::function<void(CTrigger&)>& visit) {
  // The lock stays held while visit runs and the list is walked, so visit must not add or remove
  // triggers.
  CriticalSectionLock lock(m_Lock);
  for (CTrigger* trigger : m_Triggers) {
    if (EqualsIgnoringCase(trigger->GetCategory().c_str(), category ? category : "") &&
        EqualsIgnoringCase(trigger->GetName().c_str(), name ? name : ""))
      visit(*trigger);
  }
}

std::vector<CTrigger*> CTriggerManager::CollectMatching(DWORD key, DWORD modifiers) {
  std::vector<CTrigger*> matching;
  CriticalSectionLock lock(m_Lock);
  for (CTrigger* trigger : m_Triggers) {
    if (!trigger->Matches(key, modifiers)) continue;
    trigger->AddRef();
    matching.push_back(trigger);
  }
  return matching;
}

void CTriggerManager::FireKey(DWORD key, DWORD modifiers) {
  // Each holds a reference of its own, so a command that removes a trigger
  // still to run, or itself, deletes nothing that is yet to be used.
  const std::vector<CTrigger*> matching = CollectMatching(key, modifiers);
  // Moves on only after Release. If the second of three commands throws, next is 1: the handler
  // releases the second and third, and the first is already released.
  size_t next = 0;
  try {
    for (; next < matching.size(); ++next) {
      matching[next]->Execute();
      matching[next]->Release();
    }
  } catch (...) {
    for (; next < matching.size(); ++next) matching[next]->Release();
    throw;
  }
}

// Takes the exact category: "Main" leaves "Main/Fullscreen" as it was, unlike ActivateCategory.
void CTriggerManager::EnableCategory(const char* category, bool on) {
  CriticalSectionLock lock(m_Lock);
  for (CTrigger* trigger : m_Triggers)
    if (EqualsIgnoringCase(trigger->GetCategory().c_str(), category ? category : "")) trigger->SetEnabled(on);
}

void CTriggerManager::ActivateCategory(const char* path, bool on) {
  const std::string lowered = LowerAscii(path ? path : "");
  CriticalSectionLock lock(m_Lock);
  for (CTrigger* trigger : m_Triggers)
    if (trigger->IsPartitioned() && IsPathOrBelow(LowerAscii(trigger->GetCategory().c_str()), lowered))
      trigger->SetActive(on);
}

// Triggers that are not partitioned keep their state, whoever owns them.
void CTriggerManager::ActivateOwner(PLUGIN_HANDLE owner, bool on) {
  CriticalSectionLock lock(m_Lock);
  for (CTrigger* trigger : m_Triggers)
    if (trigger->IsPartitioned() && trigger->GetOwner() == owner) trigger->SetActive(on);
}
