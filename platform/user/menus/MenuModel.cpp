/*
 * Keeps the process's menus in one table keyed by a numeric id, and an HMENU is that id in pointer
 * form. A public call takes the table's lock, resolves the handle, and for item calls checks the
 * record and locates the item before it reads or changes anything. Items name their submenus by
 * handle rather than by pointer, so a destroyed submenu simply stops resolving and each walk skips
 * it. Functions ending in Locked expect the caller to hold the lock.
 */
#include "MenuModel.h"

#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/text/Utf8Prefix.h"
#include "twlwin/errors.h"

namespace twl::user::menus {

namespace {

// A record with a mask bit outside this set is refused whole by ValidInfo.
constexpr UINT kKnownMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA |
                            MIIM_STRING | MIIM_BITMAP | MIIM_FTYPE;
// Ids run from here to kLastId in steps of 4, so 0 is never handed out and can stand for no menu.
constexpr uint32_t kFirstId = 0x00020004;
constexpr uint32_t kLastId = 0x7FFFFFF0;

struct Menu {
  bool popup = true;
  // Window id given by SetSystemMenuOwner; 0 means none, which is also the answer for an unknown
  // menu.
  uint32_t systemOf = 0;
  std::vector<Item> items;
};

// One lock guards all menus and both countdowns. It is not recursive, so code holding it must not
// call the public functions, which take it again.
struct Table {
  std::mutex lock;
  std::unordered_map<uint32_t, Menu> menus;
  uint32_t next = kFirstId;
  // Negative means no failure is due; otherwise the number of calls still to succeed before one
  // fails.
  int creationSkip = -1;
  int insertionSkip = -1;
};

Table& TheTable() {
  static auto* table = new Table;  // never destroyed: menus may be used during exit
  return *table;
}

uint32_t IdOf(HMENU menu) {
  auto value = reinterpret_cast<uintptr_t>(menu);
  // A wider value becomes 0, which matches no menu. Cutting it to 32 bits would let 0x100020004
  // pass for menu 0x00020004.
  return value > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(value);
}
HMENU HandleOf(uint32_t id) { return reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)); }

// The pointer leads into the table and holds until that menu is erased, so it must not outlive the
// lock. Adding other menus does not move it.
Menu* FindMenuLocked(Table& table, HMENU menu) {
  auto found = table.menus.find(IdOf(menu));
  return found == table.menus.end() ? nullptr : &found->second;
}

Menu* FindOrFailLocked(Table& table, HMENU menu) {
  Menu* found = FindMenuLocked(table, menu);
  if (!found) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return found;
}

// Counts down an injected failure; true when this call is the one to fail.
bool InjectedFailureLocked(int& skip) {
  if (skip < 0) return false;
  // With skip at 2, two calls pass and leave 1, then 0; the third fails and leaves -1, which
  // switches the countdown off.
  if (skip-- > 0) return false;
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return true;
}

// A null menu means the item was not found; the index counts within this menu, which may be a
// submenu of the one searched.
struct Place {
  Menu* menu = nullptr;
  size_t index = 0;
};

// The item at a position, or the first item with the command id in the menu
// and its submenus, depth first in menu order.
Place LocateLocked(Table& table, HMENU menu, UINT item, bool byPosition) {
  Menu* root = FindMenuLocked(table, menu);
  if (!root) return {};
  // Positions count in the named menu only; submenus are searched for command ids alone.
  if (byPosition) return item < root->items.size() ? Place{root, item} : Place{};
  std::vector<Place> stack{{root, 0}};
  std::unordered_set<const Menu*> seen{root};
  while (!stack.empty()) {
    Place& top = stack.back();
    if (top.index >= top.menu->items.size()) {
      stack.pop_back();
      continue;
    }
    // The copy keeps this item's own index for the result, while the frame moves on so that the
    // parent resumes at the next item once a submenu is done.
    Place here = top;
    ++top.index;
    const Item& candidate = here.menu->items[here.index];
    // An item is compared before its submenu is entered, so a parent wins over a child with the
    // same id.
    if (candidate.id == item) return here;
    Menu* sub = FindMenuLocked(table, candidate.submenu);
    // Each menu is entered once, even when several items open it, which also ends the walk if
    // submenus form a loop.
    if (sub && seen.insert(sub).second) stack.push_back({sub, 0});
  }
  return {};
}

