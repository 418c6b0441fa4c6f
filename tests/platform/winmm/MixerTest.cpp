// The mixer line over the master volume: finding the line and its volume
// control by device index and by handle, reading and setting the value,
// and the change notices its openers get.
#include <windows.h>
#include <twlwin/testing_sound.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Makes a hidden window that mixer notices can be posted to. The class is registered in a static
// initialiser, so it happens once however many windows are made; a second registration of the same
// name would fail.
HWND NoticeWindow() {
  static const bool registered = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "mixer test";
    return RegisterClassA(&windowClass) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExA(0, "mixer test", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

// One MM_MIXM_CONTROL_CHANGE message taken apart: wParam carries the opener's mixer handle and
// lParam the ID of the changed control.
struct Notice {
  HWND window;
  WPARAM mixer;
  LPARAM control;
};

// Empties the thread's queue of change notices and returns them, so each call gives only what was
// posted since the last one. The equal lower and upper bounds leave other messages alone.
// PeekMessageA does not wait, so the notices must be posted before this is called.
std::vector<Notice> TakeNotices() {
  std::vector<Notice> notices;
  MSG message;
  while (PeekMessageA(&message, nullptr, MM_MIXM_CONTROL_CHANGE, MM_MIXM_CONTROL_CHANGE, PM_REMOVE)) {
    notices.push_back({message.hwnd, message.wParam, message.lParam});
  }
  return notices;
}

// The mixer functions take a device index or an open handle in the same parameter, and a flag says
// which. Device goes with MIXER_OBJECTF_MIXER, Object with MIXER_OBJECTF_HMIXER.
HMIXEROBJ Device(UINT index) { return reinterpret_cast<HMIXEROBJ>(static_cast<uintptr_t>(index)); }
HMIXEROBJ Object(HMIXER mixer) { return reinterpret_cast<HMIXEROBJ>(mixer); }

// Prepares a search by component type. The size must be filled in beforehand, since a wrong one is
// refused.
MIXERLINEA LineOfType(DWORD type) {
  MIXERLINEA line{};
  line.cbStruct = sizeof line;
  line.dwComponentType = type;
  return line;
}

// A request for one channel's unsigned value.
MIXERCONTROLDETAILS ValueRequest(DWORD control, MIXERCONTROLDETAILS_UNSIGNED& details) {
  MIXERCONTROLDETAILS request{};
  request.cbStruct = sizeof request;
  request.dwControlID = control;
  request.cChannels = 1;
  request.cbDetails = sizeof details;
  // Only the address is kept, so the caller's details must outlive the request. A read fills them
  // through this pointer, and a write takes its value from them.
  request.paDetails = &details;
  return request;
}

// The value is assigned whatever the outcome, so callers have to check the result before they use
// it.
MMRESULT GetValue(HMIXEROBJ object, DWORD flags, DWORD control, DWORD& value) {
  MIXERCONTROLDETAILS_UNSIGNED details{};
  MIXERCONTROLDETAILS request = ValueRequest(control, details);
  const MMRESULT result = mixerGetControlDetailsA(object, &request, flags | MIXER_GETCONTROLDETAILSF_VALUE);
  value = details.dwValue;
  return result;
}

MMRESULT SetValue(HMIXEROBJ object, DWORD flags, DWORD control, DWORD value) {
  MIXERCONTROLDETAILS_UNSIGNED details{value};
  MIXERCONTROLDETAILS request = ValueRequest(control, details);
  return mixerSetControlDetails(object, &request, flags | MIXER_SETCONTROLDETAILSF_VALUE);
}

// The speakers line's volume control, as a program looks it up.
MIXERCONTROLA VolumeControl(HMIXEROBJ object, DWORD flags) {
  MIXERLINEA line = LineOfType(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
  // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
  // returns one.
  EXPECT_EQ(mixerGetLineInfoA(object, &line, flags | MIXER_GETLINEINFOF_COMPONENTTYPE), MMSYSERR_NOERROR);
  EXPECT_EQ(line.cControls, 1u);
  MIXERCONTROLA control{};
  MIXERLINECONTROLSA request{};
  request.cbStruct = sizeof request;
  request.dwLineID = line.dwLineID;
  // The line ID and the control count come from the first query. One control was reported, so a
  // single structure is room enough for the answer.
  request.cControls = line.cControls;
  request.cbmxctrl = sizeof control;
  request.pamxctrl = &control;
  EXPECT_EQ(mixerGetLineControlsA(object, &request, flags | MIXER_GETLINECONTROLSF_ALL), MMSYSERR_NOERROR);
  return control;
}

TEST(Mixer, DeviceZeroHasASpeakersLineWithTheMasterVolume) {
  ASSERT_EQ(mixerGetNumDevs(), 1u);
  // Callers pass these sizes in cbStruct and cbmxctrl, so the structure layouts are part of the
  // interface and are pinned here.
  EXPECT_EQ(sizeof(MIXERLINEA), 168u);
  EXPECT_EQ(sizeof(MIXERCONTROLA), 148u);
  MIXERLINEA line = LineOfType(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
  // MIXER_OBJECTF_MIXER is zero, so leaving it out still means a device index.
  ASSERT_EQ(mixerGetLineInfoA(Device(0), &line, MIXER_GETLINEINFOF_COMPONENTTYPE), MMSYSERR_NOERROR);
  EXPECT_EQ(line.dwComponentType, static_cast<DWORD>(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS));
  EXPECT_EQ(line.cChannels, 1u);
  const MIXERCONTROLA control = VolumeControl(Device(0), MIXER_OBJECTF_MIXER);
  EXPECT_EQ(control.dwControlType, 0x50030001u);
  EXPECT_EQ(control.Bounds.dwMinimum, 0u);
  EXPECT_EQ(control.Bounds.dwMaximum, 65535u);
  DWORD value = 0;
  ASSERT_EQ(GetValue(Device(0), MIXER_OBJECTF_MIXER, control.dwControlID, value), MMSYSERR_NOERROR);
  EXPECT_EQ(value, 65535u) << "the volume starts at full scale";
}

TEST(Mixer, RefusesWhatItDoesNotHave) {
  const DWORD control = VolumeControl(Device(0), MIXER_OBJECTF_MIXER).dwControlID;
  MIXERLINEA line = LineOfType(MIXERLINE_COMPONENTTYPE_DST_WAVEIN);
  EXPECT_EQ(mixerGetLineInfoA(Device(0), &line, MIXER_GETLINEINFOF_COMPONENTTYPE), MIXERR_INVALLINE);
  // The request is rebuilt with a type that exists, so that the device index is the only thing
  // wrong in the next call.
  line = LineOfType(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
  EXPECT_EQ(mixerGetLineInfoA(Device(1), &line, MIXER_GETLINEINFOF_COMPONENTTYPE), MMSYSERR_BADDEVICEID);
  // The device and type are valid again; 100 bytes instead of 168 is what gets refused.
  line.cbStruct = 100;
  EXPECT_EQ(mixerGetLineInfoA(Device(0), &line, MIXER_GETLINEINFOF_COMPONENTTYPE), MMSYSERR_INVALPARAM);
  DWORD value = 0;
  EXPECT_EQ(GetValue(Device(0), MIXER_OBJECTF_MIXER, control + 1, value), MIXERR_INVALCONTROL);
  EXPECT_EQ(GetValue(Object(reinterpret_cast<HMIXER>(uintptr_t{0x7F00})), MIXER_OBJECTF_HMIXER, control, value),
            MMSYSERR_INVALHANDLE);
  // The range ends at 65535, so this is the first value beyond it.
  EXPECT_EQ(SetValue(Device(0), MIXER_OBJECTF_MIXER, control, 65536), MIXERR_INVALVALUE);
  ASSERT_EQ(GetValue(Device(0), MIXER_OBJECTF_MIXER, control, value), MMSYSERR_NOERROR);
  EXPECT_EQ(value, 65535u) << "a refused value changes nothing";
  HMIXER mixer = nullptr;
  EXPECT_EQ(mixerOpen(&mixer, 1, 0, 0, 0), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(mixerOpen(&mixer, 0, 0x7F00, 0, CALLBACK_WINDOW), MMSYSERR_INVALPARAM) << "no such window";
  EXPECT_EQ(mixerClose(reinterpret_cast<HMIXER>(uintptr_t{0x7F00})), MMSYSERR_INVALHANDLE);
}

// Every change posts one notice to every window that opened the mixer,
// whether a program set the value (the same value included) or the user
// moved the slider. A handle opened without a window gets none.
TEST(Mixer, EveryChangePostsOneNoticeToEachOpener) {
  HWND first = NoticeWindow();
  HWND second = NoticeWindow();
  HMIXER firstMixer = nullptr, secondMixer = nullptr, quietMixer = nullptr;
  ASSERT_EQ(mixerOpen(&firstMixer, 0, reinterpret_cast<DWORD_PTR>(first), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  ASSERT_EQ(mixerOpen(&secondMixer, 0, reinterpret_cast<DWORD_PTR>(second), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  ASSERT_EQ(mixerOpen(&quietMixer, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  const MIXERCONTROLA control = VolumeControl(Object(firstMixer), MIXER_OBJECTF_HMIXER);
  EXPECT_TRUE(TakeNotices().empty()) << "looking changes nothing";

  // The second entry repeats the first value, so an implementation that skipped unchanged values
  // would fail here.
  const struct {
    const char* why;
    bool bySlider;
    DWORD value;
  } changes[] = {{"own set", false, 40000}, {"the same value again", false, 40000}, {"the user's slider", true, 30000}};
  for (const auto& change : changes) {
    if (change.bySlider) {
      ASSERT_TRUE(TwlTestMoveMixerSlider(change.value)) << change.why;
    } else {
      ASSERT_EQ(SetValue(Object(secondMixer), MIXER_OBJECTF_HMIXER, control.dwControlID, change.value), MMSYSERR_NOERROR);
    }
    // Three handles are open, but the quiet one has no window, so two notices are due.
    const std::vector<Notice> notices = TakeNotices();
    ASSERT_EQ(notices.size(), 2u) << change.why;
    for (const Notice& notice : notices) {
      // Each window must be told its own handle, not the one the change was made through: the sets
      // go through secondMixer, yet the first window has to see firstMixer.
      const HMIXER expected = notice.window == first ? firstMixer : secondMixer;
      EXPECT_EQ(notice.mixer, reinterpret_cast<WPARAM>(expected)) << change.why;
      EXPECT_EQ(notice.control, static_cast<LPARAM>(control.dwControlID)) << change.why;
    }
    DWORD value = 0;
    // Reading through a third handle shows that the value belongs to the line and not to the
    // handle that set it.
    ASSERT_EQ(GetValue(Object(quietMixer), MIXER_OBJECTF_HMIXER, control.dwControlID, value), MMSYSERR_NOERROR);
    EXPECT_EQ(value, change.value) << change.why;
  }
  // The slider has the same upper limit as a program's set, and a refused move posts nothing.
  EXPECT_FALSE(TwlTestMoveMixerSlider(65536));
  EXPECT_TRUE(TakeNotices().empty());

  ASSERT_EQ(mixerClose(secondMixer), MMSYSERR_NOERROR);
  ASSERT_TRUE(TwlTestMoveMixerSlider(20000));
  const std::vector<Notice> notices = TakeNotices();
  ASSERT_EQ(notices.size(), 1u) << "a closed handle gets no more";
  EXPECT_EQ(notices[0].window, first);
  mixerClose(firstMixer);
  mixerClose(quietMixer);
  TwlTestMoveMixerSlider(65535);  // the process's line starts at full scale
}

TEST(Mixer, NoSoundDeviceMeansNoMixer) {
  TwlTestSoundDevice none{};
  // A list with a count of zero means no devices at all, while the null list further down brings
  // the one mixer back.
  TwlTestSetSoundDevices(&none, 0);
  EXPECT_EQ(mixerGetNumDevs(), 0u);
  HMIXER mixer = nullptr;
  EXPECT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMSYSERR_BADDEVICEID);
  TwlTestSetSoundDevices(nullptr, 0);
  EXPECT_EQ(mixerGetNumDevs(), 1u);
}

}  // namespace
