// The response parser fed whole responses and the same bytes cut into
// small runs: status lines, header fields, chunked bodies, and the bounds
// that keep a bad server from growing memory or wrapping a number.
#include <gtest/gtest.h>

#include <string>

#include "foundation/streams/StreamError.h"
#include "plugins/netvarra/http/HTTPResponseParser.h"

namespace {

// Runs the response parser on text held in memory and gathers all it reports into one value the
// tests can compare. ParseInRuns feeds a response in pieces, first to ParseHead until the head is
// done and then to DecodeBody, and turns a thrown error into text and code. Parse does this once
// with the whole response and again with runs of 1, 2 and 7 bytes, and expects the same error,
// payload and last-chunk mark each time. The tests go through Parse, so each response in them also
// checks that the parser keeps its state between calls.
struct ParseOutcome {
  std::string error;  // the thrown error's text, empty when none
  // Stays 0 when nothing was thrown or when the error is not a CStreamError, as only those carry a
  // code.
  DWORD streamCode = 0;
  bool headDone = false;
  bool redirect = false;
  bool chunked = false;
  bool lastChunk = false;
  // The parser's value for a length that is not known, which is also what a chunked body keeps.
  LONGLONG length = -1;
  std::string type, location, payload;
};

// Feeds `response` in runs of at most `cut` bytes.
ParseOutcome ParseInRuns(const std::string& response, size_t cut) {
  ParseOutcome outcome;
  CHTTPResponseParser parser;
  // Reset has to come before the first byte; it hands the parser the URL of the response.
  parser.Reset("http://host/file");
  try {
    // The step is the cut, so a cut of 0 would never end. One larger than the response gives a
    // single run.
    for (size_t at = 0; at < response.size(); at += cut) {
      std::string run = response.substr(at, cut);
      size_t used = 0;
      // ParseHead returns how many bytes of this run belonged to the head. The run in which the
      // head ends may already hold body bytes, and those start at that offset.
      if (!parser.IsHeadDone()) used = parser.ParseHead(run.data(), run.size());
      if (!parser.IsHeadDone()) continue;
      // DecodeBody works in place: it leaves the payload at the front of the buffer it is given
      // and returns its size. That is why it gets a copy of its own and why the same buffer is
      // appended afterwards.
      std::string body = run.substr(used);
      outcome.payload.append(body.data(), parser.DecodeBody(body.data(), body.size()));
    }
    // The stream asks once more at the end of the data, as the fuzz target
    // does: an error still owed comes then.
    if (parser.IsHeadDone()) parser.DecodeBody(nullptr, 0);
  } catch (CError* error) {
    outcome.error = error->GetText().c_str();
    if (IsKindOf<CStreamError>(error)) outcome.streamCode = static_cast<CStreamError*>(error)->GetCode();
    DisposeError(error);
  }
  // Read after an error too, so the outcome shows how far the parser had come.
  outcome.headDone = parser.IsHeadDone();
  outcome.redirect = parser.IsRedirect();
  outcome.chunked = parser.IsChunked();
  outcome.lastChunk = parser.IsLastChunkSeen();
  outcome.length = parser.GetContentLength();
  outcome.type = parser.GetContentType();
  outcome.location = parser.GetLocation();
  return outcome;
}

// The extra 1 puts the whole response into one run and keeps the cut above 0 even for an empty
// response.
ParseOutcome Parse(const std::string& response) {
  ParseOutcome whole = ParseInRuns(response, response.size() + 1);
  // Runs of one byte split each line end and each number, so nothing can depend on seeing "\r\n"
  // or a chunk size in one piece.
  for (size_t cut : {1u, 2u, 7u}) {
    ParseOutcome pieces = ParseInRuns(response, cut);
    EXPECT_EQ(whole.error, pieces.error) << "cut " << cut;
    EXPECT_EQ(whole.payload, pieces.payload) << "cut " << cut;
    EXPECT_EQ(whole.lastChunk, pieces.lastChunk) << "cut " << cut;
  }
  return whole;
}

// Has no blank line at its end, so a test adds its fields and then "\r\n" to close the head.
constexpr const char* kOk = "HTTP/1.1 200 OK\r\n";

TEST(HTTPResponseParserTest, StatusLines) {
  struct Row {
    const char* why;
    std::string response;
    std::string error;
  } rows[] = {
      {"HTTP/1.0 is accepted", "HTTP/1.0 200 OK\r\n\r\n", ""},
      {"ICY is accepted like HTTP/1.0", "ICY 200 OK\r\n\r\n", ""},
      {"the protocol word in any case", "http/1.1 200 OK\r\n\r\n", ""},
      {"a status line without a reason", "HTTP/1.1 200\r\n\r\n", ""},
      {"HTTP/2.0 is not spoken", "HTTP/2.0 200 OK\r\n\r\n", "Unsupported HTTP version."},
      {"a minor version that is not a number", "HTTP/1.x 200 OK\r\n\r\n", "Corrupted response received."},
      {"no version at all", "HTTP 200 OK\r\n\r\n", "Corrupted response received."},
      {"a status that is not a number", "HTTP/1.1 2x0 OK\r\n\r\n", "Corrupted response received."},
      {"another status", "HTTP/1.1 500 Server Broke\r\n\r\n", "Unexpected response received (500 Server Broke)"},
      {"a status line over 64 KiB", "HTTP/1.1 200 " + std::string(70000, 'a') + "\r\n\r\n",
       "Corrupted response received."},
      {"a protocol word that never ends", std::string(70000, 'H'), "Corrupted response received."},
  };
  // The rows with 70000 characters pass the limit of 64 KiB, 65536 bytes, one in the reason and
  // one in the protocol word. The second has no line end at all, so the limit must apply while the
  // line is still growing.
  for (const Row& row : rows) {
    const ParseOutcome outcome = Parse(row.response);
    EXPECT_EQ(row.error, outcome.error) << row.why;
    if (row.error.empty()) {
      EXPECT_TRUE(outcome.headDone) << row.why;
    }
  }
}

TEST(HTTPResponseParserTest, AccessDeniedAndNotFoundAreStreamErrors) {
  // These two statuses have codes of their own, so callers can tell them apart without reading the
  // text.
  EXPECT_EQ(DWORD{CStreamError::kAccessDenied}, Parse("HTTP/1.1 401 Unauthorized\r\n\r\n").streamCode);
  EXPECT_EQ(DWORD{CStreamError::kFileNotFound}, Parse("HTTP/1.1 404 Not Found\r\n\r\n").streamCode);
}

TEST(HTTPResponseParserTest, HeaderFields) {
  // The field names vary on purpose: one is in lower case, the other has a blank before its colon
  // and two after it. Neither the case nor the blanks may reach the value.
  ParseOutcome outcome = Parse(std::string(kOk) +
                               "content-length: 5\r\nContent-Type :  audio/ogg\r\nX-Other: 1\r\n\r\nhello");
  EXPECT_EQ(5, outcome.length);
  EXPECT_EQ("audio/ogg", outcome.type);
  EXPECT_EQ("hello", outcome.payload);

  // Text that is not a number is passed over and the length stays unknown, while a number too
  // large for a signed 64-bit value is an error. The largest one accepted is 2^63 - 1.
  outcome = Parse(std::string(kOk) + "Content-Length: 12ab\r\n\r\n");
  EXPECT_EQ(-1, outcome.length) << "a length that is not a number is not taken";
  outcome = Parse(std::string(kOk) + "Content-Length: 9223372036854775807\r\n\r\n");
  EXPECT_EQ(0x7FFFFFFFFFFFFFFFLL, outcome.length);
  outcome = Parse(std::string(kOk) + "Content-Length: 9223372036854775808\r\n\r\n");
  EXPECT_EQ("Corrupted response received.", outcome.error) << "above 2^63 - 1 never wraps";

  // Both orders are tried, because the length may be read before or after the coding is known. If
  // the 3 counted, the payload would be "abc".
  for (const char* fields :
       {"Content-Length: 3\r\nTransfer-Encoding: chunked", "Transfer-Encoding: chunked\r\nContent-Length: 3"}) {
    outcome = Parse(std::string(kOk) + fields + "\r\n\r\n8\r\nabcdefgh\r\n0\r\n\r\n");
    EXPECT_EQ(-1, outcome.length) << "a chunked body's end is the last chunk, not a length beside it: " << fields;
    EXPECT_EQ("abcdefgh", outcome.payload) << fields;
  }

  // A 302 is no error for the parser: it only reports the redirect and the location, and following
  // it is up to the caller.
  outcome = Parse("HTTP/1.1 302 Found\r\nLocation: http://other/x\r\n\r\n");
  EXPECT_TRUE(outcome.redirect);
  EXPECT_EQ("http://other/x", outcome.location);

  EXPECT_EQ("Corrupted response received.", Parse(std::string(kOk) + "X: " + std::string(70000, 'v')).error)
      << "a header line over 64 KiB";
  std::string endless(kOk);
  // Each line is 21 bytes, far below the limit for one line, but 60000 of them make 1260000 bytes,
  // above the 1048576 of 1 MiB. The blank line never comes, so only the limit on the whole header
  // can end this.
  for (int i = 0; i < 60000; ++i) endless += "X-Field: some value\r\n";
  EXPECT_EQ("Corrupted response received.", Parse(endless).error) << "a header over 1 MiB";
}

TEST(HTTPResponseParserTest, TransferCodings) {
  struct Row {
    const char* why;
    std::string header;
    std::string error;
    bool chunked;
  } rows[] = {
      {"chunked", "Transfer-Encoding: chunked", "", true},
      {"compared in lower case", "Transfer-Encoding: CHUNKED", "", true},
      {"identity clears it", "Transfer-Encoding: chunked\r\nTransfer-Encoding: identity", "", false},
      {"gzip is not decoded", "Transfer-Encoding: gzip", "Unknown transfer coding (gzip)", false},
  };
  // Fields are applied in their order, so a later identity takes back an earlier chunked.
  for (const Row& row : rows) {
    const ParseOutcome outcome = Parse(std::string(kOk) + row.header + "\r\n\r\n");
    EXPECT_EQ(row.error, outcome.error) << row.why;
    EXPECT_EQ(row.chunked, outcome.chunked) << row.why;
  }
}

TEST(HTTPResponseParserTest, ChunkedBodies) {
  const std::string head = std::string(kOk) + "Transfer-Encoding: chunked\r\n\r\n";
  struct Row {
    const char* why;
    std::string body;
    std::string payload;
    // False both for a body that is merely unfinished and for a broken one; the error tells the
    // two apart. The parser does not call missing chunks an error, as more bytes could still come.
    bool lastChunk;
    std::string error;
  } rows[] = {
      {"one chunk and the last", "5\r\nhello\r\n0\r\n\r\n", "hello", true, ""},
      {"extensions are ignored", "A;x=1\r\n0123456789\r\n0\r\n\r\n", "0123456789", true, ""},
      {"hex digits in either case", "a\r\n0123456789\r\nB\r\nabcdefghijk\r\n0\r\n\r\n",
       "0123456789abcdefghijk", true, ""},
      {"nothing after the last chunk is payload", "2\r\nok\r\n0\r\n\r\nHTTP/1.1 200 OK\r\n", "ok", true, ""},
      {"not yet ended", "3\r\nabc\r\n", "abc", false, ""},
      {"a size line without digits", "zz\r\nabc\r\n", "", false, "Corrupted chunk header"},
      {"an empty size line", "\r\nabc\r\n", "", false, "Corrupted chunk header"},
      {"a size of 2^64 never wraps", "10000000000000000\r\nabc", "", false, "Corrupted chunk header"},
      {"the largest size is taken", "7FFFFFFFFFFFFFFF\r\nabc", "abc", false, ""},
      {"one more is too large", "8000000000000000\r\nabc", "", false, "Corrupted chunk header"},
      {"a size line over 64 KiB", std::string(70000, '1'), "", false, "Corrupted chunk header"},
      {"the chunk before a bad header is delivered first", "5\r\nhello\r\nzz\r\nmore", "hello", false,
       "Corrupted chunk header"},
      {"so is the chunk before an overlong size line", "3\r\nabc\r\n" + std::string(70000, '2'), "abc", false,
       "Corrupted chunk header"},
  };
  for (const Row& row : rows) {
    // In one run, "5\r\nhello\r\nzz" holds a good chunk and a bad size line. Throwing at once
    // would lose "hello", so that call returns 5 and the error comes with the next one. For the
    // last run of a response, that next one is the empty DecodeBody call at the end of
    // ParseInRuns.
    const ParseOutcome outcome = Parse(head + row.body);
    EXPECT_EQ(row.error, outcome.error) << row.why;
    EXPECT_EQ(row.payload, outcome.payload) << row.why;
    EXPECT_EQ(row.lastChunk, outcome.lastChunk) << row.why;
  }
}

}  // namespace
