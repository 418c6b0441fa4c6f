// The DirectSound calls: devices and their enumeration, cooperative
// levels, capabilities, buffer creation, volume and pan, lost buffers,
// released devices, and "dsound.dll".
#include <twlwin/testing.h>

#include <sys/wait.h>

#include <cstdlib>

#include "SoundFixture.h"

using namespace soundtest;

namespace {

// Exercises the DirectSound entry points and the objects they return, mostly for exact result
// codes, including how failed calls leave their output pointers. Device lists, the sink and lost
// buffers are set up through test hooks that act on the whole process, so a test that changes such
// state has to put it back. Sink selection from the environment needs a process that has never
// opened a device and runs in a child. Pointers stored in device_ and buffers_ belong to the
// fixture from then on.
const GUID kFirstGuid = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID kSecondGuid = {0x44444444, 0x5555, 0x6666, {8, 7, 6, 5, 4, 3, 2, 1}};

// One enumeration callback, copied so that the checks do not depend on the callback's pointers
// afterwards. hasGuid keeps a null GUID pointer apart from a GUID of zeros.
struct Listed {
  bool hasGuid;
  GUID guid;
  std::string description;
};

// The context must be a std::vector<Listed>; TRUE asks for the next device.
BOOL Collect(LPGUID guid, LPCSTR description, LPCSTR, LPVOID context) {
  static_cast<std::vector<Listed>*>(context)->push_back({guid != nullptr, guid ? *guid : GUID{}, description});
  return TRUE;
}

// Counts its calls through an int context, to show that FALSE stops the enumeration.
BOOL StopAtFirst(LPGUID, LPCSTR, LPCSTR, LPVOID context) {
  ++*static_cast<int*>(context);
  return FALSE;
}

class DirectSound : public SoundTest {
 protected:
  void TearDown() override {
    SoundTest::TearDown();
    // A null list drops the test's devices and brings back the default, which later tests open.
    // That differs from a non-null list with a count of 0, which means no devices at all. The base
    // class goes first, while the list its device was opened from is still set.
    TwlTestSetSoundDevices(nullptr, 0);
  }
};

TEST_F(DirectSound, ListsThePrimaryDriverFirstThenEveryDevice) {
  const TwlTestSoundDevice devices[] = {{kFirstGuid, "First card", DSCAPS_PRIMARY16BIT | DSCAPS_PRIMARYSTEREO},
                                        {kSecondGuid, "Second card", DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARYMONO}};
  TwlTestSetSoundDevices(devices, 2);
  std::vector<Listed> listed;
  ASSERT_EQ(DirectSoundEnumerateA(&Collect, &listed), DS_OK);
  // Two devices give three entries: the primary driver heads the list as an extra one without a
  // GUID.
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_FALSE(listed[0].hasGuid);
  EXPECT_EQ(listed[0].description, "Primary Sound Driver");
  EXPECT_TRUE(listed[1].hasGuid && IsEqualGUID(listed[1].guid, kFirstGuid));
  EXPECT_EQ(listed[1].description, "First card");
  EXPECT_TRUE(listed[2].hasGuid && IsEqualGUID(listed[2].guid, kSecondGuid));
  int calls = 0;
  ASSERT_EQ(DirectSoundEnumerateA(&StopAtFirst, &calls), DS_OK);
  EXPECT_EQ(calls, 1) << "a callback answering FALSE ends the list";
  EXPECT_EQ(DirectSoundEnumerateA(nullptr, nullptr), DSERR_INVALIDPARAM);

  // Each device reports its own primary-buffer capabilities; null opens the
  // first.
  const struct {
    LPCGUID guid;
    DWORD primaryCaps;
  } opens[] = {{nullptr, DSCAPS_PRIMARY16BIT | DSCAPS_PRIMARYSTEREO},
               {&kFirstGuid, DSCAPS_PRIMARY16BIT | DSCAPS_PRIMARYSTEREO},
               {&kSecondGuid, DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARYMONO}};
  ASSERT_TRUE(TwlTestSetSoundSink("null"));
  for (const auto& open : opens) {
    IDirectSound* device = nullptr;
    ASSERT_EQ(DirectSoundCreate(open.guid, &device, nullptr), DS_OK);
    DSCAPS caps{};
    // dwSize is checked before anything is filled in: 96 is accepted, and 95, a byte short, is
    // refused below.
    caps.dwSize = 96;
    ASSERT_EQ(device->GetCaps(&caps), DS_OK);
    // The low four bits are the primary buffer's mono, stereo, 8-bit and 16-bit flags; other
    // capabilities are left out of the comparison.
    EXPECT_EQ(caps.dwFlags & 0xF, open.primaryCaps);
    caps.dwSize = 95;
    EXPECT_EQ(device->GetCaps(&caps), DSERR_INVALIDPARAM);
    device->Release();
  }
}

TEST_F(DirectSound, AnUnknownDeviceOrNoDeviceGivesNoDriver) {
  // A value that is neither null nor a real object, so that the check below proves the failed call
  // wrote null.
  IDirectSound* device = reinterpret_cast<IDirectSound*>(1);
  EXPECT_EQ(DirectSoundCreate(&kSecondGuid, &device, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(device, nullptr);
  TwlTestSoundDevice none{};
  // The pointer is not null but the count is 0, which stands for a machine without sound devices.
  // The enumeration then leaves out even the primary driver entry.
  TwlTestSetSoundDevices(&none, 0);
  EXPECT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DSERR_NODRIVER);
  std::vector<Listed> listed;
  ASSERT_EQ(DirectSoundEnumerateA(&Collect, &listed), DS_OK);
  EXPECT_TRUE(listed.empty());
  EXPECT_EQ(DirectSoundCreate(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);
}

// The sink is made once, when the first device opens, from TWL_SOUND_SINK:
// a process that never had one is needed, so the check runs in a child.
// Its exit code names the check that failed.
TWLTEST_CHILD(OpenWithASinkThatNamesNothing) {
  setenv("TWL_SOUND_SINK", "speakers", 1);
  // Null makes the sink come from TWL_SOUND_SINK; an unknown name is reported as false.
  if (TwlTestSetSoundSink(nullptr)) return 1;
  IDirectSound* device = nullptr;
  // The failed open must not settle the choice for good: once the variable is changed below, the
  // same process has to get a device.
  if (DirectSoundCreate(nullptr, &device, nullptr) != DSERR_NODRIVER) return 2;
  setenv("TWL_SOUND_SINK", "null", 1);
  if (!TwlTestSetSoundSink(nullptr)) return 3;
  if (DirectSoundCreate(nullptr, &device, nullptr) != DS_OK) return 4;
  device->Release();
  return 0;
}

TEST_F(DirectSound, ASinkThatNamesNothingGivesNoDriver) {
  // The exit code means something only after a normal exit, so WIFEXITED is asserted before
  // WEXITSTATUS is read.
  const int status = twltest::WaitChild(twltest::SpawnChild("OpenWithASinkThatNamesNothing"));
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the unknown sink was taken, 2: a device opened without a sink, "
                                       "3: the null sink was refused, 4: no device with the null sink";
}

TEST_F(DirectSound, ThePrimaryFormatNeedsMoreThanTheNormalLevel) {
  ASSERT_TRUE(TwlTestSetSoundSink("null"));
  ASSERT_EQ(DirectSoundCreate(nullptr, &device_, nullptr), DS_OK);
  EXPECT_EQ(device_->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM) << "no window";
  // The four levels are numbered 1 to 4, so 0 and 5 are the values just outside.
  // DSSCL_WRITEPRIMARY is a real level and gets a different error, unsupported rather than
  // invalid.
  EXPECT_EQ(device_->SetCooperativeLevel(OwnerWindow(), 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(device_->SetCooperativeLevel(OwnerWindow(), 5), DSERR_INVALIDPARAM);
  EXPECT_EQ(device_->SetCooperativeLevel(OwnerWindow(), DSSCL_WRITEPRIMARY), DSERR_UNSUPPORTED);
  // A primary buffer is described with no size and no format; its format is set afterwards through
  // SetFormat.
  DSBUFFERDESC description{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(device_->CreateSoundBuffer(&description, &primary, nullptr), DS_OK);
  buffers_.push_back(primary);
  const WAVEFORMATEX cd = Pcm(44100, 16, 2);
  const struct {
    DWORD level;
    HRESULT result;
  } rows[] = {{DSSCL_NORMAL, DSERR_PRIOLEVELNEEDED}, {DSSCL_PRIORITY, DS_OK}, {DSSCL_EXCLUSIVE, DS_OK}};
  // The rows build on one another: the same primary buffer refuses SetFormat at the normal level
  // and accepts it once the level is raised. The loop leaves the device at DSSCL_EXCLUSIVE for the
  // checks that follow.
  for (const auto& row : rows) {
    ASSERT_EQ(device_->SetCooperativeLevel(OwnerWindow(), row.level), DS_OK);
    EXPECT_EQ(primary->SetFormat(&cd), row.result) << row.level;
  }
  WAVEFORMATEX format{};
  DWORD written = 0;
  ASSERT_EQ(primary->GetFormat(&format, sizeof format, &written), DS_OK);
  EXPECT_EQ(format.nSamplesPerSec, 44100u);
  EXPECT_EQ(format.wBitsPerSample, 16);

  IDirectSoundBuffer* again = nullptr;
  ASSERT_EQ(device_->CreateSoundBuffer(&description, &again, nullptr), DS_OK);
  EXPECT_EQ(again, primary) << "one primary buffer per device";
  // The second CreateSoundBuffer returned the same object with one more reference. Only that one
  // is given back; buffers_ still holds the first.
  again->Release();
  LPVOID audio = nullptr;
  DWORD bytes = 0;
  // Even the exclusive level is not enough to lock the primary buffer.
  EXPECT_EQ(primary->Lock(0, 4, &audio, &bytes, nullptr, nullptr, 0), DSERR_PRIOLEVELNEEDED);
}

TEST_F(DirectSound, RefusesBuffersItCannotMake) {
  Open("null");
  const WAVEFORMATEX cd = Pcm(44100, 16, 2);
  WAVEFORMATEX adpcm = cd;
  adpcm.wFormatTag = 2;
  WAVEFORMATEX bits24 = Pcm(44100, 24, 2);
  WAVEFORMATEX channels3 = Pcm(44100, 16, 3);
  WAVEFORMATEX rate0 = Pcm(0, 16, 2);
  WAVEFORMATEX badAlign = cd;
  // A 16-bit stereo frame takes 4 bytes, so 2 contradicts the other fields.
  badAlign.nBlockAlign = 2;
  struct Row {
    const char* why;
    DWORD size;
    DWORD flags;
    DWORD bytes;
    WAVEFORMATEX* format;
    HRESULT result;
  };
  WAVEFORMATEX good = cd;
  // Each row spoils one thing and keeps the rest valid, so the result can be pinned to it. The
  // 24-bit and 3-channel rows use 6000 bytes because their frames are 6 bytes long, which rules
  // out the whole-frames check, while 1001 is no multiple of 4. 0x10000000 is one more than
  // DSBSIZE_MAX. The last row must succeed: a record of the 32-bit size is accepted beside the
  // native one.
  Row rows[] = {
      {"not PCM", sizeof(DSBUFFERDESC), 0, 4000, &adpcm, DSERR_BADFORMAT},
      {"24 bits", sizeof(DSBUFFERDESC), 0, 6000, &bits24, DSERR_BADFORMAT},
      {"3 channels", sizeof(DSBUFFERDESC), 0, 6000, &channels3, DSERR_BADFORMAT},
      {"rate 0", sizeof(DSBUFFERDESC), 0, 4000, &rate0, DSERR_INVALIDPARAM},
      {"block size contradicts the format", sizeof(DSBUFFERDESC), 0, 4000, &badAlign, DSERR_INVALIDPARAM},
      {"not whole frames", sizeof(DSBUFFERDESC), 0, 1001, &good, DSERR_INVALIDPARAM},
      {"no bytes", sizeof(DSBUFFERDESC), 0, 0, &good, DSERR_INVALIDPARAM},
      {"too large", sizeof(DSBUFFERDESC), 0, 0x10000000, &good, DSERR_INVALIDPARAM},
      {"no format", sizeof(DSBUFFERDESC), 0, 4000, nullptr, DSERR_INVALIDPARAM},
      {"record size", 16, 0, 4000, &good, DSERR_INVALIDPARAM},
      {"unknown flag", sizeof(DSBUFFERDESC), 0x80000000, 4000, &good, DSERR_INVALIDPARAM},
      {"3D", sizeof(DSBUFFERDESC), DSBCAPS_CTRL3D, 4000, &good, DSERR_CONTROLUNAVAIL},
      {"frequency control", sizeof(DSBUFFERDESC), DSBCAPS_CTRLFREQUENCY, 4000, &good, DSERR_CONTROLUNAVAIL},
      {"primary with bytes", sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 4000, nullptr, DSERR_INVALIDPARAM},
      {"primary with volume", sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, nullptr,
       DSERR_CONTROLUNAVAIL},
      {"the 32-bit record size", DSBUFFERDESC_SIZE_32BIT, 0, 4000, &good, DS_OK},
  };
  for (const Row& row : rows) {
    DSBUFFERDESC description{row.size, row.flags, row.bytes, 0, row.format};
    // Starts as a non-null dummy so that a refusal must be seen to clear it; it must not be
    // released unless the call succeeded.
    IDirectSoundBuffer* buffer = reinterpret_cast<IDirectSoundBuffer*>(1);
    EXPECT_EQ(device_->CreateSoundBuffer(&description, &buffer, nullptr), row.result) << row.why;
    if (row.result == DS_OK) {
      ASSERT_NE(buffer, nullptr);
      buffer->Release();
    } else {
      EXPECT_EQ(buffer, nullptr) << row.why;
    }
  }
}

TEST_F(DirectSound, VolumeAndPanTakeTheirRangesOnlyWithTheirControls) {
  Open("null");
  IDirectSoundBuffer* controlled = MakeBuffer(Pcm(44100, 16, 2), 4000);
  // The flags of 0 replace the helper's default, which includes volume and pan control.
  IDirectSoundBuffer* plain = MakeBuffer(Pcm(44100, 16, 2), 4000, 0);
  const struct {
    LONG value;
    HRESULT volume;
    HRESULT pan;
  } rows[] = {{0, DS_OK, DS_OK},
              {-10000, DS_OK, DS_OK},
              {-10001, DSERR_INVALIDPARAM, DSERR_INVALIDPARAM},
              {1, DSERR_INVALIDPARAM, DS_OK},
              {10000, DSERR_INVALIDPARAM, DS_OK},
              {10001, DSERR_INVALIDPARAM, DSERR_INVALIDPARAM}};
  for (const auto& row : rows) {
    EXPECT_EQ(controlled->SetVolume(row.value), row.volume) << row.value;
    EXPECT_EQ(controlled->SetPan(row.value), row.pan) << row.value;
  }
  // 1 is outside the volume range, so a GetVolume that wrote nothing would be noticed.
  LONG volume = 1, pan = 1;
  ASSERT_EQ(controlled->GetVolume(&volume), DS_OK);
  ASSERT_EQ(controlled->GetPan(&pan), DS_OK);
  EXPECT_EQ(volume, -10000) << "the last accepted";
  EXPECT_EQ(pan, 10000);
  EXPECT_EQ(plain->SetVolume(0), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetPan(0), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->GetVolume(&volume), DSERR_CONTROLUNAVAIL);
}

TEST_F(DirectSound, ALostBufferFailsUntilRestored) {
  Open("null");
  IDirectSoundBuffer* buffer = MakeBuffer(Pcm(44100, 16, 2), 17640);
  ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  Advance(10);
  TwlTestLoseSoundBuffers();
  // Time passes while the buffer is lost, to show below that its cursor did not move.
  Advance(10);
  DWORD play = 0, status = 0;
  LPVOID audio = nullptr;
  DWORD bytes = 0;
  EXPECT_EQ(buffer->GetCurrentPosition(&play, nullptr), DSERR_BUFFERLOST);
  EXPECT_EQ(buffer->Lock(0, 4, &audio, &bytes, nullptr, nullptr, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DSERR_BUFFERLOST);
  EXPECT_EQ(buffer->Stop(), DSERR_BUFFERLOST);
  EXPECT_EQ(buffer->SetCurrentPosition(0), DSERR_BUFFERLOST);
  EXPECT_EQ(buffer->SetVolume(0), DSERR_BUFFERLOST);
  EXPECT_EQ(buffer->SetPan(0), DSERR_BUFFERLOST);
  // GetStatus is the one call here that still works on a lost buffer, so a program can find out
  // what happened. The playing flag is gone, although Stop was refused.
  ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, static_cast<DWORD>(DSBSTATUS_BUFFERLOST));
  ASSERT_EQ(buffer->Restore(), DS_OK);
  // 1764 bytes are the 10 ms played before the loss. Restore keeps the position but does not start
  // the buffer again; that takes another Play.
  EXPECT_EQ(PlayCursor(buffer), 1764u) << "stopped when it was lost";
  ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, 0u);
  ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  Advance(10);
  // 10 ms more from 1764, so playback resumed where it was lost.
  EXPECT_EQ(PlayCursor(buffer), 3528u);
}

TEST_F(DirectSound, BuffersOfAReleasedDeviceStopAndRefuseCalls) {
  Open("null");
  IDirectSoundBuffer* buffer = MakeBuffer(Pcm(44100, 16, 2), 17640);
  ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  device_->Release();
  // The only reference has been given back, so the fixture must not be left with the old pointer.
  device_ = nullptr;
  // status starts at 1 so that the 0 read below proves GetStatus wrote it.
  DWORD play = 0, status = 1;
  EXPECT_EQ(buffer->GetCurrentPosition(&play, nullptr), DSERR_INVALIDCALL);
  EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_INVALIDCALL);
  EXPECT_EQ(buffer->Restore(), DSERR_INVALIDCALL);
  // The buffer object outlives its device because the test still holds a reference. GetStatus
  // answers and reports it as not playing, while the calls that need the device fail.
  ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, 0u);
}

TEST_F(DirectSound, InterfacesAnswerForThemselvesAndIUnknown) {
  Open("null");
  IDirectSoundBuffer* buffer = MakeBuffer(Pcm(44100, 16, 2), 4000);
  void* object = nullptr;
  ASSERT_EQ(buffer->QueryInterface(IID_IDirectSoundBuffer, &object), S_OK);
  EXPECT_EQ(object, buffer);
  // QueryInterface added a reference, and this Release brings the count back to the fixture's one.
  EXPECT_EQ(buffer->Release(), 1u);
  ASSERT_EQ(device_->QueryInterface(IID_IUnknown, &object), S_OK);
  EXPECT_EQ(device_->Release(), 1u);
  // object still points at the device here, so the null check after this shows that a failed
  // QueryInterface clears it.
  EXPECT_EQ(device_->QueryInterface(IID_IDirectSoundBuffer, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(buffer->AddRef(), 2u);
  EXPECT_EQ(buffer->Release(), 1u);
}

TEST_F(DirectSound, ProgramsFindItInDsoundDll) {
  // Upper case on purpose: library names are matched without regard to case.
  HMODULE module = LoadLibraryA("DSOUND.DLL");
  ASSERT_NE(module, nullptr);
  // GetProcAddress returns a generic function type; going through void* converts it to the real
  // signature.
  auto create = reinterpret_cast<LPDIRECTSOUNDCREATE>(reinterpret_cast<void*>(GetProcAddress(module, "DirectSoundCreate")));
  ASSERT_NE(create, nullptr);
  EXPECT_NE(GetProcAddress(module, "DirectSoundEnumerateA"), nullptr);
  ASSERT_TRUE(TwlTestSetSoundSink("null"));
  IDirectSound* device = nullptr;
  ASSERT_EQ(create(nullptr, &device, nullptr), DS_OK);
  device->Release();

  // Hiding takes effect on a module that is already loaded: the lookup that worked above now gives
  // null.
  TwlTestHideSystemExport("dsound.dll", "DirectSoundEnumerateA", TRUE);
  EXPECT_EQ(GetProcAddress(module, "DirectSoundEnumerateA"), nullptr);
  TwlTestHideSystemExport("dsound.dll", "DirectSoundEnumerateA", FALSE);
  TwlTestHideSystemLibrary("dsound.dll", TRUE);
  // The library cannot be loaded even though this test still holds a handle to it. Both hooks
  // change the whole process, so each is undone before the test ends, or later tests would not
  // find the library.
  EXPECT_EQ(LoadLibraryA("dsound.dll"), nullptr);
  TwlTestHideSystemLibrary("dsound.dll", FALSE);
  FreeLibrary(module);
}

}  // namespace
