// Which provider opens a URL, and which emulators are stacked around its
// stream for the capabilities it lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PipeStream.h"
#include "StreamChain.h"
#include "StreamTestHelpers.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamError.h"
#include "support/TestPaths.h"
#include <twlwin/testing.h>

using streamtest::CatchStreamError;
using streamtest::ChainOf;

namespace {

// Short names that let a table row combine capabilities on one line. R | S is 5, which is the "5"
// in the call logs compared below.
constexpr DWORD R = kStreamRead, W = kStreamWrite, S = kStreamSeek, L = kStreamLengthKnown, B = kStreamBuffered,
                F = kStreamFlowing;

// A readable stream that reports the capabilities it is told to.
class CCapabilityStream : public CMemoryStream {
 public:
  // The ten bytes "0123456789" are readable whatever capabilities are reported. The memory stream
  // is opened with R | W | S, so the reported set can be smaller or larger than what it was opened
  // for.
  CCapabilityStream(DWORD capabilities, std::string url) : m_Capabilities(capabilities), m_URL(std::move(url)) {
    auto* block = new BYTE[10];
    for (int i = 0; i < 10; ++i) block[i] = static_cast<BYTE>('0' + i);
    Open(block, 10, R | W | S, 0, true);
  }
  // This answer, not what the memory stream can really do, decides which emulators get stacked.
  DWORD GetCapabilities() override { return m_Capabilities; }
  CStr& GetURL(CStr& url) override { return url = m_URL.c_str(); }

 private:
  DWORD m_Capabilities;
  std::string m_URL;
};

// Promise and result are separate: the selection goes by answer, the stacking by streamCaps. A
// provider can therefore refuse in CanOpen and still open a stream, or agree and open nothing.
struct ProviderScript {
  bool canOpen;        // what CanOpen says
  DWORD answer;        // the capabilities it promises
  DWORD streamCaps;    // what the opened stream has; 0: Open returns null
};

// Answers and opens as scripted and writes down every call.
class CScriptedProvider : public CStreamProvider {
 public:
  // The providers of one Scripted write to the same list, so it shows the order of calls across
  // them. The list is not owned here and must outlive the last call.
  CScriptedProvider(int index, ProviderScript script, std::vector<std::string>* calls)
      : m_Index(index), m_Script(script), m_Calls(calls) {}

  bool CanOpen(const char* url, DWORD flags, StreamOpenAnswer& answer) override {
    // Logged before the script is looked at, so a refused question shows up too.
    m_Calls->push_back("CanOpen " + std::to_string(m_Index) + " " + Hex(flags));
    // A refusal leaves the answer untouched, which lets a test see whether FindProvider changes it
    // itself.
    if (!m_Script.canOpen) return false;
    // The transfer rate marks who answered: 1002 comes from the provider with index 2.
    answer = {m_Script.answer, 1000u + m_Index, 7};
    return true;
  }
  // Pays no heed to canOpen, so a provider that refused can still be opened when the file system
  // tries the list in order.
  CStream* Open(const char* url, DWORD flags) override {
    m_Calls->push_back("Open " + std::to_string(m_Index) + " " + Hex(flags));
    if (!m_Script.streamCaps) return nullptr;
    return new CCapabilityStream(m_Script.streamCaps, url);
  }

  static std::string Hex(DWORD value) {
    // A DWORD has at most eight hex digits, so the buffer leaves room for the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
  }

 private:
  int m_Index;
  ProviderScript m_Script;
  std::vector<std::string>* m_Calls;
};

// The file system starts without the disk provider, so a script's index is also its place in the
// list. It deletes the providers; the vector only keeps their addresses for IndexOf. At the end
// calls is destroyed before fileSystem, so a provider's destructor must not write to it. Copying
// would leave the providers writing to the first object's list.
struct Scripted {
  CFileSystem fileSystem{false};
  std::vector<std::string> calls;
  std::vector<CStreamProvider*> providers;

