// The data system around its slots: plug-in stream providers joining and
// leaving the file system, restoring their surfaces, the proxy start-up
// order, and the connection time-out in the registry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamError.h"
#include "playback/data/DataSystem.h"
#include "pluginhost/loading/PlugInManager.h"
#include "pluginhost/streams/PlugInStreamProviderBase.h"
#include "support/RecordingLogFront.h"
#include "support/RegistryTree.h"
#include "support/StubConfigurableObject.h"
#include "support/TestPaths.h"

namespace {

// What the fake providers were asked, in order.
std::vector<std::string>& Calls() {
  // Built on first use and shared by every case in the process, which is why the fixture empties
  // it around each one.
  static std::vector<std::string> calls;
  return calls;
}

// A provider as a plug-in's would be: it opens "NAME://" URLs as memory
// streams, registers one proxy type, and may fail to restore its surfaces.
class FakeProvider : public twltest::StubConfigurableObject<CPlugInStreamProviderBase> {
 public:
  FakeProvider(std::string name, bool restores) : StubConfigurableObject(std::move(name)), m_Restores(restores) {}
  // Deletion gets its own entry, separate from the one Exit writes, so a test can tell the two
  // steps and their order apart.
  ~FakeProvider() override { Calls().push_back(Name() + " deleted"); }

  bool CanOpen(const char* url, DWORD, StreamOpenAnswer& answer) override {
    if (!Serves(url)) return false;
    answer = {kStreamRead | kStreamSeek | kStreamLengthKnown, 1000, 10};
    return true;
  }
  // The stream is opened over no memory and zero bytes, because these tests look only at whether a
  // URL opens, not at what is read. Whoever receives it must end it with Close.
  CStream* Open(const char* url, DWORD) override {
    if (!Serves(url)) return nullptr;
    auto* stream = new CMemoryStream;
    stream->Open(nullptr, 0, kStreamRead | kStreamSeek, 0, true);
    return stream;
  }
  void Exit() override { Calls().push_back(Name() + " exit"); }
  void BeginSkinChange() override {}
  void EndSkinChange() override {}
  // A failing provider leaves its reason in the thread's error state before answering false. The
  // surface test later looks for that text in the log.
  bool RestoreSurfaces() override {
    if (m_Restores) return true;
    SetThreadError(THREAD_ERROR_GENERAL, 0, "surfaces gone");
    return false;
  }
  bool RegisterProxyTypes(CProxyDataBase& proxies) override {
    Calls().push_back(Name() + " registers");
    return proxies.RegisterProxyType(Name().c_str(), "HTTP", 8080);
  }

 private:
  bool Serves(const char* url) const { return std::strncmp(url, (Name() + "://").c_str(), Name().size() + 3) == 0; }

  bool m_Restores;
};

// Opens the URL and closes it at once, turning the outcome into a bool. A CError arrives as a
// pointer and has to be disposed of here; other exception types pass through to the test.
bool FileSystemOpens(CFileSystem& files, const char* url) {
  try {
    files.Open(url, kStreamRead, 0)->Close();
    return true;
  } catch (CError* error) {
    DisposeError(error);
    return false;
  }
}

// What the providers heard and the time-out stored in the settings key are
// the process's: each case starts with neither.
class DataSystem : public ::testing::Test {
 protected:
  void SetUp() override { Calls().clear(); }
  // The test body's locals are already destroyed when this runs, so entries their destruction
  // added are wiped too.
  void TearDown() override {
    Calls().clear();
    twltest::DeleteKeyTree(GetSettingsRoot(), GetSettingsPath().c_str());
  }
};

TEST_F(DataSystem, ProvidersOpenTheirUrlsUntilExitTakesThemOutLetsThemExitAndDeletesThem) {
  CFileSystem files;
  CDataSystem data{files};
  data.AddStreamProvider(new FakeProvider("alpha", true));
  data.AddStreamProvider(new FakeProvider("beta", true));
  EXPECT_TRUE(FileSystemOpens(files, "alpha://x"));
  EXPECT_TRUE(FileSystemOpens(files, "beta://x"));
  // Counted while both providers are in, so the later check for two fewer holds whatever else the
  // file system registers by itself.
  const INT before = files.GetProviderCount();

  data.Exit();
  EXPECT_FALSE(FileSystemOpens(files, "alpha://x"));
  EXPECT_FALSE(FileSystemOpens(files, "beta://x"));
  EXPECT_EQ(files.GetProviderCount(), before - 2);
  // All providers exit before the first is deleted, and both rounds follow the order in which they
  // were added.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"alpha exit", "beta exit", "alpha deleted", "beta deleted"}));
}

TEST_F(DataSystem, InitStartsEmptyAndLogsItsHeader) {
  twltest::RecordingLogFront log;
  CFileSystem files;
  CDataSystem data{files};
  data.AddStreamProvider(new FakeProvider("gamma", true));
  CPlugInManager noPlugIns;
  // The plug-in manager is empty, so nothing replaces the provider added by hand and its URL must
  // stop opening.
  data.Init(noPlugIns);
  EXPECT_FALSE(FileSystemOpens(files, "gamma://x"));
  EXPECT_EQ(log.Text(), "-------- initializing stream provider --------\n");
  // Without this the next check would see both headers in one text.
  log.Clear();
  data.InitNewStreamProviders(noPlugIns, 0);
  EXPECT_EQ(log.Text(), "-------- initializing new stream provider --------\n");
}

TEST_F(DataSystem, RestoringSurfacesLogsEachProviderThatFailsAndAnswersFalse) {
  twltest::RecordingLogFront log;
  CFileSystem files;
  CDataSystem data{files};
  data.AddStreamProvider(new FakeProvider("keeps", true));
  data.AddStreamProvider(new FakeProvider("loses", false));
  // One success and one failure must give false overall. The log then holds the header and a
  // single entry for "loses", with nothing about "keeps".
  EXPECT_FALSE(data.RestoreStreamProviderSurfaces());
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text, "**** restoring stream provider surfaces ****\n");
  EXPECT_EQ(entries[1].category, 0x400u);
  EXPECT_NE(entries[1].text.find("loses"), std::string::npos);
  EXPECT_NE(entries[1].text.find("surfaces gone"), std::string::npos);
  // The second data system below works on the same file system, so the first takes its providers
  // out beforehand.
  data.Exit();

