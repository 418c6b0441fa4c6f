/*
 * Holds a trigger's names, flags and owned hotkeys, decides whether a key fires it, and converts
 * the hotkeys to and from one Keys.ini value. Methods work under the trigger's lock and some call
 * others while holding it, so it must be a lock that a thread can take again. Init starts from
 * Clear; the trigger database loads through ParseKeys and saves through FormatKeys. The getters
 * return copies, which stay usable after the lock is left.
 */
#include "app/keys/Trigger.h"

#include <string_view>

#include "app/keys/KeyText.h"
#include "foundation/runtime/AsciiCase.h"

TWL_IMPLEMENT_CLASS(CTrigger, CTypedObject)

namespace {

constexpr std::string_view kPartitionedFlag = "partitioned";

// True when the value carries "@partitioned": every "@" starts a flag that
// runs to the next ",".
bool NamesPartitioned(std::string_view value) {
  // In "@partitioned,Ctrl+A" the "@" is at 0 and the comma at 12, so the flag is the 11 characters
  // from 1. Without a comma the length comes out huge and substr cuts it to the end.
  for (size_t at = value.find('@'); at != std::string_view::npos; at = value.find('@', at + 1)) {
    const std::string_view flag = value.substr(at + 1, value.find(',', at + 1) - (at + 1));
    if (EqualsIgnoringCase(keytext::Trim(flag), kPartitionedFlag)) return true;
  }
  return false;
}

}  // namespace

CTrigger::~CTrigger() { DeleteHotkeys(); }

// Takes no lock itself: the callers hold it, or are the destructor.
void CTrigger::DeleteHotkeys() {
  for (CHotkey* hotkey : m_Hotkeys) delete hotkey;
  m_Hotkeys.clear();
}

void CTrigger::Init(PLUGIN_HANDLE owner, const char* category, int id, const char* name, const char* description,
                    DWORD flags) {
  CriticalSectionLock lock(m_Lock);
  // Clear is virtual, so a derived trigger's own clearing runs here too, before the new fields are
  // set.
  Clear();
  m_Owner = owner;
  m_Category = category;
  m_Id = id;
  m_Name = name;
  m_Description = description;
  m_Flags = flags;
  m_Defined = true;
}

void CTrigger::Clear() {
  CriticalSectionLock lock(m_Lock);
  DeleteHotkeys();
  m_Category = CStr();
  m_Name = CStr();
  m_Description = CStr();
  m_Id = 0;
  m_Owner = nullptr;
  m_Flags = 0;
  m_Enabled = true;
  m_Active = true;
  m_Defined = false;
}

bool CTrigger::Matches(DWORD key, DWORD modifiers) {
  CriticalSectionLock lock(m_Lock);
  if (!m_Enabled || !m_Active) return false;
  for (const CHotkey* hotkey : m_Hotkeys)
    if (hotkey->Matches(key, modifiers)) return true;
  return false;
}

void CTrigger::AddRef() {
  CriticalSectionLock lock(m_Lock);
  ++m_RefCount;
}

void CTrigger::Release() {
  bool last = false;
  {
    CriticalSectionLock lock(m_Lock);
    last = --m_RefCount <= 0;
  }
  // The lock is left first: it goes with the trigger.
  if (last) delete this;
}

void CTrigger::SetEnabled(bool on) {
  CriticalSectionLock lock(m_Lock);
  m_Enabled = on;
}

void CTrigger::SetActive(bool on) {
  CriticalSectionLock lock(m_Lock);
  m_Active = on;
}

bool CTrigger::IsEnabled() {
  CriticalSectionLock lock(m_Lock);
  return m_Enabled;
}

bool CTrigger::IsActive() {
  CriticalSectionLock lock(m_Lock);
  return m_Active;
}

bool CTrigger::IsDefined() {
  CriticalSectionLock lock(m_Lock);
  return m_Defined;
}

CStr CTrigger::GetCategory() {
  CriticalSectionLock lock(m_Lock);
  return m_Category;
}

CStr CTrigger::GetName() {
  CriticalSectionLock lock(m_Lock);
  return m_Name;
}

CStr CTrigger::GetDescription() {
  CriticalSectionLock lock(m_Lock);
  return m_Description;
}

