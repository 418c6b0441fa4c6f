// The plug-in data key slots: a registered caller gets "PluginData\<its
// plug-in's name>" below the settings key, opened only once it exists and
// made on request; an unknown caller gets nothing.
#include <gtest/gtest.h>

#include <string>

#include "foundation/appcore/SettingsKey.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/loading/PlugInRegistry.h"

namespace {

// Checks the host API's three data key slots against real registry keys. Each test builds a
// RegisteredCaller, which installs a registry that knows kDataKeyCaller, and then calls through
// the host table. One test follows a key from its path through a refused open, a create and a
// write to a read; another runs through the refusals; the last swaps the installed registry. That
// registry belongs to the shared HostContext, so a test has to take out what it put in. The two
// handles are plain numbers that point to no object and serve only as identities.
PLUGIN_HANDLE const kDataKeyCaller = reinterpret_cast<PLUGIN_HANDLE>(0x5238);
PLUGIN_HANDLE const kStranger = reinterpret_cast<PLUGIN_HANDLE>(0x5239);

// The caller in a registry installed for the slots, as a loader installs
// its manager's.
struct RegisteredCaller {
  RegisteredCaller() {
    // The fourth argument, "Datalan", is the one that ends up in the key path; "Data Player" does
    // not appear in it.
    registry.Register(kDataKeyCaller, "Data Player", "", "Datalan", nullptr, nullptr);
    HostContext().Install<CPlugInRegistry>(registry);
  }
  ~RegisteredCaller() {
    // The destructor body runs before the member registry is destroyed, so the context is released
    // from it while it still exists.
    HostContext().Remove<CPlugInRegistry>(registry);
    // Removes the key the first test creates, because that test expects its first open to fail and
    // a key left by an earlier run would break it. The result is ignored, since the other tests
    // create no key. Only the "Datalan" leaf goes; "PluginData" stays.
    RegDeleteKeyA(GetSettingsRoot(), (GetSettingsPath() + "\\PluginData\\Datalan").c_str());
  }

