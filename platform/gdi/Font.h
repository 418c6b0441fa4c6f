// Fonts behind HFONT: a LOGFONTA resolved to one of the DejaVu faces at a
// pixel size, with Windows' metrics (cell height = ascent + descent) and
// whole-pixel advances taken from the unhinted outlines, so measurements
// depend only on the font files. The file's own tables give the metrics
// and the advances (FontTables.h); FreeType is loaded and the face made
// when text is first drawn, or at once for a file those tables decline.
// All FreeType work is serialised by one process-wide lock; a Font may be
// used from any thread.
#pragma once

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Bitmap.h"
#include "FontTables.h"
#include "GdiObject.h"
#include "platform/user/Region.h"
#include "twlwin/gdi.h"

namespace twl::gdi {

struct FontFile;

class Font final : public GdiObject {
 public:
  // Null, with the reason written to stderr and ERROR_FILE_NOT_FOUND set,
  // when the font file is missing or unreadable.
  static std::shared_ptr<Font> Create(const LOGFONTA& logFont);
  ~Font() override;

  DWORD Type() const override { return OBJ_FONT; }
  const LOGFONTA& Log() const { return log_; }
  const TEXTMETRICA& Metrics() const { return metrics_; }
  // The file the face came from, for tests and error messages.
  const char* FilePath() const { return path_; }

  // Width and height of UTF-8 text on one line.
  SIZE Measure(std::string_view utf8) const;
  // Advance of every byte position's character: widths[i] is the width of
  // the text up to and including the character that starts at byte i
  // (bytes inside a character repeat the previous value).
  std::vector<int> PrefixWidths(std::string_view utf8) const;
  // Draws the text with the top of its cell at `x, top` (device
  // coordinates) in `colour`, touching only pixels inside `clip` and, when
  // one is given, `mask`.
  void Draw(Bitmap& target, const RECT& clip, const Region* mask, int x, int top, std::string_view utf8,
            COLORREF colour) const;

 private:
  struct Glyph {
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
    bool rendered = false;  // false: only the advance is known yet
  };
  struct Face;

  Font() = default;
  // Under the FreeType lock: the face at the font's size, made on the first
  // call; null when FreeType cannot read the file (said once, on stderr).
  const Face* SizedFace() const;
  // Under the FreeType lock. Text that is only measured needs advances,
  // which come without hinting or rendering the glyph: `render` asks for
  // the coverage as well.
  const Glyph& GlyphFor(char32_t codePoint, bool render) const;
  int TableAdvance(char32_t codePoint) const;

  LOGFONTA log_{};
  TEXTMETRICA metrics_{};
  const char* path_ = "";
  const FontFile* file_ = nullptr;
  std::optional<FontTables> tables_;
  // The size asked of FreeType, in 26.6 points at 72 dpi (pixels), and the
  // horizontal scale it makes of them.
  long charWidth_ = 0;
  long charHeight_ = 0;
  int64_t horizontalScale_ = 0;
  bool italic_ = false;
  bool monochrome_ = false;
  // The advances of the ASCII characters by the tables, each plus one, 0
  // until first measured: most text is ASCII, and the character map is
  // searched for each character. Measuring takes no lock, so two threads
  // may fill an entry, with the one value it can have.
  mutable std::array<std::atomic<int>, 128> asciiAdvances_{};
  mutable std::unique_ptr<Face> face_;
  mutable bool faceTried_ = false;
  mutable std::map<char32_t, Glyph> glyphs_;
};

// UTF-8 decoding as text drawing sees it: a byte that does not start a
// valid sequence stands for itself (Latin-1). `next` receives the byte
// index after the character.
char32_t DecodeUtf8(std::string_view text, size_t at, size_t* next);

}  // namespace twl::gdi