PLUGIN_HANDLE CTrigger::GetOwner() {
  CriticalSectionLock lock(m_Lock);
  return m_Owner;
}

int CTrigger::GetId() {
  CriticalSectionLock lock(m_Lock);
  return m_Id;
}

DWORD CTrigger::GetFlags() {
  CriticalSectionLock lock(m_Lock);
  return m_Flags;
}

int CTrigger::GetHotkeyCount() {
  CriticalSectionLock lock(m_Lock);
  return static_cast<int>(m_Hotkeys.size());
}

std::optional<CHotkey> CTrigger::GetHotkey(int index) {
  CriticalSectionLock lock(m_Lock);
  if (index < 0 || static_cast<size_t>(index) >= m_Hotkeys.size()) return std::nullopt;
  return *m_Hotkeys[static_cast<size_t>(index)];
}

void CTrigger::AddHotkey(CHotkey* hotkey) {
  if (!hotkey) return;
  CriticalSectionLock lock(m_Lock);
  m_Hotkeys.push_back(hotkey);
}

bool CTrigger::SetHotkeyAt(int index, DWORD key, DWORD modifiers, bool onlyWhenEmpty) {
  if (index < 0) return false;
  CriticalSectionLock lock(m_Lock);
  // With one hotkey and index 3, empty ones are appended at 1 and 2, then the new one at 3. An
  // empty one has key 0, so it matches nothing and a later call with onlyWhenEmpty may fill it.
  const size_t at = static_cast<size_t>(index);
  while (m_Hotkeys.size() < at) m_Hotkeys.push_back(new CHotkey);
  if (m_Hotkeys.size() == at) {
    m_Hotkeys.push_back(new CHotkey(key, modifiers));
    return true;
  }
  if (onlyWhenEmpty && m_Hotkeys[at]->GetKey() != 0) return false;
  CHotkey* replaced = m_Hotkeys[at];
  // Made before the old one is deleted, so a failing allocation leaves the list intact.
  m_Hotkeys[at] = new CHotkey(key, modifiers);
  delete replaced;
  return true;
}

void CTrigger::RemoveAllHotkeys(bool deleteThem) {
  CriticalSectionLock lock(m_Lock);
  if (deleteThem)
    DeleteHotkeys();
  else
    m_Hotkeys.clear();
}

CStr CTrigger::FormatKeys() {
  CriticalSectionLock lock(m_Lock);
  CStr value;
  // A partitioned trigger without hotkeys still writes the flag alone, which ParseKeys reads back
  // as no hotkeys.
  if (m_Flags & kPartitioned) value = "@partitioned";
  for (const CHotkey* hotkey : m_Hotkeys) {
    if (!value.IsEmpty()) value += ",";
    value += hotkey->ToText();
  }
  return value;
}

bool CTrigger::ParseKeys(const char* text) {
  CriticalSectionLock lock(m_Lock);
  const std::string_view value = text ? text : "";
  if (!(m_Flags & kPartitioned) && NamesPartitioned(value)) return false;
  bool understood = true;
  size_t parsed = 0;
  // "A,,B" has 4 characters: start goes 0, 2, 3 and then 5, past the end, and two hotkeys are
  // parsed. An empty value still takes one pass, finds an empty item and leaves parsed at 0.
  for (size_t start = 0; start <= value.size();) {
    size_t comma = value.find(',', start);
    if (comma == std::string_view::npos) comma = value.size();
    const std::string_view item = keytext::Trim(value.substr(start, comma - start));
    start = comma + 1;
    // Flags, and the nothing of an empty value or of ",," (no key at all).
    if (item.empty() || item.front() == '@') continue;
    if (parsed == m_Hotkeys.size()) m_Hotkeys.push_back(new CHotkey);
    if (!m_Hotkeys[parsed]->Parse(std::string(item).c_str())) understood = false;
    ++parsed;
  }
  // What lies beyond the parsed count is left from the old list: with three hotkeys before and two
  // parsed, the third is deleted.
  while (m_Hotkeys.size() > parsed) {
    delete m_Hotkeys.back();
    m_Hotkeys.pop_back();
  }
  return understood;
}
