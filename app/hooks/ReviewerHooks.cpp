/*
 * Feeds scripted mouse, keyboard, drop, menu and file-dialog input to the running program and
 * writes out the menus and dialogs it asks for. A detached reader thread hands input lines to Run,
 * which either injects events through the layer at once or queues an answer in the shared
 * HookState. The menu and file-dialog callbacks take those answers from the front of the queues.
 * Neither callback waits for a line, so an answer has to be queued before the input that opens its
 * menu or dialog.
 */
#include "app/hooks/ReviewerHooks.h"

#include <twlwin/presenter.h>
#include <twlwin/testing_desktop.h>
#include <twlwin/testing_gdi.h>
#include <twlwin/testing_user.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/hooks/SnapshotTexts.h"
#include "app/keys/Hotkey.h"
#include "platform/reviewer/DialogSnapshots.h"
#include "platform/reviewer/InputLine.h"
#include "platform/reviewer/InputReader.h"
#include "platform/reviewer/WholeFile.h"

namespace {

// The tray pictures a snapshot names: at rest, hovered, menu open.
constexpr WORD kTrayPictures[] = {135, 136, 137};

// The lock covers the two answer queues, which the reader thread fills and the callbacks empty;
// the two atomics are used without it.
struct HookState {
  std::mutex lock;
  std::deque<UINT> menuAnswers;
  std::deque<std::vector<std::string>> fileAnswers;  // an empty one cancels
  std::atomic<SnapshotRequest> snapshot{nullptr};
  std::atomic<int> menusTracked{0};
};

HookState& Hooks() {
  static auto* state = new HookState;  // never destroyed: the reader thread outlives main
  return *state;
}

// A menu is counted even when no folder is set or the write fails, so the file numbers follow the
// order of the menus tracked. A failed write costs the snapshot, not the answer.
int AnswerMenu(HMENU menu, UINT /*flags*/, int /*x*/, int /*y*/, void* /*context*/) {
  const int number = ++Hooks().menusTracked;
  const std::string folder = GetSnapshotFolder();
  if (!folder.empty() && !WriteWholeFile(folder + "/menu-" + std::to_string(number) + ".txt", DescribeMenuItems(menu)))
    std::fprintf(stderr, "twl: cannot write the menu snapshot in %s\n", folder.c_str());
  return static_cast<int>(TakeMenuAnswer());
}

// No value means that nothing was waiting, while an empty list is a queued cancel. The latter
// leaves the queue, so it cancels one dialog and the next dialog gets the next answer.
std::optional<std::vector<std::string>> TakeFileAnswer() {
  std::lock_guard guard(Hooks().lock);
  if (Hooks().fileAnswers.empty()) return std::nullopt;
  std::vector<std::string> answer = std::move(Hooks().fileAnswers.front());
  Hooks().fileAnswers.pop_front();
  return answer;
}

int AnswerFileDialog(const TWLFILEDIALOG* dialog, TWLFILEANSWER* answer, void* /*context*/) {
  const std::string folder = GetSnapshotFolder();
  if (!folder.empty()) {
    // The first call only measures the text; the extra character makes room for the terminating
    // null, and the second call's result trims the string to size.
    std::string text(TwlDescribeFileDialog(dialog, nullptr, 0) + 1, '\0');
    text.resize(TwlDescribeFileDialog(dialog, text.data(), static_cast<DWORD>(text.size())));
    if (!WriteDialogSnapshot(folder, text))
      std::fprintf(stderr, "twl: cannot write the dialog snapshot in %s\n", folder.c_str());
  }
  const auto paths = TakeFileAnswer();
  if (!paths || paths->empty()) return 0;
  for (const std::string& path : *paths) TwlFileAnswerAddPath(answer, path.c_str());
  return 1;
}

// Callers press this list forwards and release it in reverse, so Ctrl+Shift goes down as Ctrl,
// Shift and comes up as Shift, Ctrl. Other bits, such as the hold bit, add no key here.
std::vector<UINT> ModifierKeys(DWORD modifiers) {
  std::vector<UINT> held;
  if (modifiers & CHotkey::kCtrl) held.push_back(VK_CONTROL);
  if (modifiers & CHotkey::kAlt) held.push_back(VK_MENU);
  if (modifiers & CHotkey::kShift) held.push_back(VK_SHIFT);
  return held;
}

// The modifier keys go down before the clicks and up after them.
void Click(int button, int x, int y, DWORD modifiers, int clicks) {
  const std::vector<UINT> held = ModifierKeys(modifiers);
  for (UINT modifier : held) TwlInputKey(modifier, TRUE);
  TwlInputMouseMove(x, y);
  for (int click = 0; click < clicks; ++click) {
    TwlInputMouseButton(button, TRUE, x, y);
    TwlInputMouseButton(button, FALSE, x, y);
  }
  for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier) TwlInputKey(*modifier, FALSE);
}

