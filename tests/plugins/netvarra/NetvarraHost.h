// Netvarra.dll loaded into the test process with the host's table, whose
// proxy, proxy-type, time-out, folder, log and refresh slots record what the
// plug-in asks and answer what a test sets: the fixture of the tests that
// reach Netvarra through its entry points.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "pluginhost/hostapi/HostApi.h"
#include "support/BuildFolders.h"
#include "support/TestPaths.h"

namespace netvarratest {

// Plays the host program for the plug-in: free functions fill chosen slots of a copied host table
// and share the one record behind Record(). NetvarraModuleTest resets that record, patches the
// table, loads the DLL and starts its stream provider; TearDown undoes this in reverse. A test
// sets the answers in Record() before the call that asks for them and afterwards compares what the
// slots noted. Slots that are not replaced keep the process's own functions.
inline constexpr DWORD kReadOpen = 0x1 | 0x40000;  // read, open existing (interface flags)

// Left at its defaults it means no proxy: both strings are empty and reach the plug-in as null,
// with port -1.
struct ProxyAnswer {
  std::string type, host;
  int port = -1;
  BOOL option = FALSE;
};

struct HostRecord {
  std::vector<std::string> calls;
  ProxyAnswer http, ftp;
  DWORD timeout = 30000;
  int liveProxyRecords = 0;
  std::string plugInsFolder;  // ends in "/"
  std::vector<std::string> errorLog;
};

// The slots are plain function pointers and cannot capture a fixture, so they share one static
// record, which outlives each test.
inline HostRecord& Record() {
  static HostRecord record;
  return record;
}

// The plug-in's threads may call the slots side by side: their records
// are written under this lock.
inline std::mutex& RecordLock() {
  static std::mutex lock;
  return lock;
}

// Allocates with the host's own allocator, because the copy ends in RecordFreeProxyInfo, which
// hands it to HOST_Free.
inline char* CopyOrNull(const std::string& text) {
  return text.empty() ? nullptr : GetHostApiTable()->HOST_AllocString(text.c_str());
}

inline BOOL RecordGetProxy(const char* protocol, HostProxyInfo* info, PLUGIN_HANDLE) {
  std::lock_guard<std::mutex> guard(RecordLock());
  Record().calls.push_back(std::string("get proxy ") + protocol);
  const ProxyAnswer& answer = std::string(protocol) == "ftp" ? Record().ftp : Record().http;
  *info = HostProxyInfo{CopyOrNull(answer.type), CopyOrNull(answer.host), answer.port, answer.option};
  // Counted even when both strings are null, so that a get without its matching free shows in
  // TearDown.
  ++Record().liveProxyRecords;
  return TRUE;
}

inline void RecordFreeProxyInfo(HostProxyInfo* info) {
  std::lock_guard<std::mutex> guard(RecordLock());
  GetHostApiTable()->HOST_Free(info->typeName);
  GetHostApiTable()->HOST_Free(info->host);
  --Record().liveProxyRecords;
}

inline BOOL RecordRegisterProxyType(HOST_PROXYTYPELIST, const char* protocol, const char* type, int32_t port,
                                    PLUGIN_HANDLE) {
  std::lock_guard<std::mutex> guard(RecordLock());
  Record().calls.push_back(std::string("proxy type ") + protocol + " " + type + " " + std::to_string(port));
  return TRUE;
}

inline DWORD RecordGetTimeout(PLUGIN_HANDLE) { return Record().timeout; }

inline BOOL RecordRefreshFolder(const char* url, PLUGIN_HANDLE) {
  std::lock_guard<std::mutex> guard(RecordLock());
  Record().calls.push_back(std::string("refresh ") + url);
  return TRUE;
}

// Folder 1 leads to the test's temporary folder. The pointer goes into the record's string, so it
// holds only until a test assigns plugInsFolder again.
inline const char* RecordGetFolder(DWORD which) {
  return which == 1 ? Record().plugInsFolder.c_str() : GetHostApiTable()->HOST_GetFolder(which);
}

inline void RecordLogError(const char* text, DWORD category) {
  std::lock_guard<std::mutex> guard(RecordLock());
  Record().errorLog.push_back(std::string(text) + " / " + std::to_string(category));
}

// Netvarra.dll loaded into the process and initialised with `table`; null
// (with the test failed) when that does not work.
inline const PlugInMainInterface* LoadNetvarra(HostApiTable* table, HMODULE* module) {
  *module = LoadLibraryA(TWL_NETVARRA_PATH);
  EXPECT_NE(nullptr, *module);
  if (!*module) return nullptr;
  // The step through void (*)() keeps compilers that check function casts from warning about the
  // changed signature.
  auto get = reinterpret_cast<PLUGIN_GetMainInterfaceFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(*module, PLUGIN_MAIN_INTERFACE_EXPORT)));
  EXPECT_NE(nullptr, get);
  if (!get) return nullptr;
  const PlugInMainInterface* main = get();
  const bool initialised = main->PLUGIN_Init(table, *module);
  EXPECT_TRUE(initialised);
  // On failure *module stays set, so that TearDown can still free the library.
  return initialised ? main : nullptr;
}

