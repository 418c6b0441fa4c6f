#include "plugins/netvarra/http/HTTPRequest.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

std::string Trimmed(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  const size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// Blanks become "%20"; so does every other control character as its own
// %XX: a line end in a URL (a Location can carry an LF) must not end the
// request line.
std::string EscapeBlanks(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) {
      escaped += '%';
      escaped += kDigits[byte >> 4];
      escaped += kDigits[byte & 15];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace

bool ParseURL(const char* url, ParsedURL& parsed) {
  parsed = ParsedURL();
  const char* separator = std::strstr(url, "://");
  if (!separator) return false;
  parsed.scheme = Trimmed(std::string(url, separator));
  if (parsed.scheme.empty()) return false;
  // The fragment is the reader's, never the server's.
  std::string rest(separator + 3);
  rest.erase(std::min(rest.find('#'), rest.size()));
  // The authority ends where the path or the query begins: a colon or an
  // '@' after it is the path's, and user data before an '@' never goes
  // into the Host field.
  const size_t authorityEnd = std::min(rest.find_first_of("/?"), rest.size());
  const std::string authority = rest.substr(0, authorityEnd);
  const size_t at = authority.rfind('@');
  const size_t hostStart = at == std::string::npos ? 0 : at + 1;
  const size_t colon = authority.find(':', hostStart);
  parsed.host = authority.substr(hostStart, colon == std::string::npos ? std::string::npos : colon - hostStart);
  if (colon != std::string::npos) {
    long port = 0;
    for (size_t i = colon + 1; i < authority.size(); ++i) {
      if (authority[i] < '0' || authority[i] > '9') return false;
      port = port * 10 + (authority[i] - '0');
      if (port > 65535) return false;
    }
    parsed.port = static_cast<int>(port);
  }
  if (authorityEnd < rest.size()) {
    std::string path(rest[authorityEnd] == '?' ? "/" : "");
    path.append(rest, authorityEnd, std::string::npos);
    parsed.path = EscapeBlanks(path);
  }
  return true;
}

bool PrepareRequest(const char* url, bool haveProxy, PreparedRequest& request) {
  ParsedURL parsed;
  if (!ParseURL(url, parsed)) return false;
  const bool isHTTP = strcasecmp(parsed.scheme.c_str(), "http") == 0;
  if (!isHTTP && !haveProxy) return false;
  request = PreparedRequest();
  request.notHTTP = !isHTTP;
  const std::string hostField =
      parsed.port == -1 ? parsed.host : parsed.host + ":" + std::to_string(parsed.port);
  // The whole URL, escaped as the direct request's path is, and the Host
  // field HTTP/1.1 asks of every request: a proxy refuses a request line
  // with a blank, or fetches another file.
  const std::string target(url, std::strcspn(url, "#"));
  request.proxyRequest =
      "GET " + EscapeBlanks(target) + " HTTP/1.1\r\nHost: " + hostField + "\r\nAccept: */*\r\n\r\n";
  if (parsed.path.empty())
    request.directRequest = "GET / HTTP/1.1\r\nHost: " + hostField + "\r\nAccept: */*\r\n\r\n";
  else
    request.directRequest = "GET " + parsed.path + " HTTP/1.1\r\nHost: " + hostField + "\r\n\r\n";
  request.host = parsed.host;
  request.port = parsed.port == -1 ? 80 : parsed.port;
  return true;
}
