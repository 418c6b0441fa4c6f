/*
 * Plays a picture file by decoding it on a loader thread and keeping it on view for its display
 * time. Play starts the thread, which opens the stream, loads the picture, reports to the host,
 * waits out the time and cleans up. It reaches the view only through messages posted to a hidden
 * window, whose procedure shows or hides it. The present flag, the info text and the stream
 * pointer are changed under the display lock. Stop ends the thread before anything else may start,
 * and Init must have made the events and the window first.
 */
#include "plugins/pictolan/ImagePlayer.h"

#include <cstring>
#include <new>

#include "display/controls/DDControlServices.h"
#include "foundation/appcore/QueuedMessages.h"
#include "foundation/bitmaps/PixelFormat.h"
#include "plugins/pictolan/ImageMain.h"
#include "plugins/pictolan/pictures/PictureLoader.h"
#include "plugins/pluginsdk/APIStream.h"
#include "plugins/pluginsdk/DisplayLocked.h"
#include "plugins/pluginsdk/HostErrors.h"

namespace pictolan {
namespace {

constexpr const char* kMessageClass = "Pictolan MessageWindow Class";
constexpr const char* kMessageTitle = "Pictolan MessageWindow";
constexpr UINT kPictureReady = 0x471;
constexpr UINT kLoaderFinished = 0x472;
constexpr UINT_PTR kLoadingTimerId = 17;
constexpr UINT kLoadingTimerPeriod = 400;
// Read access, a seekable stream of the data system.
constexpr DWORD kStreamCapabilities = 5;
constexpr DWORD kPlayPriority = 192;
constexpr DWORD kPictureFileType = 2;
constexpr ULONGLONG kUnknownLength = ~0ULL;

// Pictures of fewer than 8 bits per pixel are widened once so that the
// drawing never deals with packed pixels.
void WidenPackedPixels(CDIBitmap& picture) {
  if (picture.GetFormat().bitsPerPixel >= 8) return;
  CPixelFormat wide;
  // Colour takes the low 16 bits in fields of 5, 6 and 5 bits, and the fourth mask has the upper
  // 16.
  wide.SetMasks(32, 0x001F, 0x07E0, 0xF800, 0xFFFF0000);
  picture.ChangeFormat(wide, nullptr);
}

}  // namespace

ImagePlayer::ImagePlayer(bool& constructed)
    : ViewPlayerObject(constructed, "Velbrook Pictolan Add-On", "",
                       "The Velbrook Tunewell Pictolan Add-On displays single pictures and slide shows.\r\n\r\n"
                       "This software is based in part on the work of the Independent JPEG Group."),
      m_Types(MakeImageFileTypes(&Host())) {
  // The viewer's button and label are this module's own copy of the
  // surface-drawn controls, measuring and drawing through the host.
  InitDDControls(&Host(), reinterpret_cast<HINSTANCE>(TheImageMain().GetModule()));
}

ImagePlayer::~ImagePlayer() { ExitDDControls(); }

bool ImagePlayer::Init(PLUGIN_HANDLE caller) {
  if (!ViewPlayerObject::Init(caller)) return false;
  ReadSettings();
  HINSTANCE module = reinterpret_cast<HINSTANCE>(TheImageMain().GetModule());
  WNDCLASSA windowClass{};
  windowClass.style = CS_NOCLOSE;
  windowClass.lpfnWndProc = MessageWindowProc;
  windowClass.hInstance = module;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kMessageClass;
  RegisterClassA(&windowClass);  // a second registration fails harmlessly

  m_StopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Tried only when the stop event exists, so the one test below covers both. Both are
  // manual-reset: a stop stays signalled for the decoding and for the later wait alike.
  m_WakeEvent = m_StopEvent ? CreateEventA(nullptr, TRUE, FALSE, nullptr) : nullptr;
  if (!m_WakeEvent) {
    // Exit copes with a half-finished Init, as it tests each handle; the error text is set after
    // it so that the cleanup cannot replace it.
    Exit();
    Host().HOST_SetErrorText("Error creating event.");
    return false;
  }
  m_MessageWindow = CreateWindowExA(0, kMessageClass, kMessageTitle, 0, -50, -50, 0, 0,
                                    Host().HOST_GetWindowHandle(0), nullptr, module, nullptr);
  if (!m_MessageWindow) {
    Exit();
    Host().HOST_SetErrorText("Error creating window.");
    return false;
  }
  // Until this is set MessageWindowProc finds no player and leaves messages, those of the window's
  // creation among them, to the default procedure.
  SetWindowLongPtrA(m_MessageWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetIconIndex(TheImageMain().GetIconIndex());
  return true;
}

bool ImagePlayer::Exit() {
  // The loader goes first, because it uses the events, the window and the picture released below.
  // The window must also be gone before its class can be unregistered.
  StopLoader();
  KillLoadingTimer();
  if (m_StopEvent) CloseHandle(m_StopEvent);
  if (m_WakeEvent) CloseHandle(m_WakeEvent);
  m_StopEvent = m_WakeEvent = nullptr;
  if (m_MessageWindow) DestroyWindow(m_MessageWindow);
  m_MessageWindow = nullptr;
  // The class names this module's procedure: a class left behind would
  // send a later load's window into the unloaded module.
  UnregisterClassA(kMessageClass, reinterpret_cast<HINSTANCE>(TheImageMain().GetModule()));
  m_Picture.Free();
  ReleasePreparedPicture();
  DestroyViewerControls();
  return ViewPlayerObject::Exit();
}

bool ImagePlayer::RegisterFileTypes(HOST_FILEEXTENSIONLIST list) {
  for (const auto& type : m_Types) {
    for (INT i = 0; i < type->GetExtensionCount(); ++i)
      Host().HOST_AddFileExtension(list, type->GetExtension(i).c_str(), type->GetTypeText(i).c_str(),
                                   kPictureFileType, GetCaller());
  }
  return true;
}

// Returns TRUE in every case; the result is in the answer, whose verdict stays 0 when there is no
// dot or no type matches.
BOOL ImagePlayer::CanPlay(const char* url, CanPlayAnswer* answer) {
  if (!answer) return TRUE;
  answer->verdict = 0;
  // The text from the last dot on, with the dot: "a.b.png" gives ".png".
  const char* dot = url ? std::strrchr(url, '.') : nullptr;
  if (!dot) return TRUE;
  for (const auto& type : m_Types) {
    if (!type->MatchesExtension(dot)) continue;
    *answer = CanPlayAnswer{0, 1, 1, 0, 0, 1, 0, kPlayPriority};
    return TRUE;
  }
  return TRUE;
}

bool ImagePlayer::Play(const char* url) {
  Stop();
  // The path belongs to the loader once its thread has started, and RunLoader frees it at its end.
  m_Path = Host().HOST_AllocString(url);
  if (!m_Path) return false;
  // Nothing an earlier file's loader posted may reach the new file.
  if (m_MessageWindow) TakeQueuedMessages(m_MessageWindow, 0, 0, [](const MSG&) {});
  m_PlayStart = timeGetTime();
  m_ViewRefused = false;
  m_SlideTime.Restart();
  m_Playing = true;
  {
    pluginsdk::DisplayLocked lock(Host());
    m_InfoText = CStr();
  }
  if (!StartLoader()) {
    // The loader never ran, so the path is still ours.
    pluginsdk::KeepingThreadError(Host(), [&] {
      Stop();
      Host().HOST_Free(m_Path);
      m_Path = nullptr;
    });
    return false;
  }
  // Ticks every 400 milliseconds while the picture loads, so that OnLoadingTimer can show and
  // redraw the view meanwhile.
  m_LoadingTimer = SetTimer(m_MessageWindow, kLoadingTimerId, kLoadingTimerPeriod, nullptr);
  return true;
}

bool ImagePlayer::StartLoader() {
  // The events keep their state from the previous file; a stop left signalled would end the new
  // loader's wait at once.
  ResetEvent(m_StopEvent);
  ResetEvent(m_WakeEvent);
  m_Loader = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, LoaderThreadMain, this, 0, nullptr));
  if (!m_Loader) {
    Host().HOST_SetErrorText("Error creating thread.");
    return false;
  }
  SetThreadPriority(m_Loader, static_cast<int>(Host().HOST_GetPlayerThreadPriority()));
  return true;
}

