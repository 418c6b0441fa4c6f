// The M3U and PLS readers on arbitrary text, as for a playlist another
// program wrote: the reader of the whole text and the one that reads as
// the bytes arrive, fed in pieces. The first byte chooses the format and
// the piece size. Errors are expected; what else counts as a finding: a
// crash, a sanitizer report, an exception other than an error object, an
// M3U listed differently by the two readers, an M3U refused that is not
// UTF-16 text, a UTF-16 text read, or a PLS listing that is not
// the start of what the whole text gives. A PLS that gives one File number
// twice is the exception: the whole-text reader keeps the last text, while
// the arriving-text reader has already handed on the first. Every list
// read (the loader's, and the whole text's entries as the loader makes
// them) is written as a native file and read back: a refusal by the
// native reader, or an entry that changes, is a finding too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/runtime/Error.h"
#include "playback/playlist/PlayListText.h"
#include "playback/playlist/PlayListTextLine.h"
#include "playback/playlist/PlayListTextReader.h"
#include "PlayListRoundTrip.h"

namespace {

// The whole-text reader's URLs; false when it refused the text.
bool ReadWhole(std::string_view text, bool pls, const PlayListTextBase& base, std::vector<std::string>& urls) {
  try {
    for (const PlayListTextEntry& entry : pls ? ParsePLS(text, base) : ParseM3U(text, base)) urls.push_back(entry.url);
  } catch (CError* error) {
    DisposeError(error);
    return false;
  }
  return true;
}

// The arriving-text reader's URLs; false when it refused the text.
bool ReadInPieces(std::string_view text, bool pls, size_t piece, const PlayListTextBase& base,
                  std::vector<std::string>& urls) {
  PlayListTextReader reader(pls ? PlayListTextReader::Format::kPLS : PlayListTextReader::Format::kM3U, base,
                            [](const std::string& url, const std::string& title) {
                              if (url.empty() || title.empty()) std::abort();
                            });
  try {
    std::string url;
    while (!reader.HasEnded()) {
      if (reader.Next(url)) {
        urls.push_back(url);
        continue;
      }
      if (text.empty()) {
        reader.Finish();
        continue;
      }
      const size_t size = std::min(piece, text.size());
      reader.Feed(text.substr(0, size));
      text.remove_prefix(size);
    }
  } catch (CError* error) {
    DisposeError(error);
    return false;
  }
  return true;
}

// Whether some "FileN" key (any case, blanks before it) comes twice.
bool RepeatsAFileNumber(std::string_view text) {
  std::set<std::string> seen;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    const size_t equals = line.find('=');
    if (line.size() < 5 || equals == std::string_view::npos) continue;
    std::string key(line.substr(0, equals));
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key.compare(0, 4, "file") == 0 && !seen.insert(key).second) return true;
  }
  return false;
}

// The player's loader on the text, with the memory stream as its place;
// a list it refused is no list.
void CheckLoadedList(std::string_view text, bool pls) {
  CFileInfoDataBase files;
  CFolderInfoDataBase folders;
  CPlayList loaded;
  try {
    CMemoryStream stream;
    stream.OpenCopy(text.data(), static_cast<DWORD>(text.size()), kStreamRead | kStreamSeek);
    pls ? loaded.ReadPLS(stream, files, folders) : loaded.ReadM3U(stream, files, folders);
  } catch (CError* error) {
    DisposeError(error);
    return;
  }
  CheckNativeRoundTrip(loaded, files, folders);
}

// The whole text's entries made into a list as the loader makes them.
void CheckListOf(const std::vector<std::string>& urls) {
  CFileInfoDataBase files;
  CFolderInfoDataBase folders;
  CPlayList list;
  for (const std::string& url : urls) list.Insert(new CPlayListFileEntry(files.Get(url.c_str()), 100), -1);
  list.Renumber();
  CheckNativeRoundTrip(list, files, folders);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  const bool pls = (data[0] & 1) != 0;
  const size_t piece = 1 + (data[0] >> 1);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const PlayListTextBase base = PlayListTextBase::FromUrl((data[0] & 2) ? "file://D:/Lists/a.pls" : "file:///l/a.m3u");

  std::vector<std::string> whole, pieces;
  const bool wholeRead = ReadWhole(text, pls, base, whole);
  const bool piecesRead = ReadInPieces(text, pls, piece, base, pieces);
  // An M3U is refused only when it is UTF-16 text, and then by both.
  const bool utf16 =
      playlisttext::Utf16OrderOf(text.substr(0, text.find_first_of("\r\n"))) != playlisttext::Utf16Order::kNone;
  if (!pls && (wholeRead != !utf16 || piecesRead != !utf16 || whole != pieces)) std::abort();
  if (utf16 && (wholeRead || piecesRead)) std::abort();
  if (pls && wholeRead && piecesRead && !RepeatsAFileNumber(text) &&
      (pieces.size() > whole.size() || !std::equal(pieces.begin(), pieces.end(), whole.begin())))
    std::abort();
  if (wholeRead) CheckListOf(whole);
  CheckLoadedList(text, pls);
  return 0;
}
