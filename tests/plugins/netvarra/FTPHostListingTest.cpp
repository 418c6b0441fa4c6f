// The FTP listing receiver against a recording host table: entry URLs
// under the folder the server named, the parent entry, hidden dot folders,
// control characters shown as "?", the log of entries left out,
// a URL that names a file, the parent of the top folder, and errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/netvarra/browse/FTPHostListing.h"
#include "plugins/netvarra/ftp/FTPError.h"
#include "plugins/netvarra/ftp/FTPListLine.h"

namespace {

// What the host heard, one line each: "file URL DISPLAY", "folder URL
// DISPLAY", "error TEXT", "done".
std::vector<std::string> g_HostHeard;
std::string g_HostErrorText;

BOOL RecordFile(HOST_ENUMCONTEXT, const char* url, const char* display, int32_t, DWORD) {
  g_HostHeard.push_back(std::string("file ") + url + " " + display);
  return TRUE;
}
BOOL RecordFolder(HOST_ENUMCONTEXT, const char* url, const char* display, int32_t, int32_t, DWORD) {
  g_HostHeard.push_back(std::string("folder ") + url + " " + display);
  return TRUE;
}
BOOL RecordError(HOST_ENUMCONTEXT, DWORD) {
  g_HostHeard.push_back("error " + g_HostErrorText);
  return TRUE;
}
void RecordLog(const char* text, DWORD category) {
  g_HostHeard.push_back("log " + std::to_string(category) + " " + text);
}
BOOL RecordDone(HOST_ENUMCONTEXT) {
  g_HostHeard.push_back("done");
  return TRUE;
}
void RecordErrorText(const char* text) { g_HostErrorText = text; }

HostApiTable RecordingHost() {
  HostApiTable host{};
  host.HOST_EnumAddFile = &RecordFile;
  host.HOST_EnumAddFolder = &RecordFolder;
  host.HOST_EnumReportError = &RecordError;
  host.HOST_EnumSetDone = &RecordDone;
  host.HOST_SetErrorText = &RecordErrorText;
  host.HOST_LogWrite = &RecordLog;
  return host;
}

struct ListingStep {
  enum Kind { kFolder, kEntry, kError550, kErrorOther, kLeftOut } kind;
  std::string text;
  int type = 0;
};

TEST(FTPHostListingTest, WhatTheHostHearsForEachCourseOfAListing) {
  using S = ListingStep;
  struct Row {
    const char* why;
    std::string url;
    DWORD typeMask;
    bool addParent;
    std::vector<ListingStep> steps;
    bool success;
    std::vector<std::string> heard;
  } rows[] = {
      {"entries under the folder the server named, the parent after the first, dot folders hidden",
       "ftp://srv/pub", 3, true,
       {{S::kFolder, "/pub"}, {S::kEntry, ".", 2}, {S::kEntry, "a b.txt", 1}, {S::kEntry, "..", 2},
        {S::kEntry, "sub", 2}, {S::kEntry, "l", 3}},
       true,
       {"folder ftp://srv/pub/.. [..]", "file ftp://srv/pub/a b.txt a b.txt", "folder ftp://srv/pub/sub sub",
        "folder ftp://srv/pub/l l", "done"}},
      {"no parent entry without the flag or without folders wanted", "ftp://srv/pub", 1, true,
       {{S::kFolder, "/pub"}, {S::kEntry, "a", 1}}, true, {"file ftp://srv/pub/a a", "done"}},
      {"a relative folder and the root", "ftp://alias/x", 3, false,
       {{S::kFolder, "home/u"}, {S::kEntry, "f", 1}}, true, {"file ftp://alias/home/u/f f", "done"}},
      {"the root adds no slash", "ftp://alias:2121/", 3, false, {{S::kFolder, "/"}, {S::kEntry, "f", 1}}, true,
       {"file ftp://alias:2121/f f", "done"}},
      {"an empty folder still gets its parent entry", "ftp://srv/pub", 3, true, {{S::kFolder, "/pub"}}, true,
       {"folder ftp://srv/pub/.. [..]", "done"}},
      {"so does one given with a final slash, without a second one", "ftp://srv/pub/", 3, true,
       {{S::kFolder, "/pub"}}, true, {"folder ftp://srv/pub/.. [..]", "done"}},
      {"without the server's folder the entries follow the URL, without a second slash", "ftp://srv/pub/", 3, true,
       {{S::kFolder, ""}, {S::kEntry, "a", 1}}, true,
       {"file ftp://srv/pub/a a", "folder ftp://srv/pub/.. [..]", "done"}},
      {"the parent of the top folder lists nothing", "ftp://srv/..", 3, true,
       {{S::kFolder, "/"}, {S::kEntry, "pub", 2}}, true, {"done"}},
      {"a URL naming a file is listed as that file", "ftp://srv/pub/a.txt", 3, true,
       {{S::kError550, "550 not a folder"}}, false, {"file ftp://srv/pub/a.txt a.txt", "done"}},
      {"a folder that does not exist, given with a final slash, is named by its last segment", "ftp://srv/none/",
       3, true, {{S::kError550, "550 no such folder"}}, false, {"file ftp://srv/none/ none", "done"}},
      {"a 550 after entries is an error", "ftp://srv/pub", 3, false,
       {{S::kFolder, "/pub"}, {S::kEntry, "a", 1}, {S::kError550, "550 gone"}}, false,
       {"file ftp://srv/pub/a a", "error Unexpected FTP reply (550 gone)", "done"}},
      {"control characters show as \"?\" while the URL keeps the name", "ftp://srv/pub", 1, false,
       {{S::kFolder, "/pub"}, {S::kEntry, "tab\there", 1}, {S::kEntry, "esc\x1b[1m\x7f", 1},
        {S::kEntry, "caf\xc3\xa9", 1}},
       true,
       {"file ftp://srv/pub/tab\there tab?here", "file ftp://srv/pub/esc\x1b[1m\x7f esc?[1m?",
        "file ftp://srv/pub/caf\xc3\xa9 caf\xc3\xa9", "done"}},
      {"so do a folder's and a link's", "ftp://srv/pub", 2, false,
       {{S::kFolder, "/pub"}, {S::kEntry, "d\x01", 2}, {S::kEntry, "l\x1f", 3}}, true,
       {"folder ftp://srv/pub/d\x01 d?", "folder ftp://srv/pub/l\x1f l?", "done"}},
      {"entries left out are logged once, without the URL's login", "ftp://ann:secret@srv/pub", 3, false,
       {{S::kFolder, "/pub"}, {S::kEntry, "a", 1}, {S::kLeftOut, "", 3}}, true,
       {"file ftp://ann:secret@srv/pub/a a",
        "log 65536 FTP listing of ftp://srv/pub: left out 3 entries whose name is empty, \".\" or \"..\", or holds "
        "\"/\", NUL, CR or LF\n",
        "done"}},
      {"another error is reported, with no parent entry", "ftp://srv/pub", 3, true,
       {{S::kErrorOther, "The connection timed out."}}, false, {"error The connection timed out.", "done"}},
  };
  const HostApiTable host = RecordingHost();
  for (const Row& row : rows) {
    g_HostHeard.clear();
    CFTPHostListing listing(&host, nullptr, row.url.c_str(), row.typeMask, row.addParent, {});
    for (const ListingStep& step : row.steps) {
      switch (step.kind) {
        case S::kFolder: listing.SetCurrentFolder(step.text.c_str()); break;
        case S::kEntry: listing.AddEntry(step.text.c_str(), step.type); break;
        case S::kError550: {
          CFTPError error(550, step.text.c_str());
          listing.OnError(error);
          break;
        }
        case S::kErrorOther: {
          CError error("Connection error", step.text.c_str());
          listing.OnError(error);
          break;
        }
        case S::kLeftOut: listing.OnEntriesLeftOut(static_cast<uint32_t>(step.type)); break;
      }
    }
    listing.OnDone(row.success);
    EXPECT_EQ(row.heard, g_HostHeard) << row.why;
  }
}

}  // namespace
