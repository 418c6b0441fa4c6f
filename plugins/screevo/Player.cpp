#include "Player.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "Objects.h"
#include "plugins/pluginsdk/HostErrors.h"

namespace screevo {
namespace {

constexpr const char* kMessageWindowClass = "Ostrell Screevo message window class";
constexpr UINT kGraphEvent = WM_APP + 11;  // 0x800B
constexpr UINT_PTR kPositionTimer = 17;
constexpr UINT kPositionPeriod = 300;
constexpr int kWideLimit = 5000;
constexpr size_t kErrorBuffer = 10001;
constexpr const char* kErrorPrefix = "DirectShow error: ";

template <typename Interface>
void ReleaseAndClear(Interface*& object) {
  if (object) object->Release();
  object = nullptr;
}

// The low 32 bits of the truncated milliseconds in `seconds`, or false for
// a time that is no number or negative.
bool ToMilliseconds(REFTIME seconds, DWORD* milliseconds) {
  if (!(seconds >= 0) || !std::isfinite(seconds)) return false;
  *milliseconds = static_cast<DWORD>(std::fmod(std::trunc(seconds * 1000.0), 4294967296.0));
  return true;
}

}  // namespace

ScreevoPlayer::ScreevoPlayer(bool& constructed, ExtensionTable& extensions, HMODULE module,
                             AMGetErrorTextAFunction getErrorText)
    : PlayerObject(constructed, kObjectName, "",
                   "Plays media files using Microsoft DirectShow"),
      m_Extensions(extensions),
      m_Module(module),
      m_GetErrorText(getErrorText) {}

ScreevoPlayer::~ScreevoPlayer() { Exit(); }

// --- Closing

void ScreevoPlayer::CloseGraph() {
  HostSavedError* saved = Host().HOST_SaveError();
  if (m_Graph.timer) {
    KillTimer(m_Graph.messageWindow, kPositionTimer);
    m_Graph.timer = 0;
  }
  ShowVideo(false);
  DetachVideoWindow();
  ReleaseAndClear(m_Graph.position);
  ReleaseAndClear(m_Graph.audio);
  ReleaseAndClear(m_Graph.video);
  ReleaseAndClear(m_Graph.videoWindow);
  if (m_Graph.control) m_Graph.control->Stop();
  ReleaseAndClear(m_Graph.control);
  ReleaseAndClear(m_Graph.events);
  ReleaseAndClear(m_Graph.graph);
  ReleaseAndClear(m_Graph.tap);
  Host().HOST_StopVisualization(GetCaller());
  Host().HOST_RestoreError(saved);
  Host().HOST_FreeError(saved);
}

// --- Events and the position

// The tap's clock base: the moment media time 0 is heard. The timer keeps
// it current; a seek or a resume moves it at once, since the sound fed
// right after them (a burst that fills the output) would otherwise carry
// the times of the place left or of before the pause.
void ScreevoPlayer::MoveClockBase(DWORD mediaMilliseconds) {
  if (m_Graph.tap) m_Graph.tap->SetClockBase(timeGetTime() - mediaMilliseconds);
}

// The graph's position in milliseconds; false when it gives none.
bool ScreevoPlayer::CurrentMilliseconds(DWORD* milliseconds) {
  REFTIME seconds = 0;
  return m_Graph.position && SUCCEEDED(m_Graph.position->get_CurrentPosition(&seconds)) &&
         ToMilliseconds(seconds, milliseconds);
}

void ScreevoPlayer::OnPositionTimer() {
  DWORD milliseconds = 0;
  if (!CurrentMilliseconds(&milliseconds)) return;
  MoveClockBase(milliseconds);
  Host().HOST_PlayerSetPosition(milliseconds, GetCaller());
}

void ScreevoPlayer::HandleGraphEvent(LONG code, LONG_PTR param1) {
  switch (code) {
    case EC_COMPLETE:
      CloseGraph();
      if (param1 != 0) {
        ReportDirectShowError(static_cast<HRESULT>(param1));
        Host().HOST_PlayerFinished(HOST_PLAYBACK_ERROR, GetCaller());
      } else {
        Host().HOST_PlayerFinished(HOST_PLAYBACK_FINISHED, GetCaller());
      }
      break;
    case EC_USERABORT:
      CloseGraph();
      Host().HOST_SetErrorText("The user has aborted the operation.");
      Host().HOST_PlayerFinished(HOST_PLAYBACK_ERROR, GetCaller());
      break;
    case EC_ERRORABORT:
      CloseGraph();
      ReportDirectShowError(static_cast<HRESULT>(param1));
      Host().HOST_PlayerFinished(HOST_PLAYBACK_ERROR, GetCaller());
      break;
    default:
      break;
  }
}

void ScreevoPlayer::ProcessGraphEvents() {
  LONG code = 0;
  LONG_PTR param1 = 0;
  LONG_PTR param2 = 0;
  while (m_Graph.events && SUCCEEDED(m_Graph.events->GetEvent(&code, &param1, &param2, 0))) {
    // Handling may close the graph; the extra reference keeps the event
    // interface until the parameters are freed.
    IMediaEventEx* events = m_Graph.events;
    events->AddRef();
    HandleGraphEvent(code, param1);
    events->FreeEventParams(code, param1, param2);
    events->Release();
  }
}

LRESULT CALLBACK ScreevoPlayer::GraphWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for the messages of the window's creation, before it is set.
  auto* player = reinterpret_cast<ScreevoPlayer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (player && ((message == WM_TIMER && wParam == kPositionTimer) || message == kGraphEvent)) {
    // The host's message loop calls in here as through an entry point.
    pluginsdk::CatchingErrors(&player->Host(), 0, [&] {
      if (message == kGraphEvent)
        player->ProcessGraphEvents();
      else
        player->OnPositionTimer();
      return 0;
    });
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool ScreevoPlayer::CreateMessageWindow() {
  WNDCLASSA windowClass{};
  windowClass.style = CS_NOCLOSE;
  windowClass.lpfnWndProc = &GraphWindowProc;
  windowClass.hInstance = reinterpret_cast<HINSTANCE>(m_Module);
  windowClass.lpszClassName = kMessageWindowClass;
  RegisterClassA(&windowClass);  // a second registration fails harmlessly
  // A child of the host's main window; a host that has none yet gets a
  // hidden window of its own, which receives the events and timer alike.
  HWND parent = Host().HOST_GetWindowHandle(0);
  m_Graph.messageWindow =
      CreateWindowExA(0, kMessageWindowClass, "Screevo callback window", parent ? WS_CHILD : WS_POPUP, -500, -500, 10,
                      10, parent, nullptr, reinterpret_cast<HINSTANCE>(m_Module), nullptr);
  if (!m_Graph.messageWindow) {
    Host().HOST_SetErrorText("Error creating window");
    return false;
  }
  SetWindowLongPtrA(m_Graph.messageWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

// --- Opening

template <typename Interface>
bool ScreevoPlayer::Query(const IID& iid, Interface*& out, const char* failure) {
  if (SUCCEEDED(m_Graph.graph->QueryInterface(iid, reinterpret_cast<void**>(&out)))) return true;
  out = nullptr;
  Host().HOST_SetErrorText(failure);
  return false;
}

// The tap joins the graph when it can be made and added; otherwise the
// graph goes on without it.
void ScreevoPlayer::AddAudioTap() {
  HRESULT result = S_OK;
  m_Graph.tap = AudioTapFilter::CreateInstance(nullptr, &result);
  if (!m_Graph.tap) return;
  m_Graph.tap->SetHost(&Host(), GetCaller());
  // The sound decoded while the graph is built is heard once it runs,
  // which for a sound file is right after: until RunGraph sets the base,
  // now is the best guess.
  m_Graph.tap->SetClockBase(timeGetTime());
  if (FAILED(m_Graph.graph->AddFilter(m_Graph.tap, nullptr))) ReleaseAndClear(m_Graph.tap);
}

bool ScreevoPlayer::BuildGraph(const char* url) {
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&m_Graph.graph)))) {
    m_Graph.graph = nullptr;
    Host().HOST_SetErrorText("Error creating filter graph object.");
    return false;
  }
  if (!Query(IID_IMediaControl, m_Graph.control, "Error obtaining IMediaControl interface.") ||
      !Query(IID_IMediaEventEx, m_Graph.events, "Error obtaining IMediaEventEx interface.") ||
      !Query(IID_IBasicAudio, m_Graph.audio, "Error obtaining IBasicAudio interface.") ||
      !Query(IID_IBasicVideo, m_Graph.video, "Error obtaining IBasicVideo interface.") ||
      !Query(IID_IVideoWindow, m_Graph.videoWindow, "Error obtaining IVideoWindow interface."))
    return false;
  if (FAILED(m_Graph.events->SetNotifyWindow(reinterpret_cast<OAHWND>(m_Graph.messageWindow), kGraphEvent, 0))) {
    Host().HOST_SetErrorText("Error setting notify window.");
    return false;
  }
  AddAudioTap();
  WCHAR* wide = new (std::nothrow) WCHAR[kWideLimit + 1];
  if (!wide) {
    Host().HOST_SetMiscError(HOST_MISC_OUT_OF_MEMORY);
    return false;
  }
  bool ok = MultiByteToWideChar(CP_ACP, 0, url, -1, wide, kWideLimit) != 0;
  if (!ok) Host().HOST_SetErrorText("Error converting path to unicode.");
  if (ok) {
    HRESULT result = m_Graph.graph->RenderFile(wide, nullptr);
    if (FAILED(result) && m_Graph.tap) {
      // Some files render only without the tap: they play without
      // visualization data.
      m_Graph.graph->RemoveFilter(m_Graph.tap);
      ReleaseAndClear(m_Graph.tap);
      result = m_Graph.graph->RenderFile(wide, nullptr);
    }
    if (FAILED(result)) {
      ReportDirectShowError(result);
      ok = false;
    }
  }
  delete[] wide;
  return ok;
}

