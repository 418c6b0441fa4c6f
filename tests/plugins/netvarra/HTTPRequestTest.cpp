// URLs taken apart, the GET requests made from them, and the references
// a Location may hold read against the URL asked for.
#include <gtest/gtest.h>

#include "plugins/netvarra/http/HTTPRequest.h"
#include "plugins/netvarra/http/UrlReference.h"

namespace {

// Checks two steps that work on URL text alone: splitting a URL into host and port while building
// its GET requests, and resolving a reference against a base URL. Both tests run tables, where
// each row is one input with its expected result, so a new case is a new row. PrepareRequest
// reports an unusable URL by returning false, while ResolveUrlReference returns an empty string
// for a base it can't use. For each usable URL both request texts are compared, the one for the
// server itself and the one for a proxy, whether or not a proxy was announced.
TEST(HTTPRequestTest, UrlsAndRequests) {
  struct Row {
    const char* why;
    const char* url;
    bool haveProxy;
    bool usable;
    const char* host;
    // Without a port in the URL this is 80, for ftp too. A colon with no digits gives 0, and 65536
    // is refused because it is above the largest port.
    int port;
    const char* direct;
    // Holds the whole URL, escaped but otherwise as given: the scheme keeps its capitals and the
    // user data stays. The Accept line is in each usable row.
    const char* proxy;
  } rows[] = {
      {"a blank in the path is escaped; no Accept line with a path", "http://host/a b", false, true, "host", 80,
       "GET /a%20b HTTP/1.1\r\nHost: host\r\n\r\n",
       "GET http://host/a%20b HTTP/1.1\r\nHost: host\r\nAccept: */*\r\n\r\n"},
      {"no path: the root with an Accept line", "http://host", false, true, "host", 80,
       "GET / HTTP/1.1\r\nHost: host\r\nAccept: */*\r\n\r\n",
       "GET http://host HTTP/1.1\r\nHost: host\r\nAccept: */*\r\n\r\n"},
      {"a port goes into the Host field", "http://host:8000/x", false, true, "host", 8000,
       "GET /x HTTP/1.1\r\nHost: host:8000\r\n\r\n",
       "GET http://host:8000/x HTTP/1.1\r\nHost: host:8000\r\nAccept: */*\r\n\r\n"},
      {"a colon right before the slash is port 0", "http://host:/x", false, true, "host", 0,
       "GET /x HTTP/1.1\r\nHost: host:0\r\n\r\n",
       "GET http://host:/x HTTP/1.1\r\nHost: host:0\r\nAccept: */*\r\n\r\n"},
      {"line ends and tabs never end the request line", "http://host/a\r\nX-y\tz\x7f", false, true, "host", 80,
       "GET /a%0D%0AX-y%09z%7F HTTP/1.1\r\nHost: host\r\n\r\n",
       "GET http://host/a%0D%0AX-y%09z%7F HTTP/1.1\r\nHost: host\r\nAccept: */*\r\n\r\n"},
      {"a port with a letter", "http://host:8o/x", false, false, "", 0, "", ""},
      {"a colon in the path is the path's", "http://host/a:b", false, true, "host", 80,
       "GET /a:b HTTP/1.1\r\nHost: host\r\n\r\n", "GET http://host/a:b HTTP/1.1\r\nHost: host\r\nAccept: */*\r\n\r\n"},
      {"so is an '@' in the path", "http://host:81/u@v/w", false, true, "host", 81,
       "GET /u@v/w HTTP/1.1\r\nHost: host:81\r\n\r\n",
       "GET http://host:81/u@v/w HTTP/1.1\r\nHost: host:81\r\nAccept: */*\r\n\r\n"},
      {"user data stays out of the Host field", "ftp://user:pw@host:2121/f", true, true, "host", 2121,
       "GET /f HTTP/1.1\r\nHost: host:2121\r\n\r\n",
       "GET ftp://user:pw@host:2121/f HTTP/1.1\r\nHost: host:2121\r\nAccept: */*\r\n\r\n"},
      {"user data without a password", "ftp://user@host/f", true, true, "host", 80,
       "GET /f HTTP/1.1\r\nHost: host\r\n\r\n",
       "GET ftp://user@host/f HTTP/1.1\r\nHost: host\r\nAccept: */*\r\n\r\n"},
      {"the fragment is never sent", "http://host/a b?q=1#at 2", false, true, "host", 80,
       "GET /a%20b?q=1 HTTP/1.1\r\nHost: host\r\n\r\n",
       "GET http://host/a%20b?q=1 HTTP/1.1\r\nHost: host\r\nAccept: */*\r\n\r\n"},
      {"a query without a path asks the root", "http://host:82?q=1", false, true, "host", 82,
       "GET /?q=1 HTTP/1.1\r\nHost: host:82\r\n\r\n",
       "GET http://host:82?q=1 HTTP/1.1\r\nHost: host:82\r\nAccept: */*\r\n\r\n"},
      {"a port with a letter before the user data's '@'", "http://user@host:8o/x", false, false, "", 0, "", ""},
      {"a port above 65535", "http://host:65536/", false, false, "", 0, "", ""},
      {"no scheme separator", "host/x", false, false, "", 0, "", ""},
      {"an empty scheme", " ://host/x", false, false, "", 0, "", ""},
      {"ftp without a proxy", "ftp://host/x", false, false, "", 0, "", ""},
      {"ftp through a proxy", "ftp://host/x y", true, true, "host", 80, "GET /x%20y HTTP/1.1\r\nHost: host\r\n\r\n",
       "GET ftp://host/x%20y HTTP/1.1\r\nHost: host\r\nAccept: */*\r\n\r\n"},
      {"the scheme in any case", "HTTP://host/x", false, true, "host", 80, "GET /x HTTP/1.1\r\nHost: host\r\n\r\n",
       "GET HTTP://host/x HTTP/1.1\r\nHost: host\r\nAccept: */*\r\n\r\n"},
  };
  for (const Row& row : rows) {
    PreparedRequest request;
    // An assertion, since after a wrong verdict the fields below would mean nothing; it ends the
    // whole test, so later rows are not tried.
    ASSERT_EQ(row.usable, PrepareRequest(row.url, row.haveProxy, request)) << row.why;
    if (!row.usable) continue;
    EXPECT_EQ(row.host, request.host) << row.why;
    EXPECT_EQ(row.port, request.port) << row.why;
    EXPECT_EQ(row.direct, request.directRequest) << row.why;
    EXPECT_EQ(row.proxy, request.proxyRequest) << row.why;
  }
}

// The examples of RFC 3986 (5.4), whose base is http://a/b/c/d;p?q.
TEST(UrlReferenceTest, ReferencesResolveAgainstTheBase) {
  const std::pair<const char*, const char*> rows[] = {
      {"g:h", "g:h"},
      {"http://other/x", "http://other/x"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {";x", "http://a/b/c/;x"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../g", "http://a/g"},
      {"../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g#s/../x", "http://a/b/c/g#s/../x"},
  };
  for (const auto& [reference, resolved] : rows)
    EXPECT_EQ(resolved, ResolveUrlReference("http://a/b/c/d;p?q", reference)) << reference;
  // With no path there is no last slash to cut at, so one has to be put between the host and the
  // reference.
  EXPECT_EQ("http://host:81/g", ResolveUrlReference("http://host:81", "g")) << "a base without a path";
  EXPECT_EQ("http://host/x", ResolveUrlReference("http://host/a#frag", "x")) << "the base's fragment goes";
  // Without a scheme nothing can be resolved, and the empty result is the only sign of it.
  EXPECT_EQ("", ResolveUrlReference("no-scheme", "x"));
}

}  // namespace