// The button goes down at the start, the pointer moves in steps of at most
// 8 pixels, as a hand moves it, and the button comes up at the end.
// Paced as a hand moves: the key and button states a drag reads as it goes
// must still be down when its loop takes the moves, not already released by
// input queued all at once.
void Drag(const InputLine& input) {
  constexpr int kStep = 8;
  const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
  const std::vector<UINT> held = ModifierKeys(input.modifiers);
  for (UINT modifier : held) TwlInputKey(modifier, TRUE);
  TwlInputMouseMove(input.x, input.y);
  TwlInputMouseButton(VK_LBUTTON, TRUE, input.x, input.y);
  pause();
  const int dx = input.toX - input.x;
  const int dy = input.toY - input.y;
  // Rounds each axis up to whole steps and takes the larger count. For dx = 20 and dy = -3 the
  // axes need 3 and 1, so 3 moves follow, at x offsets 6, 13 and 20. The minimum of 1 still gives
  // a drag without distance one move.
  const int steps = std::max({1, (std::abs(dx) + kStep - 1) / kStep, (std::abs(dy) + kStep - 1) / kStep});
  for (int step = 1; step <= steps; ++step) {
    // Each point is worked out from the start, so rounding does not add up and the last step lands
    // exactly on the end point.
    TwlInputMouseMove(input.x + dx * step / steps, input.y + dy * step / steps);
    pause();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  TwlInputMouseButton(VK_LBUTTON, FALSE, input.toX, input.toY);
  pause();
  for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier) TwlInputKey(*modifier, FALSE);
}

void Drop(const InputLine& input) {
  std::vector<const char*> paths;
  for (const std::string& path : input.paths) paths.push_back(path.c_str());
  if (!TwlTestDropFiles(input.x, input.y, paths.data(), static_cast<int>(paths.size())))
    std::fprintf(stderr, "twl: no window takes the dropped files\n");
}

// As a keyboard gives it: the modifiers go down first and up last, and a
// held key repeats its key-down before it is released.
void PressKey(UINT key, DWORD modifiers) {
  const std::vector<UINT> held = ModifierKeys(modifiers);
  bool taken = true;
  // The call stands before && so that it runs even after an earlier failure; the other way round,
  // one refused key would skip the rest, including the key-ups that release the modifiers.
  for (UINT modifier : held) taken = TwlInputKey(modifier, TRUE) && taken;
  taken = TwlInputKey(key, TRUE) && taken;
  if (modifiers & CHotkey::kHold) taken = TwlInputKey(key, TRUE) && taken;
  taken = TwlInputKey(key, FALSE) && taken;
  for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
    taken = TwlInputKey(*modifier, FALSE) && taken;
  if (!taken) std::fprintf(stderr, "twl: no window takes the key input\n");
}

// The key (and Shift) that types the character on the layout the model
// knows; false for a character no key types.
bool KeyForCharacter(char c, UINT& key, DWORD& modifiers) {
  // The low byte is the virtual key and bit 0x100 is Shift: where 'A' gives 0x141, the key is 0x41
  // with Shift held. A result of -1 leaves both outputs untouched.
  const SHORT scan = VkKeyScanA(c);
  if (scan == -1) return false;
  key = static_cast<UINT>(scan & 0xFF);
  modifiers = (scan & 0x100) ? CHotkey::kShift : 0;
  return true;
}

void Type(const std::string& text) {
  for (char c : text) {
    UINT key = 0;
    DWORD modifiers = 0;
    if (!KeyForCharacter(c, key, modifiers)) {
      std::fprintf(stderr, "twl: no key types '%c'\n", c);
      continue;
    }
    PressKey(key, modifiers);
  }
}

// The program's taskbar button belongs to its shown top-level window that
// asks for one; none while the program is away in the tray.
HWND TaskbarWindow() {
  // The first call asks for the count, the second fills the buffer. Windows can come or go in
  // between, so the size is capped at the buffer when the number grew and cut when it shrank.
  std::vector<HWND> windows(static_cast<size_t>(TwlTestListWindows(nullptr, 0)));
  windows.resize(static_cast<size_t>(
      std::min(TwlTestListWindows(windows.data(), static_cast<int>(windows.size())), static_cast<int>(windows.size()))));
  for (HWND window : windows) {
    const LONG_PTR style = GetWindowLongA(window, GWL_STYLE);
    if (!(style & WS_CHILD) && (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_APPWINDOW) && IsWindowVisible(window))
      return window;
  }
  return nullptr;
}

