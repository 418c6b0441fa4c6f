// The file dialogs nobody sees: a scripted answer comes back in the
// program's buffer as callers split it, unscripted dialogs are cancelled,
// a buffer too small or an answer the dialog could not give fails with its
// code, and every dialog is recorded with its question.
#include <gtest/gtest.h>
#include <twlwin/filedialogs.h>
#include <twlwin/testing_desktop.h>
#include <twlwin/testing_user.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/user/windows/Recorder.h"

namespace {

// The save dialog of a playlist: two filters, the second with two blanks.
const char kPlayListFilters[] = "PlayList files (*.p4u)\0*.p4u\0All files  (*.*)\0*.*\0";
// Pairs of name and pattern with a zero after each; the literal's own closing zero makes the
// double zero that ends the list. Filters count from 1, so the playlists are number 3.
const char kMediaFilters[] = "All files (*.*)\0*.*\0Audio files\0*.wav;*.mp3\0Playlist files\0*.p4u;*.m3u\0";

// The request points into the buffer beside it. A copied object would still point at the first
// one's buffer, so the tests build each in place.
struct DialogRequest {
  OPENFILENAMEA request{};
  std::vector<char> buffer;

  DialogRequest(DWORD size, const char* preset, const char* filters, DWORD flags) : buffer(size, '\0') {
    request.lStructSize = sizeof request;
    request.lpstrFilter = filters;
    request.nFilterIndex = 1;
    request.lpstrFile = buffer.data();
    // The same size the vector has, so a case can make the buffer too small by a single byte.
    request.nMaxFile = size;
    request.Flags = flags;
    if (preset) std::snprintf(buffer.data(), size, "%s", preset);
  }
  // The buffer up to its double zero, zeros written as '|'.
  std::string Result() const {
    std::string text;
    for (size_t i = 0; i < buffer.size(); ++i) {
      // A single zero parts two names and is written as a bar; two in a row, or one in the last
      // byte, end the text. "/a/b", zero, "one.mp3", zero, zero reads as "/a/b|one.mp3".
      if (buffer[i] == '\0' && (i + 1 == buffer.size() || buffer[i + 1] == '\0')) break;
      text += buffer[i] ? buffer[i] : '|';
    }
    return text;
  }
};

// Queues an answer for the next dialog. A filter index of 0 makes no choice, and the dialog keeps
// the one the program preselected.
void Push(std::vector<LPCSTR> paths, DWORD filterIndex = 0) {
  TwlTestPushFileDialogAnswer(paths.data(), static_cast<int>(paths.size()), filterIndex);
}

std::string RecordedQuestion(int index) {
  char question[2048] = "";
  TwlTestGetFileDialog(index, nullptr, question, sizeof question, nullptr, 0);
  return question;
}

// The questions asked and the answers waiting are the process's: each case
// starts with none, and its owner windows go with it.
class FileDialog : public usertest::RecordingCase {
 protected:
  void SetUp() override {
    RecordingCase::SetUp();
    TwlTestResetFileDialogs();
  }
  // In the reverse order of SetUp: the dialogs' script and answers go before the base class ends
  // the case.
  void TearDown() override {
    TwlTestResetFileDialogs();
    RecordingCase::TearDown();
  }
};

}  // namespace