void ImagePlayer::StopLoader() {
  // The handle is kept after the thread has ended by itself, so the wait below then returns at
  // once and the handle is still closed.
  if (!m_Loader) return;
  SetEvent(m_StopEvent);
  for (const auto& type : m_Types) type->Abandon();
  // A decoder is not interrupted: the loader ends once it has decoded. A
  // hanging read ends through the data system's abort of the session.
  WaitForSingleObject(m_Loader, INFINITE);
  CloseHandle(m_Loader);
  m_Loader = nullptr;
}

void ImagePlayer::KillLoadingTimer() {
  if (!m_LoadingTimer) return;
  KillTimer(m_MessageWindow, m_LoadingTimer);
  m_LoadingTimer = 0;
}

bool ImagePlayer::Stop() {
  KillLoadingTimer();
  // Keeps the calling thread's error as it was, whatever the steps inside do to it.
  pluginsdk::KeepingThreadError(Host(), [&] {
    StopLoader();
    HideView();
    m_Playing = false;
  });
  return true;
}

bool ImagePlayer::Pause() {
  if (m_SlideTime.Pause(timeGetTime())) SetEvent(m_WakeEvent);
  return true;
}

bool ImagePlayer::Resume() {
  // Makes WaitDisplayTime work out the remaining time anew; a wait without a timeout would
  // otherwise go on after the pause has ended.
  if (m_SlideTime.Resume(timeGetTime())) SetEvent(m_WakeEvent);
  return true;
}

