/*
 * One State serves the whole process, and every function here reads or changes it under its single
 * mutex. Claims test and set within one hold of that lock, so two threads cannot both win. The
 * exported functions at the end let tests set and inspect the same state.
 */
#include "DriverState.h"

#include <algorithm>
#include <mutex>

#include "twlwin/testing_display.h"

namespace twl::ddraw {
namespace {

constexpr DWORD kVideoMemory = 64u * 1024 * 1024;

// A device that blits, fills, stretches, clips and keys from and to every
// kind of memory.
DDCAPS DefaultCaps() {
  DDCAPS caps{};
  caps.dwSize = sizeof(DDCAPS);
  caps.dwCaps = DDCAPS_BLT | DDCAPS_BLTSTRETCH | DDCAPS_COLORKEY | DDCAPS_BLTCOLORFILL | DDCAPS_CANCLIP |
                DDCAPS_CANCLIPSTRETCHED | DDCAPS_CANBLTSYSMEM;
  caps.dwCKeyCaps = DDCKEYCAPS_SRCBLT;
  caps.dwVidMemTotal = kVideoMemory;
  caps.dwVidMemFree = kVideoMemory;
  caps.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY;
  // The SVB, VSB and SSB groups describe blits from system to video, video to system and system to
  // system memory.
  caps.dwSVBCaps = DDCAPS_BLT | DDCAPS_COLORKEY;
  caps.dwSVBCKeyCaps = DDCKEYCAPS_SRCBLT;
  caps.dwVSBCaps = DDCAPS_BLT | DDCAPS_COLORKEY;
  caps.dwVSBCKeyCaps = DDCKEYCAPS_SRCBLT;
  caps.dwSSBCaps = DDCAPS_BLT | DDCAPS_COLORKEY;
  caps.dwSSBCKeyCaps = DDCKEYCAPS_SRCBLT;
  return caps;
}

struct State {
  std::mutex lock;
  Caps caps{DefaultCaps(), DefaultCaps()};
  int newestSurface = 4;
  bool displayLocked = false;
  bool primaryExists = false;
  // Only compared, never dereferenced, so any unique address can serve as the owner.
  const void* exclusiveOwner = nullptr;
  // Counts each claim, refused and repeated ones included.
  int exclusiveRequests = 0;
};

State& TheState() {
  // Made on first use and kept to the end, so an object released while statics are being destroyed
  // still finds a working lock.
  static State* state = new State;  // never destroyed
  return *state;
}

}  // namespace

Caps CurrentCaps() {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  return state.caps;
}

void SetCaps(const DDCAPS* driver, const DDCAPS* emulation) {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  state.caps.driver = driver ? *driver : DefaultCaps();
  state.caps.emulation = emulation ? *emulation : DefaultCaps();
  // The size is set whatever the given caps held, because GetCaps copies these structures to
  // callers, who need a correct dwSize to pass them in again.
  state.caps.driver.dwSize = state.caps.emulation.dwSize = sizeof(DDCAPS);
}

int NewestSurfaceInterface() {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  return state.newestSurface;
}

void SetNewestSurfaceInterface(int newest) {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  // Values outside the range move to its nearer end: 1 becomes 2 and 7 becomes 4.
  state.newestSurface = std::clamp(newest, 2, 4);
}

bool DisplayLocked() {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  return state.displayLocked;
}

void SetDisplayLocked(bool locked) {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  state.displayLocked = locked;
}

bool ClaimPrimary() {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  if (state.primaryExists) return false;
  state.primaryExists = true;
  return true;
}

void ReleasePrimary() {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  state.primaryExists = false;
}

bool ClaimExclusive(const void* owner) {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  ++state.exclusiveRequests;
  // The holder may claim again and succeeds, but claims do not nest: a single release frees the
  // mode.
  if (state.exclusiveOwner && state.exclusiveOwner != owner) return false;
  state.exclusiveOwner = owner;
  return true;
}

void ReleaseExclusive(const void* owner) {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  // Callers release without knowing whether they hold the mode, as DirectDraw's destructor does;
  // the comparison keeps them from ending another object's claim.
  if (state.exclusiveOwner == owner) state.exclusiveOwner = nullptr;
}

bool ExclusiveHeldByOther(const void* owner) {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  return state.exclusiveOwner && state.exclusiveOwner != owner;
}

}  // namespace twl::ddraw

TWLAPI void TwlTestSetDirectDrawCaps(const DDCAPS* driver, const DDCAPS* emulation) {
  twl::ddraw::SetCaps(driver, emulation);
}

TWLAPI void TwlTestSetSurfaceInterfaces(int newest) { twl::ddraw::SetNewestSurfaceInterface(newest); }

TWLAPI void TwlTestLockDisplay(BOOL locked) { twl::ddraw::SetDisplayLocked(locked != FALSE); }

TWLAPI int TwlTestCountExclusiveRequests() {
  // No function of the header gives this count, so the state is read here directly, under the same
  // lock.
  twl::ddraw::State& state = twl::ddraw::TheState();
  std::lock_guard guard(state.lock);
  return state.exclusiveRequests;
}

TWLAPI BOOL TwlTestIsExclusiveHeld() {
  twl::ddraw::State& state = twl::ddraw::TheState();
  std::lock_guard guard(state.lock);
  return state.exclusiveOwner != nullptr;
}
