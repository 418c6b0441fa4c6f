// ImagePlayer: Pictolan's player. The host hands it a picture as it would
// a sound file; a loader thread reads and decodes the picture through the
// host's data system, reports it as playing, keeps it for the display time
// and then reports its end, so that the playlist becomes a slide show. A
// hidden message window brings the loader's news to the host's
// user-interface thread, which calls every interface operation.
//
// Locks: the host's display lock guards the picture, its present flag and
// the stream; the slide time has its own. The loader never holds a lock
// while it waits.
#pragma once

#include <windows.h>

#include "display/controls/DDButtons.h"
#include "display/controls/DDTextControls.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "plugins/pictolan/PreparedPicture.h"
#include "plugins/pictolan/SlideTime.h"
#include "plugins/pictolan/ViewerLayout.h"
#include "plugins/pictolan/pictures/ImageFileTypes.h"
#include "plugins/pluginsdk/ViewPlayerObject.h"

class CAPIStream;

namespace pictolan {

class ImagePlayer : public pluginsdk::ViewPlayerObject {
 public:
  explicit ImagePlayer(bool& constructed);
  ~ImagePlayer() override;

  bool Init(PLUGIN_HANDLE caller) override;
  bool Exit() override;
  bool HasConfiguration() override { return true; }
  // The display-time dialog, modal; a second call while it is open
  // returns at once.
  bool Configure(HWND owner) override;
  // Everything on DirectDraw surfaces goes before the skin changes, and
  // the view comes back after it.
  void BeginSkinChange() override;
  void EndSkinChange() override;
  // A prepared picture lost with the display is made again at the next
  // draw.
  bool RestoreSurfaces() override;
  bool RegisterFileTypes(HOST_FILEEXTENSIONLIST list) override;
  BOOL CanPlay(const char* url, CanPlayAnswer* answer) override;
  bool Play(const char* url) override;
  bool Stop() override;
  bool Pause() override;
  bool Resume() override;
  // The loader's priority, when one runs.
  uintptr_t Slot19(uintptr_t priority) override;
  bool Command(DWORD event, uintptr_t argument, uintptr_t data) override;

  bool SupportsWindowView() override;
  bool SupportsFullScreenView() override;
  void HideInactiveViews() override;
  void OnShowViewDone(bool success) override;
  bool DrawWindowContent(pluginsdk::HOST_DRAWTARGET target, const RECT* update) override;
  bool DrawFullScreenContent(IDirectDrawSurface2* surface, const RECT* update) override;

  // The viewer button's action: the dialog, with the slide held meanwhile.
  void ChangeDisplayTime();

  DWORD GetDisplayTime() { return m_SlideTime.GetDisplayTime(); }
  bool IsPlaying() const { return m_Playing; }

 private:
  static unsigned WINAPI LoaderThreadMain(void* player);
  static LRESULT CALLBACK MessageWindowProc(HWND window, UINT message, WPARAM w, LPARAM l);

  void ReadSettings();
  bool StartLoader();
  void StopLoader();
  void RunLoader();
  bool LoadPicture(CAPIStream& stream);
  void OnPictureLoaded(ULONGLONG length);
  void WaitDisplayTime(DWORD start);
  void DropPicture();
  void KillLoadingTimer();
  void OnLoadingTimer();
  void OnPictureReady();
  void OnLoaderFinished();

  // Display (ImagePlayerDisplay.cpp).
  static int OnControlNotify(int type, CDDControl* control, void* data);
  BarMeasures MeasureBar();
  void CreateViewerControls();
  void DestroyViewerControls();
  POINT ContentOrigin() const;
  bool DrawContent(IDirectDrawSurface2* surface, int x, int y, const RECT* clip, bool fullScreen);
  bool DrawControls(IDirectDrawSurface2* surface, int x, int y, const RECT* clip);
  bool DrawPicture(IDirectDrawSurface2* surface, int x, int y, const RECT* clip, bool fullScreen);
  bool DrawLoading(IDirectDrawSurface2* surface, const RECT& area, const RECT& clip, int x, int y, bool fullScreen);
  HRESULT FillBlack(IDirectDrawSurface2* surface, const RECT& rect, bool fullScreen);
  bool PreparePicture(bool fullScreen);
  void ReleasePreparedPicture();
  bool HasExpiredLoadingGrace();

  // Settings (ImagePlayerSettings.cpp).
  void WriteSettings();
  ImageFileTypeList m_Types;
  SlideTime m_SlideTime;
  char* m_Path = nullptr;
  CAPIStream* m_Stream = nullptr;
  HANDLE m_Loader = nullptr;
  HANDLE m_StopEvent = nullptr;
  HANDLE m_WakeEvent = nullptr;
  bool m_PicturePresent = false;
  CDIBitmap m_Picture;
  int m_ImageAreaHeight = 0;
  CStr m_InfoText;
  HWND m_MessageWindow = nullptr;
  UINT_PTR m_LoadingTimer = 0;
  DWORD m_PlayStart = 0;
  bool m_Playing = false;

  // The view's places, in content coordinates: [0] window, [1] full screen.
  RECT m_Content[2]{};
  RECT m_ImageArea[2]{};
  WindowLayout m_WindowLayout;
  CDDPushButton m_Button;
  CDDLabel m_Label;
  PreparedPicture m_Prepared;
  bool m_DialogOpen = false;
  // The viewer refused the last view asked for this picture.
  bool m_ViewRefused = false;
};

}  // namespace pictolan
