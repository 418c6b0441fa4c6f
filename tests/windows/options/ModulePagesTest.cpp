// The module pages: the stream page over the data system's providers, and
// the configurable-object pages (identifiers, filters, enumerator
// providers, and a page with a current object) over their systems' objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OptionsFixture.h"
#include "display/controls/DDTextControls.h"
#include "playback/data/DataSystem.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/filters/FileFilter.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "pluginhost/identifiers/FileIdentifier.h"
#include "pluginhost/identifiers/FileIdentifierSystem.h"
#include "pluginhost/streams/PlugInStreamProviderBase.h"
#include "support/StubConfigurableObject.h"
#include "windows/options/ConfigurableObjectOptionsPage.h"
#include "windows/options/ObjectListPages.h"
#include "windows/options/StreamProviderOptionsPage.h"

namespace optionstest {
namespace {

// What a module answers, and how often its dialogs were asked for.
struct ModuleScript {
  // Expected in the page's description field while the module's row is selected; its lines are
  // separated by "\r\n".
  std::string description;
  // With -1 the module has no image of its own and its row shows the page's default; 0 is already
  // a real image.
  int image = -1;
  // Decides whether the Configure button is enabled while this module is selected; informative
  // does the same for More Info.
  bool configurable = false;
  bool informative = false;
  // Raised by each Configure call, so a test can prove that the page called the module, or that it
  // did not.
  int configured = 0;
  int informed = 0;
};

// Puts the scripted answers on top of whichever module base is given, so the four kinds of module
// below share them and add only what their own base requires.
template <class Base>
class ScriptedModule : public twltest::StubConfigurableObject<Base> {
 public:
  ScriptedModule(std::string name, ModuleScript& script)
      : twltest::StubConfigurableObject<Base>(std::move(name)), m_Script(script) {}
  const char* GetDescription() override { return m_Script.description.c_str(); }
  int GetImageIndex() override { return m_Script.image; }
  bool HasConfigure() override { return m_Script.configurable; }
  // The count is raised before it is compared, so one expression both records the call and answers
  // true, from the first call on.
  bool Configure(HWND) override { return ++m_Script.configured > 0; }
  bool HasInfo() override { return m_Script.informative; }
  bool ShowInfo(HWND) override { return ++m_Script.informed > 0; }

