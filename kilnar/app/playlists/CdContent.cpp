/*
 * Gathers a burn's albums and installer files around one private run folder. SetConversionFolder
 * makes that folder, and an album is handed its path only on being added, so the call belongs
 * before AddPlaylist. The checks before a burn walk the albums' unique files, not their repeated
 * entries.
 */
#include "kilnar/app/playlists/CdContent.h"

#include <windows.h>

#include "kilnar/app/playlists/PlaylistKinds.h"
#include "kilnar/app/playlists/PlaylistPaths.h"
#include "kilnar/app/playlists/Transliteration.h"

namespace {

// The sizes the values are read into: a longer name or path ends the list.
constexpr DWORD kValueNameSize = 200;
constexpr DWORD kValueDataSize = 256;

}  // namespace

CdContent::CdContent() = default;

// Members are destroyed in reverse order of declaration, which would remove m_runFolder before the
// albums; clearing them here lets them delete their copies first.
CdContent::~CdContent() {
  // The albums delete their copies; the run folder goes with the rest.
  m_albums.clear();
}

std::string CdContent::GetCdPlaylistLocalPath() const {
  if (!m_runFolder.IsMade() || m_cdPlaylistPath.empty()) return {};
  return JoinFolder(m_runFolder.GetPath(), FileNameOf(m_cdPlaylistPath));
}

bool CdContent::SetConversionFolder(const std::string& /*requested*/) {
  // A second call keeps the folder already made, so paths handed to albums stay valid.
  if (!m_runFolder.IsMade() && !m_runFolder.Make()) return false;
  m_conversionFolder = m_runFolder.GetPath();
  return true;
}

CdPlaylist* CdContent::AddPlaylist(const std::string& path) {
  std::unique_ptr<CdPlaylist> album = MakeCdPlaylist(path);
  if (!album) return nullptr;
  album->SetOutputFolder(m_conversionFolder);
  // The vector holds pointers, so an album's address survives later additions.
  m_albums.push_back(std::move(album));
  return m_albums.back().get();
}

CdPlaylist* CdContent::GetAlbum(int index) const {
  // Index 1 is m_albums[0]; 0 and numbers above the count give null. Installers, by contrast,
  // count from 0.
  if (index < 1 || index > GetAlbumCount()) return nullptr;
  return m_albums[static_cast<size_t>(index - 1)].get();
}

std::string CdContent::GetInstaller(int index) const {
  if (index < 0 || index >= GetInstallerCount()) return {};
  return m_installers[static_cast<size_t>(index)];
}

void CdContent::ReadAdditionalInstallers(const std::string& key) {
  HKEY opened = nullptr;
  // The machine-wide key is tried only when the user's cannot be opened; if both fail, the
  // installers read earlier stay.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS &&
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
    return;
  m_installers.clear();
  for (DWORD index = 0;; ++index) {
    char name[kValueNameSize];
    // RegEnumValueA overwrites both lengths with the sizes it found, so they are set afresh on
    // each pass.
    DWORD nameLength = sizeof name;
    // One byte more than the value may fill: the path always ends.
    BYTE data[kValueDataSize + 1] = {};
    DWORD dataLength = kValueDataSize;
    DWORD type = 0;
    if (RegEnumValueA(opened, index, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS) break;
    const std::string path(reinterpret_cast<const char*>(data));
    if (CdPlaylist::FileExists(path)) m_installers.push_back(path);
  }
  RegCloseKey(opened);
}

bool CdContent::FindTracksOnCdrom() const {
  for (const auto& album : m_albums) {
    for (int32_t i = 0; i < album->GetUniqueCount(); ++i) {
      const std::string folder = FolderWithSeparator(album->GetUniqueEntry(static_cast<size_t>(i)));
      // An empty folder is asked about as ".", the current directory.
      if (GetDriveTypeA(folder.empty() ? "." : folder.c_str()) == DRIVE_CDROM) return true;
    }
  }
  return false;
}

bool CdContent::FindLongNames(std::string& out) const {
  out.clear();
  for (const auto& album : m_albums) {
    // Length is measured on the transliterated name, as the CD will hold it, but the original is
    // listed so that the user can recognise it. A length of 64 passes, 65 is listed.
    if (CdNameLength(Transliterated(album->GetName())) > kLongestName) out += album->GetName() + "\n";
    for (int32_t i = 0; i < album->GetUniqueCount(); ++i) {
      if (CdNameLength(album->GetCdName(static_cast<size_t>(i))) > kLongestName)
        out += album->GetUniqueEntry(static_cast<size_t>(i)) + "\n";
    }
  }
  return !out.empty();
}
