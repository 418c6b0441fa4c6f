// The DirectShow stand-in's filter graph: its error texts, the results of
// RenderFile, events posted across threads to the notify window, and the
// picture interfaces of a graph that has only sound.
#include <dshow.h>
#include <gtest/gtest.h>
#include <twlwin/testing.h>
#include <twlwin/testing_sound.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/FreshProcess.h"
#include "support/Polls.h"
#include "support/SoundFiles.h"
#include "support/TestPaths.h"

namespace {

constexpr UINT kNotify = WM_APP + 11;

std::u16string Wide(const std::string& text) {
  std::u16string wide(text.size() + 1, u'\0');
  const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  wide.resize(length > 0 ? length - 1 : 0);
  return wide;
}

struct Graph {
  Graph() {
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&builder)),
              S_OK);
  }
  ~Graph() {
    if (builder) builder->Release();
  }
  template <typename Interface>
  Interface* Query(const IID& iid) {
    Interface* object = nullptr;
    EXPECT_EQ(builder->QueryInterface(iid, reinterpret_cast<void**>(&object)), S_OK);
    return object;
  }
  HRESULT Render(const std::string& url) { return builder->RenderFile(reinterpret_cast<LPCWSTR>(Wide(url).c_str()), nullptr); }
  IGraphBuilder* builder = nullptr;
};

TEST(FilterGraph, ErrorTextsAreTheLibrarysOwnAndFitTheBuffer) {
  HMODULE quartz = LoadLibraryA("quartz.dll");
  ASSERT_NE(quartz, nullptr);
  auto text = reinterpret_cast<AMGetErrorTextAFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(quartz, "AMGetErrorTextA")));
  ASSERT_NE(text, nullptr);
  char buffer[200];
  EXPECT_GT(text(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "The file cannot be found.");
  EXPECT_GT(text(VFW_E_UNKNOWN_FILE_TYPE, buffer, sizeof buffer), 0u);
  EXPECT_EQ(text(static_cast<HRESULT>(0x8BADF00D), buffer, sizeof buffer), 0u) << "an unknown result";
  char small[5] = "xxxx";
  EXPECT_EQ(text(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), small, sizeof small), 4u);
  EXPECT_STREQ(small, "The ");
  EXPECT_EQ(text(E_FAIL, nullptr, 10), 0u);
}

// The keys name the MIME types, as sqlite3 shows the registry. The library
// writes them as it is loaded, once a process, into the registry of the
// case that loads it first: this case loads it in a process of its own.
TEST(FilterGraph, LoadingTheLibraryListsTheInstalledFormatsInTheRegistry) {
  if (!twltest::InFreshProcess()) return twltest::ExpectPassInFreshProcess();
  ASSERT_NE(LoadLibraryA("quartz.dll"), nullptr);
  std::string output;
  ASSERT_EQ(twltest::RunCommand("sqlite3 '" + std::string(std::getenv("TWL_REGISTRY")) +
                                    "' \"select substr(path, instr(path, 'Extensions') + 11) || '=' || "
                                    "rtrim(cast(data as text), char(0)) from registry where path like "
                                    "'%DirectXMedia\\Extensions\\%' and name = 'Extension.MIME' order by 1;\"",
                                &output),
            0);
  EXPECT_NE(output.find(".ogg=audio/ogg\n"), std::string::npos) << output;
  EXPECT_NE(output.find(".wav=audio/wav\n"), std::string::npos) << output;
  EXPECT_NE(output.find(".webm=video/webm\n"), std::string::npos) << output;
  EXPECT_NE(output.find(".ogv=video/ogg\n"), std::string::npos) << output;
}

// Whether this process has GStreamer's core library mapped.
bool GStreamerMapped() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("/libgstreamer-1.0.so") != std::string::npos) return true;
  }
  return false;
}

// Loads the library as a player does at start: 1 when it cannot be loaded,
// else 2 when GStreamer came with it, 0 when not.
TWLTEST_CHILD(LoadQuartz) {
  if (!LoadLibraryA("quartz.dll")) return 1;
  return GStreamerMapped() ? 2 : 0;
}

// Moves the file's status change time and nothing else, as making or
// removing a link does: its mode set again until the time has moved (the
// file system's clock is coarse).
void TouchStatusOnly(const std::string& path) {
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  bool failed = false;
  const bool moved = twltest::PollUntil(
      [&] {
        struct stat now {};
        failed = chmod(path.c_str(), before.st_mode & 07777) != 0 || stat(path.c_str(), &now) != 0;
        return failed || now.st_ctim.tv_sec != before.st_ctim.tv_sec || now.st_ctim.tv_nsec != before.st_ctim.tv_nsec;
      },
      std::chrono::seconds(10), std::chrono::milliseconds(0));
  ASSERT_FALSE(failed) << "chmod or stat of " << path;
  ASSERT_TRUE(moved) << "the change time of " << path << " did not move";
}

