/*
 * Reads the numbered file keys of a PLS playlist into paths, and writes the album back as a PLS
 * text that names each file by its CD name. Parsing is left to ReadProfileSection; a file that
 * cannot be read gives no paths.
 */
#include "kilnar/app/playlists/PlsPlaylist.h"

#include "kilnar/app/playlists/PlaylistPaths.h"
#include "kilnar/app/playlists/ProfileSection.h"

PlsPlaylist::PlsPlaylist(const std::string& path) : CdPlaylist(path) { Fill(); }

std::vector<std::string> PlsPlaylist::ReadPaths() {
  std::vector<std::string> paths;
  const auto section = ReadProfileSection(m_path, "playlist");
  if (!section) return paths;
  const std::string folder = PlaylistFolder();
  const long count = section->GetInt("NumberOfEntries");
  // Keys count from 1. GetInt limits the count to the section's keys, so an absurd NumberOfEntries
  // cannot make this loop long.
  for (long i = 1; i <= count; ++i) {
    const std::string value = section->Get("File" + std::to_string(i));
    if (IsFileUrl(value)) {
      paths.push_back(PathOfFileUrl(value));
      continue;
    }
    // "/m/a.mp3" and "C:\a.mp3" stay as they are; "a.mp3" gets the playlist's folder in front.
    const bool asItStands = (!value.empty() && value[0] == '/') || (value.size() >= 2 && value[1] == ':');
    paths.push_back(asItStands ? value : folder + value);
  }
  return paths;
}

bool PlsPlaylist::Save() {
  std::string text = "[playlist]\r\n";
  for (size_t i = 0; i < m_all.size(); ++i)
    text += "File" + std::to_string(i + 1) + "=" + GetCdNameOf(m_all[i]) + "\r\n";
  text += "NumberOfEntries=" + std::to_string(m_all.size()) + "\r\n";
  text += "Version=2\r\n";
  return WriteCopy(text);
}
