// Completions: the create and resize requests of the host that the
// provider accepted and has still to answer. Each is answered once, on the
// user-interface thread, as soon as its message loop runs after the
// request was accepted: a success while the window made for it stands, a
// failure when that window was closed meanwhile. Nothing waits on a clock.
//
// User-interface thread only.
#pragma once

#include <windows.h>

#include <vector>

#include "pluginhost/abi/PlugInAbi.h"

namespace viewpane {

class Completions {
 public:
  explicit Completions(const HostApiTable& host) : m_Host(host) {}
  ~Completions();
  Completions(const Completions&) = delete;
  Completions& operator=(const Completions&) = delete;

  // Queues the answer to `request` for the provider `provider`; false, with
  // the thread error set, when the message that brings it cannot be sent.
  bool Add(void* request, PLUGIN_HANDLE provider);
  // The window of every queued request is gone: they will fail.
  void WindowClosed();
  // Answers every queued request now.
  void AnswerAll();
  // Answers every queued request, then lets the message window go.
  void End();

 private:
  struct Pending {
    void* request;
    PLUGIN_HANDLE provider;
    bool windowClosed;
  };
  static LRESULT CALLBACK MessageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool EnsureMessageWindow();

  const HostApiTable& m_Host;
  HWND m_MessageWindow = nullptr;
  std::vector<Pending> m_Pending;
};

}  // namespace viewpane