// Loading the library starts GStreamer to record the formats only when the
// record an earlier load left no longer holds: a key was changed, or a
// plug-in folder or a variable of GStreamer's. GStreamer opens its log file
// (GST_DEBUG_FILE) as it starts; a load that does not start it does not
// map it either.
TEST(FilterGraph, LoadingTheLibraryStartsGStreamerOnlyWhenItsRecordNoLongerHolds) {
  const std::string folder = twltest::MakeTempDir("stamp");
  const std::string log = folder + "/gst.log";
  const std::string plugins = folder + "/plugins";
  std::filesystem::create_directories(plugins);
  setenv("GST_DEBUG_FILE", log.c_str(), 1);
  setenv("GST_PLUGIN_PATH", plugins.c_str(), 1);
  const std::string wavKey = "Software\\Microsoft\\Multimedia\\DirectXMedia\\Extensions\\.wav";
  const struct {
    const char* what;
    std::function<void()> change;
    bool starts;
  } steps[] = {
      {"the first load", [] {}, true},
      {"nothing changed", [] {}, false},
      {"a file added to a plug-in folder", [&] { twltest::WriteFile(plugins + "/notes.txt", "x"); }, true},
      {"nothing changed since", [] {}, false},
      {"a plug-in file's status changed, not its content", [&] { TouchStatusOnly(plugins + "/notes.txt"); }, false},
      {"a plug-in file's content changed", [&] { twltest::WriteFile(plugins + "/notes.txt", "xy"); }, true},
      {"nothing changed since", [] {}, false},
      {"a key taken away", [&] { EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, wavKey.c_str()), ERROR_SUCCESS); },
       true},
      {"nothing changed since", [] {}, false},
      {"a variable of GStreamer's set", [] { setenv("GST_PLUGIN_FEATURE_RANK", "vorbisdec:MAX", 1); }, true},
      {"nothing changed since", [] {}, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    std::filesystem::remove(log);
    const int status = twltest::WaitChild(twltest::SpawnChild("LoadQuartz"));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), step.starts ? 2 : 0) << "1: not loaded, 2: GStreamer mapped";
    EXPECT_EQ(std::filesystem::exists(log), step.starts);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, wavKey.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    if (key) RegCloseKey(key);
  }
  unsetenv("GST_PLUGIN_FEATURE_RANK");
  unsetenv("GST_PLUGIN_PATH");
  unsetenv("GST_DEBUG_FILE");
}

