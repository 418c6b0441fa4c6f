// Plug-ins' triggers and key listeners through the host slots, in process:
// the hotkey rules with their texts, the categories, the hotkeys at an
// index, the key bindings file, the handles the slots accept, and who hears
// key events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/keys/KeyEvents.h"
#include "app/keys/TriggerManager.h"
#include "app/pluginlink/UserInterfaceForPlugIns.h"
#include "app/ui/UserInterface.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/ClassManager.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/loading/PlugInRegistry.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"
#include "support/OwnedUserInterface.h"
#include "support/StubViewerUser.h"
#include "support/TestPaths.h"

namespace {

// These handles are made-up values that only have to differ from each other and from null. The
// first three are registered in SetUp; kUnregistered is not, so that the slots can be seen to
// refuse it.
PLUGIN_HANDLE const kPlayer = reinterpret_cast<PLUGIN_HANDLE>(0x7100);
PLUGIN_HANDLE const kVisualizer = reinterpret_cast<PLUGIN_HANDLE>(0x7104);
PLUGIN_HANDLE const kProvider = reinterpret_cast<PLUGIN_HANDLE>(0x7108);
PLUGIN_HANDLE const kUnregistered = reinterpret_cast<PLUGIN_HANDLE>(0x710C);

constexpr DWORD kCtrl = HOST_HOTKEY_CONTROL;
constexpr DWORD kAlt = HOST_HOTKEY_ALT;
constexpr DWORD kShift = HOST_HOTKEY_SHIFT;

// What the callbacks below were told, in call order. It is global because the slots take plain
// functions, and SetUp empties it so that no test sees the calls of another.
std::vector<std::string> g_Heard;

// Notes the id and the user value, so a trigger from Make shows up as "trigger 1 77".
void RecordTrigger(HOST_TRIGGER, int32_t id, uintptr_t userValue) {
  g_Heard.push_back("trigger " + std::to_string(id) + " " + std::to_string(userValue));
}

// Notes the listener's user value, the key code and the flags, so listener 1 hearing 'K' shows up
// as "key 1 75 1".
void RecordKey(uintptr_t userValue, HOST_KEYLISTENER, DWORD key, DWORD flags) {
  g_Heard.push_back("key " + std::to_string(userValue) + " " + std::to_string(key) + " " + std::to_string(flags));
}

// The key bindings of a fresh program folder, the host slots of the user
// interface, and three registered objects: a player and a visualizer of
// "TestTriggers" and a stream provider of "Streams".
class PlugInTriggers : public ::testing::Test {
 protected:
  // The class and plug-in name given at registration later make up the category of a trigger. The
  // folder is new and has no Keys.ini, so every test starts without stored keys, and the bindings
  // are loaded before the slots that work on them are installed.
  void SetUp() override {
    folder_ = twltest::MakeTempDir("program") + "/";
    CPlugInRegistry& registry = registry_;
    const CClassManager& classes = GetClassManager();
    registry.Register(kPlayer, "Player", "player", "TestTriggers", classes.FindClass("CPlayer"), nullptr);
    registry.Register(kVisualizer, "Visualizer", "vis", "TestTriggers", classes.FindClass("CVisualizer"), nullptr);
    registry.Register(kProvider, "Provider", "provider", "Streams", classes.FindClass("CStreamProvider"), nullptr);
    owned.Get().LoadKeyBindings(folder_.c_str());
    InstallUserInterfaceForPlugIns(owned.Get().Display(), owned.Get().WindowParts());
    g_Heard.clear();
  }
  // Takes things down in the reverse order of SetUp: the slots go first, so none is left in place
  // that would reach key bindings already released.
  void TearDown() override {
    RemoveUserInterfaceForPlugIns();
    owned.Get().ReleaseKeyBindings();
  }

