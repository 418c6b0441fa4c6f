// Real drags over the program's real windows, of other programs or of this
// one, handed to the registered drop targets as OLE drags. One drag at a
// time (the desktop has one pointer): the session keeps the drag's data and
// the target the pointer is over, called on its own thread, where what that
// target last answered is kept too.
#include <memory>
#include <mutex>
#include <utility>

#include "DragDropTargets.h"
#include "DropData.h"
#include "platform/user/WindowManager.h"
#include "twlwin/dragdrop.h"
#include "twlwin/presenter.h"
#include "twlwin/windowing.h"

namespace twl::shell {

namespace {

// The pointer over one target: touched, after it is made, on the target's
// thread alone.
struct Visit {
  HWND window = nullptr;
  DWORD thread = 0;
  std::shared_ptr<IDropTarget> target;
  bool entered = false;
  DWORD lastEffect = DROPEFFECT_NONE;
};

struct IncomingDrag {
  std::mutex lock;
  std::shared_ptr<DropData> data;  // null when no drag entered
  std::shared_ptr<Visit> visit;    // null when the pointer is over no target
};

IncomingDrag& Incoming() {
  static auto* incoming = new IncomingDrag;  // never destroyed: drags may end during exit
  return *incoming;
}

// An answer given once: a task that never runs (its thread ended) answers
// none as it goes.
class PendingAnswer {
 public:
  PendingAnswer(TWLDRAGANSWER call, void* context) : m_Call(call), m_Context(context) {}
  ~PendingAnswer() { Give(DROPEFFECT_NONE); }
  PendingAnswer(const PendingAnswer&) = delete;
  PendingAnswer& operator=(const PendingAnswer&) = delete;
  void Give(DWORD effect) {
    if (!m_Call) return;
    TWLDRAGANSWER call = std::exchange(m_Call, nullptr);
    call(effect, m_Context);
  }

 private:
  TWLDRAGANSWER m_Call;
  void* m_Context;
};

std::shared_ptr<IDropTarget> Held(IDropTarget* target) {
  return std::shared_ptr<IDropTarget>(target, [](IDropTarget* held) { held->Release(); });
}

// The registered target at a point with the window it is for; none while a
// modal box disables the window's top-level window.
std::shared_ptr<Visit> TargetAt(POINT point) {
  HWND window = nullptr;
  IDropTarget* target = FindDropTarget(point, &window);
  if (!target) return nullptr;
  auto visit = std::make_shared<Visit>();
  visit->target = Held(target);
  if (!IsWindowEnabled(GetAncestor(window, GA_ROOT))) return nullptr;
  visit->window = window;
  visit->thread = GetWindowThreadProcessId(window, nullptr);
  return visit;
}

void PostLeave(const std::shared_ptr<Visit>& visit) {
  twl::user::RunOnThread(visit->thread, [visit] {
    if (visit->entered) visit->target->DragLeave();
    visit->entered = false;
  });
}

// On the target's thread: the pointer over it, entering first.
DWORD OverTarget(Visit& visit, IDataObject* data, POINTL point, DWORD keys, DWORD allowed) {
  DWORD effect = allowed;
  const HRESULT result =
      visit.entered ? visit.target->DragOver(keys, point, &effect) : visit.target->DragEnter(data, keys, point, &effect);
  visit.entered = true;
  visit.lastEffect = SUCCEEDED(result) ? effect & allowed : DROPEFFECT_NONE;
  return visit.lastEffect;
}

// The session's visit becomes the target at the point: the one left hears
// DragLeave. The visit now, null when no target is there.
std::shared_ptr<Visit> MoveTo(IncomingDrag& incoming, std::shared_ptr<Visit> found, std::unique_lock<std::mutex>& guard) {
  std::shared_ptr<Visit> left;
  if (!found || !incoming.visit || incoming.visit->target != found->target) {
    left = std::exchange(incoming.visit, found);
  }
  std::shared_ptr<Visit> now = incoming.visit;
  guard.unlock();
  if (left) PostLeave(left);
  return now;
}

}  // namespace

}  // namespace twl::shell

using namespace twl::shell;

TWLAPI BOOL TwlInputDragEnter(const TWLDRAGFORMAT* formats, int count) {
  if (!formats || count <= 0) return FALSE;
  auto* data = new DropData;
  for (int i = 0; i < count; ++i) {
    const BYTE* bytes = formats[i].bytes;
    const UINT format = formats[i].name ? RegisterClipboardFormatA(formats[i].name) : CF_HDROP;
    if (!format) continue;
    data->Offer(static_cast<CLIPFORMAT>(format),
                bytes ? std::vector<BYTE>(bytes, bytes + formats[i].size) : std::vector<BYTE>());
  }
  IncomingDrag& incoming = Incoming();
  std::unique_lock guard(incoming.lock);
  incoming.data = std::shared_ptr<DropData>(data, [](DropData* held) { held->Release(); });
  MoveTo(incoming, nullptr, guard);
  return TRUE;
}

TWLAPI BOOL TwlInputDragOver(int x, int y, DWORD keyState, DWORD allowedEffects, TWLDRAGANSWER answer, void* context) {
  std::shared_ptr<Visit> found = TargetAt(POINT{x, y});
  IncomingDrag& incoming = Incoming();
  std::unique_lock guard(incoming.lock);
  if (!incoming.data) return FALSE;
  std::shared_ptr<DropData> data = incoming.data;
  std::shared_ptr<Visit> now = MoveTo(incoming, std::move(found), guard);
  if (!now) return FALSE;
  auto pending = std::make_shared<PendingAnswer>(answer, context);
  const POINTL point{x, y};
  twl::user::RunOnThread(now->thread, [now, data, point, keyState, allowedEffects, pending] {
    pending->Give(OverTarget(*now, data.get(), point, keyState, allowedEffects));
  });
  return TRUE;
}

TWLAPI void TwlInputDragLeave(void) {
  IncomingDrag& incoming = Incoming();
  std::unique_lock guard(incoming.lock);
  incoming.data.reset();
  MoveTo(incoming, nullptr, guard);
}

TWLAPI BOOL TwlInputDragDrop(int x, int y, DWORD keyState, DWORD allowedEffects, TWLDRAGANSWER answer, void* context) {
  std::shared_ptr<Visit> found = TargetAt(POINT{x, y});
  IncomingDrag& incoming = Incoming();
  std::unique_lock guard(incoming.lock);
  if (!incoming.data) return FALSE;
  std::shared_ptr<DropData> data = std::exchange(incoming.data, nullptr);
  std::shared_ptr<Visit> now = MoveTo(incoming, std::move(found), guard);
  guard.lock();
  incoming.visit.reset();  // the drag ends here
  guard.unlock();
  if (!now) return FALSE;
  auto pending = std::make_shared<PendingAnswer>(answer, context);
  const POINTL point{x, y};
  twl::user::RunOnThread(now->thread, [now, data, point, keyState, allowedEffects, pending] {
    // A drop where the pointer only now arrived enters first.
    if (!now->entered) OverTarget(*now, data.get(), point, keyState, allowedEffects);
    now->entered = false;
    if (now->lastEffect == DROPEFFECT_NONE) {
      now->target->DragLeave();
      pending->Give(DROPEFFECT_NONE);
      return;
    }
    DWORD effect = allowedEffects;
    const HRESULT result = now->target->Drop(data.get(), keyState, point, &effect);
    pending->Give(SUCCEEDED(result) ? effect & allowedEffects : DROPEFFECT_NONE);
  });
  return TRUE;
}
