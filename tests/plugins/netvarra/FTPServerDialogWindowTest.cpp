// The "Server properties" dialog of Netvarra.dll in process, on the display
// with the built-in skin: opened from "Add Server" and "Edit server data",
// typed into, its drawn check box and buttons clicked at screen points,
// its message boxes answered by the test's host table, and what "OK"
// leaves in ftplogins.dat.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NetvarraHost.h"
#include "app/ui/UserInterface.h"
#include "pluginhost/hostapi/HostApi.h"
#include "plugins/netvarra/ftp/FTPLoginDataBase.h"
#include "plugins/netvarra/ftp/FTPLoginFile.h"
#include "skins/skin/Skin.h"
#include "support/OwnedUserInterface.h"
#include "support/TestPaths.h"
#include "twlwin/testing_display.h"
#include "twlwin/testing_user.h"

namespace {

// Opens the plug-in's dialog in this process and works it with typed characters and mouse clicks.
// The fixture copies the host's function table, swaps in the four functions below, which write
// into g_DialogHost, and hands the copy to the plug-in in Load. A test that needs saved servers
// calls Store before Load, opens the dialog, and then checks the recorded boxes and refreshes and
// the file on disk.
struct DialogHostRecord {
  std::string folder;  // the plug-ins folder, ends in "/"
  std::vector<std::string> boxes;  // caption "|" text "|" style
  std::vector<int> answers;        // given in order, then "yes"
  std::vector<std::string> refreshed;
  std::vector<std::string> log;
};
// Global because the host table holds plain function pointers, which have no way to reach the
// fixture. SetUp replaces it for every test.
DialogHostRecord g_DialogHost;

// Only folder 1 is diverted to the test's temporary folder; other folders come from the real host.
// The pointer leads into the record's string, so the folder must not change while the plug-in is
// loaded.
const char* DialogGetFolder(DWORD which) {
  return which == 1 ? g_DialogHost.folder.c_str() : GetHostApiTable()->HOST_GetFolder(which);
}
// Answers at once instead of showing a box, which would wait for a user. Answers are used up from
// the front; once they are gone it returns 6, "yes".
int DialogMessageBox(HWND, const char* text, const char* caption, UINT style) {
  g_DialogHost.boxes.push_back(std::string(caption) + "|" + text + "|" + std::to_string(style));
  if (g_DialogHost.answers.empty()) return 6;
  const int answer = g_DialogHost.answers.front();
  g_DialogHost.answers.erase(g_DialogHost.answers.begin());
  return answer;
}
BOOL DialogRefreshFolder(const char* url, PLUGIN_HANDLE) {
  g_DialogHost.refreshed.push_back(url);
  return TRUE;
}
void DialogLogError(const char* text, DWORD category) {
  g_DialogHost.log.push_back(std::string(text) + " / " + std::to_string(category));
}

// Runs several rounds because handling one message can post another, and an opening dialog or a
// click may need more than one.
void PumpDialogMessages() {
  for (int round = 0; round < 5; ++round) TwlTestPumpMessages();
}

class FTPServerDialogWindow : public testing::Test {
 protected:
  // Installed for the dialog the plug-in makes.
  twltest::OwnedUserInterface ui_;

