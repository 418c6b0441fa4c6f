#include "plugins/netvarra/browse/FTPHostListing.h"

#include <strings.h>

#include <algorithm>

#include "foundation/runtime/AsciiCase.h"
#include "plugins/netvarra/ftp/FTPError.h"
#include "plugins/netvarra/ftp/FTPFileObjectEnumerator.h"
#include "plugins/netvarra/ftp/FTPListLine.h"

namespace {

constexpr DWORD kEntryFlags = FILEOBJECT_SORTBYTEXT | FILEOBJECT_NOCASE;

// The URL without the slashes that end it (a folder given as
// "ftp://host/dir/"), so that the entries, the parent entry and the last
// segment's name are those of "ftp://host/dir".
std::string WithoutFinalSlashes(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t keep = scheme == std::string::npos ? 0 : scheme + 3;
  size_t end = url.size();
  while (end > keep && url[end - 1] == '/') --end;
  return url.substr(0, end);
}

// The URL as a log may show it: without the login a host part may carry.
std::string WithoutLogin(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const size_t hostStart = scheme + 3;
  const size_t hostEnd = std::min(url.find('/', hostStart), url.size());
  const size_t at = url.rfind('@', hostEnd);
  if (at == std::string::npos || at < hostStart) return url;
  return url.substr(0, hostStart) + url.substr(at + 1);
}

// A warning: nothing failed, but the folder shows less than the server sent.
constexpr DWORD kLeftOutCategory = 0x10000;

}  // namespace

CFTPHostListing::CFTPHostListing(const HostApiTable* host, HOST_ENUMCONTEXT context, const char* url, DWORD typeMask,
                                 bool addParent, const FTPListingIcons& icons)
    : m_Host(host),
      m_Context(context),
      m_URL(url ? url : ""),
      m_CurrentFolderURL(WithoutFinalSlashes(m_URL)),
      m_TypeMask(typeMask),
      m_AddParent(addParent),
      m_Icons(icons) {}

bool CFTPHostListing::WantsFolders() const {
  return (m_TypeMask & CFTPFileObjectEnumerator::kWantFolders) != 0;
}

void CFTPHostListing::SetCurrentFolder(const char* path) {
  if (!path || !*path) return;
  if (m_URL.find(":/") != std::string::npos) {
    const size_t scheme = m_URL.find("://");
    const size_t slash = scheme == std::string::npos ? std::string::npos : m_URL.find('/', scheme + 3);
    m_CurrentFolderURL = slash == std::string::npos ? m_URL : m_URL.substr(0, slash);
    const std::string folder(path);
    if (folder[0] != '/')
      m_CurrentFolderURL += "/" + folder;
    else if (folder != "/")
      m_CurrentFolderURL += folder;
  }
  // Asking for the parent of the top folder leaves the server where it was.
  m_AtTop = m_URL.size() > 2 && EndsWithIgnoringCase(m_URL, "/..") && m_URL.size() == m_CurrentFolderURL.size() + 3 &&
            strncasecmp(m_URL.c_str(), m_CurrentFolderURL.c_str(), m_CurrentFolderURL.size()) == 0;
}

void CFTPHostListing::AddFolder(const std::string& url, const char* display) {
  m_Host->HOST_EnumAddFolder(m_Context, url.c_str(), display, m_Icons.folder, m_Icons.openFolder, kEntryFlags);
}

void CFTPHostListing::AddParentEntry(const std::string& folderUrl) { AddFolder(folderUrl + "/..", "[..]"); }

void CFTPHostListing::AddEntry(const char* name, int type) {
  if (m_AtTop || !name) return;
  const bool first = !m_EntriesAdded;
  // Built in a buffer that keeps its room: a long listing costs no churn.
  std::string& entryUrl = m_EntryURL;
  entryUrl.assign(m_CurrentFolderURL).append("/").append(name);
  const std::string_view named(name);
  // A control character would garble the browser's line: it shows as "?"
  // (the URL keeps the name as the server gave it).
  std::string& shown = m_DisplayName;
  shown.assign(named);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  switch (type) {
    case FTPListEntry::kFile:
      m_EntriesAdded = true;
      m_Host->HOST_EnumAddFile(m_Context, entryUrl.c_str(), shown.c_str(), m_Icons.file, kEntryFlags);
      break;
    case FTPListEntry::kFolder:
      m_EntriesAdded = true;
      if (named != "." && named != "..") AddFolder(entryUrl, shown.c_str());
      break;
    case FTPListEntry::kLink:
      m_EntriesAdded = true;
      AddFolder(entryUrl, shown.c_str());
      break;
    default: return;
  }
  if (first && WantsFolders() && m_AddParent) AddParentEntry(m_CurrentFolderURL);
}

void CFTPHostListing::OnEntriesLeftOut(uint32_t count) {
  const std::string text = "FTP listing of " + WithoutLogin(m_URL) + ": left out " + std::to_string(count) +
                           (count == 1 ? " entry" : " entries") +
                           " whose name is empty, \".\" or \"..\", or holds \"/\", NUL, CR or LF\n";
  m_Host->HOST_LogWrite(text.c_str(), kLeftOutCategory);
}

void CFTPHostListing::OnError(CError& error) {
  m_ErrorSeen = true;
  const auto* ftp = dynamic_cast<const CFTPError*>(&error);
  if (ftp && ftp->GetCode() == 550 && m_URL.find('/') != std::string::npos &&
      m_CurrentFolderURL.find('/') != std::string::npos) {
    m_NotAFolder = true;
    m_SavedErrorText = error.GetText().c_str();
    return;
  }
  m_Host->HOST_SetErrorText(error.GetText().c_str());
  m_Host->HOST_EnumReportError(m_Context, 0);
}

void CFTPHostListing::OnDone(bool) {
  if (!m_AtTop) {
    if (m_NotAFolder) {
      if (m_EntriesAdded) {
        m_Host->HOST_SetErrorText(m_SavedErrorText.c_str());
        m_Host->HOST_EnumReportError(m_Context, 0);
      } else {
        // The folder could not be entered: the URL names a file, shown
        // under its last segment.
        const std::string named = WithoutFinalSlashes(m_URL);
        const size_t slash = named.rfind('/');
        const std::string display = slash == std::string::npos ? named : named.substr(slash + 1);
        m_Host->HOST_EnumAddFile(m_Context, m_URL.c_str(), display.c_str(), m_Icons.file, kEntryFlags);
      }
    } else if (!m_EntriesAdded && !m_ErrorSeen && WantsFolders() && m_AddParent) {
      AddParentEntry(WithoutFinalSlashes(m_URL));
    }
  }
  m_Host->HOST_EnumSetDone(m_Context);
}
