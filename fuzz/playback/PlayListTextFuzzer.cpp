// The M3U and PLS readers on arbitrary text, as for a playlist another
// program wrote: the reader of the whole text and the one that reads as
// the bytes arrive, fed in pieces. The first byte chooses the format and
// the piece size. Errors are expected; what else counts as a finding: a
// crash, a sanitizer report, an exception other than an error object, an
// M3U listed differently by the two readers, or a PLS listing that is not
// the start of what the whole text gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/kernel/Error.h"
#include "playback/playlist/PlayListText.h"
#include "playback/playlist/PlayListTextReader.h"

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
  if (!pls && (!wholeRead || !piecesRead || whole != pieces)) std::abort();
  if (pls && wholeRead && piecesRead &&
      (pieces.size() > whole.size() || !std::equal(pieces.begin(), pieces.end(), whole.begin())))
    std::abort();
  return 0;
}