uintptr_t ImagePlayer::Slot19(uintptr_t priority) {
  if (m_Loader) SetThreadPriority(m_Loader, static_cast<int>(priority));
  return 0;
}

unsigned WINAPI ImagePlayer::LoaderThreadMain(void* player) {
  static_cast<ImagePlayer*>(player)->RunLoader();
  return 0;
}

// The loader thread's whole life. Each way through it reports the end of playback to the host
// once, then drops the picture, posts kLoaderFinished and frees the path.
void ImagePlayer::RunLoader() {
  const HostApiTable& host = Host();
  ULONGLONG length = kUnknownLength;
  HOST_STREAM handle = nullptr;
  if (!host.HOST_OpenStream(m_Path, kStreamCapabilities, 0, GetCaller(), &handle)) {
    host.HOST_PlayerFinished(HOST_PLAYBACK_CANNOT_PLAY, GetCaller());
  } else {
    bool loaded = false;
    CAPIStream* stream = pluginsdk::CatchingErrors<CAPIStream*>(&host, nullptr, [&] {
      pluginsdk::DisplayLocked lock(host);
      return m_Stream = new CAPIStream(handle, host);
    });
    if (!stream) {
      // No stream object took the handle over, so it is released here.
      host.HOST_StreamRelease(handle);
    } else {
      loaded = LoadPicture(*m_Stream);
      pluginsdk::KeepingThreadError(host, [&] {
        if (loaded) {
          ULONGLONG transferred = 0;
          // Read before the stream is closed. After a failed load the length is not asked for.
          m_Stream->GetProgress(transferred, length);
        }
        pluginsdk::DisplayLocked lock(host);
        m_Stream->CloseNoThrow();
        m_Stream = nullptr;
      });
    }
    if (!loaded) {
      host.HOST_PlayerFinished(HOST_PLAYBACK_CANNOT_PLAY, GetCaller());
    } else {
      // The slide's time counts from the report that it plays.
      const DWORD start = timeGetTime();
      host.HOST_PlayerWillPlay(GetCaller());
      OnPictureLoaded(length);
      WaitDisplayTime(start);
      host.HOST_PlayerFinished(HOST_PLAYBACK_FINISHED, GetCaller());
    }
  }
  // Comes before the message, so that the picture is already gone when the view is told to hide.
  DropPicture();
  // Posted, because the window's thread may be waiting in StopLoader for this one to end; a sent
  // message would then leave both waiting.
  PostMessageA(m_MessageWindow, kLoaderFinished, 0, 0);
  host.HOST_Free(m_Path);
  m_Path = nullptr;
}

