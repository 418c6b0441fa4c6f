// Screevo's player: one filter graph at a time, followed through a hidden
// message window (graph events, the position timer) on the host's
// user-interface thread, where every operation below runs. Its video goes
// to the host's viewer or full-screen window (VideoOutput.cpp); its file
// types are those of the extension table (Objects.cpp).
#pragma once

#include <dshow.h>
#include <windows.h>

#include "ExtensionTable.h"
#include "GraphState.h"
#include "plugins/pluginsdk/PlayerObject.h"

namespace screevo {

class ScreevoPlayer final : public pluginsdk::PlayerObject {
 public:
  // `getErrorText` is the filter graph library's, or null when it has none.
  ScreevoPlayer(bool& constructed, ExtensionTable& extensions, HMODULE module, AMGetErrorTextAFunction getErrorText);
  // Tears down what Exit would, for a host that never called it.
  ~ScreevoPlayer() override;

  bool Init(PLUGIN_HANDLE caller) override;
  bool Exit() override;
  bool RegisterFileTypes(HOST_FILEEXTENSIONLIST list) override;
  BOOL CanPlay(const char* url, CanPlayAnswer* answer) override;
  bool Play(const char* url) override;
  bool Stop() override;
  bool Pause() override;
  bool Resume() override;
  bool Seek(DWORD milliseconds) override;
  int32_t SetVolume(int32_t volume) override;
  uintptr_t Slot19(uintptr_t word) override { return word; }
  // The display came back: the picture is placed anew.
  int32_t SetDisplayMode(int32_t mode) override;
  // The viewer's events: handed over or taken back, a request answered,
  // a frame to paint.
  bool Command(DWORD event, uintptr_t argument, uintptr_t data) override;

 private:
  static LRESULT CALLBACK GraphWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK TopLevelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // --- the graph (Player.cpp)
  bool CreateMessageWindow();
  void DestroyGraphState();
  void CloseGraph();
  bool OpenGraph(const char* url);
  bool BuildGraph(const char* url);
  template <typename Interface>
  bool Query(const IID& iid, Interface*& out, const char* failure);
  void AddAudioTap();
  bool RunGraph(bool videoShown);
  bool PauseGraph();
  bool ResumeGraph();
  bool SeekTo(DWORD milliseconds);
  void StopPlayback();
  void MoveClockBase(DWORD mediaMilliseconds);
  bool CurrentMilliseconds(DWORD* milliseconds);
  void OnPositionTimer();
  void ProcessGraphEvents();
  void HandleGraphEvent(LONG code, LONG_PTR param1);
  bool GetVideoSize(LONG* width, LONG* height);
  bool ShowVideo(bool on);
  // Sets the thread error to the result's description.
  void ReportDirectShowError(HRESULT result);

  // --- the video output (VideoOutput.cpp)
  bool CreateTopLevelWindow();
  void DestroyTopLevelWindow();
  void OnDisplayChange();
  bool StartVideo();
  bool StartWithoutPicture();
  void LogVideoFailure();
  bool ViewerTakenByAnother();
  // Logs a viewer failure unless the viewer belongs to another player.
  void LogUnlessTaken(const char* text, DWORD category);
  bool RequestViewerWindow();
  bool RequestFullScreen();
  void CloseOtherView();
  void CloseViewer(bool deferred);
  void RunPendingStart();
  bool AttachToViewer();
  bool AttachToFullScreen();
  void OnViewerAnswer(bool ok, DWORD requestId);
  void OnFullScreenAnswer(bool ok, DWORD requestId);
  bool PaintViewer();
  // Places the video window in `owner` (kept centred on the screen with its
  // aspect for full screen); a failure undoes the placement.
  bool AttachVideoWindow(HWND owner, LONG x, LONG y, LONG width, LONG height);
  bool FitFullScreen(HWND window);
  void DetachVideoWindow();

  ExtensionTable& m_Extensions;
  HMODULE m_Module;
  AMGetErrorTextAFunction m_GetErrorText;
  GraphState m_Graph;
  PlayerState m_State;
  HWND m_TopLevelWindow = nullptr;
};

}  // namespace screevo