// The plug-in's FTP browsing provider, started; null when it fails.
inline const FileObjectEnumeratorProviderInterface* StartBrowsing(const PlugInMainInterface& main) {
  const auto* browsing = static_cast<const FileObjectEnumeratorProviderInterface*>(
      main.PLUGIN_GetObject(PLUGINOBJ_FILEOBJECTENUMERATORPROVIDER));
  EXPECT_NE(nullptr, browsing);
  if (!browsing) return nullptr;
  const bool started = browsing->head.OBJECT_Init();
  EXPECT_TRUE(started);
  return started ? browsing : nullptr;
}

class NetvarraModuleTest : public nettest::NetTest {
 protected:
  void SetUp() override {
    nettest::NetTest::SetUp();
    // The static record still holds the previous test's calls. It is reset before the provider
    // starts, because that start looks for the login file in plugInsFolder.
    Record() = HostRecord();
    Record().plugInsFolder = twltest::MakeTempDir("plugins") + "/";
    table_ = *GetHostApiTable();
    table_.HOST_GetProxy = &RecordGetProxy;
    table_.HOST_FreeProxyInfo = &RecordFreeProxyInfo;
    table_.HOST_RegisterProxyType = &RecordRegisterProxyType;
    table_.HOST_GetConnectionTimeout = &RecordGetTimeout;
    table_.HOST_GetFolder = &RecordGetFolder;
    table_.HOST_LogError = &RecordLogError;
    table_.HOST_RefreshFolder = &RecordRefreshFolder;
    main_ = LoadNetvarra(&table_, &module_);
    ASSERT_NE(nullptr, main_);
    provider_ = static_cast<const StreamProviderInterface*>(main_->PLUGIN_GetObject(PLUGINOBJ_STREAMPROVIDER));
    ASSERT_NE(nullptr, provider_);
    ASSERT_TRUE(provider_->head.OBJECT_Init());
  }
  void TearDown() override {
    // SetUp may have stopped halfway, hence the null checks. The library goes last because both
    // tables lead into its code.
    if (provider_) provider_->head.OBJECT_Exit();
    if (main_) main_->PLUGIN_Exit();
    if (module_) FreeLibrary(module_);
    // Checked after the unload, so that a record freed as late as the plug-in's exit still counts.
    EXPECT_EQ(0, Record().liveProxyRecords) << "every proxy record is freed";
    nettest::NetTest::TearDown();
  }

  std::string Text(char* text) {
    std::string copy = text ? text : "(null)";
    table_.HOST_Free(text);
    return copy;
  }

  HostApiTable table_{};
  HMODULE module_ = nullptr;
  const PlugInMainInterface* main_ = nullptr;
  const StreamProviderInterface* provider_ = nullptr;
};

}  // namespace netvarratest