bool ScreevoPlayer::OpenGraph(const char* url) {
  CloseGraph();
  if (!BuildGraph(url)) {
    CloseGraph();
    return false;
  }
  REFTIME seconds = 0;
  DWORD milliseconds = 0;
  if (SUCCEEDED(m_Graph.graph->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(&m_Graph.position)))) {
    if (SUCCEEDED(m_Graph.position->get_Duration(&seconds)) && ToMilliseconds(seconds, &milliseconds))
      Host().HOST_PlayerSetDuration(milliseconds, GetCaller());
  } else {
    m_Graph.position = nullptr;
  }
  m_Graph.audio->put_Volume(Host().HOST_VolumeToAttenuation(static_cast<LONG>(Host().HOST_GetVolume())));
  m_Graph.videoWindow->put_AutoShow(0);  // the video window never shows itself
  return true;
}

bool ScreevoPlayer::PauseGraph() {
  if (!m_Graph.graph || !m_Graph.control) return true;
  const HRESULT result = m_Graph.control->Pause();
  if (result != S_OK && result != S_FALSE) {
    ReportDirectShowError(result);
    return false;
  }
  Host().HOST_PauseVisualization(GetCaller());
  return true;
}

bool ScreevoPlayer::ResumeGraph() {
  if (!m_Graph.graph || !m_Graph.control) return true;
  if (DWORD milliseconds = 0; CurrentMilliseconds(&milliseconds)) MoveClockBase(milliseconds);
  const HRESULT result = m_Graph.control->Run();
  if (result != S_OK && result != S_FALSE) {
    ReportDirectShowError(result);
    return false;
  }
  Host().HOST_ResumeVisualization(GetCaller());
  return true;
}