  // The order is fixed by what each step uses: the display is initialised before the skin is
  // loaded, and the drawing objects are created from the display's state and surfaces and that
  // skin.
  void SetUp() override {
    ASSERT_TRUE(TwlTestSetDisplayMode(1024, 768, 32));
    CUserInterface& ui = ui_.Get();
    CUserInterfaceDisplay& display = ui.Display();
    display.InitDisplay();
    ui.LoadDefaultSkin(skin_);
    ASSERT_TRUE(
        SUCCEEDED(display.GetDDSkin().Create(display.FindDisplayState(), display.FindDisplaySurfaces(), skin_)));
    g_DialogHost = DialogHostRecord();
    g_DialogHost.folder = twltest::MakeTempDir("serverdialog") + "/";
    // A copy of the real table, so entries not replaced below behave as in the program. It is a
    // member so that the address given away in Load stays valid until the plug-in has exited.
    table_ = *GetHostApiTable();
    table_.HOST_GetFolder = &DialogGetFolder;
    table_.HOST_MessageBox = &DialogMessageBox;
    table_.HOST_RefreshFolder = &DialogRefreshFolder;
    table_.HOST_LogError = &DialogLogError;
  }
  // Kept out of SetUp because the plug-in reads its saved servers when it starts, and Store has to
  // write them before that.
  void Load() {
    main_ = netvarratest::LoadNetvarra(&table_, &module_);
    ASSERT_NE(nullptr, main_);
    browsing_ = netvarratest::StartBrowsing(*main_);
    ASSERT_NE(nullptr, browsing_);
  }
  // Each pointer is tested because an assertion in Load can return halfway. Both exits come before
  // FreeLibrary, which unmaps the code they run, and the skin and display go last as the dialog
  // draws with them.
  void TearDown() override {
    if (browsing_) browsing_->head.OBJECT_Exit();
    if (main_) main_->PLUGIN_Exit();
    if (module_) FreeLibrary(module_);
    EXPECT_EQ(nullptr, FindWindowA(nullptr, "Server properties")) << "the dialog closes with the plug-in";
    ui_.Get().Display().GetDDSkin().Release();
    ui_.Get().Display().ExitDisplay();
  }

  // Saved servers as the plug-in finds them at its start.
  void Store(const std::vector<CFTPLogin>& logins) {
    CFTPLoginDataBase base;
    for (const CFTPLogin& login : logins) base.Add(login);
    ASSERT_TRUE(SaveFTPLogins(base, g_DialogHost.folder));
  }
  static CFTPLogin Login(const char* name, const char* host, const char* user, const char* password,
                         const char* alias = "") {
    CFTPLogin login;
    login.name = name;
    login.host = host;
    login.user = user;
    login.password = password;
    login.alias = alias;
    return login;
  }
  // Reads the file afresh and returns the logins in the order of this key list, not of the file. A
  // login under a key not listed here goes unseen, so a test with a new key has to add it or ask
  // the database itself.
  std::vector<CFTPLogin> Saved() {
    CFTPLoginDataBase base;
    std::string error;
    EXPECT_TRUE(LoadFTPLogins(base, g_DialogHost.folder, error)) << error;
    std::vector<CFTPLogin> logins;
    for (const char* key : {"ftp.example", "alt", "other.example", "new.example"}) {
      CFTPLogin login;
      if (base.Get(key, login)) logins.push_back(login);
    }
    return logins;
  }

