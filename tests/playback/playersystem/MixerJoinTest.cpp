// The mixer manager behind the player system: made ready at Init, asked
// for volume controls for the current player only, and giving every line
// its value back when playback stops and at Exit.
#include <gtest/gtest.h>
#include <twlwin/testing_sound.h>

#include "PlayerSystemFixture.h"
#include "foundation/errors/ThreadErrorState.h"
#include "playback/mixer/MixerManager.h"
#include "playback/mixer/MixerVolumeControl.h"
#include "playback/support/MasterLine.h"
#include "pluginhost/hostapi/HostApi.h"

namespace playertest {
namespace {

using playbacktest::MasterLineValue;

constexpr DWORD kSpeakers = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;

// The volume checks share one scale: the slider stands at 40000 and a control's level of 128
// brings the line to 20000, 64 to 10000, so 256 would correspond to the value the line had before.
class PlayerSystemMixer : public PlayerSystemTest {
 protected:
  void SetUp() override {
    PlayerSystemTest::SetUp();
    // The base SetUp has already run Init without a mixer, so the system is taken down and started
    // again with one.
    system.Exit();
    system.SetMixer(&mixer);
    system.Init(nullptr);
    // A value other than full scale, so that a line given back at 40000 can't be mistaken for one
    // reset to 65535.
    TwlTestMoveMixerSlider(40000);
    Pump();
  }
  // The line is the process's: it goes back to full scale, where it starts.
  void TearDown() override {
    // Exit runs in here and still needs the mixer to give the line back. Only then is the mixer
    // detached, because it is a member of this class and is destroyed before the base's system.
    PlayerSystemTest::TearDown();
    system.SetMixer(nullptr);
    TwlTestMoveMixerSlider(65535);
  }
  // A refusal is recorded with the thread's error text and yields a null handle, so the calling
  // test goes on and fails at its next use of it.
  HOST_MIXERCONTROL ControlFor(TestPlayer* player) {
    CMixerVolumeControl* control = nullptr;
    EXPECT_TRUE(system.GetMixerVolumeControl(kSpeakers, &control, player)) << GetThreadErrorText().c_str();
    return control ? reinterpret_cast<HOST_MIXERCONTROL>(control->GetHandle()) : nullptr;
  }

  CMixerManager mixer;
  const HostApiTable& host = *GetHostApiTable();
};

TEST_F(PlayerSystemMixer, OnlyTheCurrentPlayerGetsAControl) {
  EXPECT_EQ(mixer.GetDeviceCount(), 1) << "Init made the manager ready";
  TestPlayer* current = AddPlayer("Current");
  TestPlayer* other = AddPlayer("Other", Willing(100));
  AddFiles({"a"});
  // Starts as a non-null value, so the null check below proves that a refused call clears the
  // output.
  CMixerVolumeControl* control = reinterpret_cast<CMixerVolumeControl*>(1);
  EXPECT_FALSE(system.GetMixerVolumeControl(kSpeakers, &control, current)) << "nothing plays yet";
  EXPECT_EQ(control, nullptr);
  EXPECT_EQ(GetThreadErrorState()->code, 5u);
  ASSERT_TRUE(system.Play(true));
  // Code 5 covers both refusals, nothing playing and a player that isn't the current one. The
  // current player asking for a line that can't be had gets 8 instead.
  EXPECT_FALSE(system.GetMixerVolumeControl(kSpeakers, &control, other));
  EXPECT_EQ(GetThreadErrorState()->type, static_cast<DWORD>(THREAD_ERROR_MISC));
  EXPECT_EQ(GetThreadErrorState()->code, 5u);
  EXPECT_FALSE(system.GetMixerVolumeControl(MIXERLINE_COMPONENTTYPE_DST_HEADPHONES, &control, current));
  EXPECT_EQ(GetThreadErrorState()->code, 8u);
  EXPECT_NE(ControlFor(current), nullptr);
}

TEST_F(PlayerSystemMixer, StoppingGivesTheLineBackAndRetiresTheControl) {
  TestPlayer* player = AddPlayer("Mixing");
  AddFiles({"a"});
  ASSERT_TRUE(system.Play(true));
  const HOST_MIXERCONTROL control = ControlFor(player);
  ASSERT_TRUE(host.HOST_MixerSetVolume(control, 128));
  EXPECT_EQ(MasterLineValue(), 20000u);
  // Messages queued by the volume change are handled first. The value given back must still be
  // 40000, not the 20000 the player set.
  Pump();
  ASSERT_TRUE(system.Stop(true));
  EXPECT_EQ(MasterLineValue(), 40000u);
  // If the old handle still worked, 64 would bring the line to 10000; the call must fail and leave
  // the line alone.
  EXPECT_FALSE(host.HOST_MixerSetVolume(control, 64)) << "the player kept the control past the stop";
  EXPECT_EQ(host.HOST_GetMiscErrorCode(), 1u);
  EXPECT_EQ(MasterLineValue(), 40000u);
}

TEST_F(PlayerSystemMixer, TheEndOfPlaybackGivesTheLineBack) {
  TestPlayer* player = AddPlayer("Mixing");
  AddFiles({"a"});
  ASSERT_TRUE(system.Play(true));
  const HOST_MIXERCONTROL control = ControlFor(player);
  ASSERT_TRUE(host.HOST_MixerSetVolume(control, 64));
  EXPECT_EQ(MasterLineValue(), 10000u);
  // The end is only reported here. The test pumps messages until the line is back rather than
  // expecting it on return.
  system.NotifyPlaybackFinished(PLAYBACK_FINISHED, player);
  ASSERT_TRUE(PumpUntil([&] { return MasterLineValue() == 40000u; }));
  int32_t level = 0;
  EXPECT_FALSE(host.HOST_MixerGetVolume(control, &level));
}

TEST_F(PlayerSystemMixer, ExitGivesTheLineBack) {
  TestPlayer* player = AddPlayer("Mixing");
  AddFiles({"a"});
  ASSERT_TRUE(system.Play(true));
  ASSERT_TRUE(host.HOST_MixerSetVolume(ControlFor(player), 128));
  EXPECT_EQ(MasterLineValue(), 20000u);
  // TearDown calls Exit once more, so a second Exit in a row has to be harmless.
  system.Exit();
  EXPECT_EQ(MasterLineValue(), 40000u);
  EXPECT_EQ(mixer.GetDeviceCount(), 0) << "cleared";
}

// Slot 161 asks the program's player system, where nothing plays.
TEST(MixerSlots, TheControlSlotAsksThePlayerSystem) {
  const HostApiTable& host = *GetHostApiTable();
  int caller = 0;
  auto control = reinterpret_cast<HOST_MIXERCONTROL>(1);
  EXPECT_FALSE(host.HOST_GetMixerVolumeControl(kSpeakers, &caller, &control));
  EXPECT_EQ(control, nullptr);
  EXPECT_EQ(host.HOST_GetMiscErrorCode(), 5u);
  // Nothing plays here either, yet the code is 1 and not 5: the missing output pointer is reported
  // ahead of the player's state.
  EXPECT_FALSE(host.HOST_GetMixerVolumeControl(kSpeakers, &caller, nullptr));
  EXPECT_EQ(host.HOST_GetMiscErrorCode(), 1u);
}

}  // namespace
}  // namespace playertest