bool ScreevoPlayer::SeekTo(DWORD milliseconds) {
  if (!m_Graph.graph) return true;
  if (!m_Graph.position) {
    Host().HOST_SetErrorText("The current device does not support seeking.");
    return false;
  }
  MoveClockBase(milliseconds);  // for the sound fed while the seek settles
  const HRESULT result = m_Graph.position->put_CurrentPosition(milliseconds * 0.001);
  MoveClockBase(milliseconds);
  if (result != S_OK && result != S_FALSE) {
    ReportDirectShowError(result);
    return false;
  }
  Host().HOST_StopVisualization(GetCaller());  // the visualizers start over at the new place
  return true;
}

void ScreevoPlayer::ReportDirectShowError(HRESULT result) {
  if (!m_GetErrorText) {
    char text[64];
    std::snprintf(text, sizeof text, "DirectShow error: error code %ld", static_cast<long>(result));
    Host().HOST_SetErrorText(text);
    return;
  }
  char* buffer = new (std::nothrow) char[kErrorBuffer];
  if (!buffer) {
    Host().HOST_SetMiscError(HOST_MISC_OUT_OF_MEMORY);
    return;
  }
  const size_t prefix = std::strlen(kErrorPrefix);
  std::memcpy(buffer, kErrorPrefix, prefix + 1);
  const DWORD room = static_cast<DWORD>(kErrorBuffer - prefix - 1);
  buffer[prefix] = '\0';
  // The library's answer is not trusted to end its text within the room.
  if (m_GetErrorText(result, buffer + prefix, room) == 0 || buffer[prefix] == '\0')
    std::snprintf(buffer + prefix, kErrorBuffer - prefix, "%s",
                  "An error occurred but the error description could not be obtained.");
  buffer[kErrorBuffer - 1] = '\0';
  Host().HOST_SetErrorText(buffer);
  delete[] buffer;
}

