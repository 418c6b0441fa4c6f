// ShellDropSource: the source side of a drag of entries out of the file
// browser or the playlist window: the drag goes on while the left button
// is held, drops when it is let go and is cancelled by Escape; the system
// draws its own cursors. Reference counted from 1; the last Release
// deletes it.
//
// Threading: the thread that runs the drag.
#pragma once

#include <windows.h>

#include <atomic>

class ShellDropSource final : public IDropSource {
 public:
  ShellDropSource() = default;
  ShellDropSource(const ShellDropSource&) = delete;
  ShellDropSource& operator=(const ShellDropSource&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
  HRESULT GiveFeedback(DWORD effect) override;

 private:
  ~ShellDropSource() = default;
  std::atomic<ULONG> m_References{1};
};