  CDataSystem healthy{files};
  healthy.AddStreamProvider(new FakeProvider("fine", true));
  EXPECT_TRUE(healthy.RestoreStreamProviderSurfaces());
  healthy.Exit();
}

TEST_F(DataSystem, TheProxyStartUpAsksTheProvidersFirstAndThenTheOthers) {
  CFileSystem files;
  CDataSystem data{files};
  data.AddStreamProvider(new FakeProvider("ftp", true));
  CProxyDataBase& proxies = data.GetProxyDataBase();
  // Registered ahead of the start-up to show that InitProxyDataBase empties the database before it
  // asks anyone.
  proxies.RegisterProxyType("stale", "HTTP", 1);
  data.InitProxyDataBase([](CProxyDataBase& database) {
    Calls().push_back("others register");
    database.RegisterProxyType("http", "HTTP", 3128);
  });
  EXPECT_EQ(Calls(), (std::vector<std::string>{"ftp registers", "others register"}));
  // An assertion rather than an expectation, since the next lines dereference entries 0 and 1.
  ASSERT_EQ(proxies.GetCount(), 2u);
  EXPECT_STREQ(proxies.GetInfo(0)->GetProtocol().c_str(), "ftp");
  EXPECT_STREQ(proxies.GetInfo(1)->GetProtocol().c_str(), "http");
  EXPECT_EQ(proxies.Find("stale"), nullptr);
  data.Exit();
}

// Writes a value of any type and size under the settings key.
void StoreValue(const char* name, DWORD type, const std::string& bytes) {
  // A failed assertion in here leaves only this helper. The failure is recorded, but the calling
  // test goes on with its next statement.
  HKEY key = nullptr;
  ASSERT_TRUE(OpenSettingsKey(KEY_SET_VALUE, &key));
  // The size comes from the string object and not from a terminator, so values with zero bytes
  // inside are stored whole.
  ASSERT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                           static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(DataSystem, TheTimeOutIsThirtySecondsUnlessAFourByteDwordIsStored) {
  struct Row {
    const char* why;
    DWORD type;
    std::string bytes;  // empty with REG_NONE: nothing stored
    DWORD expected;
  };
  // The bytes are little-endian: C8 AF 00 00 is 0x0000AFC8, which is 45000. The explicit lengths
  // keep the zero bytes that a plain literal would lose at the first one. Each rejected row
  // differs from the accepted form in size or type and must fall back to 30000.
  const Row rows[] = {
      {"nothing stored", REG_NONE, "", 30000},
      {"a stored DWORD", REG_DWORD, std::string("\xC8\xAF\0\0", 4), 45000},
      {"zero is a time-out too", REG_DWORD, std::string(4, '\0'), 0},
      {"a DWORD of two bytes is not read", REG_DWORD, std::string("\xC8\xAF", 2), 30000},
      {"a binary value of four bytes is not read", REG_BINARY, std::string("\xC8\xAF\0\0", 4), 30000},
      {"a text is not read", REG_SZ, std::string("45000\0", 6), 30000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    HKEY key = nullptr;
    // Removes what the previous row stored, so that a row expecting the default cannot pass or
    // fail on an older value. The result is ignored because the value may not exist.
    if (OpenSettingsKey(KEY_SET_VALUE, &key)) {
      RegDeleteValueA(key, "DefaultConnectionTimeout");
      RegCloseKey(key);
    }
    if (row.type != REG_NONE) StoreValue("DefaultConnectionTimeout", row.type, row.bytes);
    CFileSystem files;
    // A new data system for each row starts from the default again, so a time-out loaded by one
    // row cannot carry over to the next.
    CDataSystem data{files};
    data.LoadOptions();
    EXPECT_EQ(data.GetDefaultConnectionTimeout(), row.expected);
  }
}

TEST_F(DataSystem, ASetTimeOutIsWhatTheNextStartReads) {
  CFileSystem files;
  {
    CDataSystem data{files};
    EXPECT_TRUE(data.SetDefaultConnectionTimeout(45000));
    EXPECT_EQ(data.GetDefaultConnectionTimeout(), 45000u);
  }
  CDataSystem restarted{files};
  // Construction alone does not read the registry: the default stands until LoadOptions runs, and
  // only then does the stored 45000 appear.
  EXPECT_EQ(restarted.GetDefaultConnectionTimeout(), 30000u);
  restarted.LoadOptions();
  EXPECT_EQ(restarted.GetDefaultConnectionTimeout(), 45000u);
}

}  // namespace