TEST_F(FileDialog, AQuestionNobodyAnswersIsCancelledAndRecordedWhileItsOwnerWaitsDisabled) {
  usertest::RegisterRecordingClass("DialogOwner");
  HWND owner = usertest::MakeWindow("DialogOwner", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  // The dialog is owned by this child, while the top-level window around it is the one expected to
  // be disabled and recorded.
  HWND child = usertest::MakeWindow("DialogOwner", WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, owner, 3);

  DialogRequest save(2000, "Unnamed.p4u", kPlayListFilters, OFN_EXPLORER | OFN_ENABLESIZING);
  save.request.hwndOwner = child;
  save.request.lpstrTitle = "Save PlayList";
  save.request.lpstrDefExt = "p4u";
  // Gives the focus a known place, so the check below can show that the dialog hands it back.
  SetFocus(child);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(GetSaveFileNameA(&save.request));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cancelled"), std::string::npos);
  // A cancelled dialog also returns FALSE; only the code 0 tells it from one that failed.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetFocus(), child) << "the keys go where they went before";
  ASSERT_EQ(TwlTestFileDialogCount(), 1);
  // Each filter is a line of its own with a tab between name and pattern, and a field without a
  // value keeps its line with the key alone.
  EXPECT_EQ(RecordedQuestion(0),
            "kind save\ntitle Save PlayList\nfilter PlayList files (*.p4u)\t*.p4u\nfilter All files  (*.*)\t*.*\n"
            "file Unnamed.p4u\nfolder\ndefext p4u\n");
  TWL_FILE_DIALOG_RECORD record{};
  ASSERT_TRUE(TwlTestGetFileDialog(0, &record, nullptr, 0, nullptr, 0));
  EXPECT_EQ(record.owner, owner) << "the owner's top-level window";
  EXPECT_EQ(record.flags, static_cast<DWORD>(OFN_EXPLORER | OFN_ENABLESIZING));
  EXPECT_FALSE(record.chosen);

  // A script sees the question with the owner disabled, and its answer is
  // the program's.
  struct Seen {
    HWND owner = nullptr;
    bool ownerEnabled = true;
    std::string title;
    DWORD filterIndex = 0;
  } seen;
  // The script is a plain function pointer, so the lambda captures nothing and gets at its results
  // through the context pointer. What it sees is stored and checked after the dialog has returned.
  TwlTestSetFileDialogScript(
      [](const TWLFILEDIALOG* dialog, TWLFILEANSWER* answer, void* context) {
        auto* s = static_cast<Seen*>(context);
        s->owner = dialog->owner;
        // Asked while the dialog is up. Afterwards the owner is enabled again, so the test could
        // no longer see that it had been disabled.
        s->ownerEnabled = IsWindowEnabled(dialog->owner) != FALSE;
        s->title = dialog->title;
        s->filterIndex = dialog->filterIndex;
        TwlFileAnswerAddPath(answer, "/music/list.m3u");
        TwlFileAnswerSetFilter(answer, 3);
        return 1;
      },
      &seen);
  DialogRequest open(10000, nullptr, kMediaFilters, OFN_EXPLORER | OFN_ALLOWMULTISELECT);
  open.request.hwndOwner = owner;
  open.request.lpstrTitle = "QuickPlay";
  // Goes in as 2, which the script sees, and comes back as the 3 it chose.
  open.request.nFilterIndex = 2;
  ASSERT_TRUE(GetOpenFileNameA(&open.request));
  EXPECT_EQ(seen.owner, owner);
  EXPECT_FALSE(seen.ownerEnabled);
  EXPECT_EQ(seen.title, "QuickPlay");
  EXPECT_EQ(seen.filterIndex, 2u);
  EXPECT_EQ(open.Result(), "/music/list.m3u");
  EXPECT_EQ(open.request.nFilterIndex, 3u);
  EXPECT_TRUE(IsWindowEnabled(owner));
  char paths[256] = "";
  // Index 1, since the cancelled save dialog stays on record as 0.
  ASSERT_TRUE(TwlTestGetFileDialog(1, &record, nullptr, 0, paths, sizeof paths));
  EXPECT_TRUE(record.chosen);
  EXPECT_EQ(record.filterIndex, 3u);
  EXPECT_STREQ(paths, "/music/list.m3u\n");
}

TEST_F(FileDialog, TheChoiceComesBackAsCallersSplitIt) {
  struct Case {
    const char* name;
    bool save;
    DWORD flags;
    std::vector<LPCSTR> paths;
    DWORD filterChosen;
    const char* folder;
    std::string result;  // zeros as '|'
    // Offsets into the buffer counted from 0. In "/a/b/song.wav" the name starts at 5 and the
    // extension, after its dot, at 10. An extension offset of 0 means there is none, and several
    // files give 0 too. With the root folder, "/" and its zero take two bytes, so the first name
    // is at 2.
    WORD fileOffset;
    WORD fileExtension;
    DWORD filterIndex;
  };
  const Case cases[] = {
      {"one file opened", false, OFN_EXPLORER, {"/a/b/song.wav"}, 0, nullptr, "/a/b/song.wav", 5, 10, 2},
      {"one file of a multiple choice ends with a double zero", false, OFN_EXPLORER | OFN_ALLOWMULTISELECT,
       {"/a/b/song.wav"}, 0, nullptr, "/a/b/song.wav", 5, 10, 2},
      {"several files give the folder and the names", false, OFN_EXPLORER | OFN_ALLOWMULTISELECT,
       {"/a/b/one.mp3", "/a/b/two.wav", "/a/b/x"}, 3, nullptr, "/a/b|one.mp3|two.wav|x", 5, 0, 3},
      {"files in the root folder", false, OFN_EXPLORER | OFN_ALLOWMULTISELECT, {"/one.mp3", "/two.wav"}, 0, nullptr,
       "/|one.mp3|two.wav", 2, 0, 2},
      {"a relative name is taken from the dialog's folder", false, OFN_EXPLORER, {"Sub/list.p4u"}, 0, "/srv/lists",
       "/srv/lists/Sub/list.p4u", 15, 20, 2},
      {"a name without extension gets the default when saved", true, OFN_EXPLORER, {"/out/mix"}, 0, nullptr,
       "/out/mix.p4u", 5, 9, 2},
      {"a saved name with an extension keeps it", true, OFN_EXPLORER, {"/out/mix.m3u"}, 1, nullptr, "/out/mix.m3u", 5,
       9, 1},
      {"an opened name gets no default extension", false, OFN_EXPLORER, {"/out/mix"}, 0, nullptr, "/out/mix", 5, 0, 2},
      {"a filter the dialog has not got keeps the preselected one", false, OFN_EXPLORER, {"/a.wav"}, 9, nullptr,
       "/a.wav", 1, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops answers and records of the row before, so that each dialog meets only its own.
    TwlTestResetFileDialogs();
    DialogRequest dialog(300, nullptr, kMediaFilters, c.flags);
    // Preselected in every row: a chosen filter of 0, or 9 where only three exist, must come back
    // as 2.
    dialog.request.nFilterIndex = 2;
    dialog.request.lpstrInitialDir = c.folder;
    // Offered in every row as well, so the rows show that only a saved name without an extension
    // takes it.
    dialog.request.lpstrDefExt = "p4u";
    Push(c.paths, c.filterChosen);
    const BOOL chosen = c.save ? GetSaveFileNameA(&dialog.request) : GetOpenFileNameA(&dialog.request);
    ASSERT_TRUE(chosen) << CommDlgExtendedError();
    EXPECT_EQ(dialog.Result(), c.result);
    EXPECT_EQ(dialog.request.nFileOffset, c.fileOffset);
    EXPECT_EQ(dialog.request.nFileExtension, c.fileExtension);
    EXPECT_EQ(dialog.request.nFilterIndex, c.filterIndex);
  }
}

TEST_F(FileDialog, AnAnswerTheDialogCannotHandBackFailsWithItsCode) {
  struct Case {
    const char* name;
    bool save;
    DWORD flags;
    DWORD size;
    std::vector<LPCSTR> paths;
    DWORD error;
  };
  // "/a/song.wav" has 11 characters. A single file needs 12 bytes with its zero and is given 11; a
  // multiple choice needs 13 with its second zero and is given 12. The other rows have room enough
  // and fail for the answer itself.
  const Case cases[] = {
      {"a buffer one byte short", false, OFN_EXPLORER, 11, {"/a/song.wav"}, FNERR_BUFFERTOOSMALL},
      {"a multiple choice needs its second zero", false, OFN_EXPLORER | OFN_ALLOWMULTISELECT, 12, {"/a/song.wav"},
       FNERR_BUFFERTOOSMALL},
      {"several files where one is asked for", false, OFN_EXPLORER, 300, {"/a/x.wav", "/a/y.wav"},
       FNERR_INVALIDFILENAME},
      {"several files to save", true, OFN_EXPLORER | OFN_ALLOWMULTISELECT, 300, {"/a/x.wav", "/a/y.wav"},
       FNERR_INVALIDFILENAME},
      {"files of two folders", false, OFN_EXPLORER | OFN_ALLOWMULTISELECT, 300, {"/a/x.wav", "/b/y.wav"},
       FNERR_INVALIDFILENAME},
      {"a folder instead of a file", false, OFN_EXPLORER, 300, {"/a/"}, FNERR_INVALIDFILENAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The preset text shows whether a failing dialog has touched the buffer.
    DialogRequest dialog(c.size, "keep", kMediaFilters, c.flags);
    Push(c.paths);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.save ? GetSaveFileNameA(&dialog.request) : GetOpenFileNameA(&dialog.request));
    // Ends the capture and drops the text; only the code matters here.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(CommDlgExtendedError(), c.error);
    if (c.error == FNERR_BUFFERTOOSMALL) {
      // Low byte first, so a needed size of 12 stands as 12 and 0. The casts keep a byte above 127
      // from being extended as a negative number.
      const DWORD needed = static_cast<unsigned char>(dialog.buffer[0]) | static_cast<unsigned char>(dialog.buffer[1]) << 8;
      EXPECT_EQ(needed, c.size + 1) << "the size needed, in the first two bytes";
    } else {
      EXPECT_EQ(dialog.Result(), "keep") << "the buffer is left as it was";
    }
  }

  DialogRequest wrongSize(100, nullptr, kMediaFilters, OFN_EXPLORER);
  // A structure size that cannot be right is refused with a code of its own; no answer is queued,
  // as none should be needed.
  wrongSize.request.lStructSize = 8;
  EXPECT_FALSE(GetOpenFileNameA(&wrongSize.request));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  DialogRequest noBuffer(100, nullptr, kMediaFilters, OFN_EXPLORER);
  noBuffer.request.lpstrFile = nullptr;
  EXPECT_FALSE(GetOpenFileNameA(&noBuffer.request));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
  // A script returning -1 stands for a dialog that could not be shown, which has to differ from a
  // cancelled one and its code 0.
  TwlTestSetFileDialogScript([](const TWLFILEDIALOG*, TWLFILEANSWER*, void*) { return -1; }, nullptr);
  DialogRequest unshown(100, nullptr, kMediaFilters, OFN_EXPLORER);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(GetOpenFileNameA(&unshown.request));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE);
}

TEST_F(FileDialog, SavingOverAnExistingFileAsksFirstOnlyWhenTheProgramWantsIt) {
  const std::string folder = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  const std::string existing = folder + "/old.p4u";
  // The temporary stream closes at the end of the statement, so the file exists before the first
  // dialog asks for it.
  std::ofstream(existing) << "x";
  struct Case {
    const char* name;
    DWORD flags;
    int boxAnswer;  // 0: none scripted
    bool chosen;
    int boxes;
  };
  const Case cases[] = {
      {"no prompt asked for", OFN_EXPLORER, 0, true, 0},
      {"the user agrees", OFN_EXPLORER | OFN_OVERWRITEPROMPT, IDYES, true, 1},
      {"nobody answers: the file is kept", OFN_EXPLORER | OFN_OVERWRITEPROMPT, 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the count as well as the waiting answers, since each row expects its own number of
    // boxes.
    TwlTestResetMessageBoxes();
    DialogRequest dialog(300, nullptr, kPlayListFilters, c.flags);
    dialog.request.lpstrInitialDir = folder.c_str();
    dialog.request.lpstrDefExt = "p4u";
    // Only folder, name and default extension together give the existing file: "old" becomes
    // old.p4u in the folder. The question must therefore be asked for the completed path.
    Push({"old"});
    // With 0 nothing is queued, so the box appears unanswered. It still counts as a box, and the
    // dialog must not hand back the file.
    if (c.boxAnswer) TwlTestPushMessageBoxAnswer(c.boxAnswer);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetSaveFileNameA(&dialog.request) != FALSE, c.chosen);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TwlTestMessageBoxCount(), c.boxes);
    if (c.chosen) {
      EXPECT_EQ(dialog.Result(), existing);
    }
  }
}