  explicit Scripted(const std::vector<ProviderScript>& scripts) {
    for (const ProviderScript& script : scripts) {
      // The size is read before push_back adds the entry, so the first provider gets index 0.
      providers.push_back(new CScriptedProvider(static_cast<int>(providers.size()), script, &calls));
      fileSystem.AddProvider(providers.back());
    }
  }
  int IndexOf(CStreamProvider* provider) const {
    for (size_t i = 0; i < providers.size(); ++i)
      if (providers[i] == provider) return static_cast<int>(i);
    // Also the result for null, so a row whose opener was not set fails its comparison.
    return -1;
  }
};

// Turns {"A", "B"} into "A > B", so a chain can be written as one string in the table.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " > ") + name;
  return text;
}

}  // namespace

// One row per rule: the best answer wins (seek, then length, then flowing
// decide; buffered comes last), ties go to the earlier provider, a full
// match ends the search, and the emulators stacked for what the stream
// lacks respect the forbidden bits and the read/write limits.
TEST(FileSystemOpen, ChoosesTheProviderAndStacksEmulators) {
  // In the selection rows each stream that opens has all that is asked for, so the chain stays
  // plain and the opener is what counts. The emulator rows have one provider each, and there the
  // chain counts.
  struct Row {
    const char* name;
    // In "seek decides first" the caller wants R | S | L. Provider 0 promises R | L and provider 1
    // promises R | S; neither matches fully, so they are compared, and 1 wins because seek
    // outranks length. In "unwanted capabilities" just R | B is wanted, so S, L and F gain
    // provider 1 nothing and 0 stays.
    std::vector<ProviderScript> providers;
    DWORD flags;
    // Rules out emulators by kind, even when flags ask for what they supply: with 14 the length,
    // flowing and buffered ones are left out and the seekable one remains.
    DWORD forbidden;
    // When the chosen provider opens nothing, the list is tried in order without regard to the
    // answers: in that row 1 opens although it refused, ahead of 2, which agreed.
    int opener;            // provider whose stream comes back
    // The order is part of the check. A plain reader asked for everything gets the seekable
    // emulator innermost, then length, then flowing, and no buffered one on top; without flowing,
    // the buffered one goes outermost.
    const char* chain;     // class names, outermost first
  };
  // Sharing is a mode, not a capability, so asking for it must not bring in an emulator.
  const DWORD share = kStreamShareRead;
  // Writing limits the stacking. With R | W there is no length emulator, and the buffered one
  // needs a stream that can seek. A writer gets the flowing emulator only if its stream can seek,
  // and never the seekable one.
  const Row rows[] = {
      // Selection.
      {"seek decides first", {{true, R | L, R | L | S}, {true, R | S, R | S | L}}, R | S | L, 0, 1, "CMemoryStream"},
      {"seek kept over a later length", {{true, R | S, R | S | L}, {true, R | L, R | S | L}}, R | S | L, 0, 0,
       "CMemoryStream"},
      {"length decides when seek agrees", {{true, R, R | S | L}, {true, R | L, R | S | L}}, R | S | L, 0, 1,
       "CMemoryStream"},
      {"flowing decides after length", {{true, R | L, R | S | L | F}, {true, R | L | F, R | S | L | F}},
       R | S | L | F, 0, 1, "CMemoryStream"},
      {"buffered decides last", {{true, R, R | S | L | B}, {true, R | B, R | S | L | B}}, R | S | B, 0, 1,
       "CMemoryStream"},
      {"buffered never displaces a candidate that has it",
       {{true, R | B, R | S | L | B}, {true, R | B | L, R | S | L | B}}, R | S | B, 0, 0, "CMemoryStream"},
      {"unwanted capabilities count for nothing", {{true, R, R | S | L | B}, {true, R | S | L | F, R | S | L | B}},
       R | B, 0, 0, "CMemoryStream"},
      {"identical answers: the earlier provider", {{true, R, R | S | L}, {true, R, R | S | L}}, R | S, 0, 0,
       "CMemoryStream"},
      {"a refusal is passed over", {{false, 0, R | S | L}, {true, R, R | S | L}}, R | S, 0, 1, "CMemoryStream"},
      {"a later full match beats the candidate", {{true, R, R | S | L}, {true, R | S, R | S | L}}, R | S, 0, 1,
       "CMemoryStream"},
      {"a chosen provider that opens nothing: the first that opens",
       {{true, R | S, 0}, {false, 0, R | S | L}, {true, R, R | S | L}}, R | S, 0, 1, "CMemoryStream"},
      {"no provider says yes: the first that opens", {{false, 0, 0}, {false, 0, R | S | L}}, R, 0, 1,
       "CMemoryStream"},
      // Emulators.
      {"nothing missing: the stream itself", {{true, R | S | L, R | S | L}}, R | share, 0, 0, "CMemoryStream"},
      {"buffering asked for", {{true, R | S | L, R | S | L}}, R | B | share, 0, 0,
       "CBufferedStreamEmulator > CMemoryStream"},
      {"length and buffering on a plain reader", {{true, R, R}}, R | L | B, 0, 0,
       "CBufferedStreamEmulator > CGetLengthStreamEmulator > CMemoryStream"},
      {"length emulator forbidden", {{true, R, R}}, R | L | B, CFileSystem::kNoLengthEmulator, 0,
       "CBufferedStreamEmulator > CMemoryStream"},
      {"buffered emulator forbidden", {{true, R, R}}, R | L | B, CFileSystem::kNoBufferedEmulator, 0,
       "CGetLengthStreamEmulator > CMemoryStream"},
      {"both directions: no length emulator", {{true, R | W | S, R | W | S}}, R | W | L, 0, 0, "CMemoryStream"},
      {"writing: no seekable emulator", {{true, W, W}}, W | S, 0, 0, "CMemoryStream"},
      {"both directions on a seekable stream: buffered", {{true, R | W | S, R | W | S}}, R | W | B, 0, 0,
       "CBufferedStreamEmulator > CMemoryStream"},
      {"both directions on an unseekable stream: nothing", {{true, R | W, R | W}}, R | W | L | B | S | F, 0, 0,
       "CMemoryStream"},
      {"seeking on a plain reader", {{true, R, R}}, R | S, 0, 0, "CSeekableReadStreamEmulator > CMemoryStream"},
      {"seekable emulator forbidden", {{true, R, R}}, R | S, CFileSystem::kNoSeekableEmulator, 0, "CMemoryStream"},
      {"forbidden 14: only the seekable emulator", {{true, R, R}}, R | S | L | F | B, 14, 0,
       "CSeekableReadStreamEmulator > CMemoryStream"},
      {"everything on a plain reader", {{true, R, R}}, R | S | L | F | B, 0, 0,
       "CFlowingStreamEmulator > CGetLengthStreamEmulator > CSeekableReadStreamEmulator > CMemoryStream"},
      {"flowing for a writer that can seek", {{true, R | W | S | L, R | W | S | L}}, R | W | F, 0, 0,
       "CFlowingStreamEmulator > CMemoryStream"},
      {"flowing for a writer that cannot seek: nothing", {{true, W, W}}, W | F, 0, 0, "CMemoryStream"},
      {"flowing emulator forbidden", {{true, R | S | L, R | S | L}}, R | F | B, CFileSystem::kNoFlowingEmulator, 0,
       "CBufferedStreamEmulator > CMemoryStream"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scripted scripted(row.providers);
    CStreamProvider* opener = nullptr;
    CStream* stream = scripted.fileSystem.Open("x://a", row.flags, row.forbidden, false, &opener);
    EXPECT_EQ(scripted.IndexOf(opener), row.opener);
    EXPECT_EQ(Joined(ChainOf(stream)), row.chain);
    // Closing the outermost stream closes the chain below it.
    stream->Close();
  }
}

TEST(FileSystemOpen, AsksWithCapabilitiesAndOpensWithTheModeAdded) {
  // Provider 0 promises R, which is not enough for R | S; provider 1 promises both and so ends the
  // search.
  Scripted scripted({{true, R, R | S | L}, {true, R | S, R | S | L}, {true, R | S, R | S | L}});
  // CanOpen is asked with 5, the capabilities alone, while Open gets 120005, the same 5 with the
  // mode on top.
  CStream* stream = scripted.fileSystem.Open("x://a", R | S | kStreamShareRead | kStreamCreateAlways, 0);
  stream->Close();
  // A full match ends the questions: the third provider is never asked.
  const std::vector<std::string> expected = {"CanOpen 0 5", "CanOpen 1 5", "Open 1 120005"};
  EXPECT_EQ(scripted.calls, expected);
}

TEST(FileSystemOpen, DirectModeTakesTheFirstStreamInListOrder) {
  // Direct mode goes by what opens, not by promises: 0 promises everything but opens nothing, 1
  // refuses but opens, and so 2 is not reached.
  Scripted scripted({{true, R | S | L, 0}, {false, 0, R}, {true, R | S | L, R | S | L}});
  CStreamProvider* opener = nullptr;
  CStream* stream = scripted.fileSystem.Open("x://a", R | kStreamShareRead, 0, true, &opener);
  EXPECT_EQ(scripted.IndexOf(opener), 1);
  stream->Close();
  // No CanOpen appears, and Open gets 1, which is R without the sharing flag.
  const std::vector<std::string> expected = {"Open 0 1", "Open 1 1"};
  EXPECT_EQ(scripted.calls, expected);
}

TEST(FileSystemOpen, NoProviderOpensTheURL) {
  // One provider refuses and the other agrees, but neither opens a stream, so both the selection
  // and the pass through the list come to nothing.
  Scripted scripted({{false, 0, 0}, {true, R, 0}});
  const auto caught = CatchStreamError([&] { scripted.fileSystem.Open("gopher://host/a", R, 0); });
  EXPECT_EQ(caught.code, CStreamError::kUnsupportedProtocol);
  EXPECT_EQ(caught.path, "gopher://host/a");
  EXPECT_EQ(caught.text, "The protocol is not supported. (file path: 'gopher://host/a')");

  // A file system with the disk provider knows local files only, until
  // providers come.
  CFileSystem disk;
  const auto global = CatchStreamError([&] { disk.Open("http://example.org/a.mp3", R, 0); });
  EXPECT_EQ(global.code, CStreamError::kUnsupportedProtocol);
  EXPECT_EQ(global.path, "http://example.org/a.mp3");
}

TEST(FileSystemOpen, DiskFilesThroughTheDiskProvider) {
  CFileSystem disk;
  const std::string path = twltest::MakeTempDir("disk") + "/a.txt";
  twltest::WriteFile(path, "hello world");
  CStream* plain = disk.Open(path.c_str(), 0x100001, 0);
  EXPECT_EQ(Joined(ChainOf(plain)), "CDiskFileStream");
  plain->Close();

  CStream* buffered = disk.Open(("file://" + path).c_str(), 0x100101, 0);
  EXPECT_EQ(Joined(ChainOf(buffered)), "CBufferedStreamEmulator > CDiskFileStream");
  // The mask leaves S and L out of the comparison; B comes from the emulator.
  EXPECT_EQ(buffered->GetCapabilities() & (R | W | B), R | B);
  char text[16] = {};
  // Asks for 16 bytes and gets the 11 in the file; the zeroed array supplies the terminator for
  // the string comparison.
  EXPECT_EQ(buffered->Read(text, sizeof text), 11u);
  EXPECT_STREQ(text, "hello world");
  buffered->Close();

  // The disk provider's own error gets through instead of being turned into kUnsupportedProtocol.
  const auto missing = CatchStreamError([&] { disk.Open((path + ".no").c_str(), 0x100001, 0); });
  EXPECT_EQ(missing.code, CStreamError::kFileNotFound);
}

TEST(FileSystemFindProvider, ChoosesAsOpenDoesWithoutOpening) {
  Scripted scripted({{false, 0, R}, {true, R, R}, {true, R | S, R}});
  StreamOpenAnswer answer{};
  CStreamProvider* provider = nullptr;
  // Provider 1 promises only R, so the search goes on to 2, which matches R | S fully.
  ASSERT_TRUE(scripted.fileSystem.FindProvider("x://a", R | S, answer, false, &provider));
  EXPECT_EQ(scripted.IndexOf(provider), 2);
  EXPECT_EQ(answer.capabilities, R | S);
  EXPECT_EQ(answer.transferRate, 1002u);

  // With the fourth argument true, the first provider that agrees is taken: 1, although 2 would
  // match better.
  ASSERT_TRUE(scripted.fileSystem.FindProvider("x://a", R | S, answer, true, &provider));
  EXPECT_EQ(scripted.IndexOf(provider), 1);
  EXPECT_EQ(answer.transferRate, 1001u);

  // Flags are compared unchanged: a sharing bit nobody promises keeps the
  // search going, and the best answer so far is the one returned.
  ASSERT_TRUE(scripted.fileSystem.FindProvider("x://a", R | kStreamShareRead, answer, false, nullptr));
  // Provider 2 adds only S, which was not asked for here, so the earlier 1 remains the best. The
  // null in the call shows that the provider's address need not be asked for.
  EXPECT_EQ(answer.transferRate, 1001u);
  // rfind with position 0 looks at the start of the entry alone, so "CanOpen" does not count as
  // "Open".
  for (const std::string& call : scripted.calls) EXPECT_EQ(call.rfind("Open", 0), std::string::npos) << call;

  Scripted none({{false, 0, R}});
  // Marker values that must still be there after a search in which no provider agrees.
  answer = {0xAA, 0xBB, 0xCC};
  EXPECT_FALSE(none.fileSystem.FindProvider("x://a", R, answer, false, &provider));
  EXPECT_EQ(answer.capabilities, 0xAAu);
}

// An emulator that cannot be attached: those made before it are closed,
// their temporary file too, and the provider's stream is left to Open,
// which closes it.
TEST(FileSystemAddEmulators, AFailedAttachUndoesTheChain) {
  int closed = 0;
  // Counts both ways of closing, so a count of 0 rules out either one.
  class CCountedStream : public CCapabilityStream {
   public:
    CCountedStream(int* closed) : CCapabilityStream(R | S, "x://counted"), m_Closed(closed) {}
    void Close() override {
      ++*m_Closed;
      CCapabilityStream::Close();
    }
    void CloseNoThrow() override {
      ++*m_Closed;
      CCapabilityStream::CloseNoThrow();
    }

   private:
    int* m_Closed;
  };
  auto* stream = new CCountedStream(&closed);
  CFileSystem files;
  // The length emulator sits below the flowing one and is attached first, so there is already a
  // chain to undo when the thread fails to start.
  TwlTestFailThreadStarts(1);  // the flowing emulator's reader
  const auto caught = CatchStreamError([&] { files.AddEmulators(stream, R | L | F, 0); });
  EXPECT_EQ(caught.code, -2);
  EXPECT_EQ(caught.text, "Unable to create new thread.");
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(streamtest::TempFilesLeft().empty());  // the length emulator's cache went
  char bytes[4] = {};
  // The stream is still open and gives its first bytes. Reading three into four zeroed bytes
  // leaves the terminator in place.
  EXPECT_EQ(stream->Read(bytes, 3), 3u);
  EXPECT_STREQ(bytes, "012");
  // AddEmulators was called directly, without Open, so closing the stream falls to the test.
  stream->Close();
}
