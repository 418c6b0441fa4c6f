/*
 * Maps each dialog window to its record behind one mutex. AddDialog stores a record, MarkEnded and
 * SetDialogIcon change it in place, and DropDialog removes it and deletes its font. Lookups for an
 * unregistered window fail quietly.
 */
#include <mutex>
#include <unordered_map>

#include "DialogState.h"

namespace twl::dialogs {
namespace {

struct Register {
  std::mutex lock;
  std::unordered_map<HWND, DialogRecord> dialogs;
};

Register& Dialogs() {
  // Never deleted, so it stays usable while static objects are destroyed at exit.
  static auto* dialogs = new Register;
  return *dialogs;
}

}  // namespace

void AddDialog(HWND dialog, const DialogRecord& record) {
  std::lock_guard guard(Dialogs().lock);
  Dialogs().dialogs[dialog] = record;
}

std::optional<DialogRecord> FindDialog(HWND dialog) {
  std::lock_guard guard(Dialogs().lock);
  auto found = Dialogs().dialogs.find(dialog);
  if (found == Dialogs().dialogs.end()) return std::nullopt;
  // Returns a copy, so later changes in the register do not show in it.
  return found->second;
}

bool MarkEnded(HWND dialog, INT_PTR result) {
  std::lock_guard guard(Dialogs().lock);
  auto found = Dialogs().dialogs.find(dialog);
  if (found == Dialogs().dialogs.end()) return false;
  found->second.ended = true;
  found->second.result = result;
  return true;
}

HICON SetDialogIcon(HWND dialog, bool big, HICON icon) {
  std::lock_guard guard(Dialogs().lock);
  auto found = Dialogs().dialogs.find(dialog);
  if (found == Dialogs().dialogs.end()) return nullptr;
  HICON& slot = big ? found->second.bigIcon : found->second.smallIcon;
  HICON before = slot;
  slot = icon;
  return before;
}

void DropDialog(HWND dialog) {
  HFONT font = nullptr;
  {
    std::lock_guard guard(Dialogs().lock);
    auto found = Dialogs().dialogs.find(dialog);
    if (found == Dialogs().dialogs.end()) return;
    font = found->second.font;
    Dialogs().dialogs.erase(found);
  }
  // Deleted after the lock is released, so no GDI call runs under it.
  if (font) DeleteObject(font);
}

}  // namespace twl::dialogs
