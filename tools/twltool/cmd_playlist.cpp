/*
 * Reads playlist files, or builds a playlist from texts and saves it, prints it as a tree or
 * writes out its drag block. Reading loads straight into a playlist, while the other three runs
 * put the texts through AddUrls of a player system of their own, which must be initialised first
 * and is shut down with Exit before the run returns. Load and save errors are caught as pointers
 * and turned into one message by Describe. The expanding run also links the player system to a
 * folder enumeration, and must take the two apart in a set order at the end.
 */
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ShellTexts.h"
#include "StdoutLogFront.h"
#include "driver/Command.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/runtime/AsciiCase.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/StreamError.h"
#include "playback/folders/PlayListFolderContentEnumerationSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayList.h"
#include "playback/playlist/PlayListEntriesDataObject.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/loading/PlugInLoader.h"

namespace {

// "stream error N: text" for stream errors, "caption: text" otherwise.
std::string Describe(CError* error) {
  // Takes the error over: it is disposed of on return, after the text has been copied into the
  // result, so a caller must not touch it again.
  std::unique_ptr<CError, void (*)(CError*)> owned(error, &DisposeError);
  if (auto* stream = dynamic_cast<CStreamError*>(error))
    return "stream error " + std::to_string(stream->GetCode()) + ": " + error->GetText().c_str();
  return std::string(error->GetCaption().c_str()) + ": " + error->GetText().c_str();
}

// Lowest byte first: 34 12 00 00 gives 0x1234. The top byte is made unsigned before the shift
// because a value from 0x80 up would otherwise run into the sign bit of an int.
unsigned ReadDword(const unsigned char* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<unsigned>(bytes[3]) << 24;
}

// "text M3U|PLS COUNT", then "file VOLUME URL" per entry, each followed by
// "title TEXT" when its record holds a title.
int ReadText(const std::string& path, bool pls) {
  CFileSystem disk;
  // Declared before the list, so the databases are destroyed after it. The title lookup below asks
  // the same file database that the load was given.
  InfoDataBases infos;
  CPlayList list;
  try {
    if (pls)
      list.LoadPLS(disk, path.c_str(), infos.files, infos.folders);
    else
      list.LoadM3U(disk, path.c_str(), infos.files, infos.folders);
  } catch (CError* error) {
    return tool::Fail(path + ": " + Describe(error));
  }
  std::printf("text %s %d\n", pls ? "PLS" : "M3U", list.GetCount());
  for (INT i = 0; i < list.GetCount(); ++i) {
    // The cast is unchecked: it relies on the text loaders making file entries only, whereas the
    // native reader asks IsFolder first.
    const auto* entry = static_cast<const CPlayListFileEntry*>(list.GetEntry(i));
    std::printf("file %d %s\n", entry->GetVolume(), entry->GetURL());
    // Find gives a pointer to a record in the database, so the lock is held until the title is
    // printed and let go at the end of each turn.
    CriticalSectionLock lock(infos.files.GetLock());
    const FileInfoRecord* record = infos.files.Find(entry->GetURL());
    if (record && record->typeText) std::printf("title %s\n", record->typeText.c_str());
  }
  return 0;
}

// 1 expand pending, 3 also recursively.
unsigned FolderFlags(const CPlayListFolderEntry& folder) {
  // A pending folder gives 1, a pending recursive one 1 | 2 = 3. Without a pending expansion the
  // result is 0, whatever the recursive mark says.
  return folder.IsExpandPending() ? 1u | (folder.IsExpandRecursive() ? 2u : 0u) : 0u;
}

int Read(const std::string& path) {
  // The extension alone decides; a file with any other name is loaded as a native playlist.
  if (EndsWithIgnoringCase(path, ".m3u") || EndsWithIgnoringCase(path, ".pls"))
    return ReadText(path, EndsWithIgnoringCase(path, ".pls"));
  CFileSystem disk;
  InfoDataBases infos;
  CPlayList list;
  try {
    list.Load(disk, path.c_str(), infos.files, infos.folders);
  } catch (CError* error) {
    return tool::Fail(path + ": " + Describe(error));
  }
  // The versions and flags as they stand in the file: the loaded playlist
  // keeps only what the player uses of them.
  unsigned char header[36] = {};
  std::ifstream file(path, std::ios::binary);
  // The last field printed starts at byte 32 and takes four, so 36 bytes are needed; a shorter
  // file ends the run here, even though the playlist has loaded.
  if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return tool::Fail("cannot read " + path);
  // The last number is the one stored in the file; the lines below follow the count of the loaded
  // list instead.
  std::printf("header %x %x %u %u %s\n", ReadDword(header + 16), ReadDword(header + 20), ReadDword(header + 28),
              ReadDword(header + 32), list.GetStoredURL().c_str());
  for (INT i = 0; i < list.GetCount(); ++i) {
    const CPlayListEntry* entry = list.GetEntry(i);
    if (entry->IsFolder()) {
      std::printf("folder %u %s\n", FolderFlags(*static_cast<const CPlayListFolderEntry*>(entry)), entry->GetURL());
    } else {
      std::printf("file %d %s\n", static_cast<const CPlayListFileEntry*>(entry)->GetVolume(), entry->GetURL());
    }
  }
  return 0;
}

// The pointers borrow from the texts, which must stay alive and unchanged while the result is in
// use.
std::vector<const char*> PointersTo(const std::vector<std::string>& texts) {
  std::vector<const char*> pointers;
  for (const auto& text : texts) pointers.push_back(text.c_str());
  return pointers;
}

// The command's own player system, with no players (nothing is played)
// and no last playlist.
void StartPlayerSystem(CPlayerSystem& system, CPlugInLoader& loader) {
  system.SetLastPlayListFolder("");
  // The system gets the manager's address, so each caller declares its loader before the system
  // and thus has it destroyed afterwards.
  system.Init(&loader.GetManager());
}

std::vector<std::string> ShellTexts(tool::Args::const_iterator from, tool::Args::const_iterator to) {
  std::vector<std::string> texts;
  for (; from != to; ++from) texts.push_back(twltool::FromShell(*from));
  return texts;
}

int Write(const std::string& out, const std::vector<std::string>& texts) {
  CPlugInLoader loader;
  CFileSystem disk;
  InfoDataBases infos;
  CPlayerSystem system(disk, infos.files, infos.folders);
  StartPlayerSystem(system, loader);
  std::vector<const char*> pointers = PointersTo(texts);
  system.AddUrls(nullptr, -1, pointers.data(), static_cast<INT>(pointers.size()));
  system.UpdatePlayListFlags();
  // A failed save only changes the status, so that the player system is still shut down by Exit
  // before the return.
  int status = 0;
  try {
    system.GetPlayList().Save(disk, out.c_str(), infos.files);
  } catch (CError* error) {
    status = tool::Fail(out + ": " + Describe(error));
  }
  system.Exit();
  return status;
}

// "file VOLUME URL" or "folder FLAGS URL", two blanks per depth.
void PrintTree(const CPlayListEntryHolder& list, int depth) {
  // Playlists and folder contents are both entry holders, so the function can call itself for a
  // folder's contents right after the folder's own line. An entry two folders down has depth 2 and
  // gets four blanks.
  for (INT i = 0; i < list.GetCount(); ++i) {
    const CPlayListEntry* entry = list.GetEntry(i);
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    if (!entry->IsFolder()) {
      std::printf("%sfile %d %s\n", indent.c_str(), static_cast<const CPlayListFileEntry*>(entry)->GetVolume(),
                  entry->GetURL());
      continue;
    }
    const auto* folder = static_cast<const CPlayListFolderEntry*>(entry);
    std::printf("%sfolder %u %s\n", indent.c_str(), FolderFlags(*folder), entry->GetURL());
    PrintTree(folder->GetContents(), depth + 1);
  }
}

// The playlist the TEXTs make, its folder entries filled by the folder
// content enumeration as the program fills them, polled until it is idle.
int Expand(const std::vector<std::string>& arguments) {
  std::string plugIns;
  std::vector<std::string> texts;
  // The arguments come here unconverted, so that the option is recognised first and its folder is
  // kept as typed. The option may stand anywhere between the texts, and the last one given counts.
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] != "--plugins") {
      texts.push_back(twltool::FromShell(arguments[i]));
      continue;
    }
    if (i + 1 == arguments.size()) return tool::Fail("--plugins takes a value");
    plugIns = arguments[++i];
  }
  if (texts.empty()) return tool::Fail("expand takes TEXTs");

  // The log goes to stderr so that stdout carries nothing but the tree.
  twltool::StdoutLogFront front(stderr);
  CPlugInLoader loader;
  // Loaded before the enumeration and the filters are initialised, as both are handed this
  // loader's manager.
  if (!plugIns.empty()) loader.LoadPlugIns(plugIns.c_str());
  CFileSystem disk;
  InfoDataBases infos;
  // The command's own enumeration system, which the host's refresh slots
  // reach while it runs, as the program's do in the player.
  // No icon list: the listings' entries show icon 0.
  CHostEnvironment environment;
  CFileObjectEnumerationSystem enumeration;
  HostContext().Install<CFileObjectEnumerationSystem>(enumeration);
  enumeration.Init(&loader.GetManager(), &infos, environment, disk);
  CFileFilterSystem filters;
  filters.Init(&loader.GetManager());
  CPlayerSystem system(disk, infos.files, infos.folders);
  // The enumeration and the player system need each other: this one takes the system's address
  // now, and Connect gives the system the way back. Disconnect undoes that link before either
  // object is destroyed.
  CPlayListFolderContentEnumerationSystem folders(filters, enumeration, &system);
  folders.Init();
  // Done before AddUrls, so that the enumeration is already in reach when the folder entries are
  // added.
  system.Connect({.folderEnumeration = &folders});
  StartPlayerSystem(system, loader);
  std::vector<const char*> pointers = PointersTo(texts);
  system.AddUrls(nullptr, -1, pointers.data(), static_cast<INT>(pointers.size()));
  // Listings run in the background, and Poll takes in their results on this thread. One may finish
  // between a Poll and the next IsBusy, so the loop can end with results still queued; hence the
  // extra Poll below. With no folders to list, the loop is skipped.
  while (folders.IsBusy()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    folders.Poll();
  }
  folders.Poll();  // what the last listings queued
  PrintTree(system.GetPlayList(), 0);
  // Puts the whole tree out before the shutdown starts.
  std::fflush(stdout);
  // The shutdown runs from the users to what they use: the player system, the folder listings,
  // then the filters and the enumeration they were built on. The enumeration leaves the host
  // context only after its Exit. The plug-ins are unloaded last, because the systems above may
  // still call code that lives in their modules.
  system.Exit();
  folders.Exit();
  system.Disconnect();  // the folder listings go first
  filters.Exit();
  enumeration.Exit();
  HostContext().Remove<CFileObjectEnumerationSystem>(enumeration);
  loader.UnloadPlugIns();
  return 0;
}