// True when `menu` can be reached from `from` through submenus (or is it).
bool ReachesLocked(Table& table, HMENU from, HMENU menu) {
  // The starting menu is itself compared first, so a menu counts as reaching itself.
  std::vector<HMENU> pending{from};
  std::unordered_set<uint32_t> seen;
  while (!pending.empty()) {
    HMENU current = pending.back();
    pending.pop_back();
    if (current == menu) return true;
    if (!seen.insert(IdOf(current)).second) continue;
    if (Menu* m = FindMenuLocked(table, current))
      for (const Item& i : m->items)
        if (i.submenu) pending.push_back(i.submenu);
  }
  return false;
}

// Only the two sizes of this build's layout are read (menus.h says why a
// 32-bit record's 44 bytes are not among them).
bool ValidInfo(const MENUITEMINFOA& info) {
  const bool full = info.cbSize == sizeof(MENUITEMINFOA);
  if (!full && info.cbSize != MENUITEMINFOA_SIZE_WITHOUT_BITMAP) return false;
  if (info.fMask & ~kKnownMask) return false;
  // The shorter layout has no hbmpItem, so asking for it needs the full size.
  if ((info.fMask & MIIM_BITMAP) && !full) return false;
  // The old type field cannot be mixed with the fields that replaced it.
  return !((info.fMask & MIIM_TYPE) && (info.fMask & (MIIM_STRING | MIIM_FTYPE | MIIM_BITMAP)));
}

// MFT_STRING is zero and has no bit to test, so text is whatever is not one of the other kinds.
bool HoldsText(UINT type) { return !(type & (MFT_BITMAP | MFT_OWNERDRAW | MFT_SEPARATOR)); }

// Applies the fields the mask names; the submenu was checked before.
void ApplyLocked(Item& item, const MENUITEMINFOA& info) {
  // Fields outside the mask keep their value: the old one in SetInfo, the default of a new Item in
  // Insert.
  const UINT mask = info.fMask;
  if (mask & MIIM_TYPE) {
    item.type = info.fType;
    item.text.clear();
    item.typeData = nullptr;
    if (HoldsText(item.type)) {
      if (info.dwTypeData) item.text = info.dwTypeData;
    } else if (!(item.type & MFT_SEPARATOR)) {
      // Here dwTypeData is not text, so the value itself is kept and GetInfo hands the same one
      // back.
      item.typeData = info.dwTypeData;
    }
  }
  if (mask & MIIM_FTYPE) item.type = info.fType;
  if (mask & MIIM_STRING) item.text = info.dwTypeData ? info.dwTypeData : "";
  if (mask & MIIM_BITMAP) item.bitmap = info.hbmpItem;
  // Other state bits are dropped. MFS_ENABLED is zero, so a record without MFS_GRAYED enables the
  // item.
  if (mask & MIIM_STATE) item.state = info.fState & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT);
  if (mask & MIIM_ID) item.id = info.wID;
  if (mask & MIIM_SUBMENU) item.submenu = info.hSubMenu;
  if (mask & MIIM_CHECKMARKS) {
    item.checked = info.hbmpChecked;
    item.unchecked = info.hbmpUnchecked;
  }
  if (mask & MIIM_DATA) item.data = info.dwItemData;
}

// Checks what the record asks for before anything changes.
bool CheckForLocked(Table& table, HMENU menu, const MENUITEMINFOA& info) {
  if (!ValidInfo(info)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // A null submenu needs no check; it detaches the one the item had.
  if ((info.fMask & MIIM_SUBMENU) && info.hSubMenu) {
    if (!FindMenuLocked(table, info.hSubMenu)) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return false;
    }
    // If A has an item opening B, giving B an item that opens A is refused, since B can be reached
    // from A. A menu opening itself is refused the same way.
    if (ReachesLocked(table, info.hSubMenu, menu)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
  }
  return true;
}

// Copies text into the caller's buffer as the record's cch rules say.
void CopyText(const std::string& text, MENUITEMINFOA& info) {
  // On entry cch is the buffer's size with the terminator, on return a length without it; a caller
  // asking for the length must add one before allocating.
  if (!info.dwTypeData || info.cch == 0) {
    info.cch = static_cast<UINT>(text.size());
    return;
  }
  // One byte is held back for the terminator, so cch 3 takes at most two bytes of "Open". The test
  // above keeps cch - 1 from wrapping below zero.
  size_t n = twl::Utf8PrefixLength(reinterpret_cast<const BYTE*>(text.data()), text.size(), info.cch - 1);
  std::memcpy(info.dwTypeData, text.data(), n);
  info.dwTypeData[n] = '\0';
  info.cch = static_cast<UINT>(n);
}

// Gives one line without indentation: a checked default item 5 named "Open" with a submenu reads
// "5 Open > (checked, default)".
std::string DescribeItem(const Item& item) {
  if (item.type & MFT_SEPARATOR) return "-";
  std::string line = std::to_string(item.id) + " ";
  line += item.text.empty() && (item.bitmap || (item.type & MFT_BITMAP)) ? "[bitmap]" : item.text;
  if (item.submenu) line += " >";
  std::string flags;
  auto add = [&](bool on, const char* name) {
    if (!on) return;
    flags += flags.empty() ? "" : ", ";
    flags += name;
  };
  add(item.type & MFT_RADIOCHECK, "radio");
  add(item.state & MFS_CHECKED, "checked");
  add((item.state & MFS_GRAYED) != 0, "disabled");
  add(item.state & MFS_DEFAULT, "default");
  if (!flags.empty()) line += " (" + flags + ")";
  return line;
}

}  // namespace

