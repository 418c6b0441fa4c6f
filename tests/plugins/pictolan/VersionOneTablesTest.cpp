// The framework's version-1 face: a main object whose API version is one
// of version 1 hands the host the version-1 main table, which gives one
// table per kind with an object; the tables reach the object, its handle
// is its table, and what it throws stays inside the plug-in.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

#include "foundation/runtime/Error.h"
#include "pluginhost/hostapi/HostApi.h"
#include "plugins/pluginsdk/FileIdentifierObject.h"
#include "plugins/pluginsdk/MainInterface.h"
#include "plugins/pluginsdk/OstrellMain.h"
#include "plugins/pluginsdk/PlayerObject.h"
#include "plugins/pluginsdk/VersionOneTables.h"

namespace {

// A null text becomes an empty string, so callers can compare the result without checking the
// pointer.
std::string ErrorText() {
  const char* text = GetHostApiTable()->HOST_GetErrorText();
  return text ? text : "";
}

// Gives each table slot an answer that shows the call arrived. Play keeps the address it was
// given, and two special addresses make it throw instead of returning. SetVolume halves its
// argument, so 200 must come back as 100, and Command is false for event 7 alone.
class OnePlayer : public pluginsdk::PlayerObject {
 public:
  explicit OnePlayer(bool& constructed) : PlayerObject(constructed, "one", "", "the one player") {}
  bool Play(const char* url) override {
    // Recorded before the throws, so even a failing call leaves its address here.
    played = url ? url : "(null)";
    if (played == "throw error") ThrowError<CError>(CStr("Player"), CStr("cannot play"));
    if (played == "throw memory") throw std::bad_alloc();
    return true;
  }
  int32_t SetVolume(int32_t volume) override { return volume / 2; }
  bool Command(DWORD event, uintptr_t, uintptr_t) override { return event != 7; }
  std::string played;
};

class OneIdentifier : public pluginsdk::FileIdentifierObject {
 public:
  explicit OneIdentifier(bool& constructed) : FileIdentifierObject(constructed, "ident", "", "the identifier") {}
};

class OneMain : public pluginsdk::OstrellMain {
 public:
  OneMain(DWORD apiVersion, pluginsdk::InterfaceVersion version) : OstrellMain(0x10000, apiVersion, version) {}
  bool CreateObjects() override {
    // Both constructors get this one flag by reference.
    bool constructed = false;
    player = new (std::nothrow) OnePlayer(constructed);
    if (!AddObject(player, player && constructed)) return false;
    auto* identifier = new (std::nothrow) OneIdentifier(constructed);
    // The flag may still be true from the player, so after a failed allocation only the pointer
    // test stops the identifier from being added.
    return AddObject(identifier, identifier && constructed);
  }
  // Kept so a test can look behind the table at the object itself; this class does not delete it.
  OnePlayer* player = nullptr;
};

// For texts the table hands over to its caller: the copy is made first, then the original goes
// back through the host's own free. A null reads as "(null)", so a missing text fails a comparison
// visibly.
std::string Taken(char* text) {
  const std::string copy = text ? text : "(null)";
  GetHostApiTable()->HOST_Free(text);
  return copy;
}

TEST(VersionOneTables, AVersionOneMainGivesOneTablePerKindThatReachesItsObject) {
  OneMain main(0x10001, pluginsdk::InterfaceVersion::kVersion1);
  ASSERT_TRUE(main.Init(GetHostApiTable(), nullptr));
  const PlugInMainInterface& table = pluginsdk::GetMainTable();
  EXPECT_EQ(table.PLUGIN_EnumObjects, nullptr);
  ASSERT_NE(table.PLUGIN_GetObject, nullptr);
  PlugInVersionInfo version{};
  table.PLUGIN_GetVersion(&version);
  EXPECT_EQ(version.apiVersion, 0x10001u);
  // Walks through every kind. OneMain adds a player and a file identifier, so each other kind must
  // give null.
  for (DWORD kind = 0; kind < PLUGINOBJ_KIND_COUNT; ++kind) {
    // The two tables have unrelated types; the cast to const void* gives the conditional
    // expression a common type.
    const void* expected = kind == PLUGINOBJ_PLAYER           ? static_cast<const void*>(&pluginsdk::kPlayerTable1)
                           : kind == PLUGINOBJ_FILEIDENTIFIER ? &pluginsdk::kFileIdentifierTable1
                                                              : nullptr;
    EXPECT_EQ(table.PLUGIN_GetObject(kind), expected) << kind;
  }

  const PlayerInterface& player = pluginsdk::kPlayerTable1;
  ASSERT_TRUE(player.head.OBJECT_Init());
  EXPECT_EQ(main.player->GetCaller(), &pluginsdk::kPlayerTable1) << "a version-1 object is known by its table";
  EXPECT_EQ(Taken(player.head.OBJECT_GetName()), "one");
  EXPECT_EQ(Taken(player.head.OBJECT_GetDescription()), "the one player");
  PlugInVersionInfo objectVersion{};
  player.head.OBJECT_GetVersion(&objectVersion);
  EXPECT_EQ(objectVersion.apiVersion, 0x10001u);
  EXPECT_EQ(player.head.OBJECT_Configure, nullptr) << "its presence alone would offer a configuration";
  EXPECT_TRUE(player.PLAYER_Play("file:///a.wav"));
  EXPECT_EQ(main.player->played, "file:///a.wav");
  EXPECT_EQ(player.PLAYER_SetVolume(200), 100);
  EXPECT_EQ(player.PLAYER_Command(1, 0, 0), 1);
  EXPECT_EQ(player.PLAYER_Command(7, 0, 0), 0);
  CanPlayAnswer answer{};
  // Starts at a value other than the expected 0, so the check proves that the call wrote the
  // verdict. OnePlayer does not override this answer, so it comes from the framework's base class.
  answer.verdict = 5;
  EXPECT_TRUE(player.PLAYER_CanPlay("x", &answer));
  EXPECT_EQ(answer.verdict, 0u);

  ASSERT_TRUE(pluginsdk::kFileIdentifierTable1.head.OBJECT_Init());
  EXPECT_TRUE(pluginsdk::kFileIdentifierTable1.FILEIDENTIFIER_Identify("a.txt"));
  player.head.OBJECT_Exit();
  main.Exit();
  // The table itself outlives the main object, so a host may still hold it. After Exit the lookup
  // must give null, and a call through the old table must fail rather than reach an object.
  EXPECT_EQ(table.PLUGIN_GetObject(PLUGINOBJ_PLAYER), nullptr) << "no object, no table";
  EXPECT_FALSE(player.PLAYER_Play("file:///a.wav"));
}

TEST(VersionOneTables, WhatAnObjectThrowsBecomesTheThreadErrorAndAFailure) {
  OneMain main(0x10001, pluginsdk::InterfaceVersion::kVersion1);
  ASSERT_TRUE(main.Init(GetHostApiTable(), nullptr));
  const PlayerInterface& player = pluginsdk::kPlayerTable1;
  ASSERT_TRUE(player.head.OBJECT_Init());
  struct Case {
    const char* url;
    DWORD type;
    std::string text;
  };
  // One framework error, which carries a text, and one standard exception. An empty text here
  // means that the text is not compared.
  const Case cases[] = {
      {"throw error", HOST_ERROR_GENERAL, "Player: cannot play"},
      {"throw memory", HOST_ERROR_MISC, ""},
  };
  for (const Case& c : cases) {
    // A known text goes in first; if Play left the thread error alone, "before" would turn up in
    // the comparison.
    GetHostApiTable()->HOST_SetErrorText("before");
    EXPECT_FALSE(player.PLAYER_Play(c.url)) << c.url;
    EXPECT_EQ(GetHostApiTable()->HOST_GetErrorType(), c.type) << c.url;
    if (!c.text.empty()) {
      EXPECT_EQ(ErrorText(), c.text) << c.url;
    }
  }
  // Reads what the last row left behind, so the out-of-memory case has to stay last in the table.
  EXPECT_EQ(GetHostApiTable()->HOST_GetMiscErrorCode(), static_cast<DWORD>(HOST_MISC_OUT_OF_MEMORY));
  player.head.OBJECT_Exit();
  main.Exit();
}

TEST(VersionOneTables, AMainSpeakingVersionTwoKeepsTheVersionTwoTable) {
  OneMain main(0x10046, pluginsdk::InterfaceVersion::kVersion2);
  ASSERT_TRUE(main.Init(GetHostApiTable(), nullptr));
  const PlugInMainInterface& table = pluginsdk::GetMainTable();
  EXPECT_EQ(table.PLUGIN_GetObject, nullptr);
  const void* object = nullptr;
  PLUGIN_CONTEXT context = 0;
  ASSERT_NE(table.PLUGIN_EnumObjects, nullptr);
  EXPECT_TRUE(table.PLUGIN_EnumObjects(PLUGINOBJ_PLAYER, 0, &object, &context));
  // The context is the object's address as a PlugInObject. The cast to that base comes before the
  // conversion to an integer, because a base part need not start at the same address as the whole
  // object.
  EXPECT_EQ(context, reinterpret_cast<PLUGIN_CONTEXT>(static_cast<pluginsdk::PlugInObject*>(main.player)));
  main.Exit();
}

}  // namespace