// The block a drag of the entries the TEXTs make hands out, written to OUT.
int DragData(const std::string& out, const std::vector<std::string>& texts) {
  CPlugInLoader loader;
  CFileSystem disk;
  InfoDataBases infos;
  CPlayerSystem system(disk, infos.files, infos.folders);
  StartPlayerSystem(system, loader);
  std::vector<const char*> pointers = PointersTo(texts);
  system.AddUrls(nullptr, -1, pointers.data(), static_cast<INT>(pointers.size()));
  const CPlayListEntryHolder& list = system.GetPlayList();
  // Only the top-level entries are gathered, in list order. The pointers remain the playlist's,
  // which lives until after the data object is released.
  std::vector<const CPlayListEntry*> entries;
  for (INT i = 0; i < list.GetCount(); ++i) entries.push_back(list.GetEntry(i));
  // Reference counted, so it is given up with Release below and never deleted directly.
  auto* data = new CPlayListEntriesDataObject(GetCurrentProcessId(), entries.data(), static_cast<INT>(entries.size()));
  // An index of -1 asks for the whole content, and global memory is the only medium accepted,
  // which is why hGlobal can be used below without a look at the medium's type.
  FORMATETC format{CPlayListEntriesDataObject::GetClipboardFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  int status = 0;
  if (FAILED(data->GetData(&format, &medium))) {
    status = tool::Fail("the data object gave no block");
  } else {
    const auto* block = static_cast<const char*>(GlobalLock(medium.hGlobal));
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    // The flush is part of the test because a write may only reach the stream's buffer, and a full
    // disk would show no earlier. The length is GlobalSize, which can be larger than the size the
    // block was allocated with.
    if (!block || !file.write(block, static_cast<std::streamsize>(GlobalSize(medium.hGlobal))) || !file.flush())
      status = tool::Fail("cannot write " + out);
    if (block) GlobalUnlock(medium.hGlobal);
    // GetData hands the block to its caller, so it is freed here whether or not the file could be
    // written.
    GlobalFree(medium.hGlobal);
  }
  data->Release();
  system.Exit();
  return status;
}

}  // namespace

