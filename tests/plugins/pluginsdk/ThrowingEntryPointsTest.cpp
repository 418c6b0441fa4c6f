// Plug-ins on the framework whose entry points throw: whatever is thrown,
// of whatever type, the call fails with the thread error set and the
// host's process goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pluginhost/hostapi/HostApi.h"
#include "support/BuildFolders.h"

namespace {

// One thing to throw and the thread error expected from it. The name travels to the fixture as a
// file name, a path or an environment value and picks what is thrown there. A null text means that
// the text is not compared.
struct Thrown {
  const char* name;  // what the fixture throws
  DWORD type, code;  // the thread error it becomes
  const char* text;
};
// In the order of the fixtures' kThrown.
constexpr Thrown kThrown[] = {
    {"foreign", HOST_ERROR_GENERAL, 0, "An unknown error occurred."},
    {"int", HOST_ERROR_GENERAL, 0, "An unknown error occurred."},
    {"std", HOST_ERROR_GENERAL, 0, "the plug-in's own fault"},
    {"bad_alloc", HOST_ERROR_MISC, HOST_MISC_OUT_OF_MEMORY, nullptr},
    {"error", HOST_ERROR_GENERAL, 0, "Caption: Text"},
};

const HostApiTable& Host() { return *GetHostApiTable(); }

// Does not empty the error but writes a known text over it, so a call that leaves the thread error
// alone cannot pass on the text of the row before.
void ClearThreadError() { Host().HOST_SetErrorText("the error before"); }

// `entry` only labels a failure, since one row is checked after several different calls.
void ExpectThreadError(const Thrown& row, const char* entry) {
  EXPECT_EQ(Host().HOST_GetErrorType(), row.type) << entry;
  EXPECT_EQ(Host().HOST_GetErrorCode(), row.code) << entry;
  if (row.text) {
    EXPECT_STREQ(Host().HOST_GetErrorText(), row.text) << entry;
  }
}

// A fixture module loaded and initialised with the host's table.
class ThrowingModule : public testing::Test {
 protected:
  // A failed ASSERT leaves this function only, not the test that called it, so callers wrap the
  // call in ASSERT_NO_FATAL_FAILURE.
  void Load(const char* path) {
    module_ = LoadLibraryA(path);
    ASSERT_NE(module_, nullptr);
    // The step through void (*)() avoids the compiler warning about casting between unlike
    // function types.
    auto get = reinterpret_cast<PLUGIN_GetMainInterfaceFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, PLUGIN_MAIN_INTERFACE_EXPORT)));
    ASSERT_NE(get, nullptr);
    main_ = get();
    ASSERT_NE(main_, nullptr);
    ASSERT_TRUE(main_->PLUGIN_Init(&Host(), module_));
  }
  // Also runs after a Load that stopped halfway, hence both checks. PLUGIN_Exit has to come first,
  // because its code lies in the module that FreeLibrary unloads.
  void TearDown() override {
    if (main_) main_->PLUGIN_Exit();
    if (module_) FreeLibrary(module_);
  }

  HMODULE module_ = nullptr;
  // Comes from the module and is not freed here; it must not be used once the module is unloaded.
  const PlugInMainInterface* main_ = nullptr;
};