  CPlugInRegistry registry;
};

TEST(PluginDataKeySlots, ARegisteredCallerGetsItsOwnKeyBelowTheSettingsKey) {
  RegisteredCaller registered;
  const HostApiTable& host = *GetHostApiTable();
  const std::string expected = std::string(GetSettingsPath().c_str()) + "\\PluginData\\Datalan";

  HKEY root = nullptr;
  char* path = nullptr;
  ASSERT_TRUE(host.HOST_GetPluginDataKey(&root, &path, kDataKeyCaller));
  EXPECT_EQ(root, GetSettingsRoot());
  // A null path is compared as an empty text, so a wrong answer shows as a failed check and not as
  // a crash.
  EXPECT_EQ(std::string(path ? path : ""), expected);
  // The path is the host's allocation and goes back through the host's own free slot.
  host.HOST_Free(path);

  // Opening does not make the key: a plug-in that stored nothing reads
  // its defaults.
  HKEY key = reinterpret_cast<HKEY>(1);
  // key starts at 1, so finding it null afterwards shows that the failed open cleared it.
  EXPECT_FALSE(host.HOST_OpenPluginDataKey(KEY_QUERY_VALUE, &key, kDataKeyCaller));
  EXPECT_EQ(key, nullptr);
  EXPECT_STREQ(host.HOST_GetErrorText(), "Error opening registry key.");

  // Set access is enough for the write below; the value is read through a second open with query
  // access.
  ASSERT_TRUE(host.HOST_CreatePluginDataKey(KEY_SET_VALUE, &key, kDataKeyCaller));
  const DWORD stored = 1500;
  EXPECT_EQ(RegSetValueExA(key, "DisplayTime", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof stored),
            ERROR_SUCCESS);
  RegCloseKey(key);

  // The same call that failed above succeeds now, because the create in between made the key.
  ASSERT_TRUE(host.HOST_OpenPluginDataKey(KEY_QUERY_VALUE, &key, kDataKeyCaller));
  DWORD value = 0;
  DWORD size = sizeof value;
  EXPECT_EQ(RegQueryValueExA(key, "DisplayTime", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, stored);
  RegCloseKey(key);
  HKEY direct = nullptr;
  // Goes round the slots and opens the expected path directly, which shows that the stored key
  // really lies at the path the first slot reported.
  ASSERT_EQ(RegOpenKeyExA(GetSettingsRoot(), expected.c_str(), 0, KEY_QUERY_VALUE, &direct), ERROR_SUCCESS);
  RegCloseKey(direct);
}

TEST(PluginDataKeySlots, AnUnknownCallerOrAMissingOutGetsNothing) {
  RegisteredCaller registered;
  const HostApiTable& host = *GetHostApiTable();
  HKEY root = reinterpret_cast<HKEY>(1);
  char* path = nullptr;
  HKEY key = reinterpret_cast<HKEY>(1);
  // Every call takes all three outs, though it uses only some, so that one function pointer type
  // fits all cases. The lambdas capture nothing, which lets them convert to that type.
  struct Case {
    const char* what;
    bool (*call)(const HostApiTable&, HKEY*, char**, HKEY*);
  };
  const Case cases[] = {
      {"path of a stranger",
       [](const HostApiTable& h, HKEY* r, char** p, HKEY*) { return h.HOST_GetPluginDataKey(r, p, kStranger) != 0; }},
      {"path without a caller",
       [](const HostApiTable& h, HKEY* r, char** p, HKEY*) { return h.HOST_GetPluginDataKey(r, p, nullptr) != 0; }},
      {"path without an out",
       [](const HostApiTable& h, HKEY* r, char**, HKEY*) {
         return h.HOST_GetPluginDataKey(r, nullptr, kDataKeyCaller) != 0;
       }},
      {"open for a stranger",
       [](const HostApiTable& h, HKEY*, char**, HKEY* k) {
         return h.HOST_OpenPluginDataKey(KEY_QUERY_VALUE, k, kStranger) != 0;
       }},
      {"create for a stranger",
       [](const HostApiTable& h, HKEY*, char**, HKEY* k) {
         return h.HOST_CreatePluginDataKey(KEY_SET_VALUE, k, kStranger) != 0;
       }},
      {"open without an out",
       [](const HostApiTable& h, HKEY*, char**, HKEY*) {
         return h.HOST_OpenPluginDataKey(KEY_QUERY_VALUE, nullptr, kDataKeyCaller) != 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before each case, so the code checked below cannot be left over from the case
    // before.
    host.HOST_SetError(0, 0, nullptr);
    EXPECT_FALSE(c.call(host, &root, &path, &key));
    EXPECT_EQ(host.HOST_GetMiscErrorCode(), static_cast<DWORD>(HOST_MISC_INVALID_PARAM));
  }
  // The path slot does not touch root when it refuses, while the open and create slots null the
  // key: both started at 1.
  EXPECT_EQ(root, reinterpret_cast<HKEY>(1)) << "left alone";
  EXPECT_EQ(path, nullptr);
  EXPECT_EQ(key, nullptr) << "cleared by a refused open";
}

// The slots know only the callers of the registry installed for them: one
// registered elsewhere, or after its registry was removed, is a stranger,
// and a registry removed by another than the installed one stays.
TEST(PluginDataKeySlots, OnlyTheInstalledRegistryNamesTheCaller) {
  const HostApiTable& host = *GetHostApiTable();
  RegisteredCaller registered;
  CPlugInRegistry elsewhere;
  elsewhere.Register(kStranger, "Other Player", "", "Otherlan", nullptr, nullptr);
  // The path is freed on refusal too, where it is still null.
  auto knows = [&](PLUGIN_HANDLE caller) {
    HKEY root = nullptr;
    char* path = nullptr;
    const bool known = host.HOST_GetPluginDataKey(&root, &path, caller) != 0;
    host.HOST_Free(path);
    return known;
  };
  EXPECT_TRUE(knows(kDataKeyCaller));
  EXPECT_FALSE(knows(kStranger)) << "registered, but not in the installed registry";
  HostContext().Remove<CPlugInRegistry>(elsewhere);
  EXPECT_TRUE(knows(kDataKeyCaller)) << "removing another registry leaves the installed one";
  // The fixture's destructor will call Remove for this registry a second time, when it is no
  // longer the installed one.
  HostContext().Remove<CPlugInRegistry>(registered.registry);
  EXPECT_FALSE(knows(kDataKeyCaller)) << "no registry installed";
  HostContext().Install<CPlugInRegistry>(elsewhere);
  EXPECT_TRUE(knows(kStranger));
  EXPECT_FALSE(knows(kDataKeyCaller));
  // elsewhere is a local of this test, so it is taken out of the context before it goes out of
  // scope.
  HostContext().Remove<CPlugInRegistry>(elsewhere);
}

}  // namespace
