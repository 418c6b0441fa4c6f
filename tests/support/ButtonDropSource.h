// A drop source as programs make them: the drag goes on while the left
// button is held, drops when it goes up and cancels on Escape; the effects
// it was given as feedback, in order (read on the dragging thread).
#pragma once

#include <windows.h>

#include <vector>

namespace twltest {

class ButtonDropSource final : public IDropSource {
 public:
  std::vector<DWORD> feedback;
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT GiveFeedback(DWORD effect) override {
    feedback.push_back(effect);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
};

}  // namespace twltest
