/*
 * Finds the answer to a file dialog and keeps a record of how it ended. One process-wide state
 * behind a mutex holds the presenter, the script, the queue of pushed answers and the records.
 * Callbacks are copied out under that lock and called after it is released, so they can use the
 * functions at the end themselves. An answer keeps its paths as they were given; the overwrite
 * question and the records complete them with CompletePath, as WriteChoice does for the program.
 */
#include "FileDialogAnswerers.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

#include "twlwin/messagebox.h"
#include "twlwin/presenter.h"
#include "twlwin/testing_desktop.h"

namespace twl::commdlg {

namespace {

struct Pushed {
  std::vector<std::string> paths;  // none: cancel
  DWORD filterIndex = 0;
};

// The question and the paths are stored as finished text, since the dialog's own strings are gone
// by the time a test reads the record.
struct Record {
  TWL_FILE_DIALOG_RECORD record{};
  std::string question;
  std::string paths;
};

struct Answerers {
  std::mutex lock;
  TWLFILEDIALOGANSWERER presenter = nullptr;
  void* presenterContext = nullptr;
  // Taken from the front, one for each dialog, so answers are pushed in the order the dialogs will
  // come.
  std::deque<Pushed> pushed;
  TWLFILEDIALOGANSWERER script = nullptr;
  void* scriptContext = nullptr;
  std::vector<Record> records;
};

Answerers& TheAnswerers() {
  static auto* answerers = new Answerers;  // never destroyed: a dialog may be asked during exit
  return *answerers;
}

// Any failure of stat counts as absent, a link to a missing target included; a directory counts as
// existing.
bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// A user who chose an existing file to save over is asked first; No
// cancels, as nobody is there to choose another name.
bool MayReplace(const FileDialogQuestion& question, const TWLFILEANSWER& answer) {
  if (!question.save || !(question.flags & OFN_OVERWRITEPROMPT) || answer.paths.size() != 1) return true;
  // The check needs the name the program will get: "list" with the default extension "txt" is
  // looked up as "list.txt".
  const std::string path = CompletePath(question, answer.paths[0]);
  if (!Exists(path)) return true;
  const std::string text = path + " already exists.\nDo you want to replace it?";
  const char* caption = question.title.empty() ? "Save As" : question.title.c_str();
  return MessageBoxA(question.owner, text.c_str(), caption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

int ScriptedChoice(const FileDialogQuestion& question, TWLFILEANSWER& answer) {
  Answerers& a = TheAnswerers();
  TWLFILEDIALOGANSWERER script = nullptr;
  void* context = nullptr;
  {
    std::lock_guard guard(a.lock);
    if (!a.pushed.empty()) {
      Pushed next = std::move(a.pushed.front());
      a.pushed.pop_front();
      answer.paths = std::move(next.paths);
      answer.filterIndex = next.filterIndex;
      // A pushed answer is used up even when it means cancel, and the script is not asked for that
      // dialog.
      return answer.paths.empty() ? 0 : 1;
    }
    script = a.script;
    context = a.scriptContext;
  }
  if (!script) return 0;
  const TWLFILEDIALOG view = question.View();
  const int result = script(&view, &answer, context);
  // A choice without paths would make WriteChoice fail with an error, so it is turned into a
  // cancel.
  return result == 1 && answer.paths.empty() ? 0 : result;
}

// The paths as the program got them.
std::string JoinLines(const FileDialogQuestion& question, const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += CompletePath(question, path) + "\n";
  return text;
}

void CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
  // A size of 0 has to leave here, as size - 1 would wrap round to a huge count. Otherwise the
  // text is cut to fit: size 4 turns "abcdef" into "abc" and its end.
  if (!buffer || size == 0) return;
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

int AskForChoice(const FileDialogQuestion& question, TWLFILEANSWER& answer) {
  TWLFILEDIALOGANSWERER presenter = nullptr;
  void* context = nullptr;
  {
    Answerers& a = TheAnswerers();
    std::lock_guard guard(a.lock);
    presenter = a.presenter;
    context = a.presenterContext;
  }
  // While a presenter is set, pushed answers are not used up and the script is not called.
  if (presenter) {
    const TWLFILEDIALOG view = question.View();
    const int result = presenter(&view, &answer, context);
    return result == 1 && answer.paths.empty() ? 0 : result;
  }
  const int result = ScriptedChoice(question, answer);
  // After a refusal the answer still holds its paths; callers must go by the result.
  if (result == 1 && !MayReplace(question, answer)) return 0;
  return result;
}

// The filter index comes separately because the answer's own may be 0 or out of range. The texts
// are built before the lock is taken.
void RecordDialog(const FileDialogQuestion& question, const TWLFILEANSWER& answer, DWORD filterIndex, bool chosen,
                  DWORD error) {
  Record record;
  record.record = TWL_FILE_DIALOG_RECORD{question.owner, question.flags, filterIndex, chosen ? TRUE : FALSE, error};
  record.question = DescribeQuestion(question.View());
  if (chosen) record.paths = JoinLines(question, answer.paths);
  Answerers& a = TheAnswerers();
  std::lock_guard guard(a.lock);
  a.records.push_back(std::move(record));
}

}  // namespace twl::commdlg

using namespace twl::commdlg;

TWLAPI void TwlFileAnswerAddPath(TWLFILEANSWER* answer, LPCSTR path) {
  if (answer && path) answer->paths.emplace_back(path);
}

TWLAPI void TwlFileAnswerSetFilter(TWLFILEANSWER* answer, DWORD filterIndex) {
  if (answer) answer->filterIndex = filterIndex;
}

// Callback and context change under one lock, so no dialog pairs a new callback with an old
// context. Null removes the presenter.
TWLAPI void TwlSetFileDialogPresenter(TWLFILEDIALOGANSWERER presenter, void* context) {
  Answerers& a = TheAnswerers();
  std::lock_guard guard(a.lock);
  a.presenter = presenter;
  a.presenterContext = presenter ? context : nullptr;
}

// Null entries are skipped; a null array, or one without usable entries, pushes a cancel.
TWLAPI void TwlTestPushFileDialogAnswer(const LPCSTR* paths, int count, DWORD filterIndex) {
  Pushed pushed;
  for (int i = 0; paths && i < count; ++i)
    if (paths[i]) pushed.paths.emplace_back(paths[i]);
  pushed.filterIndex = filterIndex;
  Answerers& a = TheAnswerers();
  std::lock_guard guard(a.lock);
  a.pushed.push_back(std::move(pushed));
}

TWLAPI void TwlTestSetFileDialogScript(TWLFILEDIALOGANSWERER script, void* context) {
  Answerers& a = TheAnswerers();
  std::lock_guard guard(a.lock);
  a.script = script;
  a.scriptContext = script ? context : nullptr;
}

TWLAPI int TwlTestFileDialogCount() {
  Answerers& a = TheAnswerers();
  std::lock_guard guard(a.lock);
  return static_cast<int>(a.records.size());
}

// Index 0 is the oldest record since the last reset. A bad index leaves the outputs untouched, and
// each output may be null.
TWLAPI BOOL TwlTestGetFileDialog(int index, TWL_FILE_DIALOG_RECORD* record, LPSTR question, DWORD questionSize,
                                 LPSTR paths, DWORD pathsSize) {
  Answerers& a = TheAnswerers();
  std::lock_guard guard(a.lock);
  if (index < 0 || static_cast<size_t>(index) >= a.records.size()) return FALSE;
  const Record& found = a.records[static_cast<size_t>(index)];
  if (record) *record = found.record;
  CopyOut(found.question, question, questionSize);
  CopyOut(found.paths, paths, pathsSize);
  return TRUE;
}

// The presenter stays set; only the scripted side and the records are cleared.
TWLAPI void TwlTestResetFileDialogs() {
  Answerers& a = TheAnswerers();
  std::lock_guard guard(a.lock);
  a.pushed.clear();
  a.script = nullptr;
  a.scriptContext = nullptr;
  a.records.clear();
}