  // Creates a trigger with id 1 and user value 77, which RecordTrigger reports. By default it is
  // partitioned and named "Test", so two calls for the same owner name the same stored entry. If
  // the slot refuses, the test is marked as failed and null is returned.
  HOST_TRIGGER Make(PLUGIN_HANDLE owner, const char* subCategory = "", DWORD flags = HOST_TRIGGER_PARTITIONED,
                    const char* name = "Test") {
    HOST_TRIGGER trigger = nullptr;
    EXPECT_TRUE(host_.HOST_CreateHotkey(1, subCategory, name, "a test", &RecordTrigger, 77, flags, &trigger, owner))
        << host_.HOST_GetErrorText();
    return trigger;
  }
  // Reads the file anew on each call, so a test sees what has been written up to that moment
  // without ending the session.
  std::string KeysFile() { return twltest::ReadFile(folder_ + "Keys.ini"); }
  // The category of the trigger with this handle, as the manager lists it.
  std::string CategoryOf(HOST_TRIGGER handle) {
    CTriggerManager& triggers = owned.Get().KeyBindings().GetTriggerManager();
    // GetTrigger returns null past the last trigger, which ends the loop. Each trigger it returns
    // has to be released again.
    for (int index = 0; CTrigger* trigger = triggers.GetTrigger(index); ++index) {
      // Only the addresses are compared and the handle is not read through, so a handle whose
      // trigger has been deleted or released can be looked up as well.
      const bool found = static_cast<void*>(trigger) == static_cast<void*>(handle);
      // The text is copied before Release, after which the trigger may no longer be there to
      // supply it.
      const std::string category = trigger->GetCategory().c_str();
      trigger->Release();
      if (found) return category;
    }
    return "(not listed)";
  }