void Run(const InputLine& input) {
  switch (input.kind) {
    case InputLine::Kind::kClick: Click(VK_LBUTTON, input.x, input.y, input.modifiers, 1); break;
    case InputLine::Kind::kRightClick: Click(VK_RBUTTON, input.x, input.y, input.modifiers, 1); break;
    case InputLine::Kind::kDoubleClick: Click(VK_LBUTTON, input.x, input.y, input.modifiers, 2); break;
    case InputLine::Kind::kType: Type(input.text); break;
    case InputLine::Kind::kDrag: Drag(input); break;
    case InputLine::Kind::kDrop: Drop(input); break;
    case InputLine::Kind::kDropUrl:
      if (!TwlTestDropUrl(input.x, input.y, input.text.c_str())) std::fprintf(stderr, "twl: no window takes the URL\n");
      break;
    case InputLine::Kind::kMove:
      if (!TwlInputMouseMove(input.x, input.y)) std::fprintf(stderr, "twl: no window takes the pointer\n");
      break;
    // The value is only stored here; AnswerMenu takes it when a menu is tracked, so several lines
    // may queue up beforehand.
    case InputLine::Kind::kMenu: {
      std::lock_guard guard(Hooks().lock);
      Hooks().menuAnswers.push_back(input.value);
      break;
    }
    case InputLine::Kind::kFile: {
      std::lock_guard guard(Hooks().lock);
      Hooks().fileAnswers.push_back(input.paths);
      break;
    }
    case InputLine::Kind::kBoxes: TwlTestShowDrawnBoxes(input.value ? TRUE : FALSE); break;
    case InputLine::Kind::kTray:
      if (!TwlTestPostNotifyIconMessage(0, input.value)) std::fprintf(stderr, "twl: no tray icon for the input\n");
      break;
    case InputLine::Kind::kKey: PressKey(input.value, input.modifiers); break;
    case InputLine::Kind::kActivate:
      if (!TwlInputActivate(TaskbarWindow())) std::fprintf(stderr, "twl: no taskbar button to activate\n");
      break;
    case InputLine::Kind::kDeactivate:
      if (!TwlInputDeactivate()) std::fprintf(stderr, "twl: no window is active\n");
      break;
    case InputLine::Kind::kSnap:
      // Loaded once into a local, so the pointer tested is the one called even if another thread
      // replaces it meanwhile.
      if (SnapshotRequest request = Hooks().snapshot.load())
        request();
      else
        std::fprintf(stderr, "twl: no snapshot taker for the input\n");
      break;
  }
}

// The input's modifier bits are the hotkeys' own.
static_assert(kInputCtrl == CHotkey::kCtrl && kInputAlt == CHotkey::kAlt && kInputShift == CHotkey::kShift &&
              kInputHold == CHotkey::kHold);

bool ReadHotkeyText(const char* text, UINT& key, DWORD& modifiers) {
  CHotkey hotkey;
  if (!hotkey.Parse(text)) return false;
  key = hotkey.GetKey();
  modifiers = hotkey.GetModifiers();
  return true;
}

}  // namespace

void InstallHotkeyReader() { SetKeyTextReader(ReadHotkeyText); }

// The hotkey reader is installed in every case; the menu and dialog scripts and the thread need
// one of the variables, and an empty value counts as unset.
void StartReviewerHooks() {
  InstallHotkeyReader();
  const char* input = std::getenv("TWL_INPUT");
  const bool hasInput = input && *input;
  if (!hasInput && GetSnapshotFolder().empty()) return;
  TwlTestSetMenuScript(AnswerMenu, nullptr);
  TwlTestSetFileDialogScript(AnswerFileDialog, nullptr);
  // Starts last, so that the first input line already finds both scripts in place. Nothing joins
  // the thread, hence detach, and it gets its own copy of the path.
  if (hasInput) std::thread(ReadInputLines, std::string(input), std::string("twl"), &Run).detach();
}

void SetSnapshotRequest(SnapshotRequest request) { Hooks().snapshot.store(request); }

std::string GetSnapshotFolder() {
  const char* folder = std::getenv("TWL_SNAPSHOT_DIR");
  return folder ? folder : "";
}

bool WriteSnapshotTexts(CWindow* mainWindow, HINSTANCE program, int number) {
  const std::string folder = GetSnapshotFolder();
  if (folder.empty()) return false;
  std::string suffix = "-";
  suffix += std::to_string(number);
  suffix += ".txt";
  bool written = true;
  // A null main window skips the controls file without counting as a failure.
  if (mainWindow) written = WriteWholeFile(folder + "/controls" + suffix, DescribeControls(*mainWindow));
  const std::string tray = DescribeTrayIcons(program, kTrayPictures, static_cast<int>(std::size(kTrayPictures)));
  // The write stands before the check of the earlier result, so a failed controls file does not
  // suppress the tray file but still makes the result false.
  return WriteWholeFile(folder + "/tray" + suffix, tray) && written;
}

// Reading and removing share one lock, so two callers cannot get the same answer. A queued 0
// dismisses one menu just as an empty queue does.
UINT TakeMenuAnswer() {
  std::lock_guard guard(Hooks().lock);
  if (Hooks().menuAnswers.empty()) return 0;
  const UINT answer = Hooks().menuAnswers.front();
  Hooks().menuAnswers.pop_front();
  return answer;
}