TOOL_COMMAND(RunPlayList, "playlist",
             "read FILE | write OUT TEXT... | expand [--plugins DIR] TEXT... | dragdata OUT TEXT...  read: load the "
             "native playlist FILE and print \"header WRITER MIN "
             "FLAGS COUNT LOCATION\" (versions in hex, as stored) and one line per entry, \"file VOLUME URL\" or "
             "\"folder FLAGS URL\" (1 expand pending, 3 also recursively), URLs as re-based for FILE's folder; "
             "an M3U or PLS FILE (by its extension, any case) prints \"text M3U|PLS COUNT\", then \"file 100 URL\" "
             "per entry, each followed by \"title TEXT\" when the file's record holds a title; "
             "errors go to stderr with exit code 1. write: save OUT as a native playlist of the entries the player "
             "makes of the TEXTs when they are dropped on it (paths, a relative one in the current folder, URLs, "
             "\"folder/\", \"name<\"). expand: the playlist "
             "those TEXTs make, its folder entries filled in the background as the program fills them (through "
             "the host's enumerator providers and file filters, then DIR's plug-ins'; polled every 50 ms until "
             "no listing runs or waits), printed as a tree: \"file VOLUME URL\" or \"folder FLAGS URL\", two "
             "blanks per depth; the log goes to stderr. dragdata: the block a drag of the entries those TEXTs "
             "make hands out (the playlist entries format, from GetData), written to OUT") {
  // write accepts OUT alone and then saves a playlist made from no texts, while dragdata wants at
  // least one. expand with no text passes here and is refused by its own check. Anything that
  // matches no line gets the usage text.
  if (args.size() == 2 && args[0] == "read") return Read(args[1]);
  if (args.size() >= 2 && args[0] == "write") return Write(args[1], ShellTexts(args.begin() + 2, args.end()));
  if (args.size() >= 2 && args[0] == "expand") return Expand(std::vector<std::string>(args.begin() + 1, args.end()));
  if (args.size() >= 3 && args[0] == "dragdata") return DragData(args[1], ShellTexts(args.begin() + 2, args.end()));
  return tool::Fail(
      "usage: playlist read FILE | playlist write OUT TEXT... | playlist expand [--plugins DIR] TEXT... | "
      "playlist dragdata OUT TEXT...");
}