// Decodes into the player's picture: nothing draws it before it is
// present.
bool ImagePlayer::LoadPicture(CAPIStream& stream) {
  CDIBitmap& picture = m_Picture;
  // The loader takes no picture of width or height 0, which the viewer's
  // layout would divide by.
  if (!LoadPictureWithTypes(m_Types, stream, m_Path, picture, m_StopEvent, Host())) return false;
  // Errors are turned into the thread's error here, as an exception that left the thread's
  // function would end the process.
  try {
    WidenPackedPixels(picture);
  } catch (CError* error) {
    pluginsdk::ReportCaughtError(&Host(), error);
    return false;
  } catch (const std::bad_alloc&) {
    pluginsdk::ReportOutOfMemory(&Host());
    return false;
  }
  return true;
}

void ImagePlayer::OnPictureLoaded(ULONGLONG length) {
  const DWORD width = m_Picture.GetWidth();
  const DWORD height = m_Picture.GetHeight();
  m_ImageAreaHeight = ImageAreaHeight(width, height);
  {
    // Text and present flag change under one hold of the lock, so whoever takes it sees both or
    // neither. A picture of 640 by 480 gives "640 x 480", followed by " - " and the byte size if
    // the length is known.
    pluginsdk::DisplayLocked lock(Host());
    m_InfoText = CStr::Format("%lu x %lu", static_cast<unsigned long>(width), static_cast<unsigned long>(height));
    if (length != kUnknownLength) m_InfoText += (" - " + FormatByteSize(length, false)).c_str();
    m_PicturePresent = true;
  }
  PostMessageA(m_MessageWindow, kPictureReady, 0, 0);
}

void ImagePlayer::WaitDisplayTime(DWORD start) {
  const HANDLE events[2] = {m_StopEvent, m_WakeEvent};
  for (;;) {
    // Reset before the remaining time is read: a Pause or Resume that comes in between sets the
    // event again and ends the wait below, so it is not missed.
    ResetEvent(m_WakeEvent);
    const std::optional<DWORD> remaining = m_SlideTime.Remaining(start, timeGetTime());
    if (remaining && *remaining == 0) return;
    // No remaining time means a wait without limit, which only an event ends. After a timeout or a
    // wake the loop computes the time afresh.
    const DWORD result = WaitForMultipleObjects(2, events, FALSE, remaining ? *remaining : INFINITE);
    // Stop has index 0 and so wins when both events are signalled.
    if (result == WAIT_OBJECT_0) return;
  }
}

// Clears the flag and frees the picture in one hold of the lock, so that no holder of the lock
// finds the flag set with the pixels gone.
void ImagePlayer::DropPicture() {
  pluginsdk::DisplayLocked lock(Host());
  m_PicturePresent = false;
  m_Picture.Free();
  ReleasePreparedPicture();
}

// Copies the flag under the lock and acts after letting it go. Once the picture is present the
// timer is no longer needed, as kPictureReady brings up the view.
void ImagePlayer::OnLoadingTimer() {
  bool present = false;
  {
    pluginsdk::DisplayLocked lock(Host());
    present = m_PicturePresent;
  }
  if (present) {
    KillLoadingTimer();
    return;
  }
  if (GetViewMode() == pluginsdk::VIEWMODE_NONE)
    ShowView();
  else
    Draw(nullptr);
}

void ImagePlayer::OnPictureReady() {
  KillLoadingTimer();
  m_ViewRefused = false;
  ShowView();
  // The label shows the new picture's size.
  if (m_Label.IsCreated()) m_Label.Invalidate(nullptr);
}

// Runs on the window's thread after the loader's last report. The thread handle stays open until
// StopLoader closes it.
void ImagePlayer::OnLoaderFinished() {
  KillLoadingTimer();
  HideView();
  m_Playing = false;
}

LRESULT CALLBACK ImagePlayer::MessageWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* player = reinterpret_cast<ImagePlayer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (player) {
    // KillTimer leaves a WM_TIMER that is already queued, so a tick that arrives after the timer
    // was killed is ignored by the test of m_LoadingTimer.
    if (message == WM_TIMER && w == kLoadingTimerId && player->m_LoadingTimer)
      player->OnLoadingTimer();
    else if (message == kPictureReady)
      player->OnPictureReady();
    else if (message == kLoaderFinished)
      player->OnLoaderFinished();
  }
  return DefWindowProcA(window, message, w, l);
}

}  // namespace pictolan