  // The item is named by its id string, passed as item data; the array lives only as long as this
  // call. The pump afterwards lets the dialog appear.
  void AddServer() {
    const char id[] = "AddServer";
    browsing_->CONTROLITEM_Execute(reinterpret_cast<PLUGIN_ITEMDATA>(const_cast<char*>(id)),
                                                       CONTROLITEM_ACTIVATED, 0, nullptr);
    PumpDialogMessages();
  }
  // Searched anew by title on each call, so null tells a test that the dialog has closed.
  HWND Dialog() { return FindWindowA(nullptr, "Server properties"); }
  HWND Field(int id) { return GetDlgItem(Dialog(), id); }
  std::string FieldText(int id) {
    char text[256] = {};
    GetWindowTextA(Field(id), text, sizeof text);
    return text;
  }
  // Clears the field and sends one WM_CHAR per character, so the control takes the text as typing.
  // The cast keeps bytes above 127 from turning negative. Characters go straight to the control,
  // whichever window has the focus.
  void Type(int id, const std::string& text) {
    SetWindowTextA(Field(id), "");
    for (char c : text) SendMessageA(Field(id), WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  // The drawn controls the dialog's hit test finds, found from the bottom
  // row up: the buttons' row ("OK" left of "Cancel"), then the check box.
  std::vector<POINT> DrawnControlCentres() {
    // The scan sends one message per tested pixel, so its result is kept until the dialog's window
    // changes.
    if (Dialog() != scanned_) {
      scanned_ = Dialog();
      centres_ = ScanDrawnControls();
    }
    return centres_;
  }
  // Every other pixel is enough for controls of a font's height. The
  // dialog is looked up once: finding a window by its title reads every
  // top-level window of the desktop.
  std::vector<POINT> ScanDrawnControls() {
    const HWND dialog = Dialog();
    RECT client{};
    GetClientRect(dialog, &client);
    std::vector<POINT> centres;
    // The lowest line of the row being crossed, or -1 between rows. It makes a row count once,
    // however many lines of pixels it covers.
    int rowBottom = -1;
    // Goes upwards from the bottom edge and stops once both buttons and the check box are found,
    // which spares the rest of the window.
    for (int y = client.bottom - 1; y >= 0 && centres.size() < 3; y -= 2) {
      std::vector<std::pair<int, int>> runs;
      for (int x = 0; x < client.right; x += 2) {
        // The dialog answers this message with nonzero when the client point in its two parameters
        // lies on a drawn control.
        const bool hit = SendMessageA(dialog, 2025, x, y) != 0;
        // A hit two pixels right of the last one extends its run, and a gap starts a new one. Hits
        // at 10, 12, 14, 30 and 32 give the runs 10 to 14 and 30 to 32, whose middles are 12 and
        // 31.
        if (hit && (runs.empty() || runs.back().second != x - 2)) runs.push_back({x, x});
        else if (hit) runs.back().second = x;
      }
      if (runs.empty()) {
        // A line without hits ends the row, so the next hit further up starts a new one.
        rowBottom = -1;
        continue;
      }
      if (rowBottom < 0) {
        rowBottom = y;
        // The point is the middle of the run and two pixels above the lowest line found, which
        // keeps it off the control's edge.
        for (const auto& [left, right] : runs) centres.push_back(POINT{(left + right) / 2, y - 2});
      }
    }
    return centres;
  }
  void ClickAt(POINT point) {
    // The centres are client points while TwlTestClick expects screen points. The point was passed
    // by value, so the stored centre stays as it is.
    ClientToScreen(Dialog(), &point);
    TwlTestClick(point.x, point.y);
    PumpDialogMessages();
  }
  // Index 0 is "OK", 1 "Cancel" and 2 the check box, in the order of the scan. at() throws when
  // fewer were found, so a missing control cannot become a click at a random place.
  void ClickOk() { ClickAt(DrawnControlCentres().at(0)); }
  void ClickCancel() { ClickAt(DrawnControlCentres().at(1)); }
  void ClickAnonymous() { ClickAt(DrawnControlCentres().at(2)); }

  CSkin skin_;
  HWND scanned_ = nullptr;
  std::vector<POINT> centres_;
  HostApiTable table_{};
  HMODULE module_ = nullptr;
  const PlugInMainInterface* main_ = nullptr;
  const FileObjectEnumeratorProviderInterface* browsing_ = nullptr;
};

TEST_F(FTPServerDialogWindow, AddServerOpensTheSkinnedDialogWithItsFieldsAndDrawnControls) {
  Load();
  AddServer();
  ASSERT_NE(nullptr, Dialog()) << "\"Add Server\" opens the dialog";
  EXPECT_TRUE(IsWindowVisible(Dialog()));
  // The fields by their ids: 1 name, 3 host, 4 user, 5 password and 6 alias.
  for (int id : {1, 3, 4, 5, 6}) {
    char kind[32] = {};
    ASSERT_NE(nullptr, Field(id)) << id;
    GetClassNameA(Field(id), kind, sizeof kind);
    EXPECT_STREQ("EDIT", kind) << id;
    EXPECT_EQ("", FieldText(id));
  }
  EXPECT_TRUE(GetWindowLongA(Field(5), GWL_STYLE) & ES_PASSWORD) << "the password field hides its text";
  EXPECT_FALSE(GetWindowLongA(Field(4), GWL_STYLE) & ES_PASSWORD);
  EXPECT_EQ(Field(1), GetFocus()) << "the name field takes the keyboard";
  // A new server has no user, so it starts as an anonymous login.
  EXPECT_FALSE(IsWindowEnabled(Field(4)));
  EXPECT_FALSE(IsWindowEnabled(Field(5)));
  EXPECT_EQ(3u, DrawnControlCentres().size()) << "check box, \"OK\" and \"Cancel\"";

  ClickCancel();
  EXPECT_EQ(nullptr, Dialog()) << "\"Cancel\" closes";
  // Leaving with empty fields must not raise the complaints that "OK" would.
  EXPECT_TRUE(g_DialogHost.boxes.empty());
}

TEST_F(FTPServerDialogWindow, OkTellsTheFirstWrongEntryAndFocusesItsField) {
  Load();
  AddServer();
  ASSERT_NE(nullptr, Dialog());
  // A new server starts as anonymous with the user field disabled; the missing user can only be
  // reported once that is off.
  ClickAnonymous();
  ASSERT_TRUE(IsWindowEnabled(Field(4))) << "unchecking gives user and password back";
  struct Case {
    const char *name, *host, *user, *alias, *box;
    int focus;
  };
  // Each row is wrong in one entry and right in the others, so the box belongs to that check
  // alone. The last number is the id of the field that must get the focus.
  const Case cases[] = {
      {"", "ftp.example", "anna", "", "Invalid name|Please enter a name.|48", 1},
      {"Mine", "", "anna", "", "Invalid host name|Please enter a host name.|48", 3},
      {"Mine", "ftp.example/pub", "anna", "", "Invalid host name|A host name must not contain slashes ('/').|48", 3},
      {"Mine", "ftp.example", "anna", "a/b", "Invalid alias|An alias must not contain slashes ('/').|48", 6},
      {"Mine", "ftp.example", "", "", "User name|Please enter a user name or activate 'anonymous login'|48", 4},
  };
  for (const Case& c : cases) {
    // Leaves only the box of the coming click to compare. The dialog stays open between rows, so
    // every field but the password is typed again.
    g_DialogHost.boxes.clear();
    Type(1, c.name);
    Type(3, c.host);
    Type(4, c.user);
    Type(6, c.alias);
    ClickOk();
    ASSERT_NE(nullptr, Dialog()) << c.box;
    EXPECT_EQ(std::vector<std::string>{c.box}, g_DialogHost.boxes);
    EXPECT_EQ(Field(c.focus), GetFocus()) << c.box;
  }
  // No row passed the checks, so nothing was stored that the server list would have to show.
  EXPECT_TRUE(g_DialogHost.refreshed.empty());
}

TEST_F(FTPServerDialogWindow, AnAnonymousServerIsStoredWithoutUserOrPassword) {
  Load();
  AddServer();
  ASSERT_NE(nullptr, Dialog());
  ClickAnonymous();  // off
  Type(1, "Files");
  Type(3, "new.example:2121");
  Type(4, "anna");
  Type(5, "secret");
  // Switching back on has to discard what was typed; otherwise the user and password would be
  // stored with a login shown as anonymous.
  ClickAnonymous();  // on again
  EXPECT_EQ("", FieldText(4)) << "anonymous empties the user";
  EXPECT_EQ("", FieldText(5)) << "and the password";
  EXPECT_FALSE(IsWindowEnabled(Field(4)));
  ClickOk();
  EXPECT_EQ(nullptr, Dialog());
  EXPECT_EQ(std::vector<std::string>{"virtual://ftpservers"}, g_DialogHost.refreshed);
  CFTPLoginDataBase base;
  std::string error;
  ASSERT_TRUE(LoadFTPLogins(base, g_DialogHost.folder, error)) << error;
  CFTPLogin stored;
  // The key is the host as typed, port included, so "new.example" alone would not find it.
  ASSERT_TRUE(base.Get("new.example:2121", stored));
  EXPECT_STREQ("Files", stored.name.c_str());
  EXPECT_STREQ("", stored.user.c_str());
  EXPECT_STREQ("", stored.password.c_str());
}

TEST_F(FTPServerDialogWindow, AServerWhoseKeyIsTakenIsStoredOnlyWhenTheUserSaysSo) {
  Store({Login("Old", "ftp.example", "otto", "pw1")});
  Load();
  AddServer();
  ASSERT_NE(nullptr, Dialog());
  ClickAnonymous();
  Type(1, "New");
  Type(3, "ftp.example");
  Type(4, "anna");
  Type(5, "plain-secret");
  // 7 is "No"; the box asks before anything is replaced.
  g_DialogHost.answers = {7};
  ClickOk();
  ASSERT_EQ(1u, g_DialogHost.boxes.size());
  // Searching backwards from position 0 can match only at the start, so this compares the
  // beginning of the box. What stands between it and the style is left open.
  EXPECT_EQ(0u, g_DialogHost.boxes[0].rfind("Server already exists|A server with the address 'ftp.example' already "
                                            "exists. It has the following properties:\n\nname: Old\nhost: "
                                            "ftp.example\nuser: otto\n\nDo you want to replace it?",
                                            0))
      << g_DialogHost.boxes[0];
  EXPECT_EQ("|68", g_DialogHost.boxes[0].substr(g_DialogHost.boxes[0].size() - 3));
  ASSERT_NE(nullptr, Dialog()) << "\"No\" keeps the dialog";

  g_DialogHost.answers = {6};
  // The same dialog still holds the typed entries, so a second click is enough once the answer is
  // "yes".
  ClickOk();
  EXPECT_EQ(nullptr, Dialog());
  const std::vector<CFTPLogin> saved = Saved();
  // One login and not two, as the new one took over the key "ftp.example".
  ASSERT_EQ(1u, saved.size());
  EXPECT_STREQ("New", saved[0].name.c_str());
  EXPECT_STREQ("anna", saved[0].user.c_str());
  EXPECT_STREQ("plain-secret", saved[0].password.c_str());
  // Reads the raw bytes, because Saved returns the password already unscrambled.
  std::ifstream file(g_DialogHost.folder + "ftplogins.dat", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(bytes.empty());
  EXPECT_EQ(std::string::npos, bytes.find("plain-secret")) << "the file never holds the password's plain bytes";
}

TEST_F(FTPServerDialogWindow, EditingMovesAServerToItsAliasAndAPasswordChangeKeepsItsKey) {
  Store({Login("Work", "ftp.example", "otto", "pw1"), Login("Other", "other.example", "eva", "pw2")});
  Load();
  // "Edit server data" of the context menu.
  const char keys[] = "ftp.example\0";
  // The item data is a list of keys ended by an empty string: the array holds the key, its zero
  // and the literal's own final zero.
  browsing_->FILEENUMPROVIDER_ExecuteCommand(
      reinterpret_cast<PLUGIN_ITEMDATA>(const_cast<char*>(keys)), 1, 0, nullptr);
  PumpDialogMessages();
  ASSERT_NE(nullptr, Dialog());
  EXPECT_EQ("Work", FieldText(1));
  EXPECT_EQ("ftp.example", FieldText(3));
  EXPECT_EQ("otto", FieldText(4));
  EXPECT_TRUE(IsWindowEnabled(Field(4))) << "a login with a user is not anonymous";
  // Only the password differs, so the key stays "ftp.example" and is the login's own. That must
  // not count as a server that already exists.
  Type(5, "pw-new");
  ClickOk();
  EXPECT_EQ(nullptr, Dialog());
  EXPECT_TRUE(g_DialogHost.boxes.empty()) << "the same key asks nothing";
  EXPECT_TRUE(g_DialogHost.refreshed.empty()) << "nothing the list shows changed";
  std::vector<CFTPLogin> saved = Saved();
  ASSERT_EQ(2u, saved.size());
  // Index 0 is the login under "ftp.example", the first key that Saved asks for.
  EXPECT_STREQ("pw-new", saved[0].password.c_str());

  browsing_->FILEENUMPROVIDER_ExecuteCommand(
      reinterpret_cast<PLUGIN_ITEMDATA>(const_cast<char*>(keys)), 1, 0, nullptr);
  PumpDialogMessages();
  ASSERT_NE(nullptr, Dialog());
  // An alias becomes the key, so the login has to move from "ftp.example" to "alt": stored under
  // the new key and removed from the old one.
  Type(6, "alt");
  ClickOk();
  EXPECT_EQ(nullptr, Dialog());
  EXPECT_EQ(std::vector<std::string>{"virtual://ftpservers"}, g_DialogHost.refreshed);
  // "alt" comes before "other.example" in Saved's key list, which puts the moved login first. A
  // copy left under "ftp.example" would make three.
  saved = Saved();
  ASSERT_EQ(2u, saved.size()) << "no entry is left under the host";
  EXPECT_STREQ("alt", saved[0].alias.c_str());
  EXPECT_STREQ("ftp.example", saved[0].host.c_str());
  EXPECT_STREQ("Other", saved[1].name.c_str());
}

}  // namespace
