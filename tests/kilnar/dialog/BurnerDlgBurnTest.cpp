// The Kilnar button: the burn with its status texts and progress, what
// the status keeps afterwards, cancelling, and the refusals' boxes.
#include <twlwin/registry.h>
#include <twlwin/testing_recorder.h>
#include <twlwin/testing_user.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "kilnar/OwnProgramFolder.h"
#include "kilnar/UnreadableFile.h"
#include "kilnar/dialog/DialogOnRecorder.h"
#include "kilnar/recorder/files/ProgramFolder.h"
#include "support/RegistryTree.h"

namespace kilnartest {
namespace {

constexpr const char* kCloseTrackOrSession = "5b ";

// A dialog ready to burn two files for real: simulation, installers and
// autostart switched off.
struct ReadyToBurn : DialogOnRecorder {
  std::string first = AddMedia("a.mp3", 1500000, 4);
  std::string second = AddMedia("b.mp3", 1500000, 5);

  explicit ReadyToBurn(const std::string& faults = "", const std::string& medium = "") {
    if (!faults.empty()) setenv("TWL_RECORDER_FAULTS", faults.c_str(), 1);
    if (!medium.empty()) setenv("TWL_RECORDER_MEDIUM", medium.c_str(), 1);
    // A new blank disc of that medium (the one made already is dropped).
    if (!medium.empty()) twltest::RunCommand("rm -f " + Quoted(disc) + " " + Quoted(disc + ".layout"));
    if (!faults.empty() || !medium.empty()) TwlTestRecorderReset();
    WritePlaylist({first, second});
    EXPECT_TRUE(OpenWithPlaylist());
    Click(1002);
    Click(1018);
    Click(1019);
    Poll();
  }
  void Burn() { Click(1015); }
};

DWORD StoredSimulation() {
  HKEY key = nullptr;
  DWORD value = 0xFFFFFFFF;
  DWORD size = sizeof value;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Velbrook\\Velbrook Kilnar! Add-On\\Recorder", 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    RegQueryValueExA(key, "Simulation", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
  }
  return value;
}

// The dialog stores its switches (simulation, installers, autostart) in
// the registry, and the recorder's switches are environment variables: all
// are the process's, and each case starts from the defaults again.
class BurnerDlgBurnTest : public ::testing::Test {
 protected:
  void TearDown() override {
    twltest::DeleteKeyTree(HKEY_CURRENT_USER, twltest::kMakerKey);
    for (const char* name : {"TWL_RECORDER", "TWL_RECORDER_LOG", "TWL_RECORDER_FAULTS", "TWL_RECORDER_MEDIUM"})
      unsetenv(name);
    TwlTestRecorderReset();
    TwlTestSleepAdvancesClock(FALSE);
    TwlTestUseManualClock(FALSE);
  }
};

TEST_F(BurnerDlgBurnTest, BurnsForRealAndEjectsTheDisc) {
  ReadyToBurn place;
  ASSERT_EQ(place.Shown()[1015].flags, "e");
  place.Burn();
  EXPECT_EQ(StoredSimulation(), 0u);
  ASSERT_TRUE(place.Extract());
  EXPECT_TRUE(place.Same(place.first, place.extracted + "/Rock/a.mp3"));
  EXPECT_TRUE(place.Same(place.second, place.extracted + "/Rock/b.mp3"));
  // After a success the status is empty; the ejected disc shows at the
  // next poll.
  EXPECT_EQ(place.Shown()[1016].text, "");
  place.Poll();
  auto shown = place.Shown();
  EXPECT_EQ(shown[1012].text, "Keine CD im Laufwerk");
  EXPECT_EQ(shown[1015].flags, "d");
  place.Click(1010);
  place.Poll();
  shown = place.Shown();
  EXPECT_EQ(shown[1012].text.rfind("Freier Platz: ", 0), 0u);
  // The label read back from the disc, as ISO 9660 pads it.
  EXPECT_EQ(shown[1007].text.rfind("Velbrook Kilnar! Media CD", 0), 0u);
}

// A failed burn does not look like a good one: the status keeps the
// failure's text until the next burn, whatever failed.
TEST_F(BurnerDlgBurnTest, FailedBurnKeepsItsFailureInTheStatus) {
  struct Failure {
    const char* why;
    const char* faults;
    const char* medium;
    int code;
    const char* status;
  };
  const Failure failures[] = {
      // The message file's text for a medium error.
      {"write error", "writeerror=100", "", BurnJob::kErrorDevice + 3,
       "The disc has a fault or cannot be written at this place. Try another disc."},
      // The files fit the free blocks, the image with its tables does not.
      {"disc too small", "", "cdr:1470", BurnJob::kErrorTooFewBlocks,
       "The CD has too little free space for this album: 3 MB needed, 2 MB free."},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.why);
    ReadyToBurn place(failure.faults, failure.medium);
    place.Burn();
    EXPECT_EQ(place.job.GetErrorCode(), failure.code);
    EXPECT_EQ(place.Shown()[1016].text, failure.status);
    EXPECT_EQ(place.dialog->IsCancelRequested(), false);
    EXPECT_EQ(place.Shown()[1015].flags, "e");
    unsetenv("TWL_RECORDER_FAULTS");
    unsetenv("TWL_RECORDER_MEDIUM");
  }
}

