// The Kilnar button: the burn with its status texts and progress, what
// the status keeps afterwards, cancelling, and the refusals' boxes.
#include <twlwin/registry.h>
#include <twlwin/testing_user.h>

#include "kilnar/dialog/DialogOnRecorder.h"

namespace kilnartest {
namespace {

constexpr const char* kCloseTrackOrSession = "5b ";

// A dialog ready to burn two files for real: simulation, installers and
// autostart switched off.
struct ReadyToBurn : DialogOnRecorder {
  std::string first = AddMedia("a.mp3", 1500000, 4);
  std::string second = AddMedia("b.mp3", 1500000, 5);

  explicit ReadyToBurn(const std::string& faults = "") {
    if (!faults.empty()) {
      setenv("TWL_RECORDER_FAULTS", faults.c_str(), 1);
      TwlTestRecorderReset();
    }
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

TEST(BurnerDlgBurnTest, BurnsForRealAndEjectsTheDisc) {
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
// failure's text until the next burn.
TEST(BurnerDlgBurnTest, FailedBurnKeepsItsFailureInTheStatus) {
  ReadyToBurn place("writeerror=100");
  place.Burn();
  EXPECT_EQ(place.job.GetErrorCode(), BurnJob::kErrorDevice + 3);
  // The message file's text for a medium error.
  EXPECT_EQ(place.Shown()[1016].text, "The disc has a fault or cannot be written at this place. Try another disc.");
  EXPECT_EQ(place.dialog->IsCancelRequested(), false);
  EXPECT_EQ(place.Shown()[1015].flags, "e");
}

// Schließen once during a burn: the next progress registers the cancel and
// the burn fails with 10101, nothing fixated.
TEST(BurnerDlgBurnTest, CancelDuringABurnFailsItWithNothingFixated) {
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
TEST(BurnerDlgBurnTest, SecondCancelEndsTheDialogAfterTheJob) {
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
TEST(BurnerDlgBurnTest, RefusalsShowTheirBoxes) {
  struct Case {
    const char* why;
    std::string folder;
    std::string fileName;
    std::string boxText;
  };
  const Case cases[] = {
      {"empty folder name", "", "a.mp3", "Es ist kein Verzeichnisname angegeben!!! "},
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

// A folder of that name in the disc's last session is refused.
TEST(BurnerDlgBurnTest, FolderOnTheDiscIsRefused) {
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
