#include "plugins/netvarra/browse/FTPHostListing.h"

#include <strings.h>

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
  const std::string_view shown(name);
  switch (type) {
    case FTPListEntry::kFile:
      m_EntriesAdded = true;
      m_Host->HOST_EnumAddFile(m_Context, entryUrl.c_str(), name, m_Icons.file, kEntryFlags);
      break;
    case FTPListEntry::kFolder:
      m_EntriesAdded = true;
      if (shown != "." && shown != "..") AddFolder(entryUrl, name);
      break;
    case FTPListEntry::kLink:
      m_EntriesAdded = true;
      AddFolder(entryUrl, name);
      break;
    default: return;
  }
  if (first && WantsFolders() && m_AddParent) AddParentEntry(m_CurrentFolderURL);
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