// What the dialog shows each time its thread takes a message from the
// queue, as a user (or a snapshot) sees it meanwhile: a timer of a window
// of the test's own fires whenever the clock has moved on.
struct DialogWatcher {
  struct Seen {
    std::string status;
    int bar;
  };
  static inline HWND dialog = nullptr;
  static inline std::vector<Seen> seen;
  HWND window = nullptr;

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER) return DefWindowProcA(hwnd, message, wParam, lParam);
    char text[512] = {};
    GetWindowTextA(GetDlgItem(dialog, 1016), text, sizeof text);
    seen.push_back({text, static_cast<int>(SendMessageA(GetDlgItem(dialog, 1005), PBM_GETPOS, 0, 0))});
    return 0;
  }
  explicit DialogWatcher(HWND watched) {
    dialog = watched;
    seen.clear();
    WNDCLASSA watcherClass{};
    watcherClass.lpfnWndProc = Procedure;
    watcherClass.lpszClassName = "KilnarDialogWatcher";
    RegisterClassA(&watcherClass);
    window = CreateWindowExA(0, "KilnarDialogWatcher", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    SetTimer(window, 1, 50, nullptr);
  }
  ~DialogWatcher() { DestroyWindow(window); }
  // The bar's positions seen while the status was this text, in order,
  // each once.
  static std::vector<int> BarsWith(const std::string& status) {
    std::vector<int> bars;
    for (const Seen& one : seen)
      if (one.status == status && (bars.empty() || bars.back() != one.bar)) bars.push_back(one.bar);
    return bars;
  }
};

// Writing takes the drive time (each WRITE 200 ms of the clock) and the
// session is closed in its two minutes: all the while the dialog shows
// the job's status and its progress.
TEST_F(BurnerDlgBurnTest, TheDialogShowsTheBurnWhileItRuns) {
  ReadyToBurn place;
  TwlTestRecorderDelay(0xAA, 200);
  DialogWatcher watcher(place.dialog->m_hWnd);
  // The drive's time passes while the job waits for each WRITE.
  std::atomic<bool> burning{true};
  std::thread drive([&burning] {
    while (burning) {
      TwlTestAdvanceClock(5);
      std::this_thread::yield();
    }
  });
  place.Burn();
  burning = false;
  drive.join();
  TwlTestRecorderDelay(0xAA, 0);
  ASSERT_EQ(place.job.GetErrorCode(), 0);
  std::vector<int> writing = DialogWatcher::BarsWith("Recording CD in Track At Once mode...");
  // The bar keeps the file list's last position until the first block.
  writing.erase(writing.begin(), std::find(writing.begin(), writing.end(), 0));
  EXPECT_GE(writing.size(), 3u);
  EXPECT_TRUE(std::is_sorted(writing.begin(), writing.end())) << ::testing::PrintToString(writing);
  // The session is closed in 120 s of the clock: the dialog answers
  // throughout, showing what the job does.
  const std::vector<int> closing =
      DialogWatcher::BarsWith("Closing current session...\nThis can take a few minutes - please be patient!");
  size_t closingSeen = 0;
  for (const auto& one : DialogWatcher::seen)
    closingSeen += one.status == "Closing current session...\nThis can take a few minutes - please be patient!";
  EXPECT_GE(closingSeen, 100u);
  EXPECT_FALSE(closing.empty());
  EXPECT_EQ(place.Shown()[1016].text, "");
}