TEST_F(FileDialog, AFilterListEndsAtItsFirstIncompletePair) {
  // The second name is followed by an empty pattern, so the pair is incomplete and the list ends
  // with "Images" as its only filter.
  const char filters[] = "Images\0*.png\0Broken\0\0";
  DialogRequest dialog(100, nullptr, filters, OFN_EXPLORER);
  // Beyond the single filter in the list; the recorded question must come out the same.
  dialog.request.nFilterIndex = 7;
  testing::internal::CaptureStderr();
  // Nobody answers, so the dialog is cancelled and its result is of no interest: the question is
  // recorded all the same.
  GetOpenFileNameA(&dialog.request);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(RecordedQuestion(0), "kind open\ntitle\nfilter Images\t*.png\nfile\nfolder\ndefext\n");
}

TEST(MessageBeep, EveryBeepIsRecordedWithItsType) {
  EXPECT_TRUE(MessageBeep(MB_ICONASTERISK));
  EXPECT_TRUE(MessageBeep(0xFFFFFFFFu));
  ASSERT_EQ(TwlTestBeepCount(), 2);
  EXPECT_EQ(TwlTestGetBeep(0), static_cast<UINT>(MB_ICONASTERISK));
  EXPECT_EQ(TwlTestGetBeep(1), 0xFFFFFFFFu);
  // Past the last beep the answer is 0xFFFFFFFF, the same value as the type of the second one, so
  // only the count checked above can tell them apart.
  EXPECT_EQ(TwlTestGetBeep(2), 0xFFFFFFFFu);
}