TEST(FilterGraph, RenderFileAnswersWhatKeepsAFileFromPlaying) {
  const std::string folder = twltest::MakeTempDir("graph");
  twltest::WriteFile(folder + "/x.ogg", "plain text\n");
  twltest::WriteFile(folder + "/empty.wav", "");
  ASSERT_EQ(mkfifo((folder + "/pipe.wav").c_str(), 0600), 0);
  std::filesystem::create_directory(folder + "/folder.wav");
  struct Case {
    std::string url;
    HRESULT result;
  };
  const Case cases[] = {
      {"file://" + folder + "/none.wav", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {folder + "/none/x.wav", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
      {"file://" + folder + "/x.ogg", VFW_E_UNKNOWN_FILE_TYPE},
      {"file://" + folder + "/empty.wav", VFW_E_UNKNOWN_FILE_TYPE},
      {"gopher://host/a.wav", VFW_E_CANNOT_LOAD_SOURCE_FILTER},
      // A named pipe is there, but nothing a player can read to its end; a
      // folder holds no file of that name.
      {"file://" + folder + "/pipe.wav", VFW_E_CANNOT_LOAD_SOURCE_FILTER},
      {folder + "/folder.wav", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
  };
  for (const Case& c : cases) {
    Graph graph;
    EXPECT_EQ(graph.Render(c.url), c.result) << c.url;
  }
  Graph graph;
  EXPECT_EQ(graph.builder->RenderFile(nullptr, nullptr), E_POINTER);
}

// The end of the stream is queued as EC_COMPLETE and announced by a message
// posted from GStreamer's thread to the notify window's thread.
TEST(FilterGraph, TheEndIsAnEventPostedToTheNotifyWindow) {
  ASSERT_TRUE(TwlTestSetSoundSink("null"));
  const std::string folder = twltest::MakeTempDir("graph");
  const std::string path = twltest::SoxTone(folder, "short \xC3\xA9t\xC3\xA9.wav", "0.3", "440");
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "graph notify test";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);

  Graph graph;
  auto* events = graph.Query<IMediaEventEx>(IID_IMediaEventEx);
  auto* control = graph.Query<IMediaControl>(IID_IMediaControl);
  auto* position = graph.Query<IMediaPosition>(IID_IMediaPosition);
  ASSERT_EQ(events->SetNotifyWindow(reinterpret_cast<OAHWND>(window), kNotify, 42), S_OK);
  ASSERT_EQ(graph.Render("file://" + path), S_OK);
  REFTIME length = 0;
  EXPECT_EQ(position->get_Duration(&length), S_OK);
  EXPECT_NEAR(length, 0.3, 0.001);
  LONG code = -1;
  LONG_PTR param1 = -1;
  LONG_PTR param2 = -1;
  EXPECT_EQ(events->GetEvent(&code, &param1, &param2, 0), E_ABORT) << "nothing before it runs";
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  MSG msg{};
  ASSERT_GT(GetMessageA(&msg, window, kNotify, kNotify), 0);
  EXPECT_EQ(msg.lParam, 42);
  ASSERT_EQ(events->GetEvent(&code, &param1, &param2, 0), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  EXPECT_EQ(param1, S_OK);
  EXPECT_EQ(events->FreeEventParams(code, param1, param2), S_OK);
  EXPECT_EQ(events->GetEvent(&code, &param1, &param2, 0), E_ABORT);
  for (IUnknown* object : {static_cast<IUnknown*>(events), static_cast<IUnknown*>(control),
                           static_cast<IUnknown*>(position)})
    object->Release();
  DestroyWindow(window);
}

TEST(FilterGraph, ASoundOnlyGraphHasNoPictureAndItsWindowCallsAreHarmless) {
  ASSERT_TRUE(TwlTestSetSoundSink("null"));
  const std::string path = twltest::SoxTone(twltest::MakeTempDir("graph"), "a.wav", "0.2", "440");
  Graph graph;
  ASSERT_EQ(graph.Render("file://" + path), S_OK);
  auto* video = graph.Query<IBasicVideo>(IID_IBasicVideo);
  LONG width = 0;
  LONG height = 0;
  const HRESULT size = video->GetVideoSize(&width, &height);
  EXPECT_TRUE(FAILED(size));
  EXPECT_NE(size, VFW_E_NOT_CONNECTED) << "not connected would leave the start pending";
  video->Release();
  auto* window = graph.Query<IVideoWindow>(IID_IVideoWindow);
  LONG visible = 1;
  EXPECT_EQ(window->put_AutoShow(0), S_OK);
  EXPECT_EQ(window->put_Visible(0), S_OK);
  EXPECT_EQ(window->get_Visible(&visible), S_OK);
  EXPECT_EQ(visible, 0);
  EXPECT_EQ(window->put_Owner(0), S_OK);
  window->Release();
  auto* audio = graph.Query<IBasicAudio>(IID_IBasicAudio);
  EXPECT_EQ(audio->put_Volume(1), E_INVALIDARG);
  EXPECT_EQ(audio->put_Volume(-10001), E_INVALIDARG);
  EXPECT_EQ(audio->put_Volume(-10000), S_OK);
  audio->Release();
}

// The position is the outputs': the sound's in a sound file, the picture's
// in a film without sound, where the sound output has nothing to answer.
TEST(FilterGraph, ThePositionFollowsTheOutputThatPlays) {
  ASSERT_TRUE(TwlTestSetSoundSink("null"));
  const std::string folder = twltest::MakeTempDir("graph");
  const std::string film = folder + "/silent.webm";
  ASSERT_EQ(twltest::RunCommand("gst-launch-1.0 -q videotestsrc num-buffers=45 ! "
                                "video/x-raw,width=64,height=48,framerate=30/1 ! vp8enc ! webmmux ! filesink location='" +
                                film + "'"),
            0);
  for (const std::string& path : {twltest::SoxTone(folder, "a.wav", "1.5", "440"), film}) {
    SCOPED_TRACE(path);
    Graph graph;
    ASSERT_EQ(graph.Render("file://" + path), S_OK);
    auto* position = graph.Query<IMediaPosition>(IID_IMediaPosition);
    auto* control = graph.Query<IMediaControl>(IID_IMediaControl);
    REFTIME at = -1;
    REFTIME length = 0;
    ASSERT_EQ(position->get_Duration(&length), S_OK);
    EXPECT_EQ(position->get_CurrentPosition(&at), S_OK);
    EXPECT_NEAR(at, 0.0, 0.001) << "prerolled at the start";
    ASSERT_EQ(position->put_CurrentPosition(0.5), S_OK);
    EXPECT_EQ(position->get_CurrentPosition(&at), S_OK);
    EXPECT_NEAR(at, 0.5, 0.04) << "paused where the seek went";
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    REFTIME last = at;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (last < 1.0 && std::chrono::steady_clock::now() < deadline) {
      ASSERT_EQ(position->get_CurrentPosition(&at), S_OK);
      EXPECT_GE(at, last) << "a playing position never goes back";
      EXPECT_LE(at, length + 0.001);
      last = at;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(last, 1.0) << "the position moves on while it plays";
    control->Stop();
    control->Release();
    position->Release();
  }
}

TEST(FilterGraph, HiddenLibraryOffersNoGraph) {
  TwlTestHideSystemLibrary("quartz.dll", TRUE);
  IGraphBuilder* builder = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void**>(&builder)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(builder, nullptr);
  EXPECT_EQ(LoadLibraryA("quartz.dll"), nullptr);
  TwlTestHideSystemLibrary("quartz.dll", FALSE);
}

}  // namespace