 private:
  // A reference, not a copy: the object is handed to its system, and the test still reads the
  // counters from its own script.
  ModuleScript& m_Script;
};

// The pages use just the name, description, image and dialogs, so the stream side has fixed
// answers: it can open nothing and its Open gives null.
class ScriptedProvider : public ScriptedModule<CPlugInStreamProviderBase> {
 public:
  using ScriptedModule::ScriptedModule;
  bool CanOpen(const char*, DWORD, StreamOpenAnswer&) override { return false; }
  CStream* Open(const char*, DWORD) override { return nullptr; }
  void Exit() override {}
  void BeginSkinChange() override {}
  void EndSkinChange() override {}
  bool RestoreSurfaces() override { return true; }
  bool RegisterProxyTypes(CProxyDataBase&) override { return true; }
};

// Recognises no file; it exists to be listed, described and configured.
class ScriptedIdentifier : public ScriptedModule<CFileIdentifier> {
 public:
  using ScriptedModule::ScriptedModule;
  bool Identify(const char*) override { return false; }
  bool RestoreSurfaces() override { return true; }
  void BeginSkinChange() override {}
  void EndSkinChange() override {}
};

// Both filter calls report success without adding a description or writing to the DWORD array they
// are given.
class ScriptedFilter : public ScriptedModule<CFileFilter> {
 public:
  using ScriptedModule::ScriptedModule;
  bool EnumFilterDescs(CFileFilterDescEnum&) override { return true; }
  bool FilterFiles(int32_t, const FILEFILTER_DESCRIPTION*, int32_t, const char* const*, DWORD*) override {
    return true;
  }
  void BeginSkinChange() override {}
  void EndSkinChange() override {}
  bool RestoreSurfaces() override { return true; }
};

// Creates no enumerator and adds no menu items; the tests need it only as a row in its page's
// list.
class ScriptedEnumeratorProvider : public ScriptedModule<CFileObjectEnumeratorProvider> {
 public:
  using ScriptedModule::ScriptedModule;
  bool RegisterProxyTypes(CProxyDataBase&) override { return true; }
  CFileObjectEnumerator* CreateEnumerator(CFileObjectEnumerationContext&, const char*, const char*, DWORD,
                                          HWND) override {
    return nullptr;
  }
  bool AddMenuItems(CFileObjectMenu&, INT, const char* const*, INT, const char* const*) override { return true; }
  void BeginSkinChange() override {}
  void EndSkinChange() override {}
  bool RestoreSurfaces() override { return true; }
};

// The data field is the row's lParam, which on the configurable-object pages is the object's
// CConfigurableObject pointer.
struct ListRow {
  std::string text;
  int image;
  LPARAM data;
};

// Fetches text, image and lParam with one message. The buffer takes 127 characters, so a longer
// name would come back cut. As everything starts out zeroed, a row that does not exist looks like
// an empty one with image 0, so compare RowCount first.
ListRow RowOf(HWND list, int row) {
  char text[128] = "";
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = row;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  return {text, item.iImage, item.lParam};
}

int RowCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

// The mask limits the change to the selected bit, so a zero state clears the selection and leaves
// the row's other states alone. Callers pump messages afterwards, before they look at what the
// page made of it.
void SetRowSelected(HWND list, int row, bool selected) {
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED;
  state.state = selected ? LVIS_SELECTED : 0;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
}

std::string TextOf(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

struct BoxRecord {
  std::string text;
  std::string caption;
};

// Boxes are numbered from 0, so the latest is the count less one. At least one must have been
// shown, which the caller asserts first.
BoxRecord LastBox() {
  char text[256] = "", caption[256] = "";
  TwlTestGetMessageBox(TwlTestMessageBoxCount() - 1, text, sizeof text, caption, sizeof caption, nullptr, nullptr);
  return {text, caption};
}

class ModulePagesTest : public OptionsTest {
 protected:
  void TearDown() override {
    // The base goes first because list rows carry plain pointers to the objects; the systems those
    // objects were added to are shut down after it.
    OptionsTest::TearDown();
    data.Exit();
    identifiers.Exit();
    filters.Exit();
    enumeration.Exit();
  }
  void PressEnterInList(HWND list) {
    // A key press goes to the window with the focus, so the list must have it before Enter is
    // pressed.
    SetFocus(list);
    TwlTestKeyPress(VK_RETURN);
    Pump();
  }
};

TEST_F(ModulePagesTest, StreamPageListsProvidersAndDescribesTheSelectedOne) {
  // The two scripts complement each other: alpha has no image and only a Configure dialog, beta
  // has image 0 and only an information dialog.
  ModuleScript alpha{"Streams of the alpha kind", -1, true, false};
  ModuleScript beta{"Beta streams", 0, false, true};
  data.AddStreamProvider(new ScriptedProvider("alpha", alpha));
  data.AddStreamProvider(new ScriptedProvider("beta", beta));
  Open();
  Click(6);
  // The number given to Click is also the page's index in GetPage, and the cast must name the
  // class that stands at that index.
  auto* page = static_cast<CStreamProviderOptionsPage*>(options.GetPage(6));
  HWND list = page->GetModuleList().GetListHandle();
  HWND description = page->GetModuleList().GetDescriptionHandle();
  ASSERT_TRUE(IsWindowVisible(list));
  ASSERT_EQ(RowCount(list), 2);
  EXPECT_EQ(RowOf(list, 0).text, "alpha");
  // Were the default image 0, beta's own image 0 could not be told from it in the checks below.
  EXPECT_GT(page->GetDefaultImage(), 0);
  EXPECT_EQ(RowOf(list, 0).image, page->GetDefaultImage()) << "no image of its own: the page's";
  EXPECT_EQ(RowOf(list, 1).image, 0);
  // Control ids on a page count from its own base, so the same button constants serve every module
  // page.
  const int base = page->GetIdBase();
  EXPECT_TRUE(Button(base + CModuleOptionsPage::kConfigureId)->IsDisabled());
  EXPECT_TRUE(Button(base + CModuleOptionsPage::kMoreInfoId)->IsDisabled());

  // Enter with nothing selected: the short line in the box, the request
  // in its caption; nobody is configured.
  PressEnterInList(list);
  ASSERT_EQ(TwlTestMessageBoxCount(), 1);
  EXPECT_EQ(LastBox().text, "No stream provider selected");
  EXPECT_EQ(LastBox().caption,
            "Please select the stream provider you want to configure in from list at the top of the window.");
  EXPECT_EQ(alpha.configured + beta.configured, 0);

  SetRowSelected(list, 0, true);
  Pump();
  EXPECT_EQ(TextOf(description), "Streams of the alpha kind");
  EXPECT_FALSE(Button(base + CModuleOptionsPage::kConfigureId)->IsDisabled());
  EXPECT_TRUE(Button(base + CModuleOptionsPage::kMoreInfoId)->IsDisabled());
  // Enter in the list does what the Configure button does: the count goes to 1 here and to 2 with
  // the click below.
  PressEnterInList(list);
  EXPECT_EQ(alpha.configured, 1);
  Click(base + CModuleOptionsPage::kConfigureId);
  EXPECT_EQ(alpha.configured, 2);

  // The selection lost: no description, both buttons disabled.
  SetRowSelected(list, 0, false);
  Pump();
  EXPECT_EQ(TextOf(description), "");
  EXPECT_TRUE(Button(base + CModuleOptionsPage::kConfigureId)->IsDisabled());
  EXPECT_TRUE(Button(base + CModuleOptionsPage::kMoreInfoId)->IsDisabled());

  // Shown again, only providers loaded since are appended.
  ModuleScript gamma{"Gamma", -1};
  data.AddStreamProvider(new ScriptedProvider("gamma", gamma));
  // Going to another page and back is what shows this page again. The list handle taken earlier is
  // still used afterwards, so the rows must be added to the same control.
  Click(7);
  Click(6);
  ASSERT_EQ(RowCount(list), 3);
  EXPECT_EQ(RowOf(list, 2).text, "gamma");
  EXPECT_EQ(RowOf(list, 0).text, "alpha");
}

TEST_F(ModulePagesTest, TheDescriptionTakesTheArrowsButTypingChangesNothing) {
  ModuleScript alpha{"First line\r\nSecond line\r\nThird line\r\nFourth line\r\nFifth line", -1};
  data.AddStreamProvider(new ScriptedProvider("alpha", alpha));
  Open();
  Click(6);
  auto* page = static_cast<CStreamProviderOptionsPage*>(options.GetPage(6));
  HWND list = page->GetModuleList().GetListHandle();
  HWND description = page->GetModuleList().GetDescriptionHandle();
  SetRowSelected(list, 0, true);
  Pump();
  const std::string before = TextOf(description);
  // Fatal on a mismatch, since the later comparisons prove nothing unless the whole text was there
  // to begin with.
  ASSERT_EQ(before, alpha.description);
  SetFocus(description);
  // Letters, Delete and Backspace, and the characters that share their
  // codes with Page Up and the arrows ("!" and "(").
  for (UINT key : {UINT{'X'}, UINT{VK_DELETE}, UINT{VK_BACK}}) TwlTestKeyPress(key);
  // Sent as WM_CHAR, where "!" is 0x21 like VK_PRIOR, "%" is 0x25 like VK_LEFT and "(" is 0x28
  // like VK_DOWN. Code that lets the navigation keys through by number alone would let these be
  // typed.
  for (WPARAM typed : {WPARAM{'!'}, WPARAM{'('}, WPARAM{'%'}}) SendMessageA(description, WM_CHAR, typed, 1);
  Pump();
  EXPECT_EQ(TextOf(description), before);
  // The arrows reach the field: its caret moves.
  std::vector<LRESULT> carets{SendMessageA(description, EM_GETSEL, 0, 0)};
  for (UINT key : {UINT{VK_RIGHT}, UINT{VK_LEFT}}) {
    TwlTestKeyPress(key);
    Pump();
    // The returned value packs the start and end of the selection into its two words, so a single
    // comparison notices a move of either.
    carets.push_back(SendMessageA(description, EM_GETSEL, 0, 0));
  }
  EXPECT_EQ(TextOf(description), before);
  // One of the two moves is enough: at the start of the text Left can do nothing, at its end Right
  // can do nothing, but the other key still moves the caret.
  EXPECT_TRUE(carets[1] != carets[0] || carets[2] != carets[1]);
}

TEST_F(ModulePagesTest, ConfigurablePagesListTheirSystemsObjectsAndAskForASelection) {
  ModuleScript first{"Finds the first kind", -1, true, true};
  // The members left out keep their defaults, so this object has neither dialog.
  ModuleScript second{"Finds the second kind", 0};
  identifiers.AddIdentifier(new ScriptedIdentifier("first identifier", first));
  identifiers.AddIdentifier(new ScriptedIdentifier("second identifier", second));
  Open();
  Click(7);
  auto* page = static_cast<CFileIdentifierOptionsPage*>(options.GetPage(7));
  HWND list = page->GetModuleList().GetListHandle();
  ASSERT_EQ(RowCount(list), 2);
  EXPECT_EQ(RowOf(list, 0).text, "first identifier");
  EXPECT_EQ(RowOf(list, 0).image, page->GetDefaultImage());
  EXPECT_EQ(RowOf(list, 1).image, 0);

  // Configure and More Info with nothing selected: the page's object type
  // in the box, the short line as its caption; no object is called.
  const int base = page->GetIdBase();
  PressEnterInList(list);
  // Called directly because the More Info button is disabled while nothing is selected, so a click
  // could not reach this message.
  page->MoreInfo();
  ASSERT_EQ(TwlTestMessageBoxCount(), 2);
  char text[256] = "", caption[128] = "";
  TwlTestGetMessageBox(0, text, sizeof text, caption, sizeof caption, nullptr, nullptr);
  EXPECT_STREQ(caption, "No file identifier selected");
  EXPECT_STREQ(text, "Please select the file identifier you want to configure in from list at the top of the window.");
  TwlTestGetMessageBox(1, text, sizeof text, caption, sizeof caption, nullptr, nullptr);
  EXPECT_STREQ(caption, "No file identifier selected");
  EXPECT_STREQ(text,
               "Please select the file identifier you want to see more info about from list at the top of the window.");
  // The sum covers both dialogs of both objects, so a single wrong call would show.
  EXPECT_EQ(first.configured + first.informed + second.configured + second.informed, 0);

  SetRowSelected(list, 0, true);
  Pump();
  EXPECT_EQ(TextOf(page->GetModuleList().GetDescriptionHandle()), "Finds the first kind");
  Click(base + CModuleOptionsPage::kConfigureId);
  Click(base + CModuleOptionsPage::kMoreInfoId);
  EXPECT_EQ(first.configured, 1);
  EXPECT_EQ(first.informed, 1);
  // An object without dialogs keeps both buttons disabled.
  SetRowSelected(list, 1, true);
  Pump();
  EXPECT_TRUE(Button(base + CModuleOptionsPage::kConfigureId)->IsDisabled());
  EXPECT_TRUE(Button(base + CModuleOptionsPage::kMoreInfoId)->IsDisabled());
  // The row's lParam was stored as a CConfigurableObject pointer and is cast back to that very
  // type, which must then be the object the page reports as selected.
  EXPECT_EQ(page->GetSelectedObject(), reinterpret_cast<CConfigurableObject*>(RowOf(list, 1).data));
}

// Each list page shows the objects of the system the window was made with,
// in that system's order.
TEST_F(ModulePagesTest, EachListPageListsTheObjectsOfTheSystemItIsMadeWith) {
  // One script can serve all the objects, since only their names are compared.
  ModuleScript script{"", -1};
  identifiers.AddIdentifier(new ScriptedIdentifier("an identifier", script));
  filters.AddFilter(new ScriptedFilter("first filter", script));
  filters.AddFilter(new ScriptedFilter("second filter", script));
  enumeration.AddProvider(new ScriptedEnumeratorProvider("a provider", script));
  struct Case {
    int page;
    std::vector<std::string> rows;
  } cases[] = {
      {7, {"an identifier"}},
      {8, {"first filter", "second filter"}},
      {9, {"a provider"}},
  };
  Open();
  for (const Case& c : cases) {
    Click(c.page);
    // The cast is to the base that the three pages share, which is enough to reach their module
    // list.
    auto* page = static_cast<CConfigurableObjectOptionsPage*>(options.GetPage(c.page));
    HWND list = page->GetModuleList().GetListHandle();
    std::vector<std::string> rows;
    for (int row = 0; row < RowCount(list); ++row) rows.push_back(RowOf(list, row).text);
    EXPECT_EQ(rows, c.rows) << "page " << c.page;
  }
}

TEST_F(ModulePagesTest, SetObjectItemAppendsAtTheCountAndReplacesBelowIt) {
  ModuleScript script{"", -1};
  // These objects live on the stack and belong to no system; they reach the page only through
  // SetObjectItem.
  ScriptedIdentifier one("one", script), two("two", script), three("three", script);
  Open();
  Click(8);
  // The filter page accepts identifiers here because SetObjectItem deals in plain configurable
  // objects.
  auto* page = static_cast<CFileFilterOptionsPage*>(options.GetPage(8));
  HWND list = page->GetModuleList().GetListHandle();
  const int before = RowCount(list);
  page->SetObjectItem(&one, before);
  page->SetObjectItem(&two, before + 1);
  // This index is now below the count, so the row is replaced. With no rows at first, the calls
  // use 0, 1 and 0 again, leaving "three" and "two" in two rows.
  page->SetObjectItem(&three, before);
  ASSERT_EQ(RowCount(list), before + 2);
  EXPECT_EQ(RowOf(list, before).text, "three");
  // The object is converted to CConfigurableObject before the cast to LPARAM, because a base
  // pointer may differ in value from a pointer to the whole object.
  EXPECT_EQ(RowOf(list, before).data, reinterpret_cast<LPARAM>(static_cast<CConfigurableObject*>(&three)));
  EXPECT_EQ(RowOf(list, before + 1).text, "two");
  // The rows point at objects that die when this test body ends, so they are removed while the
  // objects still exist.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
}

// A page of identifiers with a current one, as the viewer and visualizer
// pages are built.
class CurrentIdentifierPage : public CCurrentObjectOptionsPage {
 public:
  explicit CurrentIdentifierPage(CFileIdentifierSystem& identifiers) : m_Identifiers(identifiers) {
    SetName("Current");
    SetObjectType("file identifier");
    SetCurrentLabelText("Current identifier: ");
  }
  // Runs upward from 0 so that each index is at most the row count, as SetObjectItem expects: an
  // index at the count appends, and one below it replaces, so filling again makes no second copy
  // of a row.
  void FillModuleList() override {
    for (INT index = 0; index < m_Identifiers.GetIdentifierCount(); ++index)
      SetObjectItem(m_Identifiers.GetIdentifier(index), index);
  }
  // The label is checked for null before use, and having no current object shows as an empty name.
  void UpdateCurrentObject() override {
    if (CDDLabel* name = GetCurrentNameLabel()) name->SetText(current ? current->GetName() : "");
  }
  // Takes over whatever is selected and refreshes the name itself; the counter lets the test see
  // that one gesture activates exactly once.
  void ActivateSelected() override {
    current = GetSelectedObject();
    ++activations;
    UpdateCurrentObject();
  }
  // Points at an object of the identifier system and does not own it; null until the first
  // activation.
  CConfigurableObject* current = nullptr;
  int activations = 0;

 private:
  CFileIdentifierSystem& m_Identifiers;
};

TEST_F(ModulePagesTest, ACurrentObjectPageActivatesTheSelectionByButtonOrDoubleClick) {
  ModuleScript script{"", -1};
  identifiers.AddIdentifier(new ScriptedIdentifier("first identifier", script));
  identifiers.AddIdentifier(new ScriptedIdentifier("second identifier", script));
  // The page is replaced before Open, so that the window is built with this one at index 5.
  options.SetPage(5, std::make_unique<CurrentIdentifierPage>(identifiers));
  auto* page = static_cast<CurrentIdentifierPage*>(options.GetPage(5));
  Open();
  Click(5);
  const int base = page->GetIdBase();
  HWND list = page->GetModuleList().GetListHandle();
  ASSERT_EQ(RowCount(list), 2);
  ASSERT_NE(page->GetActivateButton(), nullptr);
  EXPECT_TRUE(page->GetActivateButton()->IsDisabled()) << "nothing selected";
  auto* label = static_cast<CDDLabel*>(Control(base + CCurrentObjectOptionsPage::kCurrentLabelId));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), "Current identifier: ");
  // The current object's row and the Activate button both fit the page.
  const RECT& area = options.GetPageRect();
  EXPECT_GE(label->GetRect().top, area.top);
  EXPECT_LE(page->GetActivateButton()->GetRect().bottom, area.bottom);

  SetRowSelected(list, 0, true);
  Pump();
  EXPECT_FALSE(page->GetActivateButton()->IsDisabled());
  Click(base + CCurrentObjectOptionsPage::kActivateId);
  EXPECT_EQ(page->activations, 1);
  EXPECT_EQ(page->GetCurrentNameLabel()->GetText(), "first identifier");

  // A double click on the second row selects and activates it at once.
  RECT row{};
  // LVM_GETITEMRECT reads from the rectangle's left member which part of the row is wanted, so it
  // must be set before the call; LVIR_BOUNDS asks for the whole row.
  row.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
  const LPARAM at = MAKELPARAM((row.left + row.right) / 2, (row.top + row.bottom) / 2);
  // No separate click comes first, so the double click alone has to move the selection from row 0
  // to row 1 and activate it.
  SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageA(list, WM_LBUTTONUP, 0, at);
  Pump();
  // One more than after the button: the double click and the release that follows it count as a
  // single activation.
  EXPECT_EQ(page->activations, 2);
  EXPECT_EQ(page->GetSelectedIndex(), 1);
  EXPECT_EQ(page->GetCurrentNameLabel()->GetText(), "second identifier");
}

}  // namespace
}  // namespace optionstest
