/*
 * Splits the fed bytes into lines and turns them into entry URLs on demand. Feed only gathers
 * bytes; the parsing runs inside Next, which takes line after line until an entry is ready or the
 * bytes run out. An M3U line becomes the ready entry at once, while PLS lines fill maps by number,
 * from which the entries are drawn in order. Finish must follow the last Feed, or a last line
 * without a line end is never taken and the listing may never end.
 */
#include "playback/playlist/PlayListTextReader.h"

#include <utility>

#include "foundation/runtime/AsciiCase.h"
#include "foundation/runtime/WindowsText.h"
#include "playback/playlist/PlayListErrors.h"
#include "playback/playlist/PlayListTextLine.h"

using namespace playlisttext;

namespace {

// NumberOfEntries beyond the largest entry number lists no more.
int EntryCount(std::string_view digits) {
  // The caller has checked that these are digits. Stopping at the cap also keeps the int from
  // overflowing: count is at most 100000 before a step and so at most 1000009 after it.
  int count = 0;
  for (char c : CutBlanks(digits)) {
    count = count * 10 + (c - '0');
    if (count > kMaxEntryNumber) return kMaxEntryNumber;
  }
  return count;
}

}  // namespace

PlayListTextReader::PlayListTextReader(Format format, PlayListTextBase base, TitleSink titles)
    : m_Format(format), m_Base(std::move(base)), m_Titles(std::move(titles)) {}

void PlayListTextReader::Feed(std::string_view bytes) {
  // A line that never ends would otherwise gather the whole stream.
  if (m_Carried.size() - m_Start + bytes.size() > static_cast<size_t>(kMaxPlayListTextSize))
    ThrowCorruptedPlayListError();
  m_Carried.append(bytes);
}

void PlayListTextReader::Finish() { m_Finished = true; }

bool PlayListTextReader::TakeLineCompleted() { return std::exchange(m_LineCompleted, false); }

bool PlayListTextReader::NextLine(std::string& line) {
  // Resumes where the last search stopped, so a long line that arrives in small pieces is not
  // scanned from its start each time.
  size_t end = m_Scanned;
  while (end < m_Carried.size() && m_Carried[end] != '\r' && m_Carried[end] != '\n') ++end;
  if (end == m_Carried.size()) {
    m_Scanned = end;
    // The rest without a line end counts as a line only after Finish; before that, more of it may
    // come.
    if (!m_Finished || m_Start == m_Carried.size()) return false;
  }
  line.assign(m_Carried, m_Start, end - m_Start);
  // Needs the raw bytes, so it runs before the trimming and the conversion to UTF-8.
  if (m_FirstLine) {
    const Utf16Order order = Utf16OrderOf(line);
    if (order != Utf16Order::kNone) RefuseUtf16Text(order);
  }
  // CR LF counts as two line ends and gives an empty line between them, which Next passes over.
  m_Start = end < m_Carried.size() ? end + 1 : end;
  m_Scanned = m_Start;
  // Lines already taken are dropped now and then, not one by one.
  if (m_Start == m_Carried.size() || m_Start > m_Carried.size() / 2) {
    m_Carried.erase(0, m_Start);
    m_Scanned -= m_Start;
    m_Start = 0;
  }
  m_LineCompleted = true;
  if (std::exchange(m_FirstLine, false) && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
  line = AsUtf8(std::string(CutBlanks(SkipBlanks(line))));
  return true;
}

bool PlayListTextReader::Next(std::string& url) {
  std::string line;
  for (;;) {
    if (m_HasReady) {
      url = std::move(m_Ready);
      m_HasReady = false;
      return true;
    }
    // Stored PLS entries go first, so no further line is read while one can be listed.
    if (m_Format == Format::kPLS && NextPlsEntry(url)) return true;
    if (m_Ended) return false;
    if (m_Format == Format::kPLS && m_SectionEnded) {
      m_Ended = true;
      return false;
    }
    if (!NextLine(line)) {
      if (m_Finished) m_Ended = true;
      return false;
    }
    if (!line.empty() && line.front() != '#') TakeLine(line);
  }
}

void PlayListTextReader::TakeLine(const std::string& line) {
  if (m_Format == Format::kPLS) return TakePlsLine(line);
  m_Ready = PlayListEntryUrl(line, m_Base);
  m_HasReady = !m_Ready.empty();
}

void PlayListTextReader::TakePlsLine(const std::string& line) {
  if (m_InSection) {
    if (line.front() == '[')
      m_SectionEnded = true;
    else
      TakeSectionLine(line);
    return;
  }
  if (EqualsIgnoringCase(line, "[PlayList]")) {
    m_InSection = true;
  } else if (line.front() == '[') {
    m_OtherSectionSeen = true;
  } else if (!m_OtherSectionSeen) {
    // Not sectioned: an M3U text under another name, this line first.
    m_Format = Format::kM3U;
    // The format is M3U by now, so this call cannot come back here.
    TakeLine(line);
  }
}

void PlayListTextReader::TakeSectionLine(const std::string& line) {
  std::string_view key, value;
  // An empty value counts as a missing key: after "File2=" the listing still waits for entry 2.
  if (!SplitKeyLine(line, key, value) || value.empty()) return;
  if (EqualsIgnoringCase(key, "NumberOfEntries")) {
    if (m_EntryCount >= 0 || !IsDecimalNumber(value)) ThrowCorruptedPlayListError();
    m_EntryCount = EntryCount(value);
    return;
  }
  if (const int number = KeyNumber(key, "File")) {
    m_Files[number] = std::string(value);
    TellTitle(number);
  } else if (const int titled = KeyNumber(key, "Title")) {
    m_TitleTexts[titled] = std::string(value);
    TellTitle(titled);
  }
}

bool PlayListTextReader::NextPlsEntry(std::string& url) {
  // Without NumberOfEntries nothing is listed, even if File1 is known.
  if (m_EntryCount < 0) return false;
  while (m_Listed < m_EntryCount) {
    const auto file = m_Files.find(m_Listed + 1);
    if (file == m_Files.end()) return false;
    // Resolved as the loader resolves it, so the entry names a file a
    // player finds; a text without a URL is passed over as it passes it.
    url = PlayListEntryUrl(file->second, m_Base);
    // Counted before the check, so an entry without a URL is not tried again.
    ++m_Listed;
    if (!url.empty()) return true;
  }
  m_Ended = true;
  return false;
}

// Called for the File key and for the Title key, so whichever comes second tells the title,
// possibly before Next has returned that entry.
void PlayListTextReader::TellTitle(int number) {
  if (!m_Titles) return;
  const auto file = m_Files.find(number);
  const auto title = m_TitleTexts.find(number);
  if (file == m_Files.end() || title == m_TitleTexts.end()) return;
  const std::string url = PlayListEntryUrl(file->second, m_Base);
  if (!url.empty()) m_Titles(url, title->second);
}