bool ScreevoPlayer::RunGraph(bool videoShown) {
  if (!m_Graph.graph) return true;
  m_Graph.timer = SetTimer(m_Graph.messageWindow, kPositionTimer, kPositionPeriod, nullptr);
  if (m_Graph.tap) m_Graph.tap->SetClockBase(timeGetTime());
  const HRESULT result = m_Graph.control->Run();
  if (result != S_OK && result != S_FALSE) {
    ReportDirectShowError(result);
    return false;
  }
  Host().HOST_PlayerWillPlay(GetCaller());
  if (videoShown) ShowVideo(true);
  return true;
}

void ScreevoPlayer::StopPlayback() {
  CloseGraph();
  m_State.requestId = 0;
  m_State.startPending = false;
  m_State.viewRefused = false;
  CloseViewer(true);
}

bool ScreevoPlayer::GetVideoSize(LONG* width, LONG* height) {
  *width = *height = -1;
  if (!m_Graph.graph) return true;
  const HRESULT result = m_Graph.video->GetVideoSize(width, height);
  if (result == VFW_E_NOT_CONNECTED) {
    *width = *height = -1;
    return true;
  }
  if (FAILED(result)) {
    ReportDirectShowError(result);
    return false;
  }
  return true;
}

bool ScreevoPlayer::ShowVideo(bool on) {
  if (!m_Graph.graph || !m_Graph.videoWindow) return true;
  const HRESULT result = m_Graph.videoWindow->put_Visible(on ? -1 : 0);
  if (FAILED(result)) {
    ReportDirectShowError(result);
    return false;
  }
  return true;
}

void ScreevoPlayer::DestroyGraphState() {
  CloseGraph();
  if (m_Graph.messageWindow) DestroyWindow(m_Graph.messageWindow);
  m_Graph.messageWindow = nullptr;
  // The class's procedure is this module's: left registered after the
  // module is unloaded, it would hand a later load's window to code that is
  // gone (registering again keeps the old class).
  UnregisterClassA(kMessageWindowClass, reinterpret_cast<HINSTANCE>(m_Module));
}

// --- The player's entries

bool ScreevoPlayer::Init(PLUGIN_HANDLE caller) {
  PlayerObject::Init(caller);
  if (!m_Extensions.Load(Host())) return false;
  if (!CreateTopLevelWindow()) {
    m_Extensions.Release();
    return false;
  }
  if (!CreateMessageWindow()) {
    DestroyTopLevelWindow();
    m_Extensions.Release();
    return false;
  }
  m_Graph.initialised = true;
  return true;
}

bool ScreevoPlayer::Exit() {
  if (!m_Graph.initialised) return true;
  m_Graph.initialised = false;
  StopPlayback();
  DestroyGraphState();
  DestroyTopLevelWindow();
  m_Extensions.Release();
  return true;
}

bool ScreevoPlayer::Play(const char* url) {
  StopPlayback();
  if (url && OpenGraph(url)) {
    m_State.startPending = true;
    if (StartVideo()) return true;
  } else if (!url) {
    Host().HOST_SetMiscError(HOST_MISC_INVALID_PARAM);
  }
  StopPlayback();  // keeps the failure's text
  return false;
}

bool ScreevoPlayer::Stop() {
  StopPlayback();
  return true;
}

bool ScreevoPlayer::Pause() { return PauseGraph(); }
bool ScreevoPlayer::Resume() { return ResumeGraph(); }
bool ScreevoPlayer::Seek(DWORD milliseconds) { return SeekTo(milliseconds); }

int32_t ScreevoPlayer::SetVolume(int32_t volume) {
  if (m_Graph.audio) m_Graph.audio->put_Volume(Host().HOST_VolumeToAttenuation(volume));
  return volume;
}

}  // namespace screevo
