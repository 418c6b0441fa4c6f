// MessageBeep: every beep is recorded for the tests; on a desktop the
// presenter sounds the desktop's bell as well.
#include <mutex>
#include <vector>

#include "twlwin/messagebox.h"
#include "twlwin/presenter.h"
#include "twlwin/testing_desktop.h"

namespace {

struct Beeps {
  std::mutex lock;
  std::vector<UINT> record;
  TWLBEEPER beeper = nullptr;
  void* context = nullptr;
};

Beeps& TheBeeps() {
  static auto* beeps = new Beeps;  // never destroyed: a beep may come during exit
  return *beeps;
}

}  // namespace

TWLAPI BOOL MessageBeep(UINT type) {
  TWLBEEPER beeper = nullptr;
  void* context = nullptr;
  {
    Beeps& beeps = TheBeeps();
    std::lock_guard guard(beeps.lock);
    beeps.record.push_back(type);
    beeper = beeps.beeper;
    context = beeps.context;
  }
  if (beeper) beeper(type, context);
  return TRUE;
}

TWLAPI void TwlSetBeeper(TWLBEEPER beeper, void* context) {
  Beeps& beeps = TheBeeps();
  std::lock_guard guard(beeps.lock);
  beeps.beeper = beeper;
  beeps.context = beeper ? context : nullptr;
}

TWLAPI int TwlTestBeepCount() {
  Beeps& beeps = TheBeeps();
  std::lock_guard guard(beeps.lock);
  return static_cast<int>(beeps.record.size());
}

TWLAPI UINT TwlTestGetBeep(int index) {
  Beeps& beeps = TheBeeps();
  std::lock_guard guard(beeps.lock);
  if (index < 0 || static_cast<size_t>(index) >= beeps.record.size()) return 0xFFFFFFFFu;
  return beeps.record[static_cast<size_t>(index)];
}

TWLAPI void TwlTestResetBeeps() {
  Beeps& beeps = TheBeeps();
  std::lock_guard guard(beeps.lock);
  beeps.record.clear();
}