namespace {

HMENU CreateLocked(Table& table, bool popup) {
  // The limit is about one round through the ids, so a full table ends in an error rather than an
  // endless loop.
  for (uint32_t tries = 0; tries < (kLastId - kFirstId) / 4; ++tries) {
    uint32_t id = table.next;
    // The counter moves on even when ids are freed, so a destroyed menu's handle is not given out
    // again until the ids wrap round.
    table.next = id >= kLastId ? kFirstId : id + 4;
    if (table.menus.count(id)) continue;
    table.menus[id].popup = popup;
    return HandleOf(id);
  }
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

}  // namespace

HMENU Create(bool popup) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  if (InjectedFailureLocked(table.creationSkip)) return nullptr;
  return CreateLocked(table, popup);
}

// Takes the items as given, without the checks Insert makes, and does not count towards
// FailCreation. When no id is free the items are discarded.
HMENU CreateFilled(bool popup, std::vector<Item> items) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  HMENU menu = CreateLocked(table, popup);
  if (menu) FindMenuLocked(table, menu)->items = std::move(items);
  return menu;
}

BOOL Destroy(HMENU menu) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  if (!FindOrFailLocked(table, menu)) return FALSE;
  std::vector<HMENU> pending{menu};
  while (!pending.empty()) {
    auto found = table.menus.find(IdOf(pending.back()));
    pending.pop_back();
    // A submenu may have been destroyed earlier or be queued twice; only the menu named by the
    // caller has to exist.
    if (found == table.menus.end()) continue;
    // The handles are collected before the erase, which frees the items holding them.
    for (const Item& item : found->second.items)
      if (item.submenu) pending.push_back(item.submenu);
    table.menus.erase(found);
  }
  return TRUE;
}

// Leaves the last error alone for an unknown menu, unlike Count or Destroy.
bool Exists(HMENU menu) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  return FindMenuLocked(table, menu) != nullptr;
}

int Count(HMENU menu) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  Menu* m = FindOrFailLocked(table, menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

BOOL Insert(HMENU menu, UINT item, bool byPosition, const MENUITEMINFOA& info) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  Menu* root = FindOrFailLocked(table, menu);
  if (!root || !CheckForLocked(table, menu, info)) return FALSE;
  // Comes after the checks, so a call refused for its arguments does not use up the countdown.
  if (InjectedFailureLocked(table.insertionSkip)) return FALSE;
  // An id may be found in a submenu, and the new item then goes in front of it there, not in the
  // named menu.
  Place place = LocateLocked(table, menu, item, byPosition);
  // An unknown id or a position past the end is no error: the item goes last in the named menu.
  if (!place.menu) place = Place{root, root->items.size()};
  Item created;
  ApplyLocked(created, info);
  place.menu->items.insert(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index), std::move(created));
  return TRUE;
}

BOOL GetInfo(HMENU menu, UINT item, bool byPosition, MENUITEMINFOA& info) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  if (!FindOrFailLocked(table, menu)) return FALSE;
  if (!ValidInfo(info)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Place place = LocateLocked(table, menu, item, byPosition);
  if (!place.menu) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  const Item& found = place.menu->items[place.index];
  const UINT mask = info.fMask;
  if (mask & (MIIM_TYPE | MIIM_FTYPE)) info.fType = found.type;
  if (mask & MIIM_TYPE) {
    // Text is copied out, a separator reports length 0, and other kinds return the stored value in
    // place of the caller's buffer pointer.
    if (HoldsText(found.type)) CopyText(found.text, info);
    else if (found.type & MFT_SEPARATOR) info.cch = 0;
    else info.dwTypeData = found.typeData;
  }
  if (mask & MIIM_STRING) CopyText(found.text, info);
  if (mask & MIIM_BITMAP) info.hbmpItem = found.bitmap;
  if (mask & MIIM_STATE) info.fState = found.state;
  if (mask & MIIM_ID) info.wID = found.id;
  // The item keeps the handle of a destroyed submenu, so it is looked up again and reported as
  // null.
  if (mask & MIIM_SUBMENU) info.hSubMenu = FindMenuLocked(table, found.submenu) ? found.submenu : nullptr;
  if (mask & MIIM_CHECKMARKS) {
    info.hbmpChecked = found.checked;
    info.hbmpUnchecked = found.unchecked;
  }
  if (mask & MIIM_DATA) info.dwItemData = found.data;
  return TRUE;
}

