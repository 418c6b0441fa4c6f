// FTPListingLines: cuts the bytes of a LIST answer, as they arrive in
// blocks of any size, into lines ended by CR LF. A CR at the end of one
// block still pairs with an LF at the start of the next. A line longer
// than kMaxLineBytes is dropped whole as it arrives, so a server cannot
// make the listing hold more than one such line in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class FTPListingLines {
 public:
  static constexpr size_t kMaxLineBytes = 64 * 1024;
  // Each complete line with its CR LF.
  using LineHandler = std::function<void(std::string_view line)>;

  void Reset();
  void Feed(const char* bytes, size_t count, const LineHandler& onLine);
  // The end of the listing: what is left counts as a last line, given its
  // CR LF.
  void Finish(const LineHandler& onLine);
  size_t PendingBytes() const { return m_Partial.size(); }

 private:
  void Keep(const char* bytes, size_t count);

  std::string m_Partial;
  bool m_CrSeen = false;
  bool m_Dropping = false;
};
