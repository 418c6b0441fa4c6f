// twltool filebrowser: the player's file browser with the built-in skin,
// the shell and playlist providers, the file filters and a folder's
// plug-ins, driven step by step as a user would.
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "UserInterfaceCommand.h"
#include "ControlStage.h"
#include "PlugInSystemsStart.h"
#include "StdoutLogFront.h"
#include "app/ui/UserInterface.h"
#include "driver/Command.h"
#include "driver/Numbers.h"
#include "foundation/appcore/ProgramIcons.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/CriticalSection.h"
#include "foundation/runtime/Error.h"
#include "app/core/System.h"
#include "display/controls/DDControl.h"
#include "playback/folders/PlayListFolderContentEnumerationSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListEntry.h"
#include "playback/playlist/PlayListEntryHolder.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "twlwin/testing_desktop.h"
#include "twlwin/testing_gdi.h"
#include "twlwin/testing_user.h"
#include "windows/filebrowser/FileBrowserWindow.h"

namespace {

// The limit of one WaitForListings call, not of a whole step: FindByOpening waits anew for each
// folder it opens, so a go: step can take longer.
constexpr auto kWaitLimit = std::chrono::seconds(20);

HTREEITEM TreeNext(HWND tree, UINT code, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

LPARAM TreeData(HWND tree, HTREEITEM item) {
  TVITEMA data{};
  data.mask = TVIF_PARAM | TVIF_HANDLE;
  data.hItem = item;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
  return data.lParam;
}

std::string TreeText(HWND tree, HTREEITEM item) {
  // Room for 1023 characters and the ending zero. It starts empty, so a read that fails gives an
  // empty string.
  char text[1024] = "";
  TVITEMA data{};
  data.mask = TVIF_TEXT | TVIF_HANDLE;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
  return text;
}

void Pump() { TwlTestPumpMessages(); }

// Lets real time pass with the window's messages (its ticks) running.
void RunFor(std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  // The test comes last, so messages are pumped even for a span of 0 ms.
  do {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
  Pump();
}

// Runs the window's tick at every step instead of waiting for its timer,
// until the item's listing ended; for null, until no listing of the
// window's runs and the playlist's folder entries are filled by `folders`
// (polled as the main window polls them, only faster).
bool WaitForListings(CFileBrowserWindow& window, HTREEITEM item, CPlayListFolderContentEnumerationSystem& folders) {
  const auto end = std::chrono::steady_clock::now() + kWaitLimit;
  for (;;) {
    Pump();
    window.OnTick();
    if (!item) folders.Poll();
    // With an item, its own listing alone decides, and the playlist's folders are neither polled
    // nor asked. With null, the window's listings and the folder entries must both be idle in the
    // same round.
    const bool pending = item ? window.IsPending(item) : window.HasPendingEnumerations() || folders.IsBusy();
    if (!pending) {
      if (!item) folders.Poll();  // what the last listings queued
      Pump();
      return true;
    }
    // Tested only after the pending check, so a listing that ends in the last round still counts
    // as finished. On false nothing is cancelled; the listings are left as they are.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// An item's data is either a small marker value or the address of its FolderInfoRecord; only
// values above kLoadingData are taken for an address. Null means the item has no record to follow,
// so callers must test for it. The text belongs to the record and is not a copy.
const char* UrlOf(HWND tree, HTREEITEM item) {
  const LPARAM data = TreeData(tree, item);
  return data > CFileBrowserWindow::kLoadingData ? reinterpret_cast<const FolderInfoRecord*>(data)->key : nullptr;
}

// Folder URLs are named with or without their final "/".
bool IsSameFolder(const std::string& folder, const std::string& url) { return url == folder || url == folder + "/"; }

bool IsPrefixFolder(const std::string& folder, const std::string& url) {
  if (folder.empty()) return false;
  const std::string stem = folder.back() == '/' ? folder : folder + "/";
  return url.size() > stem.size() && url.compare(0, stem.size(), stem) == 0;
}

std::string SchemeOf(const std::string& url) {
  const size_t end = url.find("://");
  return end == std::string::npos ? std::string() : url.substr(0, end);
}

// Opens `item` as a click on its button would, then looks for the URL
// below it: first through a child whose folder URL begins the target, then
// through the virtual folders (such as the computer, which holds the
// drives), depth first.
HTREEITEM FindByOpening(CFileBrowserWindow& window, CPlayListFolderContentEnumerationSystem& folders, HTREEITEM item,
                        const std::string& url, int depth) {
  const HWND tree = window.GetTree();
  const char* own = UrlOf(tree, item);
  if (!own) return nullptr;
  if (IsSameFolder(own, url)) return item;
  // Ends the descent when folders keep leading to further folders. The match above is tested
  // first, so a target at depth 65 is still found, but nothing below it is opened.
  if (depth > 64) return nullptr;
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
  // The result is not needed: after a timeout the children listed so far are still searched.
  // Folders opened on a wrong branch are not closed again, so a later tree step prints what was
  // listed below them too.
  WaitForListings(window, item, folders);
  // Two groups, so that each prefixed child is tried before the first virtual one, whatever their
  // order in the tree.
  std::vector<HTREEITEM> prefixed, virtuals;
  for (HTREEITEM child = TreeNext(tree, TVGN_CHILD, item); child; child = TreeNext(tree, TVGN_NEXT, child)) {
    const char* childUrl = UrlOf(tree, child);
    if (!childUrl) continue;
    if (IsSameFolder(childUrl, url) || IsPrefixFolder(childUrl, url))
      prefixed.push_back(child);
    else if (SchemeOf(childUrl) == "virtual" && SchemeOf(url) != "virtual")
      virtuals.push_back(child);
  }
  for (const auto& group : {prefixed, virtuals})
    for (HTREEITEM child : group)
      if (HTREEITEM found = FindByOpening(window, folders, child, url, depth + 1)) return found;
  return nullptr;
}

void PrintTree(HWND tree, HTREEITEM first, int depth) {
  // Siblings are walked by the loop and children by the recursion, so a parent is printed before
  // its children, and a null first child ends the descent. Nothing is opened here: the items the
  // tree already holds are printed, collapsed branches included.
  for (HTREEITEM item = first; item; item = TreeNext(tree, TVGN_NEXT, item)) {
    std::printf("tree %d %s\n", depth, TreeText(tree, item).c_str());
    PrintTree(tree, TreeNext(tree, TVGN_CHILD, item), depth + 1);
  }
}

void PrintFilters(HWND combo) {
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT index = 0; index < count; ++index) {
    char text[512] = "";
    // The length is asked first because CB_GETLBTEXT takes no buffer size and would write past the
    // end. The longest text that fits is 511 characters with its ending zero; a longer one is not
    // fetched and prints as empty.
    if (SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) < static_cast<LRESULT>(sizeof text))
      SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    std::printf("filter %ld %s\n", static_cast<long>(index), text);
  }
  // CB_GETCURSEL gives -1 when no entry is chosen.
  std::printf("selected %ld\n", static_cast<long>(SendMessageA(combo, CB_GETCURSEL, 0, 0)));
}

void PrintCached(CFolderInfoDataBase& folders, const std::string& url) {
  // Held until the function returns, because the record found is read right up to the last print.
  CriticalSectionLock lock(folders.GetLock());
  const FolderInfoRecord* folder = folders.Find(url.c_str());
  if (!folder && url.size() > 1 && url.back() == '/') folder = folders.Find(url.substr(0, url.size() - 1).c_str());
  if (!folder) {
    std::printf("cached none\n");
    return;
  }
  std::printf("cached %u %zu %zu %zu\n", static_cast<unsigned>(folder->cacheFlags), folder->cachedFiles.size(),
              folder->cachedFolders.size(), folder->cachedItems.size());
}

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The answers for the menus shown, in order; with none left a menu is
// dismissed. Each menu is printed as shown, "menu " before each line.
struct MenuAnswers {
  // Filled at the back by menu: steps and taken from the front by AnswerMenu. An id of 0, from
  // menu:none, dismisses a menu as an empty queue does, but uses up its turn.
  std::deque<UINT> ids;
};

int AnswerMenu(HMENU menu, UINT, int, int, void* context) {
  // The first call has no buffer and gives only the length; the second fills one that is a
  // character larger, for the ending zero that the loop below stops at.
  const DWORD length = TwlTestDescribeMenu(menu, nullptr, 0);
  std::vector<char> text(length + 1);
  TwlTestDescribeMenu(menu, text.data(), static_cast<DWORD>(text.size()));
  std::string line;
  for (const char* at = text.data(); *at; ++at) {
    if (*at != '\n') {
      line += *at;
      continue;
    }
    std::printf("menu %s\n", line.c_str());
    line.clear();
  }
  // The loop prints a line when it meets its newline, so a last line without one is still waiting
  // here.
  if (!line.empty()) std::printf("menu %s\n", line.c_str());
  auto& answers = static_cast<MenuAnswers*>(context)->ids;
  if (answers.empty()) return 0;
  const UINT id = answers.front();
  answers.pop_front();
  return static_cast<int>(id);
}

bool ParseRow(const std::string& text, int& row) {
  uint64_t value = 0;
  // The limit is the largest int, so the cast below cannot give a negative row. On failure the
  // caller's row is left as it was.
  if (!tool::ParseUnsigned(text, value, 0x7FFFFFFF)) return false;
  row = static_cast<int>(value);
  return true;
}

int RowCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

void SetRowState(HWND list, int row, UINT state, UINT mask) {
  LVITEMA item{};
  item.state = state;
  item.stateMask = mask;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// The rows selected one after the other, as Ctrl+clicks on an empty
// selection: each becomes selected and takes the focus.
bool SelectRows(HWND list, const std::string& rows) {
  std::vector<int> chosen;
  size_t start = 0;
  for (;;) {
    const size_t comma = rows.find(',', start);
    int row = 0;
    // Each row is parsed and checked against the list before the first is selected, so "1,99" on a
    // short list fails with the selection unchanged. For "2,5" the first round reads "2" and sets
    // start to 2, and the second finds no comma and reads "5" to the end.
    if (!ParseRow(rows.substr(start, comma == std::string::npos ? std::string::npos : comma - start), row) ||
        row >= RowCount(list)) {
      std::fprintf(stderr, "filebrowser: no row '%s'\n", rows.c_str());
      return false;
    }
    chosen.push_back(row);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // For the list view, row -1 means every row, so this clears the old selection in one message.
  SetRowState(list, -1, 0, LVIS_SELECTED);
  // The focus moves along and ends on the last row named. A row named twice simply stays selected.
  for (int row : chosen) SetRowState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  Pump();
  return true;
}

// The centre of a row on the screen.
POINT RowCentre(HWND list, int row) {
  // LVM_GETITEMRECT reads from rect.left which part of the row is wanted before it overwrites the
  // rectangle with the answer, so LVIR_BOUNDS has to stand there.
  RECT rect{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
  POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  // The list view answers in its own client coordinates, while the mouse input needs screen ones.
  ClientToScreen(list, &centre);
  return centre;
}

// A click on the surface-drawn button where it shows on the screen.
bool ClickButton(CFileBrowserWindow& window, int id) {
  CDDControl* button = window.GetControls().FindById(id);
  if (!button) {
    std::fprintf(stderr, "filebrowser: no button %d\n", id);
    return false;
  }
  const RECT& rect = button->GetRect();
  // The button has no window of its own, so the point is worked out in the browser window's client
  // area: edges 10 and 30 give 20, which is then moved to the screen.
  POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  ClientToScreen(window.GetWindowHandle(), &centre);
  if (!TwlTestClick(centre.x, centre.y)) {
    std::fprintf(stderr, "filebrowser: the click on button %d reached no window\n", id);
    return false;
  }
  Pump();
  return true;
}

// Enter pressed and released where the focus is, as a keyboard gives it.
void PressEnterIn(CFileBrowserWindow& window, HWND control) {
  // The key goes to whatever holds the focus, so the window is brought forward and the control
  // focused before it is pressed.
  SetForegroundWindow(window.GetWindowHandle());
  SetFocus(control);
  TwlTestKeyPress(VK_RETURN);
  Pump();
}

void PrintPlayList(const CPlayListEntryHolder& list) {
  for (INT index = 0; index < list.GetCount(); ++index) {
    const CPlayListEntry* entry = list.GetEntry(index);
    std::printf("entry %d %s %s\n", static_cast<int>(index), entry->IsFolder() ? "folder" : "file", entry->GetURL());
  }
}

std::string PathText(HWND edit) {
  // Holds 4095 characters and the ending zero; GetWindowTextA cuts a longer path to fit.
  char text[4096] = "";
  GetWindowTextA(edit, text, sizeof text);
  return text;
}

// One step; false ends the run with 1.
bool RunStep(CFileBrowserWindow& window, CPlayerSystem& players, CPlayListFolderContentEnumerationSystem& folders,
             MenuAnswers& menus, const std::string& step) {
  const HWND tree = window.GetTree();
  const HWND list = window.GetList();
  if (StartsWith(step, "select:")) return SelectRows(list, step.substr(7));
  if (step == "path") {
    std::printf("path %s\n", PathText(window.GetPathEdit()).c_str());
    return true;
  }
  if (StartsWith(step, "settext:")) {
    const HWND edit = window.GetPathEdit();
    SetWindowTextA(edit, "");
    // Sent a character at a time, so the field receives typing and not a text set in one go. The
    // cast keeps bytes from 0x80 up positive: 0xE9 is sent as 233, not as a sign-extended value.
    for (const char c : step.substr(8)) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
    Pump();
    return true;
  }
  if (step == "add") return ClickButton(window, CFileBrowserWindow::kAddButton);
  if (step == "addplay") return ClickButton(window, CFileBrowserWindow::kAddAndPlayButton);
  if (StartsWith(step, "menu:")) {
    const std::string answer = step.substr(5);
    int id = 0;
    // "none" leaves the id at 0, which is queued like any other answer. The queue is read only
    // when a menu comes up, so a menu: step must stand before the step that shows the menu.
    if (answer != "none" && !ParseRow(answer, id)) return false;
    menus.ids.push_back(static_cast<UINT>(id));
    return true;
  }
  if (step == "enter") {
    PressEnterIn(window, window.GetPathEdit());
    return true;
  }
  if (StartsWith(step, "enterrow:") || StartsWith(step, "dblclick:")) {
    int row = 0;
    if (!ParseRow(step.substr(step.find(':') + 1), row) || row >= RowCount(list)) {
      std::fprintf(stderr, "filebrowser: no row in '%s'\n", step.c_str());
      return false;
    }
    // Two step names reach this point, and their first letter tells them apart. For enterrow: the
    // row gets the focus but is not selected, so the selection stays as earlier steps left it.
    if (step[0] == 'e') {
      SetRowState(list, row, LVIS_FOCUSED, LVIS_FOCUSED);
      PressEnterIn(window, list);
      return true;
    }
    const POINT centre = RowCentre(list, row);
    // Both presses land on the same point with no pause or message pumping between them, so that
    // they count as one double click.
    for (int click = 0; click < 2; ++click) {
      TwlTestMouseButton(VK_LBUTTON, TRUE, centre.x, centre.y);
      TwlTestMouseButton(VK_LBUTTON, FALSE, centre.x, centre.y);
    }
    Pump();
    return true;
  }
  if (step == "playlist") {
    PrintPlayList(players.GetPlayList());
    return true;
  }
  if (StartsWith(step, "go:")) {
    const std::string url = step.substr(3);
    const HTREEITEM root = TreeNext(tree, TVGN_ROOT, nullptr);
    // The search starts at the tree's first root item and covers only what lies below it.
    const HTREEITEM found = root ? FindByOpening(window, folders, root, url, 0) : nullptr;
    if (!found) {
      std::printf("not in tree %s\n", url.c_str());
      return false;
    }
    // Moves the selection through the tree control itself, as a click on the item would. The step
    // does not wait for listings; put a wait step after it when a later step needs complete rows.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(found));
    Pump();
    return true;
  }
  if (step == "wait") {
    // Running into the limit is reported but is no failure: the next step runs, and the exit code
    // is not affected.
    if (!WaitForListings(window, nullptr, folders)) std::printf("still listing\n");
    return true;
  }
  if (step == "list") {
    for (const std::string& line : window.DescribeRows()) std::printf("%s\n", line.c_str());
    return true;
  }
  if (step == "tree") {
    PrintTree(tree, TreeNext(tree, TVGN_ROOT, nullptr), 0);
    return true;
  }
  if (StartsWith(step, "cached:")) {
    PrintCached(players.GetFolderRecords(), step.substr(7));
    return true;
  }
  if (step == "refresh") {
    window.RefreshCurrentFolder();
    Pump();
    return true;
  }
  if (StartsWith(step, "filter:")) {
    uint64_t index = 0;
    if (!tool::ParseUnsigned(step.substr(7), index, 0x7FFFFFFF)) return false;
    SendMessageA(window.GetFilterCombo(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL does not send CBN_SELCHANGE, so the notice that a user's choice would cause is
    // sent by hand; without it the window would not be told of the new choice.
    SendMessageA(window.GetWindowHandle(), WM_COMMAND, MAKEWPARAM(CFileBrowserWindow::kFilterComboId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(window.GetFilterCombo()));
    Pump();
    return true;
  }
  if (step == "filters") {
    PrintFilters(window.GetFilterCombo());
    return true;
  }
  if (step == "info") {
    std::printf("info %s\n", window.GetInfoText().c_str());
    return true;
  }
  if (StartsWith(step, "sleep:")) {
    uint64_t milliseconds = 0;
    // At most 600000 ms, which is ten minutes.
    if (!tool::ParseUnsigned(step.substr(6), milliseconds, 600000)) return false;
    RunFor(std::chrono::milliseconds(milliseconds));
    return true;
  }
  if (StartsWith(step, "png:")) {
    // Painted and pumped before the picture is taken, so that it shows the state the earlier steps
    // left.
    window.Paint(nullptr);
    Pump();
    if (TwlTestSaveWindowPng(window.GetWindowHandle(), step.substr(4).c_str())) return true;
    std::fprintf(stderr, "filebrowser: cannot write '%s'\n", step.substr(4).c_str());
    return false;
  }
  std::fprintf(stderr, "filebrowser: unknown step '%s'\n", step.c_str());
  return false;
}

int RunFileBrowser(const std::string& plugIns, const std::vector<std::string>& steps) {
  twltool::StdoutLogFront front(stderr);
  // The program's user interface shows the window, owned by the tool's
  // hidden window.
  twltool::PlugInSystemsStart start;
  CUserInterface& ui = start.UserInterface();
  tool::ControlStage stage(ui);
  std::string problem;
  if (!stage.Start(problem)) return tool::Fail("filebrowser: " + problem);
  // The player system as the player starts it, with no last playlist; its
  // folder entries fill through the command's folder listings, which list
  // through the program's enumeration system and go before it.
  CFileFilterSystem filters;
  start.Start(plugIns, [](CPlayerSystem& players) {
    players.SetLastPlayListFolder("");
    players.SetLoadLastPlayList(false);
  });
  CPlayListFolderContentEnumerationSystem folders(filters, start.Enumeration(), &start.Players());
  folders.Init();
  // The player system is given the address of a local here. The second Connect, near the end,
  // leaves folderEnumeration out, so the pointer is dropped before folders is destroyed.
  start.Players().Connect({.viewer = &start.ControlWindows(), .folderEnumeration = &folders});
  {
    // The name is set before the window is created, and the block gives up the lock before the
    // systems below are started.
    CFolderInfoDataBase& records = start.Infos().folders;
    CriticalSectionLock lock(records.GetLock());
    SetFileObjectString(records.Get("virtual://desktop")->displayText,
                        LocalText("CSystem.DesktopName", "Desktop").c_str());
  }
  InitIconManager(start.System().GetIconManager(), GetModuleHandleA(nullptr));
  start.Enumeration().Init(&start.GetManager(), &start.Infos(), start.Environment(),
                                start.Players().FileSystem());
  filters.Init(&start.GetManager());
  MenuAnswers menus;
  // The script keeps the address of menus, so it is cleared further down while menus still exists.
  TwlTestSetMenuScript(&AnswerMenu, &menus);
  int status = 0;
  {
    // The window holds references to the players, the filters and the enumeration system. Its own
    // block makes sure it is destroyed before those are shut down.
    CFileBrowserWindow window{ui.WindowHost(), ui.WindowParts().help, start.Players(), start.System().GetIconManager(),
                              filters,         start.Enumeration()};
    window.Create(nullptr);
    window.Show(true);
    Pump();
    for (const std::string& step : steps) {
      const bool ran = RunStep(window, start.Players(), folders, menus, step);
      std::fflush(stdout);
      if (!ran) {
        status = 1;
        // Leaves the loop instead of returning, so that a failed step still goes through the whole
        // shutdown below.
        break;
      }
    }
    window.PrepareExit();
    window.Destroy();
  }
  TwlTestSetMenuScript(nullptr, nullptr);
  // Shutdown runs against the order of setup: the players stop while their helpers still exist,
  // then folders exits, and only then the filters and the enumeration system it was built on.
  start.Players().Stop(true);
  folders.Exit();
  start.Players().Connect({.viewer = &start.ControlWindows()});  // the folder listings go first
  filters.Exit();
  start.Enumeration().Exit();
  return status;
}

}  // namespace

TOOL_WITH_UI(RunFileBrowserCommand, "filebrowser",
             "[--plugins DIR] STEP...  bring up the file browser (the built-in skin; the shell, playlist and DIR's "
             "file-object providers and file filters) beside the player system with an empty playlist (DIR's "
             "players play what it plays), show it with its first selection done and run the steps, "
             "each step's output written before the next starts: go:URL selects the folder of URL in the tree, "
             "opening its ancestors from the root (\"not in tree URL\" and exit 1 when the tree does not reach it); "
             "wait runs the window's ticks and polls the playlist's folder listings until none is pending (at most "
             "20 s); select:I[,J...] makes the file list's rows I, J (0-based, in list order) its selection as "
             "Ctrl+clicks on an empty selection would; path prints \"path TEXT\", the path field's text; "
             "settext:TEXT types TEXT into the emptied path field; add and addplay click Add and Add + Play; "
             "menu:ID or menu:none answers the next menu shown (with none waiting a menu is dismissed), each "
             "menu printed as shown, \"menu \" before each of its lines (\"ID TEXT\", \"-\" for a separator); enter "
             "presses Enter in the path field; enterrow:I presses Enter on row I; dblclick:I double-clicks row I; "
             "playlist prints \"entry N file|folder URL\" per top-level entry of the playlist (N from 0); list prints the file list, "
             "a line per row: up, loading, item TEXT, folder TEXT, file TEXT; tree prints \"tree DEPTH TEXT\" per "
             "tree item in order; cached:URL prints \"cached FLAGS FILES FOLDERS ITEMS\" of the folder's record "
             "(\"cached none\" without one); refresh clicks Refresh; filter:I chooses filter entry I; filters "
             "prints \"filter I TEXT\" per entry and \"selected I\"; info prints \"info TEXT\"; sleep:MS lets MS "
             "of real time pass with the window's messages running; png:FILE writes the window's picture. The log "
             "(the player system's \"playing\" lines among it) goes to stderr") {
  std::string plugIns;
  std::vector<std::string> steps;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--plugins") {
      if (i + 1 == args.size()) return tool::Fail("--plugins takes a folder");
      plugIns = args[++i];
      continue;
    }
    // Whatever is not --plugins becomes a step without being checked, so a misspelt step is found
    // only when its turn comes, after the ones before it have run. The option may stand anywhere
    // among the steps, and the last one given counts.
    steps.push_back(args[i]);
  }
  try {
    return RunFileBrowser(plugIns, steps);
  } catch (CError* error) {
    const std::string text = std::string(error->GetCaption().c_str()) + ": " + error->GetText().c_str();
    DisposeError(error);
    return tool::Fail("filebrowser: " + text);
  }
}
