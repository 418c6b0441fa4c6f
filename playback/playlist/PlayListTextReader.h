// PlayListTextReader: an M3U or PLS text read as its bytes arrive, for a
// playlist file listed like a folder. Entries come out as soon as their
// turn comes; only the start of an unfinished line and the PLS entries
// waiting for their turn are held, never the whole text.
//
// The file texts are resolved as the whole-text readers resolve them
// (PlayListText.h), PLS texts included. A PLS lists its entries in number
// order 1, 2, 3, ... up to its NumberOfEntries, ending at the first number
// that never comes; a second NumberOfEntries, or one that is not a number,
// throws the corrupted-playlist error. A PLS text that does not start
// with a section is read as M3U. A text in UTF-16 throws the
// corrupted-playlist error once its first line has come.
//
// One thread at a time; the title callback runs inside Next.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "playback/playlist/PlayListText.h"

class PlayListTextReader {
 public:
  enum class Format { kM3U, kPLS };
  // A PLS entry's title, told once its file text and title are both known,
  // with the entry's URL.
  using TitleSink = std::function<void(const std::string& url, const std::string& title)>;

  PlayListTextReader(Format format, PlayListTextBase base, TitleSink titles = {});

  // The next bytes of the text; Finish after the last.
  void Feed(std::string_view bytes);
  void Finish();

  // The next entry's URL; false when none is ready (more bytes are needed,
  // or the listing has ended). May throw the corrupted-playlist error.
  bool Next(std::string& url);
  // No entry will come any more.
  bool HasEnded() const { return m_Ended; }
  // Whether a line was completed since the last call (the caller waits a
  // little before reading again when a read completed none).
  bool TakeLineCompleted();

 private:
  bool NextLine(std::string& line);
  void TakeLine(const std::string& line);
  void TakePlsLine(const std::string& line);
  void TakeSectionLine(const std::string& line);
  bool NextPlsEntry(std::string& url);
  void TellTitle(int number);

  Format m_Format;
  const PlayListTextBase m_Base;
  TitleSink m_Titles;
  std::string m_Carried;    // bytes not yet split into lines
  size_t m_Start = 0;       // where the next line starts in m_Carried
  size_t m_Scanned = 0;     // m_Carried up to here holds no line end
  bool m_Finished = false;  // every byte has been fed
  bool m_FirstLine = true;  // the next line may start with a byte-order mark
  bool m_LineCompleted = false;
  bool m_Ended = false;
  std::string m_Ready;  // an M3U entry waiting to be taken
  bool m_HasReady = false;

  // The PLS state.
  bool m_InSection = false;
  bool m_OtherSectionSeen = false;
  bool m_SectionEnded = false;
  int m_EntryCount = -1;
  int m_Listed = 0;
  std::map<int, std::string> m_Files;
  std::map<int, std::string> m_TitleTexts;
};