// A burn that failed on a real write left its session open. The next
// burn asks before it closes that session (no, the default, burns
// nothing); yes closes it, and the new session holds the older album and
// the new one.
TEST_F(BurnerDlgBurnTest, ASessionLeftOpenIsClosedOnlyWhenTheUserSaysSo) {
  ReadyToBurn place;
  place.Burn();
  ASSERT_EQ(place.job.GetErrorCode(), 0);
  // Session 2 begins 11400 blocks after session 1; its file data lies 300
  // blocks further on.
  const std::string layout = twltest::ReadFile(place.disc + ".layout");
  const size_t length = layout.find("length ", layout.find("track 1 "));
  ASSERT_NE(length, std::string::npos) << layout;
  const long second = std::stol(layout.substr(length + 7)) + 11400;
  setenv("TWL_RECORDER_FAULTS", ("writeerror=" + std::to_string(second + 300)).c_str(), 1);
  TwlTestRecorderReset();
  place.Poll();
  place.SetText(1008, "Jazz");
  place.Burn();
  ASSERT_EQ(place.job.GetErrorCode(), BurnJob::kErrorDevice + 3);
  unsetenv("TWL_RECORDER_FAULTS");
  TwlTestRecorderReset();
  place.Poll();

  const std::string kept = twltest::ReadFile(place.disc + ".layout");
  place.SetText(1008, "Soul");
  TwlTestResetMessageBoxes();
  place.Burn();
  ASSERT_EQ(TwlTestMessageBoxCount(), 1);
  char text[1024] = {};
  ASSERT_TRUE(TwlTestGetMessageBox(0, text, sizeof text, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(std::string(text).rfind("The last session on this CD was left open by a burn that failed (session 2, ", 0),
            0u)
      << text;
  EXPECT_EQ(twltest::ReadFile(place.disc + ".layout"), kept);

  TwlTestResetMessageBoxes();
  TwlTestPushMessageBoxAnswer(IDYES);
  place.Burn();
  EXPECT_EQ(place.job.GetErrorCode(), 0) << place.Shown()[1016].text;
  EXPECT_EQ(TwlTestMessageBoxCount(), 1);
  const size_t third = twltest::ReadFile(place.disc + ".layout").find("track 3 session 3 start ");
  ASSERT_NE(third, std::string::npos) << twltest::ReadFile(place.disc + ".layout");
  const std::string extracted = place.folder + "/third";
  ASSERT_EQ(twltest::RunCommand("osirrox -load sbsector " +
                                std::to_string(std::stol(twltest::ReadFile(place.disc + ".layout").substr(third + 24))) +
                                " -indev " + Quoted(place.disc) + " -extract / " + Quoted(extracted) +
                                " >/dev/null 2>&1"),
            0);
  EXPECT_TRUE(place.Same(place.first, extracted + "/Rock/a.mp3"));
  EXPECT_TRUE(place.Same(place.first, extracted + "/Soul/a.mp3"));
  EXPECT_EQ(FileSize(extracted + "/Jazz"), -1);
}

// Schließen once during a burn: the next progress registers the cancel and
// the burn fails with 10101, nothing fixated.
TEST_F(BurnerDlgBurnTest, CancelDuringABurnFailsItWithNothingFixated) {
  ReadyToBurn place;
  PostMessageA(place.dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               reinterpret_cast<LPARAM>(place.Control(IDCANCEL)));
  place.Burn();
  EXPECT_EQ(place.job.GetErrorCode(), BurnJob::kErrorCancelled);
  EXPECT_EQ(place.Shown()[1016].text, "Cancel request registered.");
  EXPECT_EQ(place.CountLogged(kCloseTrackOrSession), 0);
  // The dialog stays, the playlist too.
  EXPECT_TRUE(IsWindowVisible(place.dialog->m_hWnd));
  EXPECT_GT(FileSize(place.playlist), 0);
}

// Twice: the dialog ends once the job has returned.
TEST_F(BurnerDlgBurnTest, SecondCancelEndsTheDialogAfterTheJob) {
  ReadyToBurn place;
  for (int click = 0; click < 2; ++click)
    PostMessageA(place.dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(place.Control(IDCANCEL)));
  place.Burn();
  EXPECT_EQ(place.job.GetErrorCode(), BurnJob::kErrorCancelled);
  EXPECT_FALSE(place.job.IsBusy());
  EXPECT_FALSE(IsWindowVisible(place.dialog->m_hWnd));
}

// Each refusal is a box with the dialog's text, and nothing is written.
TEST_F(BurnerDlgBurnTest, RefusalsShowTheirBoxes) {
  struct Case {
    const char* why;
    std::string folder;
    std::string fileName;
    std::string boxText;
  };
  const Case cases[] = {
      {"empty folder name", "", "a.mp3", "Es ist kein Verzeichnisname angegeben!!! "},
      {"folder name of blanks alone", "   ", "a.mp3", "Es ist kein Verzeichnisname angegeben!!! "},
      {"forbidden character", "Rock?", "a.mp3", "Der Verzeichnisname beinhält verbotene Zeichen:\n\\/:*\"?<>|"},
      {"file name of 65 characters", "Rock", std::string(61, 'n') + ".mp3",
       "Stop!!! Folgende Tracks:\n"},
  };
  for (const Case& c : cases) {
    DialogOnRecorder place;
    place.WritePlaylist({place.AddMedia(c.fileName, 2200000, 6)});
    ASSERT_TRUE(place.OpenWithPlaylist());
    place.Click(1002);
    place.Click(1018);
    place.Click(1019);
    place.SetText(1008, c.folder);
    TwlTestResetMessageBoxes();
    place.Click(1015);
    ASSERT_EQ(TwlTestMessageBoxCount(), 1) << c.why;
    char text[1024] = {};
    ASSERT_TRUE(TwlTestGetMessageBox(0, text, sizeof text, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(std::string(text).rfind(c.boxText, 0), 0u) << c.why << ": " << text;
    EXPECT_EQ(place.CountLogged("aa "), 0) << c.why;
    EXPECT_EQ(place.Shown()[1015].flags, "e") << c.why;
  }
}

// A file the user may not read ends the burn before anything is written:
// the status names it, the code is the system's of the failed open.
TEST_F(BurnerDlgBurnTest, AFileThatCannotBeReadEndsTheBurnBeforeTheDiscIsWritten) {
  ReadyToBurn place;
  {
    const UnreadableFile locked(place.second);
    ASSERT_TRUE(locked.Holds());
    place.Burn();
  }
  EXPECT_EQ(place.job.GetErrorCode(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(place.Shown()[1016].text, "The source " + place.second + " cannot be opened for reading.");
  EXPECT_EQ(place.CountLogged("aa "), 0);
  EXPECT_EQ(place.CountLogged("55 "), 0);
  EXPECT_EQ(place.CountLogged(kCloseTrackOrSession), 0);
}

// Entries that are no file to copy are left out as missing and empty ones
// are: the track count leaves them out, the burn takes the rest, and
// Kilnar's log names each with its reason. Blanks at the end of the folder
// name are cut.
TEST_F(BurnerDlgBurnTest, EntriesLeftOutAreNamedInKilnarsLog) {
  // Kilnar's log beside the program is this case's alone.
  if (!twltest::InFreshProcess()) return ExpectPassInOwnProgramFolder();
  DialogOnRecorder place;
  const std::string good = place.AddMedia("good.mp3", 2200000, 7);
  ASSERT_EQ(mkfifo((place.media + "/pipe.mp3").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/urandom", (place.media + "/random.mp3").c_str()), 0);
  ASSERT_EQ(mkdir((place.media + "/x.mp3").c_str(), 0755), 0);
  place.playlist = place.folder + "/x.m3u";
  twltest::WriteFile(place.playlist, place.media + "/pipe.mp3\n" + good + "\n" + place.media + "/random.mp3\n" +
                                         place.media + "/x.mp3\n" + good + "\n");
  ASSERT_TRUE(place.OpenWithPlaylist());
  place.Click(1002);
  place.Click(1018);
  place.Click(1019);
  place.Poll();
  EXPECT_EQ(place.Shown()[1013].text, "2");
  place.SetText(1008, "Rock  ");
  const std::string log = ProgramFolder() + "KilnarLog.txt";
  const size_t logged = twltest::ReadFile(log).size();
  place.Click(1015);
  ASSERT_EQ(place.job.GetErrorCode(), 0) << place.Shown()[1016].text;
  EXPECT_EQ(twltest::ReadFile(log).substr(logged),
            "entry left out, not a file (a named pipe, socket or device): " + place.media + "/pipe.mp3\n" +
                "entry left out, not a file (a named pipe, socket or device): " + place.media + "/random.mp3\n" +
                "entry left out, a folder: " + place.media + "/x.mp3\n");
  ASSERT_TRUE(place.Extract());
  EXPECT_TRUE(place.Same(good, place.extracted + "/Rock/good.mp3"));
}

// A folder of that name in the disc's last session is refused.
TEST_F(BurnerDlgBurnTest, FolderOnTheDiscIsRefused) {
  ReadyToBurn place;
  place.Burn();
  place.Click(1010);
  place.Poll();
  TwlTestResetMessageBoxes();
  place.SetText(1008, "Rock");
  place.Burn();
  ASSERT_EQ(TwlTestMessageBoxCount(), 1);
  char text[1024] = {};
  ASSERT_TRUE(TwlTestGetMessageBox(0, text, sizeof text, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(std::string(text), "Das Verzeichnis mit dem Namen:\nRock\nexistiert auf der CD bereits. Bitte wählen Sie einen "
                               "anderen Verzeichnisnamen.");
}

}  // namespace
}  // namespace kilnartest
