// Typed access to host API slots: ReservedSlot for those the ABI header
// does not name yet (they hold the host's placeholder, which fails with
// MiscError 1), and the viewer slots a player with views uses.
#pragma once

#include <cstddef>

#include "pluginhost/abi/PlugInAbi.h"

namespace pluginsdk {

template <typename Slot, size_t N>
Slot ReservedSlot(HOST_ReservedSlot const (&slots)[N], size_t first, size_t slot) {
  // Through void(*)(), which the compiler accepts as any function type.
  return reinterpret_cast<Slot>(reinterpret_cast<void (*)()>(slots[slot - first]));
}

// What a viewer draws into: opaque to the plug-in, handed back to the host.
typedef void* HOST_DRAWTARGET;

struct HostViewerSlots {
  explicit HostViewerSlots(const HostApiTable& host) : m_Host(host) {}

  BOOL Create(DWORD contentHeight, DWORD flags, DWORD* requestId, PLUGIN_HANDLE caller) const {
    return m_Host.HOST_ViewerCreate(static_cast<int32_t>(contentHeight), flags, requestId, caller);
  }
  BOOL Close(PLUGIN_HANDLE caller) const { return m_Host.HOST_ViewerClose(caller); }
  BOOL BeginDraw(HOST_DRAWTARGET* target, PLUGIN_HANDLE caller) const {
    return m_Host.HOST_ViewerBeginDraw(target, caller);
  }
  void EndDraw(const RECT* drawn, PLUGIN_HANDLE caller) const { m_Host.HOST_ViewerEndDraw(drawn, caller); }
  BOOL PaintBackground(HOST_DRAWTARGET target, int32_t x, int32_t y, const RECT* rect) const {
    return m_Host.HOST_ViewerPaintBackground(target, x, y, rect);
  }
  DWORD GetPlayerMode() const { return static_cast<DWORD>(m_Host.HOST_ViewerGetPlayerMode()); }
  BOOL EnterFullScreen(const DWORD (&record)[4], DWORD* requestId, PLUGIN_HANDLE caller) const {
    return m_Host.HOST_ViewerEnterFullScreen(static_cast<int32_t>(record[0]), static_cast<int32_t>(record[1]),
                                             static_cast<int32_t>(record[2]), record[3], requestId, caller);
  }
  BOOL LeaveFullScreen(DWORD* requestId, PLUGIN_HANDLE caller, DWORD deferred) const {
    return m_Host.HOST_ViewerLeaveFullScreen(requestId, caller, deferred != 0 ? TRUE : FALSE);
  }

 private:
  const HostApiTable& m_Host;
};

}  // namespace pluginsdk