TEST_F(ThrowingModule, WhatAVersion2EntryPointThrowsBecomesTheThreadErrorAndThePlugInGoesOn) {
  ASSERT_NO_FATAL_FAILURE(Load(TWL_THROWING_PATH));
  const void* table = nullptr;
  PLUGIN_CONTEXT player = 0;
  ASSERT_TRUE(main_->PLUGIN_EnumObjects(PLUGINOBJ_PLAYER, 0, &table, &player));
  const auto* slots = static_cast<const PlayerInterface2*>(table);
  ASSERT_TRUE(slots->head.OBJECT_Init(player, nullptr));
  // Counts by index because PLUGIN_Slot3 is given the row's position where PLAYER_Play is given
  // its name. Each of the three calls is preceded by a fresh ClearThreadError, so each must set
  // the error itself.
  for (size_t index = 0; index < std::size(kThrown); ++index) {
    const Thrown& row = kThrown[index];
    SCOPED_TRACE(row.name);
    ClearThreadError();
    EXPECT_FALSE(slots->PLAYER_Play(player, row.name));
    ExpectThreadError(row, "an object's entry point");
    ClearThreadError();
    main_->PLUGIN_Slot3(index);
    ExpectThreadError(row, "the main table's entry point");
    ClearThreadError();
    // PLUGIN_GetVersion has no parameter that could carry a name, so the environment selects the
    // throw. The variable is removed right after the call; otherwise the plain version query at
    // the end would throw as well.
    setenv("TWL_THROWING_VERSION", row.name, 1);
    PlugInVersionInfo version{};
    main_->PLUGIN_GetVersion(&version);
    unsetenv("TWL_THROWING_VERSION");
    EXPECT_EQ(version.requiredPlayerVersion, 0xFFFFFFFFu) << "a version no host accepts";
    EXPECT_EQ(version.apiVersion, 0xFFFFFFFFu);
    ExpectThreadError(row, "the main table's version entry");
  }
  // Still the plug-in it was.
  ClearThreadError();
  // This name is not in kThrown, so the call takes the ordinary path: it fails because the format
  // is unsupported, not because something was thrown.
  EXPECT_FALSE(slots->PLAYER_Play(player, "file.xyz"));
  EXPECT_EQ(Host().HOST_GetErrorType(), DWORD{HOST_ERROR_MISC});
  EXPECT_EQ(Host().HOST_GetErrorCode(), DWORD{HOST_MISC_UNSUPPORTED_FILE_FORMAT});
  PlugInVersionInfo version{};
  main_->PLUGIN_GetVersion(&version);
  EXPECT_EQ(version.apiVersion, 0x10046u);
  slots->head.OBJECT_Exit(player);
}

TEST_F(ThrowingModule, WhatAVersion1EntryPointThrowsBecomesTheThreadErrorAndThePlugInGoesOn) {
  ASSERT_NO_FATAL_FAILURE(Load(TWL_THROWING1_PATH));
  // Without an enumeration entry, objects are fetched by kind through PLUGIN_GetObject, and their
  // calls take no context argument.
  EXPECT_EQ(main_->PLUGIN_EnumObjects, nullptr) << "a version-1 main table";
  const auto* streams = static_cast<const StreamProviderInterface*>(main_->PLUGIN_GetObject(PLUGINOBJ_STREAMPROVIDER));
  const auto* folders = static_cast<const FileObjectEnumeratorProviderInterface*>(
      main_->PLUGIN_GetObject(PLUGINOBJ_FILEOBJECTENUMERATORPROVIDER));
  ASSERT_NE(streams, nullptr);
  ASSERT_NE(folders, nullptr);
  ASSERT_TRUE(streams->head.OBJECT_Init());
  ASSERT_TRUE(folders->head.OBJECT_Init());
  for (const Thrown& row : kThrown) {
    SCOPED_TRACE(row.name);
    ClearThreadError();
    DWORD answer[3] = {};
    EXPECT_FALSE(streams->STREAMPROVIDER_CanOpen(row.name, 0, answer));
    ExpectThreadError(row, "the stream provider's entry point");
    ClearThreadError();
    PLUGIN_ENUMERATION enumeration = 1;
    EXPECT_FALSE(folders->FILEENUMPROVIDER_EnumerateFolder(nullptr, row.name, nullptr, 0, nullptr, &enumeration));
    ExpectThreadError(row, "the enumerator provider's entry point");
  }
  // Still the plug-in it was.
  DWORD answer[3] = {};
  EXPECT_FALSE(streams->STREAMPROVIDER_CanOpen("http://host/x", 0, answer));
  // Starts at 1 so that the 0 checked below must have been written by the call. An ordinary
  // enumeration succeeds with handle 0, while the throwing ones above return FALSE.
  PLUGIN_ENUMERATION enumeration = 1;
  EXPECT_TRUE(folders->FILEENUMPROVIDER_EnumerateFolder(nullptr, "ftp://host/", nullptr, 0, nullptr, &enumeration));
  EXPECT_EQ(enumeration, 0u);
  // The objects are closed in the reverse of the order in which they were initialised, and before
  // TearDown ends the plug-in.
  folders->head.OBJECT_Exit();
  streams->head.OBJECT_Exit();
}

}  // namespace