BOOL SetInfo(HMENU menu, UINT item, bool byPosition, const MENUITEMINFOA& info) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  // All checks come before the change, so a failing call leaves the item as it was.
  if (!FindOrFailLocked(table, menu) || !CheckForLocked(table, menu, info)) return FALSE;
  Place place = LocateLocked(table, menu, item, byPosition);
  if (!place.menu) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  ApplyLocked(place.menu->items[place.index], info);
  return TRUE;
}

// Returns a copy, which stays usable once the lock is released and the menu changes.
std::optional<Item> FindItem(HMENU menu, UINT item, bool byPosition) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  if (!FindOrFailLocked(table, menu)) return std::nullopt;
  Place place = LocateLocked(table, menu, item, byPosition);
  if (!place.menu) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return std::nullopt;
  }
  return place.menu->items[place.index];
}

BOOL Delete(HMENU menu, UINT item, bool byPosition) {
  HMENU submenu = nullptr;
  {
    // This block ends the lock before Exists and Destroy take the same mutex; calling them inside
    // it would deadlock.
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    if (!FindOrFailLocked(table, menu)) return FALSE;
    Place place = LocateLocked(table, menu, item, byPosition);
    if (!place.menu) {
      SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
      return FALSE;
    }
    submenu = place.menu->items[place.index].submenu;
    place.menu->items.erase(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index));
  }
  // Testing first keeps Destroy from setting an invalid handle error in a call that succeeds.
  if (submenu && Exists(submenu)) Destroy(submenu);
  return TRUE;
}

// Unlike LocateLocked it does not stop at the first match: a grayed item with the id is passed
// over and a later enabled one still counts.
bool IsChoosable(HMENU menu, UINT id) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  std::vector<HMENU> pending{menu};
  std::unordered_set<uint32_t> seen;
  while (!pending.empty()) {
    HMENU current = pending.back();
    pending.pop_back();
    Menu* m = FindMenuLocked(table, current);
    if (!m || !seen.insert(IdOf(current)).second) continue;
    for (const Item& item : m->items) {
      // An item opening an existing submenu cannot be chosen itself; once that submenu is
      // destroyed it is judged like a plain item.
      if (FindMenuLocked(table, item.submenu)) {
        pending.push_back(item.submenu);
        continue;
      }
      if (item.id == id && !(item.type & MFT_SEPARATOR) && !(item.state & MFS_GRAYED)) return true;
    }
  }
  return false;
}

void SetSystemMenuOwner(HMENU menu, uint32_t window) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  // An unknown menu is ignored, with no error set.
  if (Menu* m = FindMenuLocked(table, menu)) m->systemOf = window;
}

uint32_t SystemMenuOwner(HMENU menu) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  Menu* m = FindMenuLocked(table, menu);
  return m ? m->systemOf : 0;
}

void FailCreation(int skip) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  table.creationSkip = skip;
}

// Counts only Insert calls that pass their checks: 0 fails the next one, and a negative value
// cancels.
void FailInsertion(int skip) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  table.insertionSkip = skip;
}

std::string Describe(HMENU menu) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  std::string out;
  struct Frame {
    const Menu* menu;
    size_t index;
  };
  const Menu* root = FindMenuLocked(table, menu);
  if (!root) return out;
  std::vector<Frame> stack{{root, 0}};
  std::unordered_set<const Menu*> seen{root};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.index >= top.menu->items.size()) {
      stack.pop_back();
      continue;
    }
    // The index moves on before the push below, which may reallocate the stack and invalidate top.
    // The item lives in its menu, so its reference stays good.
    const Item& item = top.menu->items[top.index++];
    // Depth comes from the stack: the root's items have no indent, a submenu's items two spaces,
    // the next level four.
    out += std::string(2 * (stack.size() - 1), ' ') + DescribeItem(item) + "\n";
    const Menu* sub = FindMenuLocked(table, item.submenu);
    // A submenu opened by two items is written out under the first only.
    if (sub && seen.insert(sub).second) stack.push_back({sub, 0});
  }
  return out;
}

}  // namespace twl::user::menus