  const HostApiTable& host_ = *GetHostApiTable();
  std::string folder_;
  // Has to stand before `registry_`: members are initialised in the order of their declaration,
  // and that reference is taken from this object.
  twltest::OwnedUserInterface owned;
  // The registry the user interface hands the trigger slots.
  CPlugInRegistry& registry_ = owned.PlugInRegistry();
};

// Tries the modifier rules one row at a time. For a player Alt is the first reason given, then
// Shift, then the missing Ctrl, so Ctrl+Alt is refused because of Alt although Ctrl is there. A
// visualizer needs only Shift, and with it Ctrl or Alt may be added.
TEST_F(PlugInTriggers, HotkeyRulesKeepPlayersOnCtrlAndVisualizersOnShiftWithTheirReasons) {
  struct Case {
    PLUGIN_HANDLE owner;
    DWORD modifiers;
    const char* refusal;  // null: accepted
  };
  const Case cases[] = {
      {kPlayer, kCtrl, nullptr},
      {kPlayer, 0, "players can only assign hotkeys with the CONTROL modifier"},
      {kPlayer, kShift, "only visualizers can assign hotkeys with the SHIFT modifier"},
      {kPlayer, kCtrl | kShift, "only visualizers can assign hotkeys with the SHIFT modifier"},
      {kPlayer, kAlt, "plugins cannot assign hotkeys with the ALT modifier"},
      {kPlayer, kCtrl | kAlt, "plugins cannot assign hotkeys with the ALT modifier"},
      {kVisualizer, kShift, nullptr},
      {kVisualizer, kCtrl | kShift, nullptr},
      {kVisualizer, kShift | kAlt, nullptr},
      {kVisualizer, 0, "visualizers can only assign hotkeys with the SHIFT modifier"},
      {kVisualizer, kCtrl, "visualizers can only assign hotkeys with the SHIFT modifier"},
      {kVisualizer, kAlt, "visualizers can only assign hotkeys with the SHIFT modifier"},
  };
  // One trigger per owner serves all rows. Accepted rows simply set the hotkey at index 0 again,
  // and refused ones are judged by the return value and the error alone.
  const HOST_TRIGGER player = Make(kPlayer);
  const HOST_TRIGGER visualizer = Make(kVisualizer);
  for (const Case& row : cases) {
    const bool set = host_.HOST_SetHotkey(row.owner == kPlayer ? player : visualizer, 0, 'P', row.modifiers);
    // Read directly after the call, before another slot call can change the error. There may be no
    // text after a success, and a string cannot be built from null.
    const std::string text = host_.HOST_GetErrorText() ? host_.HOST_GetErrorText() : "";
    if (!row.refusal) {
      EXPECT_TRUE(set) << row.modifiers << " " << text;
      continue;
    }
    EXPECT_FALSE(set) << row.modifiers;
    EXPECT_EQ(host_.HOST_GetMiscErrorCode(), static_cast<DWORD>(HOST_MISC_INVALID_PARAM));
    // The expected text is the general message for the code followed by the specific reason in
    // brackets.
    EXPECT_EQ(text, GetMiscErrorText(MISC_ERROR_INVALID_PARAM).c_str() + std::string(" (") + row.refusal + ")");
  }

  // A trigger that is not partitioned takes no hotkey from a plug-in.
  const HOST_TRIGGER plain = Make(kPlayer, "", 0, "Plain");
  // Ctrl satisfies the rule for players, so the refusal can only come from the missing partitioned
  // flag. It also has its own code, access denied instead of invalid parameter.
  EXPECT_FALSE(host_.HOST_SetDefaultHotkey(plain, 0, 'P', kCtrl));
  EXPECT_EQ(host_.HOST_GetMiscErrorCode(), static_cast<DWORD>(HOST_MISC_ACCESS_DENIED));
  EXPECT_EQ(std::string(host_.HOST_GetErrorText()),
            GetMiscErrorText(MISC_ERROR_ACCESS_DENIED).c_str() +
                std::string(" (only partitioned hotkeys can be assigned by plugins)"));
}

// A category is built from "Plugin", the kind of object, the plug-in's name and the sub-category.
// An empty or null sub-category adds nothing, so no slash is left at the end.
TEST_F(PlugInTriggers, CategoriesNameTheKindAndThePlugInAndOnlyPartitionedKindsMayPartition) {
  EXPECT_EQ(CategoryOf(Make(kPlayer)), "Plugin/Player/TestTriggers");
  EXPECT_EQ(CategoryOf(Make(kVisualizer, "Bars")), "Plugin/Visualizer/TestTriggers/Bars");
  EXPECT_EQ(CategoryOf(Make(kProvider, nullptr, 0)), "Plugin/StreamProvider/Streams");

  // Starts as null and is shared by the three refused calls, so the last check shows that none of
  // them handed out a trigger.
  HOST_TRIGGER trigger = nullptr;
  EXPECT_FALSE(host_.HOST_CreateHotkey(1, "", "Test", "a test", nullptr, 0, HOST_TRIGGER_PARTITIONED, &trigger,
                                       kProvider));
  EXPECT_EQ(std::string(host_.HOST_GetErrorText()),
            GetMiscErrorText(MISC_ERROR_INVALID_PARAM).c_str() +
                std::string(" (only player and visualizer plugins can create partitioned hotkeys)"));
  // The same call as a valid one apart from the owner, which was never registered; the next one
  // has a registered owner but no name.
  EXPECT_FALSE(host_.HOST_CreateHotkey(1, "", "Test", "a test", nullptr, 0, 0, &trigger, kUnregistered));
  EXPECT_FALSE(host_.HOST_CreateHotkey(1, "", nullptr, "a test", nullptr, 0, 0, &trigger, kPlayer));
  EXPECT_EQ(trigger, nullptr);
}

// Follows one trigger from an empty list to two stored keys. Index 1 is filled first, which
// creates an empty place at index 0 that a later default may still fill.
TEST_F(PlugInTriggers, AHotkeyPastTheEndAddsEmptyOnesBeforeItAndADefaultKeepsAStoredKey) {
  const HOST_TRIGGER trigger = Make(kPlayer);
  ASSERT_TRUE(host_.HOST_SetDefaultHotkey(trigger, 1, 'P', kCtrl));
  // Start at 1 so that the zeros expected for the empty place must have been written by the call.
  DWORD key = 1;
  DWORD modifiers = 1;
  ASSERT_TRUE(host_.HOST_GetHotkey(trigger, 0, &key, &modifiers));
  EXPECT_EQ(key, 0u);
  EXPECT_EQ(modifiers, 0u);
  ASSERT_TRUE(host_.HOST_GetHotkey(trigger, 1, &key, &modifiers));
  EXPECT_EQ(key, static_cast<DWORD>('P'));
  EXPECT_EQ(modifiers, kCtrl);

  // The default fills only the empty place; SetHotkey overwrites.
  ASSERT_TRUE(host_.HOST_SetDefaultHotkey(trigger, 1, 'Q', kCtrl));
  ASSERT_TRUE(host_.HOST_SetDefaultHotkey(trigger, 0, 'R', kCtrl));
  ASSERT_TRUE(host_.HOST_GetHotkey(trigger, 1, &key, &modifiers));
  EXPECT_EQ(key, static_cast<DWORD>('P'));
  ASSERT_TRUE(host_.HOST_SetHotkey(trigger, 1, 'Q', kCtrl));
  ASSERT_TRUE(host_.HOST_GetHotkey(trigger, 1, &key, &modifiers));
  EXPECT_EQ(key, static_cast<DWORD>('Q'));
  EXPECT_NE(KeysFile().find("[Plugin/Player/TestTriggers]"), std::string::npos) << KeysFile();
  // The stored line has the partition mark first and then the keys by index: R from the default
  // that filled place 0, Q from the overwrite of place 1.
  EXPECT_NE(KeysFile().find("Test=@partitioned,Ctrl+R,Ctrl+Q"), std::string::npos) << KeysFile();

  // Places 0 and 1 exist by now; one below the first and one past the last are both refused.
  for (int32_t index : {-1, 2}) EXPECT_FALSE(host_.HOST_SetHotkey(trigger, index, 'P', kCtrl));
  EXPECT_FALSE(host_.HOST_GetHotkey(trigger, 0, nullptr, &modifiers));

  // A second object of the plug-in finds the stored keys, not its default.
  const HOST_TRIGGER again = Make(kPlayer);
  // The new trigger has the same category and name and so takes over the stored keys. Place 0
  // already holds Ctrl+R, and the default Ctrl+S changes nothing.
  ASSERT_TRUE(host_.HOST_SetDefaultHotkey(again, 0, 'S', kCtrl));
  ASSERT_TRUE(host_.HOST_GetHotkey(again, 0, &key, &modifiers));
  EXPECT_EQ(key, static_cast<DWORD>('R'));
}

// Compares the two ways to end a trigger. Both take it off the manager's list and make its handle
// useless, but only deleting removes its entry from Keys.ini.
TEST_F(PlugInTriggers, DeleteRemovesTheStoredKeysReleaseKeepsThemAndEndedHandlesAreRefused) {
  const HOST_TRIGGER deleted = Make(kPlayer);
  const HOST_TRIGGER released = Make(kVisualizer);
  // Both triggers are named "Test" but belong to different categories, so each has its own line in
  // the file and deleting one cannot touch the other.
  ASSERT_TRUE(host_.HOST_SetHotkey(deleted, 0, 'P', kCtrl));
  ASSERT_TRUE(host_.HOST_SetHotkey(released, 0, 'P', kShift));
  ASSERT_NE(KeysFile().find("Test=@partitioned,Ctrl+P"), std::string::npos) << KeysFile();

  EXPECT_TRUE(host_.HOST_DeleteTrigger(deleted));
  EXPECT_TRUE(host_.HOST_ReleaseTrigger(released));
  EXPECT_EQ(KeysFile().find("Ctrl+P"), std::string::npos) << KeysFile();
  EXPECT_NE(KeysFile().find("Test=@partitioned,Shift+P"), std::string::npos) << KeysFile();
  EXPECT_EQ(CategoryOf(deleted), "(not listed)");
  EXPECT_EQ(CategoryOf(released), "(not listed)");

  DWORD key = 0;
  DWORD modifiers = 0;
  // An address that no slot ever handed out and where no trigger lives, so it has to be refused
  // without being read through.
  const HOST_TRIGGER madeUp = reinterpret_cast<HOST_TRIGGER>(0x5000);
  // Every slot tried here must turn down all four handles, including a second release or delete,
  // since a plug-in may keep a handle after ending it.
  for (HOST_TRIGGER handle : {deleted, released, madeUp, static_cast<HOST_TRIGGER>(nullptr)}) {
    EXPECT_FALSE(host_.HOST_GetHotkey(handle, 0, &key, &modifiers));
    EXPECT_FALSE(host_.HOST_SetHotkey(handle, 0, 'P', kCtrl));
    EXPECT_FALSE(host_.HOST_EnableTrigger(handle, TRUE));
    EXPECT_FALSE(host_.HOST_ReleaseTrigger(handle));
    EXPECT_FALSE(host_.HOST_DeleteTrigger(handle));
  }
}

// Fires the same matching key three times and expects one callback. The first finds the trigger
// inactive, the second finds it active and enabled, the third finds it disabled.
TEST_F(PlugInTriggers, AMatchingKeyRunsTheCallbackWhileTheTriggerIsEnabledAndActive) {
  const HOST_TRIGGER trigger = Make(kVisualizer);
  ASSERT_TRUE(host_.HOST_SetHotkey(trigger, 0, 'V', kShift));
  CTriggerManager& triggers = owned.Get().KeyBindings().GetTriggerManager();
  // Not the viewer's user: made inactive.
  triggers.FireKey('V', CHotkey::kShift);
  EXPECT_TRUE(g_Heard.empty());
  // Activation goes by owner and not by trigger, so this reaches the trigger through the
  // visualizer that made it.
  triggers.ActivateOwner(kVisualizer, true);
  triggers.FireKey('V', CHotkey::kShift);
  // The owner stays active, so the silence that follows is due to the disabled trigger alone.
  ASSERT_TRUE(host_.HOST_EnableTrigger(trigger, FALSE));
  triggers.FireKey('V', CHotkey::kShift);
  EXPECT_EQ(g_Heard, (std::vector<std::string>{"trigger 1 77"}));
}

using ListeningUser = twltest::StubViewerUser;

// Two listeners are added, but only the first belongs to the object that currently uses the
// viewer. 'K' reaches that one only, and 'L' reaches nobody once it is removed.
TEST_F(PlugInTriggers, OnlyTheViewersCurrentUserHearsItsKeysUntilItsListenerIsRemoved) {
  ListeningUser user;
  CControlWindowSystem& viewer = owned.ControlWindows();
  viewer.SetUser(CControlWindowSystem::kModeVisualizers, &user);
  CUserInterface& ui = owned.Get();

  HOST_KEYLISTENER own = nullptr;
  HOST_KEYLISTENER other = nullptr;
  ASSERT_TRUE(host_.HOST_AddKeyEventListener(&RecordKey, 1, &own, user.GetHandle()));
  // Adding a listener succeeds for an object that is not the viewer's user; it just hears nothing.
  ASSERT_TRUE(host_.HOST_AddKeyEventListener(&RecordKey, 2, &other, kPlayer));
  ui.DispatchKeyEvent('K', KEY_EVENT_DOWN);
  EXPECT_TRUE(host_.HOST_RemoveKeyEventListener(own));
  ui.DispatchKeyEvent('L', KEY_EVENT_DOWN);
  // `user` is local to this test while the viewer belongs to the fixture and lives longer, so it
  // is taken off before it goes out of scope.
  viewer.SetUser(CControlWindowSystem::kModeVisualizers, nullptr);
  EXPECT_EQ(g_Heard, (std::vector<std::string>{"key 1 75 1"}));

  // A listener can be removed once. The other one is still registered although it never heard a
  // key, so its removal succeeds.
  EXPECT_FALSE(host_.HOST_RemoveKeyEventListener(own));
  EXPECT_TRUE(host_.HOST_RemoveKeyEventListener(other));
  // Without an owner, or without a place to put the new handle, no listener is added.
  EXPECT_FALSE(host_.HOST_AddKeyEventListener(&RecordKey, 1, &own, nullptr));
  EXPECT_FALSE(host_.HOST_AddKeyEventListener(&RecordKey, 1, nullptr, kPlayer));
}

}  // namespace
