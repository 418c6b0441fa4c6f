// A plug-in on the framework whose entry points throw: whatever is thrown,
// the call fails with the thread error set and the host's process goes on.
#include <gtest/gtest.h>

#include <string>

#include "pluginhost/hostapi/HostApi.h"

namespace {

class ThrowingPlugIn : public testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(TWL_THROWING_PATH);
    ASSERT_NE(module_, nullptr);
    auto get = reinterpret_cast<PLUGIN_GetMainInterfaceFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, PLUGIN_MAIN_INTERFACE_EXPORT)));
    ASSERT_NE(get, nullptr);
    main_ = get();
    ASSERT_NE(main_, nullptr);
    ASSERT_TRUE(main_->PLUGIN_Init(host_, module_));
    const void* table = nullptr;
    ASSERT_TRUE(main_->PLUGIN_EnumObjects(PLUGINOBJ_PLAYER, 0, &table, &player_));
    table_ = static_cast<const PlayerInterface2*>(table);
    ASSERT_TRUE(table_->head.OBJECT_Init(player_, nullptr));
  }
  void TearDown() override {
    if (table_) table_->head.OBJECT_Exit(player_);
    if (main_) main_->PLUGIN_Exit();
    if (module_) FreeLibrary(module_);
  }

  const HostApiTable* host_ = GetHostApiTable();
  HMODULE module_ = nullptr;
  const PlugInMainInterface* main_ = nullptr;
  const PlayerInterface2* table_ = nullptr;
  PLUGIN_CONTEXT player_ = 0;
};

struct Thrown {
  const char* name;  // what the fixture throws
  DWORD type, code;  // the thread error it becomes
  const char* text;
};
// In the order of the fixture's slot-3 indices.
constexpr Thrown kThrown[] = {
    {"foreign", HOST_ERROR_GENERAL, 0, "An unknown error occurred."},
    {"int", HOST_ERROR_GENERAL, 0, "An unknown error occurred."},
    {"std", HOST_ERROR_GENERAL, 0, "the plug-in's own fault"},
    {"bad_alloc", HOST_ERROR_MISC, HOST_MISC_OUT_OF_MEMORY, nullptr},
    {"error", HOST_ERROR_GENERAL, 0, "Caption: Text"},
};

TEST_F(ThrowingPlugIn, WhatAnEntryPointThrowsBecomesTheThreadErrorAndThePlugInGoesOn) {
  for (size_t index = 0; index < std::size(kThrown); ++index) {
    const Thrown& row = kThrown[index];
    SCOPED_TRACE(row.name);
    host_->HOST_SetErrorText("the error before");
    EXPECT_FALSE(table_->PLAYER_Play(player_, row.name)) << "an object's entry point";
    EXPECT_EQ(host_->HOST_GetErrorType(), row.type);
    EXPECT_EQ(host_->HOST_GetErrorCode(), row.code);
    if (row.text) {
      EXPECT_STREQ(host_->HOST_GetErrorText(), row.text);
    }

    host_->HOST_SetErrorText("the error before");
    main_->PLUGIN_Slot3(index);
    EXPECT_EQ(host_->HOST_GetErrorType(), row.type) << "the main table's entry point";
    EXPECT_EQ(host_->HOST_GetErrorCode(), row.code);
    if (row.text) {
      EXPECT_STREQ(host_->HOST_GetErrorText(), row.text);
    }
  }
  // Still the plug-in it was.
  host_->HOST_SetErrorText("the error before");
  EXPECT_FALSE(table_->PLAYER_Play(player_, "file.xyz"));
  EXPECT_EQ(host_->HOST_GetErrorType(), DWORD{HOST_ERROR_MISC});
  EXPECT_EQ(host_->HOST_GetErrorCode(), DWORD{HOST_MISC_UNSUPPORTED_FILE_FORMAT});
}

}  // namespace
