/*
 * Builds the text of an HTTP failure and throws it under one shared caption. Fixed messages come
 * from a table indexed by the error kind. The two messages with details start from a localised
 * template whose markers are replaced by the text passed in.
 */
#include "plugins/netvarra/http/HTTPErrors.h"

#include <string>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"

namespace {

struct ErrorText {
  const char* key;
  const char* defaultText;
};

// Indexed directly by HTTPErrorKind, so the rows must stay in the enum's order: kTooManyRedirects
// is 5 and takes the sixth row.
constexpr ErrorText kTexts[] = {
    {"HTTPError.CorruptedResponse", "Corrupted response received."},
    {"HTTPError.UnsupportedHTTPVersion", "Unsupported HTTP version."},
    {"HTTPError.CorruptChunkHeader", "Corrupted chunk header"},
    {"HTTPError.RedirectNoLocation", "Redirect response received but no new location was specified."},
    {"HTTPError.RedirectInvalidURL", "Invalid redirect URL."},
    {"HTTPError.TooManyRedirects", "Too many redirects."},
};

CStr Caption() { return LocalText("HTTPError.Caption", "HTTP error"); }

// Replaces the first `marker` in `text` with `value`.
std::string Substitute(std::string text, const char* marker, const char* value) {
  const size_t at = text.find(marker);
  // A translation without the marker is used as it stands.
  if (at != std::string::npos) text.replace(at, std::char_traits<char>::length(marker), value);
  return text;
}

}  // namespace

void ThrowHTTPError(HTTPErrorKind kind) {
  const ErrorText& text = kTexts[kind];
  ThrowError<CError>(Caption(), LocalText(text.key, text.defaultText));
}

void ThrowUnexpectedResponse(const char* statusCode, const char* reason) {
  std::string text(LocalText("HTTPError.UnexpectedResponse", "Unexpected response received (%STATUSCODE% %REASON%)"));
  // The code goes in first, so a reason that contains "%STATUSCODE%" is left alone; the response
  // parser passes a code of digits only, which cannot hold the second marker.
  text = Substitute(Substitute(text, "%STATUSCODE%", statusCode), "%REASON%", reason);
  ThrowError<CError>(Caption(), CStr(text.c_str()));
}

void ThrowUnknownTransferCoding(const char* coding) {
  const std::string text = Substitute(std::string(LocalText("HTTPError.UnknownTransferCoding",
                                                            "Unknown transfer coding (%CODING%)")),
                                      "%CODING%", coding);
  ThrowError<CError>(Caption(), CStr(text.c_str()));
}
